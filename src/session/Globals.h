#pragma once
// Session globals: process-wide values fixed at start-up and login, read by
// the windows. The settings window changes some of them in place. The core
// takes what it needs of them from the connection's Session
// (data/Session.h), which start-up and login fill alongside.
#include "data/Formats.h"

#include <QString>

#include <array>

// Database types stored under SysSet/DBType.
constexpr int dtAccess = 326;     // one local SQLite file per account set
constexpr int dtSQLServer = 929;  // account sets on a PostgreSQL server

inline QString gAppPath;   // program folder, ending in "/"
inline QString gHelpFile;  // the user manual beside the program
inline int gDBType = dtAccess;
inline QString gDBName;    // the chosen account set

// Process-wide display formats (data/Formats.h).
inline const QString& gDateFormat = kDateFormat;
inline const QString& gTimeFormat = kTimeFormat;
inline const QString& gDateTimeFormat = kDateTimeFormat;
inline const QString gAppTitle = QStringLiteral("恒拓进销存普及版");

// The logged-in operator.
inline QString gUserCode;
inline QString gUserName;
inline QString gUserPassword;  // as typed at login (the lock window compares with it)

// Number display formats ("0." followed by 0–4 zeros).
inline QString gPriceFormat = QStringLiteral("0.00");
inline QString gCountFormat = QStringLiteral("0.00");
inline QString gMoneyFormat = QStringLiteral("0.00");

// Workstation options (SysSet.ini).
inline bool gShowZero = false;
inline bool gSpState = false;
inline bool gSysTip = false;
inline bool gSameRec = false;
inline bool gNoOutStock = false;
inline bool gStartWarning = false;
inline bool gIfLogin = false;
inline bool gFirstRun = false;
inline bool gShowBlue = false;
inline bool gShowGreen = false;
inline bool gIfCosPrice = false;
inline bool gAutoSpCode = true;
inline bool gAutoEmpCode = true;
inline bool gAutoCusCode = true;
inline bool gSavedPopPrint = false;
inline bool gSaveAndSh = false;
inline int gFontSize = 8;
inline QString gIME;
inline QString gLastLoginUser = QStringLiteral("admin");
inline QString gDefaultCK;
inline QString gDefaultEmp;
inline QString gBackupDir;

// Server settings.
inline int gLinkFlag = 1;
inline QString gUKey;
inline QString gServerIP;
inline QString gServerPath;

// The own company (first row of ZlCompany).
inline QString gCompanyName;
inline QString gCompanyAddr;
inline QString gCompanyPhone;
inline QString gCompanyFax;
inline QString gCompanyMan;
inline QString gCompanyEmail;

// Bills waiting for audit or settlement, in the order of the reminder panel.
inline std::array<int, 14> gPendingCounts{};
