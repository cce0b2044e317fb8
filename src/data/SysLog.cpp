#include "data/SysLog.h"

#include <QDateTime>

void WriteLog(const Database& db, const QString& note) { WriteLog(db, db.session().userName, note); }

void WriteLog(const Database& db, const QString& userName, const QString& note) {
    // The column holds at most 255 characters; a longer note is cut, not refused.
    db.exec(QStringLiteral("INSERT INTO SysLog (dDate, sUserName, sNote) VALUES (:d, :u, :n)"),
            {{QStringLiteral(":d"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
             {QStringLiteral(":u"), userName.left(50)},
             {QStringLiteral(":n"), note.left(255)}});
}
