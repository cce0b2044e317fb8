/*
 * Runs Database's positional statements straight on the SQLite handle. statement() prepares each
 * distinct text once and keeps it in kept_; run() binds the values by position, steps to the end,
 * and copies the rows into a SqliteBufferedResult. It then resets and unbinds the statement before
 * QSqlQuery gets the result. Values are bound and read back with the types Qt's SQLite driver
 * uses, so both paths agree. Every failure becomes a DbError carrying SQLite's message and
 * extended code.
 */
#include "data/SqliteStatements.h"

#include "data/Database.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

namespace {

// Statements kept per connection; beyond this many the oldest texts are
// dropped all at once (bills of very different sizes make many texts).
constexpr int kMaxKept = 128;

// A whole result held in memory, values typed as Qt's SQLite driver types them.
class SqliteBufferedResult : public QSqlResult {
public:
    // The result starts active and before the first row, so the first QSqlQuery::next() fetches
    // row 0; select is passed in by run() as "has result columns".
    SqliteBufferedResult(const QSqlDriver* driver, const QString& sql, QSqlRecord record,
                         QList<QVariantList> rows, bool select, int affected)
        : QSqlResult(driver), record_(std::move(record)), rows_(std::move(rows)), affected_(affected) {
        setQuery(sql);
        // All rows are in memory, so seeking and moving backwards are allowed.
        setForwardOnly(false);
        setSelect(select);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
    }

protected:
    QVariant data(int i) override {
        // Gives an invalid QVariant before the first row (at() is negative), past the last row, or
        // for a column the row does not have.
        if (at() < 0 || at() >= rows_.size() || i < 0 || i >= rows_[at()].size()) return {};
        return rows_[at()][i];
    }
    // A stored NULL comes back from columnValue as a null QString variant, so it tests as null
    // here.
    bool isNull(int i) override { return data(i).isNull(); }
    bool reset(const QString&) override { return false; }
    // Any row index in range can be reached in any order; on an empty result every fetch fails,
    // fetchLast included, since it asks for row -1.
    bool fetch(int i) override {
        if (i < 0 || i >= rows_.size()) return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(int(rows_.size()) - 1); }
    int size() override { return -1; }  // as Qt's SQLite driver: unknown in advance
    int numRowsAffected() override { return affected_; }
    QSqlRecord record() const override { return record_; }

private:
    QSqlRecord record_;
    QList<QVariantList> rows_;
    int affected_;
};

// When there is a handle, the extended code is read from the connection; without one, the given
// code is reported. If no message text comes back, SQLite's generic text for the code is used.
DbError errorOf(sqlite3* handle, int code) {
    const auto* text = static_cast<const QChar*>(sqlite3_errmsg16(handle));
    const int extended = handle ? sqlite3_extended_errcode(handle) : code;
    return DbError(text ? QString(text) : QString::fromLatin1(sqlite3_errstr(code)), QString::number(extended));
}

// Binds as Qt's SQLite driver does, so both paths store the same values.
int bind(sqlite3_stmt* s, int i, const QVariant& v) {
    // Invalid and null variants both bind SQL NULL, whatever their type.
    if (!v.isValid() || v.isNull()) return sqlite3_bind_null(s, i);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because b is destroyed when this function
        // returns; the same holds for every text below.
        return sqlite3_bind_blob(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int(s, i, v.toInt());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(s, i, v.toDouble());
    // UInt needs 64 bits, since values above INT_MAX do not fit sqlite3_bind_int.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return sqlite3_bind_int64(s, i, v.toLongLong());
    // Stored as ISO text with milliseconds; the length is in bytes, so a 23-character text binds
    // 46 bytes.
    case QMetaType::QDateTime: {
        const QString t = v.toDateTime().toString(Qt::ISODateWithMs);
        return sqlite3_bind_text16(s, i, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    case QMetaType::QTime: {
        const QString t = v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
        return sqlite3_bind_text16(s, i, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    // Everything else, QString and QDate among them, binds as its toString() text in UTF-16.
    default: {
        const QString t = v.toString();
        return sqlite3_bind_text16(s, i, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}

// The type follows each value's storage class, not the declared column type, so one column can
// give qint64 in one row and double in the next.
QVariant columnValue(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s, i));
    case SQLITE_NULL: return QVariant(QMetaType(QMetaType::QString));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i)));
    default:
        return QVariant(QString(static_cast<const QChar*>(sqlite3_column_text16(s, i)),
                                sqlite3_column_bytes16(s, i) / int(sizeof(QChar))));
    }
}

}  // namespace

// A kept text is returned without checking handle_. Once 128 texts are kept, the next new text
// first finalizes all of them. run() resets each statement after use, so none is in the middle of
// stepping when this happens.
sqlite3_stmt* SqliteStatements::statement(const QString& sql) {
    if (sqlite3_stmt* s = kept_.value(sql)) return s;
    if (!handle_) throw DbError(QStringLiteral("数据库连接已关闭。"));
    if (kept_.size() >= kMaxKept) clear();
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare16_v3(handle_, sql.utf16(), int(sql.size() * sizeof(QChar)), SQLITE_PREPARE_PERSISTENT,
                                        &s, nullptr);
    if (rc != SQLITE_OK) {
        // The error is read before finalizing, while the message still belongs to this prepare.
        DbError e = errorOf(handle_, rc);
        sqlite3_finalize(s);
        throw e;
    }
    // Text with no statement in it (blank or only a comment) prepares without error but yields no
    // statement.
    if (!s) throw DbError(QStringLiteral("空的SQL语句。"));
    kept_.insert(sql, s);
    return s;
}

QSqlQuery SqliteStatements::run(const QSqlDriver* driver, const QString& sql, const QVariantList& values, bool readRows) {
    sqlite3_stmt* s = statement(sql);
    const int count = sqlite3_bind_parameter_count(s);
    // Placeholders are counted by SQLite; with two "?" and three values, nothing is bound and this
    // throws.
    if (count != values.size())
        throw DbError(QStringLiteral("参数个数不符：语句需要%1个，给出%2个。").arg(count).arg(values.size()));
    for (int i = 0; i < count; ++i) {
        // SQLite numbers parameters from 1, so values[0] goes to parameter 1.
        const int rc = bind(s, i + 1, values[i]);
        if (rc != SQLITE_OK) {
            DbError e = errorOf(handle_, rc);
            sqlite3_reset(s);
            throw e;
        }
    }
    QList<QVariantList> rows;
    const int columns = sqlite3_column_count(s);
    for (;;) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            sqlite3_reset(s);  // reports the same error again; the message stays on the connection
            DbError e = errorOf(handle_, rc);
            sqlite3_clear_bindings(s);
            throw e;
        }
        // Without readRows the statement is still stepped to the end, so its writes take effect;
        // only the copying is skipped.
        if (!readRows) continue;
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) row << columnValue(s, i);
        rows << std::move(row);
    }
    // Column names are read after stepping, and no field type is set.
    QSqlRecord record;
    for (int i = 0; i < columns; ++i)
        record.append(QSqlField(QString(static_cast<const QChar*>(sqlite3_column_name16(s, i))), QMetaType()));
    const bool select = sqlite3_stmt_readonly(s) != 0;
    // sqlite3_changes counts the rows touched by the last INSERT, UPDATE or DELETE. A read-only
    // statement reports 0, so a count left over from an earlier write is not returned.
    const int affected = select ? 0 : sqlite3_changes(handle_);
    // Reset ends the statement's read so the kept statement can run again.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);  // no text of this call stays referenced
    return QSqlQuery(new SqliteBufferedResult(driver, sql, std::move(record), std::move(rows), columns > 0, affected));
}

// After this the hash is empty, so the next use of any text prepares it again.
void SqliteStatements::clear() {
    for (sqlite3_stmt* s : std::as_const(kept_)) sqlite3_finalize(s);
    kept_.clear();
}
