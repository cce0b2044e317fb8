/*
 * Finds the program folder and the files shipped with the program, builds the paths of SysSet.ini
 * and the data folder, and reads and writes SysSet.ini through IniFile. Every path helper reads
 * the shared gAppPath at each call, so gAppPath must be set before any of them or the settings
 * functions run. Both readers start from their struct's defaults and replace only the keys the
 * file holds, while writeNewSysSetIfMissing seeds a missing file once. saveServerSettings checks
 * the server window's input, returns the first problem as an Outcome naming the control, and
 * writes nothing until every check passes.
 */
#include "session/Config.h"

#include "session/Base64Text.h"
#include "session/Globals.h"
#include "data/Outcome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Relative to the executable's folder: for /usr/bin/jxc this is /usr/bin/../share/jxc, which
// cleanPath later turns into /usr/share/jxc.
QString installedShareDir() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/jxc"); }
}  // namespace

// Only the existence of that folder decides it, and nothing inside it is checked.
bool isInstalledProgram() { return QFileInfo(installedShareDir()).isDir(); }

QString shippedPath(const QString& relative) {
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative;
    // A file beside the executable wins even in an installed program. Without the share folder,
    // the beside path is returned whether or not it exists.
    if (QFileInfo::exists(beside) || !isInstalledProgram()) return beside;
    return QDir::cleanPath(installedShareDir() + QLatin1Char('/') + relative);
}

