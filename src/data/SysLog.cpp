/*
 * Keeps the operation log in SysLog. Times are stored as "yyyy-MM-dd HH:mm:ss" text, so the log
 * window's date filter compares strings that sort in time order. Writing takes the operator either
 * from the session or from the caller, and writing and clearing both go through Database::exec,
 * which throws DbError on failure.
 */
#include "data/SysLog.h"

#include <QDateTime>

void WriteLog(const Database& db, const QString& note) { WriteLog(db, db.session().userName, note); }

// The operator's name is likewise cut, to 50 characters.
void WriteLog(const Database& db, const QString& userName, const QString& note) {
    // The column holds at most 255 characters; a longer note is cut, not refused.
    db.exec(QStringLiteral("INSERT INTO SysLog (dDate, sUserName, sNote) VALUES (:d, :u, :n)"),
            {{QStringLiteral(":d"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
             {QStringLiteral(":u"), userName.left(50)},
             {QStringLiteral(":n"), note.left(255)}});
}

// BETWEEN compares the text form: the bounds cover the whole of each end day, so passing the same
// date for from and to gives that one day.
SysLogQueryText SysLogQuery(const QDate& from, const QDate& to, const QString& userName) {
    SysLogQueryText q;
    q.sql = QStringLiteral("SELECT iID, dDate, sUserName, sNote FROM SysLog WHERE dDate BETWEEN :from AND :to");
    q.params = {{QStringLiteral(":from"), from.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))},
                {QStringLiteral(":to"), to.toString(QStringLiteral("yyyy-MM-dd 23:59:59"))}};
    // An empty name leaves out the operator filter and lists every operator's rows.
    if (!userName.isEmpty()) {
        q.sql += QStringLiteral(" AND sUserName=:u");
        q.params.insert(QStringLiteral(":u"), userName);
    }
    q.sql += QStringLiteral(" ORDER BY iID");
    return q;
}

void ClearSysLog(const Database& db) { db.exec(QStringLiteral("DELETE FROM SysLog")); }

QStringList LogOperatorNames(const Database& db) {
    QStringList names;
    // Names come from ZlUserInfo in user-code order, so the list also holds users who have never
    // written a log row.
    QSqlQuery q = db.exec(QStringLiteral("SELECT UserName FROM ZlUserInfo ORDER BY UserCode"));
    while (q.next()) names << q.value(0).toString();
    return names;
}
