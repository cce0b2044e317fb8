/*
 * Runs SQL on a libpq connection and hands back the whole result as a QSqlQuery. pgPlaceholders
 * rewrites ":name" or "?" markers into "$n" and collects the values in that order. pgExec turns
 * each value into text with paramText, runs PQexecParams and passes the PGresult to
 * PgBufferedResult, which owns it and converts each text value by its column's type OID.
 * pgCopyRows streams rows through COPY … FROM STDIN, using the same value conversion. Failures are
 * thrown as DbError, carrying the server's message and SQLSTATE where there is one.
 */
#include "data/PgResult.h"

#include "data/Database.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#include <libpq-fe.h>

#include <vector>

namespace {

// Type OIDs of the built-in types we read (pg_type.h).
enum : Oid {
    kBool = 16, kBytea = 17, kChar = 18, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25,
    kOid = 26, kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082,
    kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700,
};

// Used for the type of a NULL value and for the field types in record(). Text-like OIDs (text,
// varchar, bpchar, name, char) and any OID not listed fall to QString.
QMetaType metaTypeOf(Oid oid) {
    switch (oid) {
    case kBool: return QMetaType(QMetaType::Bool);
    case kInt2: case kInt4: return QMetaType(QMetaType::Int);
    case kOid: return QMetaType(QMetaType::UInt);
    case kInt8: return QMetaType(QMetaType::LongLong);
    // NUMERIC is read as exact decimal text; the field still says "number".
    case kFloat4: case kFloat8: case kNumeric: return QMetaType(QMetaType::Double);
    case kDate: return QMetaType(QMetaType::QDate);
    case kTime: return QMetaType(QMetaType::QTime);
    case kTimestamp: case kTimestampTz: return QMetaType(QMetaType::QDateTime);
    case kBytea: return QMetaType(QMetaType::QByteArray);
    default: return QMetaType(QMetaType::QString);
    }
}

QDateTime dateTimeOf(const char* text) {
    QString s = QString::fromLatin1(text);
    // PostgreSQL writes "yyyy-MM-dd HH:mm:ss[.fff][+hh]". Qt::ISODate needs a "T" at index 10 in
    // place of the space.
    if (s.size() > 10 && s.at(10) == u' ') s[10] = u'T';
    // "+08" (hours only) as "+08:00"
    static const QRegularExpression shortZone(QStringLiteral("[+-]\\d\\d$"));
    if (s.contains(shortZone)) s += QStringLiteral(":00");
    // A text that still does not parse gives an invalid QDateTime rather than an error.
    return QDateTime::fromString(s, Qt::ISODate);
}

// Results come back in text format, because pgExec asks for resultFormat 0. A bool arrives as "t"
// or "f". NUMERIC stays a string so no digits are lost to double. bytea arrives escaped, and
// PQunescapeBytea decodes it into memory that must be freed with PQfreemem.
QVariant valueOf(const char* text, int length, Oid oid) {
    switch (oid) {
    case kBool: return QVariant(text[0] == 't');
    case kInt2: case kInt4: return QVariant(QByteArray::fromRawData(text, length).toInt());
    case kOid: return QVariant(QByteArray::fromRawData(text, length).toUInt());
    case kInt8: return QVariant(QByteArray::fromRawData(text, length).toLongLong());
    case kFloat4: case kFloat8: return QVariant(QByteArray::fromRawData(text, length).toDouble());
    case kNumeric: return QVariant(QString::fromLatin1(text, length));
    case kDate: return QVariant(QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate));
    case kTime: return QVariant(QTime::fromString(QString::fromLatin1(text, length), Qt::ISODateWithMs));
    case kTimestamp: case kTimestampTz: return QVariant(dateTimeOf(text));
    case kBytea: {
        size_t n = 0;
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
        QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(n));
        PQfreemem(raw);
        return QVariant(out);
    }
    default: return QVariant(QString::fromUtf8(text, length));
    }
}

