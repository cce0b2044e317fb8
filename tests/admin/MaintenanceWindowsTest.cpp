// The maintenance windows' own flows: which messages they show, what they
// hand to the core, and the SQL tool, initialisation and log windows.
#include "admin/InitSys.h"
#include "admin/Maintenance.h"
#include "admin/MaintenanceWindows.h"
#include "admin/Unit_InitSys.h"
#include "admin/Unit_SQL.h"
#include "admin/Unit_SysLog.h"
#include "data/Schema.h"
#include "data/Outcome.h"
#include "data/SysLog.h"
#include "session/AccountSets.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "session/UnitDm.h"
#include "shell/DataGrid.h"
#include "shell/Messages.h"
#include "support/TestDb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableWidget>

namespace {

// Counts the rows in SysLog. SetUp writes exactly one entry, so a count of 1 means the log is as
// it was at setup, and 2 means a later entry survived. The restore and compaction tests use this
// to tell whether the live data was replaced.
int logRows(const Database& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM SysLog")).toInt(); }

// Each test gets a fresh account set named 窗口, in single-user mode (dtAccess), opened as `live`.
// The file-dialog hook is scripted, so no real dialog appears: answers come from `picks` and every
// dialog shown is recorded in `captions`.
class MaintenanceWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AccountSetList list = AccountSetList::openLocal(uniqueName(QStringLiteral("list")));
        // Without the set there is nothing to open below, so a failure here stops SetUp through
        // ASSERT.
        ASSERT_FALSE(list.create(QStringLiteral("窗口"), {}, {}).failed());
        list.close();
        // The functions under test read these globals rather than taking arguments. gBackupDir is
        // cleared so that backups fall back to the home folder's Backup directory, which
        // `backup()` names.
        gDBType = dtAccess;
        gDBName = QStringLiteral("窗口");
        gBackupDir.clear();
        gUserCode = QStringLiteral("admin");
        live = Database::openExistingSqlite(accountSetFile(gDBName), uniqueName(QStringLiteral("live")));
        // Leaves exactly one log row. The restore test depends on this to tell a restored file
        // from the live one.
        WriteLog(live, QStringLiteral("admin"), QStringLiteral("first"));
        // Each call records the caption plus " save" or " open", according to the save flag. It
        // returns the next queued pick. Once `picks` runs out it returns an empty string, which
        // the maintenance functions take as a cancelled dialog.
        chooseAccountSetFile = [this](QWidget*, const QString& caption, bool save) {
            captions << caption + (save ? QStringLiteral(" save") : QStringLiteral(" open"));
            return picks.isEmpty() ? QString() : picks.takeFirst();
        };
    }
    void TearDown() override {
        // The hook captures `this`. It must be cleared before the fixture dies, or a later call
        // would run on a destroyed fixture.
        chooseAccountSetFile = nullptr;
        // Several tests switch to dtSQLServer; the type is reset here so the next test starts in
        // single-user mode.
        gDBType = dtAccess;
        live.close();
    }
    QString backup() const { return home.path() + QStringLiteral("Backup/"); }

    TempHome home;
    MessageRecorder rec;
    Database live;
    QStringList picks;     // what the file dialog answers, in order
    QStringList captions;  // the dialogs shown
};

