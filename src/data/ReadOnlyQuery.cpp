/*
 * Runs an operator's query so that it can only read. SingleStatement cuts the text at the first
 * ";" outside quotes, comments and dollar quotes, and gives up when anything but blanks,
 * semicolons or comments follows. RunReadOnlyQuery then wraps that statement in a SELECT with a
 * LIMIT, locks the connection (query_only plus a SqliteReadGuard on SQLite, a read-only
 * transaction with a statement timeout on the server), and reads the columns and rows. A scope
 * guard undoes the lock on every exit, normal or thrown. The query must run outside any
 * transaction.
 */
#include "data/ReadOnlyQuery.h"

#include "data/SqlFunctions.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Statements a server query may run before it is stopped.
constexpr const char* kServerTimeout = "60s";

// The index after the first statement's end (its ";" or the text's end),
// skipping quoted texts, quoted names and comments.
qsizetype firstStatementEnd(const QString& sql) {
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // Quoted text and names run to their closing character. Inside ', " and ` a doubled closer
        // is an escape and does not end the text: in 'it''s;' the ';' stays inside. Brackets are
        // never doubled. An unclosed quote runs to the end of the text.
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            for (++i; i < n; ++i) {
                if (sql.at(i) != close) continue;
                if (close != u']' && i + 1 < n && sql.at(i + 1) == close) {
                    ++i;
                    continue;
                }
                break;
            }
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype eol = sql.indexOf(u'\n', i);
            // The index lands on the newline and the loop's ++i steps past it. A comment with no
            // newline ends the scan, so the result is n.
            i = eol < 0 ? n : eol;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == u'$' && (i == 0 || !sql.at(i - 1).isLetterOrNumber())) {
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetter() || sql.at(j) == u'_')) ++j;
            if (j < n && sql.at(j) == u'$') {
                const QString tag = sql.mid(i, j - i + 1);
                const qsizetype end = sql.indexOf(tag, j + 1);
                // The index lands on the closing tag's last "$". An unclosed dollar quote swallows
                // the rest of the text.
                i = end < 0 ? n : end + tag.size() - 1;
            }
        } else if (c == u';') {
            // This is the index of the ';' itself. left() leaves it out, and mid() starts with it,
            // which nothingBut skips.
            return i;
        }
    }
    return n;
}

// Only blanks, semicolons and comments.
bool nothingBut(const QString& rest) {
    QString s = rest;
    for (;;) {
        s = s.trimmed();
        while (s.startsWith(u';')) s = s.mid(1).trimmed();
        if (s.startsWith(QStringLiteral("--"))) {
            const qsizetype eol = s.indexOf(u'\n');
            s = eol < 0 ? QString() : s.mid(eol + 1);
        } else if (s.startsWith(QStringLiteral("/*"))) {
            const qsizetype end = s.indexOf(QStringLiteral("*/"));
            s = end < 0 ? QString() : s.mid(end + 2);
        } else {
            return s.isEmpty();
        }
    }
}

}  // namespace

QString SingleStatement(const QString& sql) {
    const qsizetype end = firstStatementEnd(sql);
    // "SELECT 1; -- done" gives end 8, and the rest "; -- done" is nothing, so the result is
    // "SELECT 1". "SELECT 1; DELETE …" gives an empty result.
    if (!nothingBut(sql.mid(end))) return {};
    return sql.left(end).trimmed();
}

QueryRows RunReadOnlyQuery(const Database& db, const QString& sql, int maxRows) {
    // This check comes before SingleStatement because blank input would also come back empty from
    // it. The caller then gets the right one of the two messages.
    if (nothingBut(sql)) throw DbError(QStringLiteral("没有要执行的查询语句。"));
    const QString statement = SingleStatement(sql);
    if (statement.isEmpty()) throw DbError(QStringLiteral("一次只能执行一条查询语句（SELECT），请删去第二条语句。"));
    // Read as the rows of a SELECT: anything else is not even parsed as a
    // statement, and the cap stops a query that would never end.
    const QString wrapped = QStringLiteral("SELECT * FROM (\n%1\n) AS jxc_query LIMIT %2").arg(statement).arg(maxRows + 1);

    const bool sqlite = db.engine() == Engine::SQLite;
    // BEGIN and the ROLLBACK in restore would end the caller's own transaction. This is a caller
    // bug, so it is a logic_error, not a DbError.
    if (db.transactionDepth() > 0) throw std::logic_error("RunReadOnlyQuery inside a transaction");
    if (sqlite) {
        db.exec(QStringLiteral("PRAGMA query_only = ON"));
    } else {
        db.exec(QStringLiteral("BEGIN READ ONLY"));
        // SET LOCAL lasts only until the transaction ends, so the ROLLBACK below also drops the
        // timeout.
        db.exec(QStringLiteral("SET LOCAL statement_timeout = '%1'").arg(QLatin1String(kServerTimeout)));
    }
    std::optional<SqliteReadGuard> guard;
    if (sqlite) guard.emplace(db.qdb());
    // This runs on return and on throw. The guard is released before the restoring statement runs.
    // Errors from that statement are swallowed so they never replace the rows or the query's own
    // error.
    auto restore = qScopeGuard([&] {
        guard.reset();
        try {
            db.exec(sqlite ? QStringLiteral("PRAGMA query_only = OFF") : QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
            // a broken connection is closed by the caller
        }
    });
    QueryRows out;
    try {
        // The LIMIT is maxRows + 1, so one extra row can show that there are more. With maxRows
        // 100000, the 100001st row sets truncated and stops the loop.
        QSqlQuery q = db.exec(wrapped);
        const QSqlRecord rec = q.record();
        // Column names come from the record, so an empty result still has its headings.
        for (int i = 0; i < rec.count(); ++i) out.columns << rec.fieldName(i);
        while (q.next()) {
            if (out.rows.size() >= maxRows) {
                out.truncated = true;
                break;
            }
            QVariantList row;
            row.reserve(rec.count());
            for (int i = 0; i < rec.count(); ++i) row << q.value(i);
            out.rows << row;
        }
    } catch (const DbError& e) {
        // Only when the guard reports that it refused something does the error get the "this
        // account set only" prefix. The native code is kept either way.
        if (sqlite && guard && guard->refused())
            throw DbError(QStringLiteral("查询语句只能读取本账套的数据：") + e.message(), e.nativeCode());
        throw;
    }
    return out;
}
