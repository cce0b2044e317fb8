// jxc-admin as a user runs it, locally and against a throwaway PostgreSQL,
// and the program's start-up path on a server account set.
#include "data/Schema.h"
#include "session/AccountSets.h"
#include "session/Base64Text.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "app/Unit_MultiDB.h"
#include "session/UnitDm.h"
#include "support/AdminRun.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// Closes whatever modal window opens next (the server settings window after
// a failed start), so a test never waits on it.
void closeNextModal() {
    // The timer is parented to the application, so it outlives this call. It polls every 20 ms
    // until a modal window is active, closes that window, then deletes itself.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            w->close();
            timer->deleteLater();
        }
    });
    timer->start(20);
}

// Writes the settings file the program reads at start-up: server type, link flag, address, login
// and UKEY, with the password Base64-encoded. The tests pass link flag 1 for a plain server and 3
// together with a UKEY.
void useServer(const ServerConfig& s, int linkFlag, const QString& ukey = {}) {
    IniFile ini(sysSetPath());
    ini.writeInteger(QStringLiteral("SysSet"), QStringLiteral("DBType"), dtSQLServer);
    ini.writeInteger(QStringLiteral("Servercfg"), QStringLiteral("LinkFlag"), linkFlag);
    ini.writeString(QStringLiteral("Servercfg"), QStringLiteral("ServerIP"), s.host);
    ini.writeString(QStringLiteral("Servercfg"), QStringLiteral("ServerPort"), QString::number(s.port));
    ini.writeString(QStringLiteral("Servercfg"), QStringLiteral("LoginNetName"), s.user);
    ini.writeString(QStringLiteral("Servercfg"), QStringLiteral("PWD"), EncodeBase64Text(s.password));
    ini.writeString(QStringLiteral("Servercfg"), QStringLiteral("UKEY"), ukey);
    ASSERT_TRUE(ini.save());
    // gDBType is read back so the code in this process sees the new type at once.
    gDBType = readDBType();
}

}  // namespace