// The first pick has no extension, so ".mdb" is appended. The second differs from the first file
// only in letter case and is still written. The empty third pick cancels.
TEST_F(MaintenanceWindowsTest, MenuBackupAddsTheExtensionAndNeverOverwrites) {
    picks = {backup() + QStringLiteral("周末"), backup() + QStringLiteral("周末.MDB"), QString()};
    BackupCurrentSet(nullptr, live);
    BackupCurrentSet(nullptr, live);
    BackupCurrentSet(nullptr, live);  // cancelled: nothing said
    EXPECT_EQ(captions, QStringList(3, QStringLiteral("备份当前帐套 save")));
    // "周末.MDB" names the file "周末" + ".mdb" already written, in another letter case: a new file.
    EXPECT_EQ(rec.texts(), QStringList(2, QStringLiteral("已成功备份当前账套。")));
    EXPECT_TRUE(QFileInfo::exists(backup() + QStringLiteral("周末.mdb")));

    rec.clear();
    picks = {backup() + QStringLiteral("周末.mdb")};
    // Keeps the existing file's bytes so that the failing backup below can be shown to have left
    // them untouched.
    const QByteArray before = [&] {
        QFile f(backup() + QStringLiteral("周末.mdb"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    BackupCurrentSet(nullptr, live);
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(rec.messages[0].text, QStringLiteral("数据备份失败，可能指定目录下已存在相同文件名的数据文件。"));
    QFile f(backup() + QStringLiteral("周末.mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// good.mdb is copied while the log has one row, then a second entry is added. The three picks are
// then tried in order: a missing file, a file of non-database bytes, and the good backup.
TEST_F(MaintenanceWindowsTest, RestoreSaysWhatHappened) {
    ASSERT_TRUE(BackupSqliteFile(accountSetFile(gDBName), backup() + QStringLiteral("good.mdb")).ok());
    WriteLog(live, QStringLiteral("admin"), QStringLiteral("second"));
    QFile junk(backup() + QStringLiteral("junk.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'j'));
    junk.close();

    picks = {backup() + QStringLiteral("missing.mdb"), junk.fileName(), backup() + QStringLiteral("good.mdb")};
    RestoreCurrentSet(nullptr, live);
    RestoreCurrentSet(nullptr, live);
    // Both failed restores left the second log entry in place, so neither touched the live data.
    EXPECT_EQ(logRows(live), 2);
    RestoreCurrentSet(nullptr, live);
    // The restore replaced the live contents with the copy taken before "second", and the open
    // `live` connection sees the restored file.
    EXPECT_EQ(logRows(live), 1);
    ASSERT_EQ(rec.messages.size(), 3);
    EXPECT_EQ(rec.messages[0].text, QStringLiteral("源文件不存在。"));
    // Only the start of the text is compared, because the message carries more text after this
    // sentence.
    EXPECT_TRUE(rec.messages[1].text.startsWith(QStringLiteral("所选文件不是本软件的账套数据文件或已经损坏，数据没有恢复。")));
    EXPECT_EQ(rec.messages[2].text, QStringLiteral("数据恢复成功，请重新启动本软件。"));
    EXPECT_EQ(captions[0], QStringLiteral("恢复当前帐套文件 open"));
}

// Answering "no" to the warning question sends the user into the backup flow first. That is why a
// save dialog appears and 先备份.mdb is written, with ".mdb" appended as in a menu backup.
TEST_F(MaintenanceWindowsTest, CompactionAsksFirstAndNoMeansBackup) {
    rec.answers = {false};
    picks = {backup() + QStringLiteral("先备份")};
    CompactCurrentSet(nullptr, live);
    EXPECT_EQ(captions, QStringList{QStringLiteral("备份当前帐套 save")});
    EXPECT_TRUE(QFileInfo::exists(backup() + QStringLiteral("先备份.mdb")));
    ASSERT_EQ(rec.messages.size(), 2);
    EXPECT_TRUE(rec.messages[0].text.startsWith(QStringLiteral("警告！在执行账套数据维护前")));
    EXPECT_EQ(rec.messages[0].caption, QStringLiteral("系统询问"));

    rec.clear();
    rec.answers = {true};
    // Answering "yes" compacts the set. The single log row is still there afterwards, so
    // compaction keeps the data.
    CompactCurrentSet(nullptr, live);
    EXPECT_EQ(rec.texts().last(), QStringLiteral("系统维护成功，请重新启动本软件。"));
    EXPECT_EQ(logRows(live), 1);
}

// In server mode, each of the three actions only shows a notice pointing to the server tools. None
// of them opens a file dialog.
TEST_F(MaintenanceWindowsTest, ServerModeSendsToTheServerTools) {
    gDBType = dtSQLServer;
    BackupCurrentSet(nullptr, live);
    RestoreCurrentSet(nullptr, live);
    CompactCurrentSet(nullptr, live);
    EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("提示：网络版请联系管理员在服务器端的帐套管理程序中备份帐套信息。"),
                                        QStringLiteral("提示：网络版请联系管理员在服务器端的帐套管理程序中做帐套恢复。"),
                                        QStringLiteral("提示：网络版请联系管理员在服务器端的帐套管理程序中做帐套优化。")}));
    EXPECT_TRUE(captions.isEmpty());
}

TEST_F(MaintenanceWindowsTest, BackupBeforeExitUsesTheBackupFolderOrTheSetOne) {
    // With gBackupDir empty, the backup goes to the home Backup folder. The file is named after
    // the date and time, in the pattern checked below, with an upper-case .MDB extension.
    BackupBeforeExit(live);
    const QStringList made = QDir(backup()).entryList({QStringLiteral("*.MDB")}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d_\\d\\d_\\d\\d\\.MDB$")).match(made[0]).hasMatch())
        << made[0].toStdString();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("数据已成功备份至：") + backup() + made[0]});

    rec.clear();
    // When the configured folder does not exist, the backup is refused with a message, and the
    // folder is not created.
    gBackupDir = home.path() + QStringLiteral("nowhere");
    BackupBeforeExit(live);
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("指定的备份目录不存在，请在系统管理-系统设置窗口重新设置备份目录。")});
    EXPECT_FALSE(QFileInfo::exists(gBackupDir));
    gBackupDir.clear();
}

// A server set: pg_dump into the backup folder; a hosted one only for "admin"
// and only into an existing folder.
TEST_F(MaintenanceWindowsTest, ServerBackupBeforeExit) {
    // The test is skipped when no test server is configured.
    JXC_REQUIRE_SERVER();
    const ServerConfig server = *testServer();
    ServerSettingsInput in;
    in.serverIp = server.host;
    in.port = QString::number(server.port);
    in.loginName = server.user;
    in.password = server.password;
    // The server login is saved first, because the server backup path connects with these stored
    // settings.
    ASSERT_FALSE(saveServerSettings(in).failed());
    ScratchDb set(Engine::Postgres);
    createAccountSet(set.db());
    gDBType = dtSQLServer;
    // With link flag 1, the dump is written into the local backup folder under the set's name,
    // 窗口_Dbak, followed by fourteen digits and ".Bak".
    gLinkFlag = 1;
    BackupBeforeExit(set.db());
    const QStringList made = QDir(backup()).entryList({QStringLiteral("窗口_Dbak*.Bak")}, QDir::Files);
    // On failure, the messages shown are printed, so the cause is visible in the test output.
    ASSERT_EQ(made.size(), 1) << rec.texts().join('\n').toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^窗口_Dbak\\d{14}\\.Bak$")).match(made[0]).hasMatch());
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("数据已成功备份至：") + backup() + made[0]});
    QFile f(backup() + made[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(5), QByteArray("PGDMP"));  // a pg_dump archive

    rec.clear();
    // Link flag 3 takes the hosted path. Here the clerk is refused before the folder is looked at,
    // and admin is refused because gBackupDir is empty.
    gLinkFlag = 3;
    gUserCode = QStringLiteral("clerk");
    BackupBeforeExit(set.db());
    gUserCode = QStringLiteral("admin");
    BackupBeforeExit(set.db());  // no backup folder set
    EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("请使用admin管理员帐号备份。"),
                                        QStringLiteral("备份目录不存在，请在系统管理-系统设置窗口重新设置备份目录。")}));
    // TearDown does not reset gLinkFlag, so it is put back here.
    gLinkFlag = 1;
}

