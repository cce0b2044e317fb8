/*
 * Shared machinery for the master-data tables. It builds list WHERE clauses, inserts rows with
 * drawn codes, deletes after a confirmed in-use check, renames a code across every table that
 * copies it, and runs bulk updates over lists of codes. Write helpers either open their own
 * Transaction or run inside the caller's, and the outer helpers turn DbError into an Outcome. The
 * chunked helpers bind at most kChunk codes per statement and compare affected or read row counts
 * with the list, so an out-of-date list fails instead of changing part of the table.
 */
#include "basedata/MasterCodes.h"

#include "data/SysLog.h"
#include "data/DataServices.h"
#include "data/Dialect.h"
#include "data/Fixed4.h"
#include "data/Formats.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace mastercodes {

namespace {

// Codes bound per statement: well below both engines' limits on placeholders.
constexpr int kChunk = 500;

// Codes drawn for one new row before giving up.
constexpr int kAddAttempts = 5;

// placeholders(3) gives "?,?,?"; `one` lets another token be repeated instead.
QString placeholders(int n, const QString& one = QStringLiteral("?")) {
    return QStringList(n, one).join(QLatin1Char(','));
}

// Backslash, % and _ each get a backslash prefix, matching the ESCAPE '\\' of the LIKE in
// listCondition, and the whole is then wrapped in %. For example "5%_a" becomes "%5\%\_a%", which
// matches only that literal text.
QString likePattern(const QString& key) {
    QString p;
    for (const QChar c : key) {
        if (c == u'\\' || c == u'%' || c == u'_') p += u'\\';
        p += c;
    }
    return u'%' + p + u'%';
}

}  // namespace

// An empty warning message: the caller stops and focuses `focus` with nothing shown.
Outcome declined(const QString& focus) { return Outcome::warning(QString(), focus); }

// Unlike the employee version, text without ')' is parsed whole: "12)五金" gives 12, "7" gives 7 and
// "五金" gives 0.
int classIdOf(const QString& displayText) {
    const QString t = displayText.trimmed();
    const qsizetype cut = t.indexOf(QLatin1Char(')'));
    bool ok = false;
    const int id = (cut < 0 ? t : t.left(cut)).trimmed().toInt(&ok);
    return ok ? id : 0;
}

void renameCode(const Database& db, const QList<CodeColumn>& columns, const CodeColumn& master,
                const QString& oldCode, const QString& newCode, const QString& logNote) {
    const QString masterTable = QLatin1String(master.table);
    const QString masterColumn = QLatin1String(master.column);
    const QVariantMap codes{{QStringLiteral(":sNew"), newCode}, {QStringLiteral(":sOld"), oldCode}};
    // The new-code check and every update sit in one transaction, so a throw from any of them
    // means commit is never reached.
    Transaction tx(db);
    // Checked again under the write lock: another workstation may have taken
    // the code since the operator was asked.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=:sNew").arg(masterTable, masterColumn), codes).toInt())
        throw DbError(kCodeTaken);
    for (const CodeColumn& c : columns) {
        const QString table = QLatin1String(c.table);
        const int n = db.execCount(QStringLiteral("UPDATE %1 SET %2=:sNew WHERE %2=:sOld").arg(table, QLatin1String(c.column)),
                                   codes);
        // Copies in other tables may match any number of rows, including none. The master table
        // must change exactly one row, else this throws before the log and commit.
        if (table == masterTable && n != 1)
            throw DbError(QStringLiteral("编码“%1”的资料已不存在，请刷新后重试。").arg(oldCode));
    }
    WriteLog(db, logNote);
    tx.commit();
}

QStringList distinctCodes(const QStringList& codes) {
    QStringList out;
    // Blanks are tested after trimming, but repeats are compared untrimmed, so " A" and "A" both
    // stay.
    for (const QString& c : codes)
        if (!c.trimmed().isEmpty() && !out.contains(c)) out << c;
    return out;
}

