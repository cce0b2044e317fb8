// SysSet.ini: the profile-file layer, the first-start file, the database type
// and the server settings with their encoded password.
#include "admin/SystemSettings.h"
#include "session/Base64Text.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "session/IniFile.h"
#include "data/Outcome.h"
#include "support/TestDb.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// ASSERT_TRUE here leaves only this helper on failure, so the calling test goes on and fails later
// when it reads the file. The QFile destructor closes and flushes the bytes when the helper
// returns.
void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

}  // namespace

TEST(IniFile, SectionsAndKeysIgnoreLetterCase) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SysSet.ini"));
    // The fixture mixes CRLF and bare LF endings. It also has a lowercase section name, spaces
    // around a key and its value, a quoted value and a ';' line, so each read below checks one
    // parsing rule.
    writeText(path, "[sysset]\r\nautodir = /backup \r\nServerIP=\"10.0.0.1\"\r\n; note=1\r\n[FloatSet]\nPriceSet=0.000\n");
    IniFile ini(path);
    EXPECT_TRUE(ini.hasSection(QStringLiteral("SYSSET")));
    EXPECT_EQ(ini.readString(QStringLiteral("SysSet"), QStringLiteral("AutoDir")), QStringLiteral("/backup"));
    EXPECT_EQ(ini.readString(QStringLiteral("SYSSET"), QStringLiteral("serverip")), QStringLiteral("10.0.0.1"));
    // The ';' line is not a key, so the caller's default "dflt" comes back.
    EXPECT_EQ(ini.readString(QStringLiteral("SysSet"), QStringLiteral("note"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("SysSet"), QStringLiteral("FontSize"), 8), 8);

    // Writing a key spelled differently replaces it in place; a new key joins its section.
    ini.writeString(QStringLiteral("SysSet"), QStringLiteral("AUTODIR"), QStringLiteral("/elsewhere"));
    // The section is spelled "SYSSET" here and "SysSet" in the file. FontSize is new, so it is
    // added to that section and not to the end of the file.
    ini.writeInteger(QStringLiteral("SYSSET"), QStringLiteral("FontSize"), 12);
    // Writes are only held in memory until save(); the reload below sees nothing without it.
    ASSERT_TRUE(ini.save());
    const IniFile back(path);
    EXPECT_EQ(back.readString(QStringLiteral("sysset"), QStringLiteral("autodir")), QStringLiteral("/elsewhere"));
    EXPECT_EQ(back.readInteger(QStringLiteral("SysSet"), QStringLiteral("fontsize"), 8), 12);
    const QString text = back.text();
    // If FontSize=12 comes before "[FloatSet]", the new key went into the first section, ahead of
    // the next header.
    EXPECT_LT(text.indexOf(QStringLiteral("FontSize=12")), text.indexOf(QStringLiteral("[FloatSet]")));
    // Only one AutoDir key may remain: the write with "AUTODIR" replaced the old line and added no
    // duplicate.
    EXPECT_EQ(text.count(QStringLiteral("utodir"), Qt::CaseInsensitive), 1);
    // The mask keeps the owner read and write bits and every group and other bit. The file must be
    // owner read-write with nothing for group or others.
    EXPECT_EQ(QFile::permissions(path) & 0x6077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(SysSetIni, FirstStartWritesEveryKeyInOrder) {
    TempHome home(false);
    ASSERT_TRUE(writeNewSysSetIfMissing());
    QFile f(sysSetPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Lines are split on CRLF only. A file ended with bare LF would stay one long line and fail
    // the list comparison.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList expected = {
        "[FloatSet]", "PriceSet=0.00", "CountSet=0.", "MoneySet=0.00",
        "[SysSet]", "SpState=0", "SavedPopPrint=0", "SaveAndSh=0", "DefaultCK=", "DefaultEmp=", "ShowBlue=0",
        "ShowGreen=0", "FontSize=8", "IfCosPrice=0", "OutIfTip=0", "IfZeroStock=0", "NoOutStock=0",
        "StartWarning=0", "IfLogin=0", "SysTip=0", "AutoBackup=0", "AutoDir=" + gAppPath + "Backup", "FirstRun=0",
        "DBType=326", "AutoSpCode=1", "SameRec=0", "AutoEmpCode=1", "AutoCusCode=1", "LastLoginUser=admin",
        "ShowZero=0",
        "[Servercfg]", "LinkFlag=1", "ServerIP=127.0.0.1", "LoginNetName=sa", "PWD=", "UKEY="};
    // A QStringList comparison, so key order and section order both count, as do the exact values
    // such as "CountSet=0.".
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(QFile::permissions(sysSetPath()) & 0x6077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // An existing file is left alone.
    IniFile::write(sysSetPath(), QStringLiteral("SysSet"), QStringLiteral("FontSize"), QStringLiteral("14"));
    // When the file already exists, the call still reports success but rewrites nothing, so
    // FontSize stays 14.
    ASSERT_TRUE(writeNewSysSetIfMissing());
    EXPECT_EQ(IniFile(sysSetPath()).readInteger(QStringLiteral("SysSet"), QStringLiteral("FontSize"), 0), 14);
}

TEST(SysSetIni, DatabaseType) {
    TempHome home(false);
    struct Case {
        const char* file;  // nullptr: no SysSet.ini
        int expected;
    } cases[] = {
        {nullptr, dtAccess},
        {"[Servercfg]\nDBType=929\n", dtAccess},  // only the SysSet section counts
        {"[SysSet]\nFontSize=9\n", dtAccess},
        {"[sysset]\ndbtype=929\n", dtSQLServer},
        {"[SysSet]\nDBType=1\n", 1},
    };
    for (const Case& c : cases) {
        // The file from the previous case is removed first, so the nullptr case really reads with
        // no file at all.
        QFile::remove(sysSetPath());
        if (c.file) writeText(sysSetPath(), c.file);
        EXPECT_EQ(readDBType(), c.expected) << (c.file ? c.file : "no file");
    }
}

TEST(AppPath, EndsWithOneSlash) {
    const QByteArray old = qgetenv("JXC_HOME");
    // The value is trimmed and given exactly one trailing slash; all three spellings give
    // "/opt/jxc/".
    for (const char* home : {"/opt/jxc", "/opt/jxc/", " /opt/jxc/ "}) {
        qputenv("JXC_HOME", home);
        EXPECT_EQ(computeAppPath(), QStringLiteral("/opt/jxc/")) << home;
    }
    // If the variable was empty or unset before, it is removed entirely rather than left set to an
    // empty string.
    qputenv("JXC_HOME", old);
    if (old.isEmpty()) qunsetenv("JXC_HOME");
}

TEST(Base64Text, RoundTripsChineseAndBreaksLongLines) {
    // 60 '码' are 120 GBK bytes, which encode to 160 Base64 characters. That must break into lines
    // of 76, 76 and 8 joined by CRLF. The empty string must round-trip too.
    for (const QString& text : {QString(), QStringLiteral("sa"), QStringLiteral("密码123"), QString(60, QChar(u'码'))}) {
        const QString encoded = EncodeBase64Text(text);
        EXPECT_EQ(DecodeBase64Text(encoded), text);
        for (const QString& line : encoded.split(QStringLiteral("\r\n"))) EXPECT_LE(line.size(), 76);
    }
    EXPECT_EQ(EncodeBase64Text(QStringLiteral("密码")), QStringLiteral("w9zC6w=="));  // GBK bytes C3DC C2EB
    // Spaces, the CRLF and '!' are not Base64 characters and are skipped when decoding.
    EXPECT_EQ(DecodeBase64Text(QStringLiteral(" w9z\r\nC6w== !")), QStringLiteral("密码"));
}

TEST(ServerSettings, SaveChecksAndWrites) {
    TempHome home(false);
    struct Case {
        ServerSettingsInput in;
        const char* message;
        const char* focus;
    } refused[] = {
        {{true, " ", "", "9296", "sa", ""}, "服务器名或IP地址不能为空。", "edtIP"},
        {{true, "db", "", " ", "sa", ""}, "请输入服务器端口号。", "edtPort"},
        {{true, "db", "", "9296", "", ""}, "数据库用户名不能为空。默认为：sa", "edtName"},
        {{false, "", " ", "", "", ""}, "请输入UKEY。", "edtUkey"},
    };
    for (const Case& c : refused) {
        const Outcome o = saveServerSettings(c.in);
        EXPECT_EQ(o.kind, Outcome::Warning);
        EXPECT_EQ(o.text, QString::fromUtf8(c.message));
        EXPECT_EQ(o.focus, QString::fromUtf8(c.focus));
    }
    // A refused save writes nothing, not even a new SysSet.ini.
    EXPECT_FALSE(QFile::exists(sysSetPath()));

    // 70 '密' are 140 GBK bytes and 188 Base64 characters. The stored PWD therefore spans more than
    // one 76-character line, and the read-back must still join it.
    const QString longPassword = QString(70, QChar(u'密'));
    // Address, port and login are trimmed before they are stored; the password is kept as typed.
    Outcome o = saveServerSettings({true, " 10.1.2.3 ", "", " 5433 ", " jxc ", longPassword});
    EXPECT_EQ(o.kind, Outcome::Info);
    EXPECT_EQ(o.text, QStringLiteral("服务器配置信息保存成功，请重新启动本软件。"));
    ServerSettings s = readServerSettings();
    EXPECT_EQ(s.linkFlag, 1);
    EXPECT_EQ(s.serverIp, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(s.serverPort, QStringLiteral("5433"));
    EXPECT_EQ(s.loginName, QStringLiteral("jxc"));
    EXPECT_EQ(s.password, longPassword);

    // The hosted kind keeps the address and stores the key.
    o = saveServerSettings({false, "ignored", "KEY-1", "", "", ""});
    EXPECT_EQ(o.kind, Outcome::Info);
    s = readServerSettings();
    EXPECT_EQ(s.linkFlag, 3);
    EXPECT_EQ(s.serverIp, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(s.ukey, QStringLiteral("KEY-1"));
}

TEST(SysSetIni, ReadDefaultsAndFirstStartValues) {
    TempHome home(false);
    // No file: every reader default.
    SysSettings d = readSysSettings();
    // With no file the reader's CountSet default is "0.00", while the first-start file writes
    // "0.". This is the one difference checked below.
    EXPECT_EQ(d.countSet, QStringLiteral("0.00"));
    EXPECT_EQ(d.printer, QStringLiteral("请选择打印机"));
    EXPECT_EQ(d.autoDir, gAppPath + QStringLiteral("Backup"));
    EXPECT_TRUE(d.autoSpCode && d.autoCusCode && d.autoEmpCode);
    EXPECT_EQ(d.fontSize, 8);
    EXPECT_EQ(d.lastLoginUser, QStringLiteral("admin"));
    // The first-start file differs from the read defaults only in CountSet.
    ASSERT_TRUE(writeNewSysSetIfMissing());
    d = readSysSettings();
    EXPECT_EQ(d.countSet, QStringLiteral("0."));
    EXPECT_EQ(d.priceSet, QStringLiteral("0.00"));
    EXPECT_FALSE(d.showZero || d.sysTip || d.ifLogin);
}

// A value with a line break or another control character must not reach the
// file: "张三\r\n[DBSet]\r\nServerIP=…" as the default employee used to add a
// section and a key of its own. Every such write is refused, the file keeps
// its bytes, and the windows that save typed text say which box is wrong.
TEST(SysSetIni, LineBreaksAndControlCharactersAreRefused) {
    TempHome home(false);
    ASSERT_TRUE(writeNewSysSetIfMissing());
    QFile file(sysSetPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // Covers CR, LF, tab, NUL, DEL and the Unicode line breaks NEL, LS and PS, each of which could
    // split or cut a line.
    const QString hostile[] = {
        QStringLiteral("张三\r\n[Servercfg]\r\nServerIP=6.6.6.6"),
        QStringLiteral("a\nServerIP=6.6.6.6"),
        QStringLiteral("a\rb"),
        QStringLiteral("tab\there"),
        QStringLiteral("nul") + QChar(0) + QStringLiteral("x"),
        QStringLiteral("del\x7f"),
        QStringLiteral("nel") + QChar(0x85),
        QStringLiteral("ls") + QChar(0x2028),
        QStringLiteral("ps") + QChar(0x2029),
    };
    for (const QString& v : hostile) {
        SCOPED_TRACE(v.toStdString());
        EXPECT_FALSE(IniFile::isWritableValue(v));
        // The same text is refused as a value, a key and a section name.
        EXPECT_FALSE(IniFile::write(sysSetPath(), cfg::SysSet, QStringLiteral("DefaultEmp"), v));
        // Keys and section names are checked too.
        EXPECT_FALSE(IniFile::write(sysSetPath(), cfg::SysSet, v, QStringLiteral("1")));
        EXPECT_FALSE(IniFile::write(sysSetPath(), v, QStringLiteral("Key"), QStringLiteral("1")));
    }
    // A key with '=', a leading '[' or ';', a blank key, and a section with ']' would each parse
    // differently when read back, so they are refused.
    for (const auto& [section, key] : {std::pair{"SysSet", "Default=Emp"}, {"SysSet", "[x"}, {"SysSet", ";x"},
                                       {"SysSet", " "}, {"Sys]Set", "Key"}})
        EXPECT_FALSE(IniFile::write(sysSetPath(), QString::fromUtf8(section), QString::fromUtf8(key), QStringLiteral("1")))
            << section << ' ' << key;
    // One refused write in a batch: nothing of the batch is written.
    IniFile batch(sysSetPath());
    // A valid write is only staged; the refused one below must also stop this one from reaching
    // the file.
    EXPECT_TRUE(batch.writeString(cfg::SysSet, QStringLiteral("DefaultCK"), QStringLiteral("总仓")));
    EXPECT_FALSE(batch.writeString(cfg::SysSet, QStringLiteral("DefaultEmp"), QStringLiteral("a\r\nb")));
    EXPECT_FALSE(batch.save());
    // The error text names the refused key so the caller can report it.
    EXPECT_TRUE(batch.errorString().contains(QStringLiteral("DefaultEmp"))) << batch.errorString().toStdString();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    // After all the refusals the server address still reads as the first-start 127.0.0.1.
    EXPECT_EQ(readServerSettings().serverIp, QStringLiteral("127.0.0.1"));

    // The windows' saves name the box.
    const struct {
        ServerSettingsInput in;
        const char* focus;
    } server[] = {
        {{true, "db\r\n[SysSet]", "", "9296", "sa", ""}, "edtIP"},
        {{true, "db", "", "92\n96", "sa", ""}, "edtPort"},
        {{true, "db", "", "9296", "s\na", ""}, "edtName"},
        {{false, "", "KEY\r\nServerIP=6.6.6.6", "9296", "sa", ""}, "edtUkey"},
    };
    for (const auto& c : server) {
        // Each case has a line break in one box, and the Outcome's focus names that box. With the
        // flag false, only the UKEY is checked.
        const Outcome o = saveServerSettings(c.in);
        EXPECT_EQ(o.kind, Outcome::Warning);
        EXPECT_EQ(o.text, QStringLiteral("服务器配置信息不能包含换行符或控制字符。"));
        EXPECT_EQ(o.focus, QString::fromUtf8(c.focus));
    }
    SystemOptions options = loadSystemOptions();
    options.autoDir = QStringLiteral("/backup\r\n[Servercfg]\r\nServerIP=6.6.6.6");
    Outcome o = saveSystemOptions(options);
    EXPECT_EQ(o.kind, Outcome::Warning);
    EXPECT_EQ(o.focus, QStringLiteral("edtAutoDir"));
    // autoDir is made valid again so that the next refusal can come only from the IME box.
    options.autoDir = QStringLiteral("/backup");
    options.ime = QStringLiteral("fcitx\n[SysSet]");
    EXPECT_EQ(saveSystemOptions(options).focus, QStringLiteral("cbbIME"));

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Neither the server-settings windows nor the system-options window wrote any bytes.
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // Brackets, "=" and quotes inside a value are plain text.
    EXPECT_TRUE(IniFile::write(sysSetPath(), cfg::SysSet, QStringLiteral("DefaultEmp"), QStringLiteral("张三 [x]=y;z")));
    EXPECT_EQ(readSysSettings().defaultEmp, QStringLiteral("张三 [x]=y;z"));
}

// The stored server password is GBK: a character GBK lacks ("pw😀" became
// "pw?") is refused with a message instead of being changed.
TEST(ServerSettings, PasswordGbkCannotHoldIsRefused) {
    TempHome home(false);
    // Emoji and a supplementary-plane CJK character have no GBK form. They are refused with focus
    // on the password box instead of being stored as '?'.
    for (const QString& pw : {QStringLiteral("pw😀"), QStringLiteral("𠀀字"), QStringLiteral("emoji 🙂 only")}) {
        EXPECT_FALSE(CanEncodeBase64Text(pw)) << pw.toStdString();
        const Outcome o = saveServerSettings({true, "db", "", "9296", "sa", pw});
        EXPECT_EQ(o.kind, Outcome::Warning);
        EXPECT_EQ(o.focus, QStringLiteral("edtPwd"));
    }
    EXPECT_FALSE(QFile::exists(sysSetPath()));
    // The empty password, plain ASCII and a GBK symbol all round-trip exactly through the stored
    // Base64 text.
    for (const QString& pw : {QString(), QStringLiteral("pw"), QStringLiteral("密码①")}) {
        EXPECT_TRUE(CanEncodeBase64Text(pw)) << pw.toStdString();
        ASSERT_EQ(saveServerSettings({true, "db", "", "9296", "sa", pw}).kind, Outcome::Info);
        EXPECT_EQ(readServerSettings().password, pw);
    }
}