// The answers are consumed in order: the first upgrade is declined, the second is accepted, and
// the switch back is accepted. Each accepted switch shows a question and then a success message,
// so the total is 1 + 2 + 2 = 5 texts.
TEST_F(MaintenanceWindowsTest, TypeSwitchAsksAndWritesTheType) {
    rec.answers = {false, true, true};
    SwitchDatabaseType(dtSQLServer);
    // readDBType reads the stored setting, which is what a restart would use. A declined switch
    // leaves that setting unchanged.
    EXPECT_EQ(readDBType(), dtAccess);
    SwitchDatabaseType(dtSQLServer);
    EXPECT_EQ(readDBType(), dtSQLServer);
    SwitchDatabaseType(dtAccess);
    EXPECT_EQ(readDBType(), dtAccess);
    EXPECT_EQ(gDBType, dtAccess);  // the running program keeps its type
    const QStringList t = rec.texts();
    ASSERT_EQ(t.size(), 5);
    EXPECT_TRUE(t[0].startsWith(QStringLiteral("提示：升级到网络版之前")));
    EXPECT_EQ(t[2], QStringLiteral("已成功升级到网络版，请重新启动软件。"));
    EXPECT_TRUE(t[3].startsWith(QStringLiteral("提示：转换到单机版后数据不会自动同步")));
    EXPECT_EQ(t[4], QStringLiteral("已成功转换为单机版，请重新启动软件。"));
}

