#pragma once
// The operation log: one row in SysLog per action that changes data in bulk or
// cannot be undone (time, operator, what was done).
#include "data/Database.h"

// Appends an entry for the connection's operator (db.session()). Throws DbError.
void WriteLog(const Database& db, const QString& note);
// The same for a named operator (before anyone is logged in).
void WriteLog(const Database& db, const QString& userName, const QString& note);
