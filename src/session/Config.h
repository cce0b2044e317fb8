#pragma once
// The program folder and the workstation settings file SysSet.ini.
#include "session/IniFile.h"

namespace cfg {
inline const QString SysSet = QStringLiteral("SysSet");
inline const QString FloatSet = QStringLiteral("FloatSet");
inline const QString Servercfg = QStringLiteral("Servercfg");
}  // namespace cfg

// The program folder, always ending in "/": $JXC_HOME when set; else, for an
// installed program (its files under <prefix>/share/jxc), the user's data
// folder (~/.local/share/jxc); else the executable's folder.
QString computeAppPath();
// The program folder in use (gAppPath), and setting it.
QString appPath();
void setAppPath(const QString& path);
// True when the program runs from an installed package.
bool isInstalledProgram();
// A file or folder that ships with the program (Reports, fonts, Help.html,
// Excel): beside the executable in a build, under <prefix>/share/jxc when
// installed.
QString shippedPath(const QString& relative);

QString sysSetPath();                 // gAppPath + "SysSet.ini"
QString dataDir();                    // gAppPath + "data/"
QString accountSetFile(const QString& name);  // dataDir() + name + ".MDB"
QString accountListFile();            // dataDir() + "MultiDB.MDB"
QString templateFile();               // dataDir() + "daZado.MDB"

// The database type from SysSet.ini: 326 unless the file has a section
// "SysSet" with a DBType key.
int readDBType();

// Writes SysSet.ini with every key's first-start value, in the order a new
// file lists them, when the file does not exist. Returns false when it could
// not be written.
bool writeNewSysSetIfMissing();

// Every workstation option of SysSet.ini, each with the value a reader
// assumes when the key is missing.
struct SysSettings {
    int dbType = 326;
    QString lastLoginUser = QStringLiteral("admin");
    bool ifLogin = false, sysTip = false, startWarning = false, firstRun = false;
    QString autoDir;  // default: program folder + "Backup"
    bool autoBackup = false, outIfTip = false, ifZeroStock = false, noOutStock = false, showZero = false;
    int fontSize = 8;
    bool showBlue = false, showGreen = false, ifCosPrice = false, sameRec = false, savedPopPrint = false,
         saveAndSh = false;
    bool autoSpCode = true, autoEmpCode = true, autoCusCode = true;
    QString defaultCK, defaultEmp;
    bool spState = false;
    QString ime;
    QString printer = QStringLiteral("请选择打印机");
    QString priceSet = QStringLiteral("0.00");
    QString countSet = QStringLiteral("0.00");
    QString moneySet = QStringLiteral("0.00");
};
SysSettings readSysSettings();

// Server connection settings as stored in [Servercfg].
struct ServerSettings {
    int linkFlag = 1;       // 1 = LAN server, 3 = hosted server
    QString serverIp;
    QString serverPort;     // empty when not stored
    QString loginName;
    QString password;       // decoded
    QString ukey;
};
ServerSettings readServerSettings();

// What the server settings window saves.
struct ServerSettingsInput {
    bool lan = true;        // "局域网服务器" (false: hosted server)
    QString serverIp;
    QString ukey;
    QString port;
    QString loginName;
    QString password;
};
// Checks and writes [Servercfg]; the outcome carries the message to show.
struct Outcome;
Outcome saveServerSettings(const ServerSettingsInput& in);

// SysSet/IME, else the first installed input method (none on this platform: empty).
QString GetIME();