// The SQL tool and the initialisation window on both engines.
class AdminToolWindowsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // When the engine fixture made no scratch database, SetUp stops before using `db()`, which
        // this instantiation does not have.
        if (!scratch_) return;
        createAccountSet(db());
        gUserCode = QStringLiteral("admin");
        db().setSession({QStringLiteral("admin"), QStringLiteral("超级管理员")});
        // The windows find their connection through the global `dm`, so it is pointed at this
        // engine's database. TearDown clears `dm` before the fixture closes the connection.
        data.ADOCon = db();
        dm = &data;
    }
    void TearDown() override {
        dm = nullptr;
        data.ADOCon = Database();
        EngineTest::TearDown();
    }
    QString name(const QString& sql) { return db().scalar(sql).toString(); }
    Tdm data;
    MessageRecorder rec;
};

// In update mode, each non-blank line runs as its own statement, and a successful run gives a
// single "更新成功" message.
TEST_P(AdminToolWindowsTest, SqlToolRunsUpdatesLineByLineAndQueriesReadOnly) {
    TfrmSQL w(db());
    EXPECT_TRUE(w.rbUpdate->isChecked());
    w.btnRun->click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("SQL命令不能为空。")});

    rec.clear();
    w.mmSQL->setPlainText(QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('箱')\n\n   \n"
                                         "INSERT INTO ZlDW (DWName) VALUES ('盒')\n"));
    w.btnRun->click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("更新成功。")});
    EXPECT_EQ(name(QStringLiteral("SELECT count(*) FROM ZlDW WHERE DWName IN ('箱','盒')")), QStringLiteral("2"));

    // A statement over two lines fails as update commands; the line before stays done.
    rec.clear();
    // The DELETE line runs and removes 箱. "UPDATE ZlDW" alone then fails, so 盒 is not renamed. One
    // of the two rows remains, which gives the count of 1 below.
    w.mmSQL->setPlainText(QStringLiteral("DELETE FROM ZlDW WHERE DWName='箱'\nUPDATE ZlDW\nSET DWName='袋' WHERE DWName='盒'"));
    w.btnRun->click();
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.messages[0].text.startsWith(QStringLiteral("更新失败："))) << rec.messages[0].text.toStdString();
    EXPECT_GT(rec.messages[0].text.size(), QStringLiteral("更新失败：").size());  // the engine's text follows
    EXPECT_EQ(name(QStringLiteral("SELECT count(*) FROM ZlDW WHERE DWName IN ('箱','盒')")), QStringLiteral("1"));

    // The same text of several lines works as one query.
    rec.clear();
    // In query mode, the whole text runs as one statement, and its result fills the table without
    // any message.
    w.rbQuery->setChecked(true);
    w.mmSQL->setPlainText(QStringLiteral("SELECT DWName\nFROM ZlDW\nWHERE DWName='盒'"));
    w.btnRun->click();
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.texts().join('\n').toStdString();
    ASSERT_EQ(w.result->rowCount(), 1);
    EXPECT_EQ(w.result->item(0, 0)->text(), QStringLiteral("盒"));

    // A query that would write is refused and changes nothing; the connection writes again afterwards.
    w.mmSQL->setPlainText(QStringLiteral("DELETE FROM ZlDW"));
    w.btnRun->click();
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.messages[0].text.startsWith(QStringLiteral("查询失败：")));
    EXPECT_EQ(name(QStringLiteral("SELECT count(*) FROM ZlDW WHERE DWName='盒'")), QStringLiteral("1"));
    db().exec(QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('件')"));
}

TEST_P(AdminToolWindowsTest, SqlToolOnlyForOperatorsWithItsRight) {
    // Withdrawing the admin's mmSQL right is enough for Execute to refuse to open the tool.
    db().exec(QStringLiteral("UPDATE ZlUserModule SET CanPop=0 WHERE UserCode='admin' AND ModuleEnName='mmSQL'"));
    TfrmSQL::Execute(db());
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("您没有使用SQL脚本维护工具的权限。")});
}

