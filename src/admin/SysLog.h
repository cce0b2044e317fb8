#pragma once
// The operation log: one row in SysLog per action that changes data in bulk or
// cannot be undone (time, operator, what was done).
#include "data/Database.h"

// Appends an entry for the logged-in operator (gUserName). Throws DbError.
void WriteLog(const Database& db, const QString& note);
// The same for a named operator (before the session globals are set).
void WriteLog(const Database& db, const QString& userName, const QString& note);