void updateByCodes(const Database& db, const char* table, const char* codeColumn, const QString& assignment,
                   const QVariantList& values, const QStringList& codes) {
    // Counts affected rows over all chunks. For example 1200 codes run as chunks of 500, 500 and
    // 200, and together they must change 1200 rows.
    qint64 changed = 0;
    for (qsizetype start = 0; start < codes.size(); start += kChunk) {
        const QStringList chunk = codes.mid(start, kChunk);
        // The assignment's own values come first, then the chunk's codes, matching the order of
        // the ? marks in SET and IN.
        QVariantList bound = values;
        for (const QString& c : chunk) bound << c;
        QSqlQuery q = db.execPositional(QStringLiteral("UPDATE %1 SET %2 WHERE %3 IN (%4)")
                                            .arg(QLatin1String(table), assignment, QLatin1String(codeColumn),
                                                 placeholders(int(chunk.size()))),
                                        bound);
        changed += q.numRowsAffected();
    }
    // A repeated code in `codes` would match its row only once and make this count fall short;
    // bulk hands over distinctCodes.
    if (changed != codes.size())
        throw DbError(QStringLiteral("列表中有%1条记录已不存在，请刷新后重试。").arg(codes.size() - changed));
}

QList<std::pair<QString, QString>> readByCodes(const Database& db, const char* table, const char* codeColumn,
                                               const char* textColumn, const QStringList& codes) {
    QList<std::pair<QString, QString>> out;
    for (qsizetype start = 0; start < codes.size(); start += kChunk) {
        const QStringList chunk = codes.mid(start, kChunk);
        QSqlQuery q = db.execPositional(QStringLiteral("SELECT %2, %3 FROM %1 WHERE %2 IN (%4)")
                                            .arg(QLatin1String(table), QLatin1String(codeColumn),
                                                 QLatin1String(textColumn), placeholders(int(chunk.size()))),
                                        QVariantList(chunk.begin(), chunk.end()));
        while (q.next()) out.append({q.value(0).toString(), q.value(1).toString()});
    }
    // Missing codes show up as fewer rows than codes, and the difference is the count reported.
    if (out.size() != codes.size())
        throw DbError(QStringLiteral("列表中有%1条记录已不存在，请刷新后重试。").arg(codes.size() - out.size()));
    return out;
}

