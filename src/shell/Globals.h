#pragma once
// Session globals: process-wide values fixed at start-up and login.
#include <QString>

// Database types stored under SysSet/DBType.
constexpr int dtAccess = 326;     // one local SQLite file per account set
constexpr int dtSQLServer = 929;  // account sets on a PostgreSQL server

inline QString gAppPath;   // program folder, ending in "/"
inline QString gHelpFile;  // the user manual beside the program
inline int gDBType = dtAccess;
inline QString gDBName;    // the chosen account set

// Process-wide display formats.
inline const QString gDateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString gTimeFormat = QStringLiteral("hh:mm:ss");
inline const QString gDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
inline const QString gAppTitle = QStringLiteral("恒拓进销存普及版");