// A whole result held by the client: any row can be read in any order.
class PgBufferedResult : public QSqlResult {
public:
    // Only a PGRES_TUPLES_OK result is a select with rows. For other commands rows_ stays 0.
    // PQcmdTuples gives "" when no count applies, and toInt turns that into 0. The cursor starts
    // before the first row (-1), so a first next() moves to row 0.
    PgBufferedResult(const QSqlDriver* driver, PGresult* res, const QString& sql)
        : QSqlResult(driver), res_(res) {
        setQuery(sql);
        setForwardOnly(false);
        const bool rows = PQresultStatus(res) == PGRES_TUPLES_OK;
        setSelect(rows);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
        rows_ = rows ? PQntuples(res) : 0;
        affected_ = QByteArray(PQcmdTuples(res)).toInt();
    }
    ~PgBufferedResult() override { PQclear(res_); }

protected:
    // Out-of-range columns or cursor give an invalid QVariant. A NULL gives a null QVariant of the
    // column's type, so callers still see what the column holds.
    QVariant data(int i) override {
        if (i < 0 || i >= PQnfields(res_) || at() < 0 || at() >= rows_) return {};
        const Oid oid = PQftype(res_, i);
        if (PQgetisnull(res_, at(), i)) return QVariant(metaTypeOf(oid));
        return valueOf(PQgetvalue(res_, at(), i), PQgetlength(res_, at(), i), oid);
    }
    bool isNull(int i) override {
        return i < 0 || i >= PQnfields(res_) || at() < 0 || at() >= rows_ || PQgetisnull(res_, at(), i);
    }
    // The result cannot run again; each new statement goes through pgExec and gets a new result
    // object.
    bool reset(const QString&) override { return false; }
    // Every row is held in memory, so any row index can be jumped to. fetchLast on an empty result
    // calls fetch(-1), which returns false.
    bool fetch(int i) override {
        if (i < 0 || i >= rows_) return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(rows_ - 1); }
    // Qt expects -1 from size() when the statement returned no rows.
    int size() override { return isSelect() ? rows_ : -1; }
    int numRowsAffected() override { return affected_; }
    QSqlRecord record() const override {
        QSqlRecord rec;
        const int n = PQnfields(res_);
        for (int i = 0; i < n; ++i)
            rec.append(QSqlField(QString::fromUtf8(PQfname(res_, i)), metaTypeOf(PQftype(res_, i))));
        return rec;
    }

private:
    PGresult* res_;
    int rows_ = 0;
    int affected_ = 0;
};

// Produces the text PostgreSQL parses for a parameter or COPY field. Invalid or null variants
// become SQL NULL, and so do invalid dates and date-times. Doubles use the shortest text that
// reads back to the same value. A QDateTime is written without a zone offset.
QByteArray paramText(const QVariant& v, bool* isNull) {
    *isNull = false;
    if (!v.isValid() || v.isNull()) {
        *isNull = true;
        return {};
    }
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Long: case QMetaType::LongLong:
        return QByteArray::number(v.toLongLong());
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong:
        return QByteArray::number(v.toULongLong());
    case QMetaType::Double: case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid()) { *isNull = true; return {}; }
        return d.toString(Qt::ISODate).toLatin1();
    }
    case QMetaType::QTime: return v.toTime().toString(Qt::ISODateWithMs).toLatin1();
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        if (!t.isValid()) { *isNull = true; return {}; }
        return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    }
    // bytea hex input form: the bytes 0x01 0xAB become "\x01ab".
    case QMetaType::QByteArray: return QByteArrayLiteral("\\x") + v.toByteArray().toHex();
    default: {
        const QString s = v.toString();
        // A text parameter ends at its first NUL byte; refuse rather than cut it.
        if (s.contains(QChar(0))) throw DbError(QStringLiteral("文本中含有无效的空字符。"));
        return s.toUtf8();
    }
    }
}