void setPerCode(const Database& db, const char* table, const char* codeColumn, const char* valueColumn,
                const QList<std::pair<QString, QString>>& codeValues) {
    if (codeValues.isEmpty()) return;
    const QString t = QLatin1String(table), c = QLatin1String(codeColumn), v = QLatin1String(valueColumn);
    if (db.engine() == Engine::SQLite) {
        // One prepared statement, reused: cheap per row on a local file.
        Database::Repeated update = db.repeated(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?").arg(t, v, c));
        for (const auto& [code, value] : codeValues) update.run({value, code});
        return;
    }
    // On the server every statement is a round trip: many rows per statement.
    const Dialect d(db.engine());
    for (qsizetype start = 0; start < codeValues.size(); start += kChunk) {
        const auto chunk = codeValues.mid(start, kChunk);
        QVariantList bound;
        // Each row binds its code and then its value, the order of the c and v columns declared
        // for x.
        for (const auto& [code, value] : chunk) bound << code << value;
        // The rows become an inline table x ahead of an UPDATE ... FROM x that joins on the code
        // column, one statement per chunk of up to 500 pairs.
        db.execPositional(d.valuesTable(QStringLiteral("x"), {{QStringLiteral("c"), Dialect::ValueKind::Code},
                                                               {QStringLiteral("v"), Dialect::ValueKind::Text}},
                                        int(chunk.size())) +
                              QStringLiteral("UPDATE %1 SET %2 = x.v FROM x WHERE %1.%3 = x.c").arg(t, v, c),
                          bound);
    }
}

QString listCondition(Engine engine, const ListFilter& filter, const QList<SearchField>& fields,
                      const QStringList& numericColumns, QVariantMap& params) {
    QStringList parts;
    const QString key = filter.key.trimmed();
    // A search needs both a field and a non-empty trimmed key. If either is missing the search is
    // skipped and only the category part applies.
    if (!filter.field.trimmed().isEmpty() && !key.isEmpty()) {
        QString column;
        // The field is matched case-insensitively against `fields`, and the declared spelling is
        // what enters the SQL. No match throws, so filter text never goes into the statement.
        for (const SearchField& f : fields)
            if (f.column.compare(filter.field.trimmed(), Qt::CaseInsensitive) == 0) column = f.column;
        if (column.isEmpty()) throw std::invalid_argument("not a search field: " + filter.field.toStdString());
        const bool numeric = numericColumns.contains(column, Qt::CaseInsensitive);
        // An exact search on a number column binds "12.5" as a number cast to REAL on SQLite or
        // NUMERIC elsewhere. Text such as "abc" gives the always-false 1=0.
        if (numeric && filter.exact) {
            // A number column equals a number; text that is none matches nothing.
            const std::optional<Fixed4> n = Fixed4::parse(key);
            if (!n) {
                parts << QStringLiteral("1=0");
            } else {
                parts << QStringLiteral("%1 = CAST(:sKey AS %2)")
                             .arg(column, engine == Engine::SQLite ? QStringLiteral("REAL") : QStringLiteral("NUMERIC"));
                params.insert(QStringLiteral(":sKey"), n->toVariant());
            }
        } else if (filter.exact) {
            parts << column + QStringLiteral(" = :sKey");
            params.insert(QStringLiteral(":sKey"), key);
        } else {
            // The typed text is looked for as it is: % and _ are no wildcards.
            parts << (numeric ? QStringLiteral("CAST(%1 AS TEXT)").arg(column) : column) +
                         QStringLiteral(" LIKE :sKey ESCAPE '\\'");
            params.insert(QStringLiteral(":sKey"), likePattern(key));
        }
    }
    if (!filter.classIds.isEmpty()) {
        QStringList names;
        // Each category id gets its own named value, so ids [3,7] give ClassID IN
        // (:iClass0,:iClass1).
        for (qsizetype i = 0; i < filter.classIds.size(); ++i) {
            const QString name = QStringLiteral(":iClass%1").arg(i);
            names << name;
            params.insert(name, filter.classIds[i]);
        }
        parts << QStringLiteral("ClassID IN (%1)").arg(names.join(QLatin1Char(',')));
    }
    return parts.isEmpty() ? QStringLiteral("1=1") : parts.join(QStringLiteral(" AND "));
}

QString nowText() { return QDateTime::currentDateTime().toString(kDateTimeFormat); }

Outcome insertWithCode(const Database& db, const QString& sql, QVariantMap values, const QString& typedCode,
                       bool autoCode, const std::function<std::optional<QString>(const Database&)>& nextCode,
                       QString* storedCode) {
    // The outer try turns any DbError into a warning prefixed "提示：". That covers the last retried
    // unique violation and a duplicate typed code.
    try {
        for (int attempt = 1;; ++attempt) {
            QString code = typedCode;
            if (autoCode) {
                const std::optional<QString> next = nextCode(db);
                if (!next || next->isEmpty()) return Outcome::warning(kAutoCodeFailed, QStringLiteral("edtCode"));
                code = *next;
            }
            // `values` is this function's copy, so :sCode is replaced on each attempt without
            // touching the caller's map.
            values.insert(QStringLiteral(":sCode"), code);
            try {
                db.exec(sql, values);
            } catch (const DbError& e) {
                // Another workstation stored the drawn code first: draw again.
                if (autoCode && e.isUniqueViolation() && attempt < kAddAttempts) continue;
                throw;
            }
            if (storedCode) *storedCode = code;
            return Outcome::ok();
        }
    } catch (const DbError& e) {
        return Outcome::warning(QStringLiteral("提示：") + e.message());
    }
}

Outcome deleteRow(const Database& db, const char* table, const char* keyColumn, const QVariant& key,
                  const Confirm& confirm, bool* deleted, const QString& question,
                  const std::function<Outcome(const Database&)>& checkUnused, const QString& logNote) {
    // Cleared first, so every early return (a refusal, a "no" or an error) reports nothing
    // deleted.
    if (deleted) *deleted = false;
    try {
        if (const Outcome o = checkUnused(db); o.failed()) return o;
        if (!confirm(question, {})) return Outcome::ok();
        Transaction tx(db);
        if (const Outcome o = checkUnused(db); o.failed()) return o;
        const int n = db.execCount(QStringLiteral("DELETE FROM %1 WHERE %2=:key").arg(QLatin1String(table), QLatin1String(keyColumn)),
                                   {{QStringLiteral(":key"), key}});
        // n may be 0 when the row vanished after the question; then nothing is logged and deleted
        // stays false.
        if (n > 0) WriteLog(db, logNote);
        tx.commit();
        if (deleted) *deleted = n > 0;
    } catch (const DbError& e) {
        return Outcome::error(QStringLiteral("删除失败。错误信息：") + e.message());
    }
    return Outcome::ok();
}

Outcome deleteByCode(const Database& db, const CodeColumn& master, const QString& code, const Confirm& confirm,
                     bool* deleted, const QString& noRecord, const QString& question,
                     const std::function<Outcome(const Database&, const QString&)>& checkUnused, const QString& logNote) {
    if (deleted) *deleted = false;
    const QString c = code.trimmed();
    // A blank code returns `noRecord` without asking or checking. Otherwise the trimmed code feeds
    // both the check and %1 of `logNote`.
    if (c.isEmpty()) return Outcome::warning(noRecord);
    return deleteRow(db, master.table, master.column, c, confirm, deleted, question,
                     [&](const Database& d) { return checkUnused(d, c); }, logNote.arg(c));
}

RenameResult renameAfterQuestion(const Database& db, const QList<CodeColumn>& columns, const CodeColumn& master,
                                 const QString& oldCode, const QString& newCode, const Confirm& confirm,
                                 const QString& logNote, const QString& renamedText) {
    RenameResult r;
    r.newCode = newCode.trimmed();
    // A blank new code returns renamed false with the default outcome, asking nothing.
    if (r.newCode.isEmpty()) return r;
    const QString old = oldCode.trimmed();
    try {
        // Checked here to warn before the question; renameCode checks again inside its
        // transaction.
        if (HaveValue(db, QLatin1String(master.table), QLatin1String(master.column), r.newCode)) {
            r.outcome = Outcome::warning(kCodeTaken);
            return r;
        }
        if (!confirm(kRenameQuestion, {})) return r;
        renameCode(db, columns, master, old, r.newCode, logNote.arg(old, r.newCode));
    } catch (const DbError& e) {
        // Failures come back as information, not as errors, and leave renamed false.
        r.outcome = Outcome::info(QStringLiteral("错误：") + e.message());
        return r;
    }
    r.renamed = true;
    r.outcome = Outcome::info(renamedText);
    return r;
}

Outcome bulk(const Database& db, const QStringList& listed, const QString& empty, const QString& logNote,
             const QString& done, const std::function<void(const QStringList&)>& action) {
    // Distinct codes keep the row counts in updateByCodes and readByCodes equal to the list size.
    const QStringList codes = distinctCodes(listed);
    if (codes.isEmpty()) return Outcome::warning(empty);
    try {
        Transaction tx(db);
        action(codes);
        WriteLog(db, logNote.arg(codes.size()));
        tx.commit();
    } catch (const DbError& e) {
        return Outcome::info(QStringLiteral("错误:") + e.message());
    }
    return Outcome::info(done);
}

Outcome regenerateIMCodes(const Database& db, const char* table, const char* codeColumn, const char* nameColumn,
                          const QStringList& listed, const QString& empty, const QString& logNote) {
    // Every name is read first, so a missing code fails before any IMCode is written. Each pair's
    // name is then replaced with its IMCode and stored per code.
    return bulk(db, listed, empty, logNote, QStringLiteral("生成拼音简码成功。"), [&](const QStringList& codes) {
        QList<std::pair<QString, QString>> rows = readByCodes(db, table, codeColumn, nameColumn, codes);
        for (auto& [code, name] : rows) name = MakeIMCode(name.trimmed(), 2, 255);
        setPerCode(db, table, codeColumn, "IMCode", rows);
    });
}

}  // namespace mastercodes