TEST_P(AdminToolWindowsTest, InitialisationReportsEachRow) {
    TfrmInitSys w(db());
    // The window opens compact. The advanced button enlarges it so that the table list is shown.
    EXPECT_EQ(w.height(), 198);
    w.btnAdvanced->click();
    EXPECT_EQ(w.height(), 664);
    w.btnStart->click();
    EXPECT_EQ(rec.texts().last(), QStringLiteral("至少要选中一个项目。"));

    // Choosing 业务 checks exactly the rows flagged `business` in InitTableRows, which is fifteen of
    // them.
    w.rbBusiness->click();
    int checked = 0;
    for (int i = 0; i < w.lvTables->rowCount(); ++i)
        if (w.lvTables->item(i, TfrmInitSys::ColTable)->checkState() == Qt::Checked) {
            ++checked;
            EXPECT_TRUE(InitTableRows()[size_t(i)].business) << i;
        }
    EXPECT_EQ(checked, 15);
    // Gives a table some data, so that the clearing below has something to remove.
    db().exec(QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('只')"));
    rec.clear();
    rec.answers = {false};
    // Declining the confirmation clears nothing, and the result column stays empty.
    w.btnStart->click();  // "否": nothing happens
    EXPECT_EQ(w.lvTables->item(13, TfrmInitSys::ColResult)->text(), QString());
    rec.answers = {true};
    // After confirmation, every checked business row reports 已清除, and every other row stays blank.
    w.btnStart->click();
    for (int i = 0; i < w.lvTables->rowCount(); ++i)
        EXPECT_EQ(w.lvTables->item(i, TfrmInitSys::ColResult)->text(),
                  InitTableRows()[size_t(i)].business ? QStringLiteral("已清除") : QString())
            << i;
    w.rbCheckAll->click();
    for (int i = 0; i < w.lvTables->rowCount(); ++i)
        EXPECT_EQ(w.lvTables->item(i, TfrmInitSys::ColTable)->checkState(), Qt::Checked);
    w.rbCheckNone->click();
    for (int i = 0; i < w.lvTables->rowCount(); ++i)
        EXPECT_EQ(w.lvTables->item(i, TfrmInitSys::ColTable)->checkState(), Qt::Unchecked);
}

// The log gets two entries dated today and one dated 2001-01-01.
TEST_P(AdminToolWindowsTest, LogWindowFiltersAndClearsWithoutLoggingTheClearing) {
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    db().exec(QStringLiteral("INSERT INTO SysLog (dDate, sUserName, sNote) VALUES (:d, '甲', 'a'), (:d, '乙', 'b'), "
                             "('2001-01-01 08:00:00', '甲', 'old')"),
              {{QStringLiteral(":d"), today + QStringLiteral(" 12:00:00")}});
    TfrmSysLog w;
    // The window opens with its "from" date on the first day of a month. Of the three entries,
    // only today's two fall in range, so the grid shows 2 rows.
    EXPECT_EQ(w.dtpFrom->date().day(), 1);
    EXPECT_EQ(w.DBGrid->rowCount(), 2);
    w.cbbOperMan->setCurrentText(QStringLiteral("甲"));
    w.cbbOperMan->addItem(QStringLiteral("甲"));
    w.cbbOperMan->setCurrentIndex(w.cbbOperMan->count() - 1);
    // Filtering by 甲 leaves today's entry 'a'. The 2001 entry of 甲 is outside the date range.
    w.btnQuery->click();
    EXPECT_EQ(w.DBGrid->rowCount(), 1);
    // To before from: nothing.
    w.dtpTo->setDate(w.dtpFrom->date().addDays(-1));
    w.btnRefresh->click();
    EXPECT_EQ(w.DBGrid->rowCount(), 0);

    rec.answers = {true};
    // Clearing asks first, and then confirms that the log was emptied.
    w.btnClear->click();
    EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("是否要清空所有日志记录。"), QStringLiteral("日志已清空。")}));
    EXPECT_EQ(logRows(db()), 0);
    // Even with the first operator choice and a range from 2000 to today, the grid is empty. This
    // shows that the clearing itself wrote no log entry.
    w.cbbOperMan->setCurrentIndex(0);
    w.dtpFrom->setDate(QDate(2000, 1, 1));
    w.dtpTo->setDate(QDate::currentDate());
    w.btnRefresh->click();
    EXPECT_EQ(w.DBGrid->rowCount(), 0);
}

JXC_INSTANTIATE_ENGINES(AdminToolWindowsTest);

}  // namespace