// Throws the error of a failed statement: the server's message and SQLSTATE.
[[noreturn]] void throwResult(pg_conn* conn, PGresult* res) {
    // The result's own message is preferred, with the connection's as the fallback. SQLSTATE is
    // only available when a result exists. The result is cleared before the throw because nothing
    // else would free it.
    QString message = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(conn)).trimmed();
    if (message.isEmpty()) message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    const QString code = res ? QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE)) : QString();
    PQclear(res);
    throw DbError(message, code);
}

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

}  // namespace

// Walks the text one character at a time. Quoted literals and names, both comment styles,
// dollar-quoted bodies and "::" casts are copied unchanged, so markers inside them are never
// replaced. Example: "SELECT :a, :b, :a" becomes "SELECT $1, $2, $1" with ordered = [a, b]. A name
// is looked up as ":a" first, then "a". A missing name gives an invalid QVariant, which is sent as
// NULL. Extra positional values that no "?" uses are not added to ordered.
QString pgPlaceholders(const QString& sql, const QVariantMap* named, const QVariantList* positional,
                       QVariantList* ordered) {
    QString out;
    out.reserve(sql.size() + 16);
    QHash<QString, int> numberOf;  // a name used twice binds one value
    int nextPositional = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        auto copyUntil = [&](qsizetype end) {
            out += QStringView(sql).mid(i, end - i);
            i = end;
        };
        // A quote with no closing partner copies the rest of the text as it is.
        if (c == u'\'' || c == u'"') {  // literal or quoted name; a doubled quote stays inside
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) { j += 2; continue; }
                    ++j;
                    break;
                }
                ++j;
            }
            copyUntil(j);
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype eol = sql.indexOf(u'\n', i);
            copyUntil(eol < 0 ? n : eol);
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            copyUntil(end < 0 ? n : end + 2);
        } else if (c == u'$' && (i == 0 || !isNameChar(sql.at(i - 1)))) {
            // $tag$ … $tag$ (a "$1" is not a quote: it has no closing "$" after a name)
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)) && !sql.at(j).isDigit()) ++j;
            // "$tag$" and "$$" open a dollar quote that runs to the same tag again. For "$1" the
            // scan stops at the digit, so only the "$" is copied. A "$" right after a name
            // character, as in "a$b", never reaches this branch.
            if (j < n && sql.at(j) == u'$') {
                const QString tag = sql.mid(i, j - i + 1);
                const qsizetype end = sql.indexOf(tag, j + 1);
                copyUntil(end < 0 ? n : end + tag.size());
            } else {
                copyUntil(i + 1);
            }
        } else if (c == u':' && i + 1 < n && sql.at(i + 1) == u':') {
            // Both colons are copied together so "x::int" is not read as a named marker ":int".
            copyUntil(i + 2);
        } else if (c == u':' && named && i + 1 < n && isNameStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j))) ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            // Zero means the name has not been seen yet, since "$n" numbers start at 1.
            int number = numberOf.value(name, 0);
            if (!number) {
                QVariant v = named->value(QLatin1Char(':') + name);
                if (!v.isValid()) v = named->value(name);
                ordered->append(v);
                number = int(ordered->size());
                numberOf.insert(name, number);
            }
            out += u'$' + QString::number(number);
            i = j;
        } else if (c == u'?' && positional) {
            if (nextPositional >= positional->size())
                throw DbError(QStringLiteral("SQL 语句的参数多于所给的值。"));
            ordered->append(positional->at(nextPositional++));
            out += u'$' + QString::number(ordered->size());
            ++i;
        } else {
            copyUntil(i + 1);
        }
    }
    return out;
}