TEST(AdminTool, LocalFolder) {
    TempHome home(false);
    const QString h = home.path();
    // Exit code 1 is a failure of the command itself; 2 is kept for the usage errors checked
    // below.
    EXPECT_EQ(admin({QStringLiteral("list")}, h).code, 1);  // not prepared yet
    // init creates the files and folders checked next under the home path.
    ASSERT_EQ(admin({QStringLiteral("init")}, h).code, 0);
    for (const char* sub : {"data/MultiDB.MDB", "data/daZado.MDB", "Backup", "GridDB", "Reports"})
        EXPECT_TRUE(QFileInfo::exists(h + QLatin1String(sub))) << sub;

    AdminRun r = admin({QStringLiteral("create"), QStringLiteral("门店一"), QStringLiteral("--note"), QStringLiteral("第一家"),
                   QStringLiteral("--password"), QStringLiteral("p1")}, h);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // A second set with the same name is refused.
    EXPECT_EQ(admin({QStringLiteral("create"), QStringLiteral("门店一")}, h).code, 1);
    r = admin({QStringLiteral("list")}, h);
    // list prints one tab-separated line per set, name first, with the note among the fields.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("门店一\t"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\t第一家")));
    // Without --password, drop uses a default password, which does not match p1.
    EXPECT_EQ(admin({QStringLiteral("drop"), QStringLiteral("门店一")}, h).code, 1);  // default password is wrong
    EXPECT_EQ(admin({QStringLiteral("drop"), QStringLiteral("门店一"), QStringLiteral("--password"), QStringLiteral("p1")}, h).code, 0);
    // After the drop nothing is listed at all.
    EXPECT_EQ(admin({QStringLiteral("list")}, h).out, QString());

    // Bad input: a usage error (2) with a message, never a crash.
    for (const QStringList& bad : {QStringList{}, {QStringLiteral("frobnicate")}, {QStringLiteral("create")},
                                   {QStringLiteral("create"), QStringLiteral("a"), QStringLiteral("b")},
                                   {QStringLiteral("schema")}, {QStringLiteral("schema"), QStringLiteral("--engine"), QStringLiteral("access")},
                                   {QStringLiteral("list"), QStringLiteral("--bogus")}, {QStringLiteral("create"), QStringLiteral("x"), QStringLiteral("--note")}}) {
        // Each bad argument list must exit 2 and write something to stderr.
        r = admin(bad, h);
        EXPECT_EQ(r.code, 2) << bad.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
}

TEST(AdminTool, SchemaPrintsEveryTable) {
    for (const char* engine : {"sqlite", "postgres"}) {
        // schema needs no home folder and prints the DDL for the chosen engine; every table from
        // accountSetTables must appear in it.
        const AdminRun r = admin({QStringLiteral("schema"), QStringLiteral("--engine"), QLatin1String(engine)});
        ASSERT_EQ(r.code, 0);
        for (const TableDef& t : accountSetTables())
            EXPECT_TRUE(r.out.contains(QStringLiteral("CREATE TABLE %1 (").arg(QLatin1String(t.name)))) << engine << ' ' << t.name;
    }
}

TEST(AdminTool, ServerAccountSetsOpenInTheProgram) {
    JXC_REQUIRE_SERVER();
    const ServerConfig server = *testServer();
    TempHome home(false);
    // A fresh name keeps this set apart from any other set on the shared server.
    const QString name = uniqueName(QStringLiteral("店"));
    ASSERT_EQ(admin({QStringLiteral("init"), QStringLiteral("--server")}).code, 0);
    ASSERT_EQ(admin({QStringLiteral("init"), QStringLiteral("--server")}).code, 0);  // twice is fine
    AdminRun r = admin({QStringLiteral("create"), name, QStringLiteral("--server"), QStringLiteral("--note"), QStringLiteral("云")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // A duplicate name is refused on the server too.
    EXPECT_EQ(admin({QStringLiteral("create"), name, QStringLiteral("--server")}).code, 1);
    EXPECT_TRUE(admin({QStringLiteral("list"), QStringLiteral("--server")}).out.contains(name + QLatin1Char('\t')));

    // The program: the list window on the server hides the local-only buttons,
    // lists the set and opens it through the data module.
    MessageRecorder rec;
    useServer(server, 1);
    {
        TfrmSelectDB window;
        // prepare connects to the server list and fills the grid; false means start-up cannot go
        // on.
        ASSERT_TRUE(window.prepare());
        EXPECT_TRUE(window.btnAddDB->isHidden() && window.btnDelDB->isHidden() && window.btnModPwd->isHidden());
        const auto items = window.DBGrid1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        window.DBGrid1->setCurrentCell(items[0]->row(), 0);
        // Logging in sets CanLogin and the global gDBName, which the data module opens next.
        window.btnLogin->click();
        EXPECT_TRUE(window.CanLogin);
    }
    EXPECT_EQ(gDBName, name);
    {
        Tdm data;
        // DataModuleCreate opens the set on PostgreSQL along with the list connection, and the
        // admin user made with the set is read back.
        data.DataModuleCreate();
        EXPECT_EQ(data.ADOCon.engine(), Engine::Postgres);
        EXPECT_TRUE(data.ADOMutilCon.isOpen());
        EXPECT_EQ(data.ADOCon.scalar(QStringLiteral("SELECT UserName FROM zluserinfo WHERE usercode='ADMIN'")).toString(),
                  QStringLiteral("超级管理员"));
    }

    // A hosted server lists only the tenant's sets; the key is a value, not SQL.
    {
        // The key contains a quote on purpose. ON CONFLICT DO NOTHING lets a rerun reuse customer
        // 7.
        AccountSetList list = AccountSetList::openServer(server, QStringLiteral("tenant"));
        list.db().exec(QStringLiteral("INSERT INTO ZlCustom (iID, UKEY) VALUES (7, :k) ON CONFLICT DO NOTHING"),
                       {{QStringLiteral(":k"), QStringLiteral("KEY'7")}});
        list.db().exec(QStringLiteral("UPDATE MultiDBTable SET UID=7 WHERE DBName=:n"), {{QStringLiteral(":n"), name}});
        // Link flag 3 filters by the key. The exact key finds the set, while text shaped to widen
        // a WHERE clause finds nothing, so the key is bound as a parameter.
        EXPECT_EQ(list.load(3, QStringLiteral("KEY'7")).size(), 1);
        EXPECT_EQ(list.load(3, QStringLiteral("x' OR '1'='1")).size(), 0);
        list.close();
    }
    // An unknown key leaves the list empty, so prepare fails and reports it; closeNextModal
    // dismisses the settings window opened next.
    useServer(server, 3, QStringLiteral("no-such-key"));
    rec.clear();
    {
        TfrmSelectDB window;
        closeNextModal();
        EXPECT_FALSE(window.prepare());
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("账套列表为空，请确认UKEY是否正确？")});
    }

    // A wrong server password: the list window reports it and start-up ends.
    ServerConfig wrong = server;
    wrong.password = QStringLiteral("not-the-password");
    useServer(wrong, 1);
    rec.clear();
    {
        TfrmSelectDB window;
        closeNextModal();
        EXPECT_FALSE(window.prepare());
        // Exactly one message means the failure is reported only once.
        ASSERT_EQ(rec.messages.size(), 1);
        EXPECT_TRUE(rec.messages[0].text.startsWith(QStringLiteral("连接到远程服务器失败，请点击【确定】按钮，配置服务器信息。")));
    }
    {
        Tdm data;
        try {
            // Opening the data module must throw StartupError. Its offerServerSettings flag tells
            // the caller to offer the settings window.
            data.DataModuleCreate();
            ADD_FAILURE() << "connected with a wrong password";
        } catch (const StartupError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("获取账套列表失败，请正确配置服务器信息。")));
            EXPECT_TRUE(e.offerServerSettings());
        }
    }
    // Puts the global type back so later tests do not start on the server settings.
    gDBType = dtAccess;
    // Cleanup: the set is dropped and no longer listed.
    EXPECT_EQ(admin({QStringLiteral("drop"), name, QStringLiteral("--server")}).code, 0);
    EXPECT_FALSE(admin({QStringLiteral("list"), QStringLiteral("--server")}).out.contains(name + QLatin1Char('\t')));
}
