#pragma once
// The operation log: one row in SysLog per action that changes data in bulk or
// cannot be undone (time, operator, what was done).
#include "data/Database.h"

#include <QDate>
#include <QStringList>

// Appends an entry for the connection's operator (db.session()). Throws DbError.
void WriteLog(const Database& db, const QString& note);
// The same for a named operator (before anyone is logged in).
void WriteLog(const Database& db, const QString& userName, const QString& note);

// The log window's list: rows from `from` 00:00:00 to `to` 23:59:59, of one
// operator when `userName` is not empty, oldest first.
struct SysLogQueryText {
    QString sql;
    QVariantMap params;
};
SysLogQueryText SysLogQuery(const QDate& from, const QDate& to, const QString& userName);
// Empties the log. The clearing itself is not logged. Throws DbError.
void ClearSysLog(const Database& db);
// The operators' names for the log window's filter. Throws DbError.
QStringList LogOperatorNames(const Database& db);