// A NULL parameter is passed as a null pointer. texts keeps each buffer alive until PQexecParams
// returns. With no parameter types given, the server infers them, and parameters and results both
// use text format. PQexecParams accepts only one SQL command per call. paramText can throw DbError
// before anything is sent.
QSqlQuery pgExec(pg_conn* conn, const QSqlDriver* driver, const QString& sql, const QVariantList& values) {
    const int count = int(values.size());
    std::vector<QByteArray> texts(static_cast<size_t>(count));
    std::vector<const char*> pointers(static_cast<size_t>(count), nullptr);
    for (int i = 0; i < count; ++i) {
        bool isNull = false;
        texts[size_t(i)] = paramText(values[i], &isNull);
        if (!isNull) pointers[size_t(i)] = texts[size_t(i)].constData();
    }
    const QByteArray text = sql.toUtf8();
    PGresult* res = PQexecParams(conn, text.constData(), count, nullptr, pointers.data(), nullptr, nullptr, 0);
    // A null result means libpq could not even make one, so it is treated as a fatal error and
    // throwResult takes the connection's message.
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY) throwResult(conn, res);
    // Ownership of res passes to PgBufferedResult, which clears it when the query is destroyed.
    return QSqlQuery(new PgBufferedResult(driver, res, sql));
}

namespace {

// The end of a COPY: its result, then nothing more.
void finishCopy(pg_conn* conn) {
    // Reads the result that ends the COPY and then drains any further results, so the connection
    // is ready for the next command. The error is reported from that first result.
    PGresult* res = PQgetResult(conn);
    const bool ok = res && PQresultStatus(res) == PGRES_COMMAND_OK;
    for (PGresult* more = PQgetResult(conn); more; more = PQgetResult(conn)) PQclear(more);
    if (!ok) throwResult(conn, res);
    PQclear(res);
}

// A value in COPY's text format: backslash, tab and line ends escaped.
void appendCopyField(QByteArray& out, const QByteArray& text) {
    // Each character is escaped on its own. A value with a tab between "a" and "b" goes out as
    // "a\tb", so the tab does not split the field.
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

}  // namespace

// The table and column names are placed in the COPY command as given, so they must already be
// valid SQL names. Rows build up in a buffer that is sent each time it reaches 1 MiB. A row whose
// value count differs from the column count throws.
void pgCopyRows(pg_conn* conn, const QString& table, const QStringList& columns, const QList<QVariantList>& rows) {
    const QByteArray head = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QLatin1Char(','))).toUtf8();
    PGresult* res = PQexec(conn, head.constData());
    if (!res || PQresultStatus(res) != PGRES_COPY_IN) throwResult(conn, res);
    PQclear(res);
    constexpr qsizetype kChunk = 1 << 20;
    QByteArray buffer;
    buffer.reserve(kChunk + 4096);
    const auto send = [&] {
        // PQputCopyData returns 1 when the data is queued; any other value is reported with the
        // connection's message.
        if (PQputCopyData(conn, buffer.constData(), int(buffer.size())) != 1)
            throw DbError(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
        // resize(0) empties the buffer but keeps its reserved room for the next chunk.
        buffer.resize(0);  // keeps the room
    };
    try {
        for (const QVariantList& row : rows) {
            if (row.size() != columns.size()) throw DbError(QStringLiteral("数据行的值数与列数不符。"));
            for (qsizetype i = 0; i < row.size(); ++i) {
                if (i) buffer += '\t';
                bool isNull = false;
                const QByteArray text = paramText(row[i], &isNull);
                if (isNull) buffer += "\\N";
                else appendCopyField(buffer, text);
            }
            buffer += '\n';
            if (buffer.size() >= kChunk) send();
        }
        if (!buffer.isEmpty()) send();
    } catch (const DbError& e) {
        // A value that cannot be sent: the COPY is given up, nothing is loaded.
        if (PQputCopyEnd(conn, e.what()) == 1) {
            // Ending the COPY with an error message makes the server fail it. The results are then
            // drained so the connection can take new commands before the error is thrown again.
            for (PGresult* more = PQgetResult(conn); more; more = PQgetResult(conn)) PQclear(more);
        }
        throw;
    }
    // A null message ends the COPY normally. finishCopy then reports whether the server accepted
    // the rows.
    if (PQputCopyEnd(conn, nullptr) != 1) throwResult(conn, nullptr);
    finishCopy(conn);
}