QString computeAppPath() {
    // A non-empty JXC_HOME overrides both other choices, even for an installed program.
    QString path = qEnvironmentVariable("JXC_HOME");
    if (path.isEmpty() && isInstalledProgram())  // an installed program cannot write beside itself
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/jxc");
    if (path.isEmpty()) path = QCoreApplication::applicationDirPath();
    // Trimming comes first and then one trailing '/' is ensured, so " /opt/jxc " becomes
    // "/opt/jxc/" and callers can append file names directly.
    path = QDir::fromNativeSeparators(path.trimmed());
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

// gAppPath is state shared by every path helper below, so a later setAppPath moves all of them at
// once.
QString appPath() { return gAppPath; }
void setAppPath(const QString& path) { gAppPath = path; }

QString sysSetPath() { return gAppPath + QStringLiteral("SysSet.ini"); }
QString dataDir() { return gAppPath + QStringLiteral("data/"); }
// The name is appended as given, with no check made here.
QString accountSetFile(const QString& name) { return dataDir() + name + QStringLiteral(".MDB"); }
QString accountListFile() { return dataDir() + QStringLiteral("MultiDB.MDB"); }
QString templateFile() { return dataDir() + QStringLiteral("daZado.MDB"); }

int readDBType() {
    const IniFile ini(sysSetPath());
    // With no SysSet section the result is dtAccess without a key lookup. With the section, a
    // missing DBType key also gives dtAccess through readInteger's default.
    if (!ini.hasSection(cfg::SysSet)) return dtAccess;
    return ini.readInteger(cfg::SysSet, QStringLiteral("DBType"), dtAccess);
}

bool writeNewSysSetIfMissing() {
    // An existing file is left untouched and counts as success, whatever it contains.
    if (QFileInfo::exists(sysSetPath())) return true;
    IniFile ini(sysSetPath());
    const QString sys = cfg::SysSet;
    // section is a reference, and the cfg constants and the local sys both outlive the array, so
    // every entry stays valid through the loop.
    struct Key {
        const QString& section;
        const char* key;
        QString value;
    };
    // AutoDir is built from the current gAppPath, so a folder of /opt/jxc/ stores /opt/jxc/Backup.
    // IME and Printer are not seeded and fall back to SysSettings' defaults when read.
    const Key keys[] = {
        {cfg::FloatSet, "PriceSet", QStringLiteral("0.00")},
        {cfg::FloatSet, "CountSet", QStringLiteral("0.")},
        {cfg::FloatSet, "MoneySet", QStringLiteral("0.00")},
        {sys, "SpState", QStringLiteral("0")},
        {sys, "SavedPopPrint", QStringLiteral("0")},
        {sys, "SaveAndSh", QStringLiteral("0")},
        {sys, "DefaultCK", QString()},
        {sys, "DefaultEmp", QString()},
        {sys, "ShowBlue", QStringLiteral("0")},
        {sys, "ShowGreen", QStringLiteral("0")},
        {sys, "FontSize", QStringLiteral("8")},
        {sys, "IfCosPrice", QStringLiteral("0")},
        {sys, "OutIfTip", QStringLiteral("0")},
        {sys, "IfZeroStock", QStringLiteral("0")},
        {sys, "NoOutStock", QStringLiteral("0")},
        {sys, "StartWarning", QStringLiteral("0")},
        {sys, "IfLogin", QStringLiteral("0")},
        {sys, "SysTip", QStringLiteral("0")},
        {sys, "AutoBackup", QStringLiteral("0")},
        {sys, "AutoDir", gAppPath + QStringLiteral("Backup")},
        {sys, "FirstRun", QStringLiteral("0")},
        {sys, "DBType", QString::number(dtAccess)},
        {sys, "AutoSpCode", QStringLiteral("1")},
        {sys, "SameRec", QStringLiteral("0")},
        {sys, "AutoEmpCode", QStringLiteral("1")},
        {sys, "AutoCusCode", QStringLiteral("1")},
        {sys, "LastLoginUser", QStringLiteral("admin")},
        {cfg::Servercfg, "LinkFlag", QStringLiteral("1")},
        {cfg::Servercfg, "ServerIP", QStringLiteral("127.0.0.1")},
        {cfg::Servercfg, "LoginNetName", QStringLiteral("sa")},
        {cfg::Servercfg, "PWD", QString()},
        {cfg::Servercfg, "UKEY", QString()},
        {sys, "ShowZero", QStringLiteral("0")},
    };
    for (const Key& k : keys) ini.writeString(k.section, QString::fromLatin1(k.key), k.value);
    return ini.save();
}

SysSettings readSysSettings() {
    const IniFile ini(sysSetPath());
    const QString& s = cfg::SysSet;
    SysSettings d;
    // Both lambdas pass each field's initial value as the default, so a key the file lacks leaves
    // the struct's initializer in place.
    auto flag = [&](const char* key, bool def) { return ini.readBool(s, QString::fromLatin1(key), def); };
    auto text = [&](const QString& section, const char* key, const QString& def) {
        return ini.readString(section, QString::fromLatin1(key), def);
    };
    d.dbType = ini.readInteger(s, QStringLiteral("DBType"), d.dbType);
    d.lastLoginUser = text(s, "LastLoginUser", d.lastLoginUser);
    d.ifLogin = flag("IfLogin", d.ifLogin);
    d.sysTip = flag("SysTip", d.sysTip);
    d.startWarning = flag("StartWarning", d.startWarning);
    d.firstRun = flag("FirstRun", d.firstRun);
    // The default comes from gAppPath here because SysSettings leaves autoDir empty.
    d.autoDir = text(s, "AutoDir", gAppPath + QStringLiteral("Backup"));
    d.autoBackup = flag("AutoBackup", d.autoBackup);
    d.outIfTip = flag("OutIfTip", d.outIfTip);
    d.ifZeroStock = flag("IfZeroStock", d.ifZeroStock);
    d.noOutStock = flag("NoOutStock", d.noOutStock);
    d.showZero = flag("ShowZero", d.showZero);
    d.fontSize = ini.readInteger(s, QStringLiteral("FontSize"), d.fontSize);
    d.showBlue = flag("ShowBlue", d.showBlue);
    d.showGreen = flag("ShowGreen", d.showGreen);
    d.ifCosPrice = flag("IfCosPrice", d.ifCosPrice);
    d.sameRec = flag("SameRec", d.sameRec);
    d.savedPopPrint = flag("SavedPopPrint", d.savedPopPrint);
    d.saveAndSh = flag("SaveAndSh", d.saveAndSh);
    d.autoSpCode = flag("AutoSpCode", d.autoSpCode);
    d.autoEmpCode = flag("AutoEmpCode", d.autoEmpCode);
    d.autoCusCode = flag("AutoCusCode", d.autoCusCode);
    d.defaultCK = text(s, "DefaultCK", d.defaultCK);
    d.defaultEmp = text(s, "DefaultEmp", d.defaultEmp);
    d.spState = flag("SpState", d.spState);
    d.ime = text(s, "IME", d.ime);
    d.printer = text(s, "Printer", d.printer);
    d.priceSet = text(cfg::FloatSet, "PriceSet", d.priceSet);
    d.countSet = text(cfg::FloatSet, "CountSet", d.countSet);
    d.moneySet = text(cfg::FloatSet, "MoneySet", d.moneySet);
    return d;
}

ServerSettings readServerSettings() {
    const IniFile ini(sysSetPath());
    ServerSettings s;
    s.linkFlag = ini.readInteger(cfg::Servercfg, QStringLiteral("LinkFlag"), 1);
    // ServerIP, ServerPort and UKEY are read with no default, LoginNetName falls back to sa, and
    // every value is trimmed.
    s.serverIp = ini.readString(cfg::Servercfg, QStringLiteral("ServerIP")).trimmed();
    s.serverPort = ini.readString(cfg::Servercfg, QStringLiteral("ServerPort")).trimmed();
    s.loginName = ini.readString(cfg::Servercfg, QStringLiteral("LoginNetName"), QStringLiteral("sa")).trimmed();
    // The password is trimmed after decoding, which matches saveServerSettings trimming it before
    // encoding.
    s.password = DecodeBase64Text(ini.readString(cfg::Servercfg, QStringLiteral("PWD"))).trimmed();
    s.ukey = ini.readString(cfg::Servercfg, QStringLiteral("UKEY")).trimmed();
    return s;
}

Outcome saveServerSettings(const ServerSettingsInput& in) {
    // A LAN setup needs an IP, a port and a login name, while a hosted one needs only a UKEY. The
    // first failing check returns, and its second argument names the control it concerns.
    if (in.lan) {
        if (in.serverIp.trimmed().isEmpty())
            return Outcome::warning(QStringLiteral("服务器名或IP地址不能为空。"), QStringLiteral("edtIP"));
        if (in.port.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("请输入服务器端口号。"), QStringLiteral("edtPort"));
        if (in.loginName.trimmed().isEmpty())
            return Outcome::warning(QStringLiteral("数据库用户名不能为空。默认为：sa"), QStringLiteral("edtName"));
    } else if (in.ukey.trimmed().isEmpty()) {
        return Outcome::warning(QStringLiteral("请输入UKEY。"), QStringLiteral("edtUkey"));
    }
    // Each value is one line of SysSet.ini: a line break in one would write
    // keys of its own.
    const std::pair<const QString*, const char*> texts[] = {{&in.serverIp, "edtIP"}, {&in.ukey, "edtUkey"},
                                                            {&in.port, "edtPort"}, {&in.loginName, "edtName"}};
    // All four texts are checked whatever the mode, so a bad UKEY also blocks saving LAN settings.
    // The password is not in this list because only its Base64 form is written.
    for (const auto& [text, control] : texts)
        if (!IniFile::isWritableValue(text->trimmed()))
            return Outcome::warning(QStringLiteral("服务器配置信息不能包含换行符或控制字符。"), QLatin1String(control));
    // The stored form keeps only what GBK can hold; a password it cannot
    // hold would come back changed and never log in.
    if (!CanEncodeBase64Text(in.password.trimmed()))
        return Outcome::warning(QStringLiteral("SA用户密码含有不能保存的字符（如表情符号），请换一个密码。"),
                                QStringLiteral("edtPwd"));
    IniFile ini(sysSetPath());
    const QString& s = cfg::Servercfg;
    // 1 marks a LAN server and 3 a hosted one, the same codes ServerSettings::linkFlag reads back.
    ini.writeInteger(s, QStringLiteral("LinkFlag"), in.lan ? 1 : 3);
    // Only the active mode's key is written, so the other mode's ServerIP or UKEY keeps what the
    // file already held.
    if (in.lan)
        ini.writeString(s, QStringLiteral("ServerIP"), in.serverIp.trimmed());
    else
        ini.writeString(s, QStringLiteral("UKEY"), in.ukey.trimmed());
    // Port and login name are written in both modes, even when empty for a hosted server.
    ini.writeString(s, QStringLiteral("ServerPort"), in.port.trimmed());
    ini.writeString(s, QStringLiteral("LoginNetName"), in.loginName.trimmed());
    // The encoder breaks long texts into lines; one profile value must stay on
    // one line, and the decoder skips the breaks anyway.
    QString pwd = EncodeBase64Text(in.password.trimmed());
    pwd.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    ini.writeString(s, QStringLiteral("PWD"), pwd);
    // Only a failed save gives an error Outcome, carrying IniFile's own message.
    if (!ini.save()) return Outcome::error(ini.errorString());
    return Outcome::info(QStringLiteral("服务器配置信息保存成功，请重新启动本软件。"));
}

QString GetIME() {
    // No list of installed input methods exists on this platform, so the
    // configured one is the only answer.
    return readSysSettings().ime.trimmed();
}
