// Backup, restore and compaction of account sets: the local SQLite core, and
// jxc-admin backup/restore on both engines.
#include "admin/Maintenance.h"
#include "data/SysLog.h"
#include "session/AccountSets.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "support/AdminRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Notes in iID order, so two lists compare both content and order.
QStringList logNotes(const Database& db) {
    QStringList notes;
    QSqlQuery q = db.exec(QStringLiteral("SELECT sNote FROM SysLog ORDER BY iID"));
    while (q.next()) notes << q.value(0).toString();
    return notes;
}

// An unreadable file gives an empty array.
QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& file, const QByteArray& content) {
    QFile f(file);
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// Files a backup may have left in a folder besides the ones named.
QStringList leftovers(const QString& folder) {
    // Temporary backup files start with ".jxc-backup-"; Hidden is needed because dot names count
    // as hidden on Unix.
    return QDir(folder).entryList({QStringLiteral(".jxc-backup-*")}, QDir::Files | QDir::Hidden);
}

}  // namespace

TEST(MaintenanceNames, FollowTheirPatterns) {
    const struct {
        QString chosen, expected;
    } names[] = {{"周一", "周一.mdb"},           {"a.MDB", "a.MDB"},         {"x.Mdb.bak", "x.Mdb.bak"},
                 {"备份.mdbx", "备份.mdbx"},     {"b.db", "b.db.mdb"},       {"/tmp/c", "/tmp/c.mdb"}};
    // By these cases a name holding ".mdb" in any letter case is kept as chosen, and any other
    // name gets ".mdb" added, so "b.db" becomes "b.db.mdb".
    for (const auto& n : names) EXPECT_EQ(WithMdbExtension(n.chosen), n.expected) << n.chosen.toStdString();

    const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 4));
    EXPECT_EQ(ExitBackupFileName(t), QStringLiteral("2026-03-07 09_05_04.MDB"));
    EXPECT_EQ(BackupStamp(t), QStringLiteral("20260307090504"));
    EXPECT_EQ(ServerBackupFileName(QStringLiteral("门店"), t), QStringLiteral("门店_Dbak20260307090504.Bak"));
    EXPECT_EQ(HostedBackupFileName(QStringLiteral("门店"), t), QStringLiteral("DBK_门店_Dbak20260307090504.Bak"));

    QTemporaryDir dir;
    // A blank setting falls back to the program folder plus "Backup", an existing folder is used
    // as given, and a missing one gives an empty string.
    EXPECT_EQ(ExitBackupFolder(QStringLiteral("/app/"), QStringLiteral("  ")), QStringLiteral("/app/Backup"));
    EXPECT_EQ(ExitBackupFolder(QStringLiteral("/app/"), dir.path()), dir.path());
    EXPECT_EQ(ExitBackupFolder(QStringLiteral("/app/"), dir.path() + QStringLiteral("/missing")), QString());
}

class LocalMaintenance : public ::testing::Test {
protected:
    void SetUp() override {
        // The list is closed before the set's file is opened on its own connection.
        AccountSetList list = AccountSetList::openLocal(uniqueName(QStringLiteral("list")));
        ASSERT_FALSE(list.create(QStringLiteral("维护"), {}, {}).failed());
        list.close();
        file_ = accountSetFile(QStringLiteral("维护"));
        // live_ stays open for the whole test and starts with five log rows.
        live_ = Database::openExistingSqlite(file_, uniqueName(QStringLiteral("live")));
        for (int i = 1; i <= 5; ++i) WriteLog(live_, QStringLiteral("admin"), QStringLiteral("before %1").arg(i));
    }
    void TearDown() override { live_.close(); }
    QString backupDir() const { return home_.path() + QStringLiteral("Backup"); }

    TempHome home_;
    QString file_;
    Database live_;
};

// A second process writes the log all the time; the copy is whole, and a
// restore gives exactly the copy's rows back.
TEST_F(LocalMaintenance, BackupWhileAnotherProcessWritesThenRestore) {
    QProcess writer;
    // The worker keeps writing log rows to the same file and prints "L <count>" as it goes; a line
    // starting with "F " is treated as a failure.
    writer.start(QStringLiteral(JXC_BILL_WORKER_EXE),
                 {QStringLiteral("--sqlite"), file_, QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("log"),
                  QStringLiteral("0")});
    ASSERT_TRUE(writer.waitForStarted());
    // Reads the worker's output until the reported count reaches rows or the worker stops; the
    // ASSERT inside leaves only the lambda.
    auto waitRows = [&](int rows) {
        int last = 0;
        while (last < rows && writer.state() == QProcess::Running) {
            if (!writer.canReadLine()) writer.waitForReadyRead(5000);
            while (writer.canReadLine()) {
                const QByteArray line = writer.readLine().trimmed();
                if (line.startsWith("L ")) last = line.split(' ').value(1).toInt();
                ASSERT_FALSE(line.startsWith("F ")) << line.constData();
            }
        }
        ASSERT_GE(last, rows);
    };
    // The backup starts after at least 30 written rows, while writing continues.
    waitRows(30);
    const QString target = backupDir() + QStringLiteral("/copy.mdb");
    const MaintResult r = BackupSqliteFile(file_, target);
    waitRows(60);  // the writer was not stopped by the copy
    writer.kill();
    writer.waitForFinished();
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_TRUE(CheckAccountSetFile(target).ok());
    EXPECT_TRUE(leftovers(backupDir()).isEmpty());

    Database copy = Database::openExistingSqlite(target, uniqueName(QStringLiteral("copy")));
    const QStringList copied = logNotes(copy);
    copy.close();
    // The copy holds at least the five fixture rows plus the first 30 written ones.
    EXPECT_GE(copied.size(), 5 + 30);
    // The live set kept growing after the copy was taken.
    EXPECT_GT(logNotes(live_).size(), copied.size());

    const MaintResult restored = RestoreSqliteFile(live_, target);
    ASSERT_TRUE(restored.ok()) << restored.detail.toStdString();
    // The restore goes through the open live_ connection, which sees the copy's rows at once.
    EXPECT_EQ(logNotes(live_), copied);
    // A connection opened afterwards sees the same.
    Database other = Database::openExistingSqlite(file_, uniqueName(QStringLiteral("other")));
    EXPECT_EQ(logNotes(other), copied);
    other.close();
}

TEST_F(LocalMaintenance, BackupNeverReplacesAFileNorLeavesAPart) {
    const QString target = backupDir() + QStringLiteral("/有了.mdb");
    writeFile(target, "keep me");
    const MaintResult r = BackupSqliteFile(file_, target);
    // An existing target is left byte for byte and reported as TargetExists.
    EXPECT_EQ(r.status, MaintResult::TargetExists);
    EXPECT_EQ(readAll(target), QByteArray("keep me"));
    EXPECT_TRUE(leftovers(backupDir()).isEmpty());

    // A missing source is SourceMissing, while a target folder that does not exist is a plain
    // Failure; neither case leaves a temporary file.
    EXPECT_EQ(BackupSqliteFile(file_ + QStringLiteral(".gone"), backupDir() + QStringLiteral("/x.mdb")).status,
              MaintResult::SourceMissing);
    EXPECT_EQ(BackupSqliteFile(file_, backupDir() + QStringLiteral("/no/such/x.mdb")).status, MaintResult::Failed);
    EXPECT_TRUE(leftovers(backupDir()).isEmpty());
}

TEST_F(LocalMaintenance, RestoreRefusesWhatIsNoAccountSet) {
    const QString good = backupDir() + QStringLiteral("/good.mdb");
    ASSERT_TRUE(BackupSqliteFile(file_, good).ok());
    WriteLog(live_, QStringLiteral("admin"), QStringLiteral("after the backup"));
    const QStringList before = logNotes(live_);

    const QString text = backupDir() + QStringLiteral("/text.mdb");
    // 23 bytes repeated 400 times gives 9200 bytes of text.
    writeFile(text, QByteArray("this is not a database\n").repeated(400));
    const QString truncated = backupDir() + QStringLiteral("/truncated.mdb");
    const QByteArray whole = readAll(good);
    // The first half of a real backup.
    writeFile(truncated, whole.left(whole.size() / 2));
    const QString foreign = backupDir() + QStringLiteral("/foreign.mdb");
    {
        // A valid SQLite file without the account-set tables.
        Database f = Database::openSqlite(foreign, uniqueName(QStringLiteral("foreign")));
        f.exec(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"));
        f.exec(QStringLiteral("INSERT INTO notes (body) VALUES ('x')"));
        f.close();
    }
    const QString empty = backupDir() + QStringLiteral("/empty.mdb");
    writeFile(empty, {});

    for (const QString& bad : {text, truncated, foreign, empty}) {
        const MaintResult r = RestoreSqliteFile(live_, bad);
        EXPECT_EQ(r.status, MaintResult::NotAccountSet) << bad.toStdString() << ": " << r.detail.toStdString();
        // Each refused restore leaves the live log exactly as it was.
        EXPECT_EQ(logNotes(live_), before) << bad.toStdString();
    }
    EXPECT_EQ(RestoreSqliteFile(live_, backupDir() + QStringLiteral("/gone.mdb")).status, MaintResult::SourceMissing);
    // Restoring the live file onto itself is refused.
    EXPECT_EQ(RestoreSqliteFile(live_, file_).status, MaintResult::Failed);  // the live file itself
    EXPECT_EQ(logNotes(live_), before);
    // The check only read the files: nothing was written beside them.
    EXPECT_FALSE(QFileInfo::exists(foreign + QStringLiteral("-shm")));
    EXPECT_FALSE(QFileInfo::exists(good + QStringLiteral("-wal")));
}

TEST_F(LocalMaintenance, CompactionShrinksInPlaceAndAFailureChangesNothing) {
    {
        Transaction tx(live_);
        // 3000 rows of over 200 characters each, in one transaction, to make the file large.
        for (int i = 0; i < 3000; ++i)
            WriteLog(live_, QStringLiteral("admin"), QStringLiteral("bulk %1 ").arg(i) + QString(200, QLatin1Char('x')));
        tx.commit();
    }
    // Checkpoint and truncate write the WAL into the main file; after the delete, the freed pages
    // stay in the file, so only compaction shrinks it.
    live_.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    live_.exec(QStringLiteral("DELETE FROM SysLog WHERE sNote LIKE 'bulk%'"));
    live_.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QStringList kept = logNotes(live_);
    const qint64 before = QFileInfo(file_).size();

    // Another workstation is writing: the compaction fails and the set stays.
    {
        Database other = Database::openExistingSqlite(file_, uniqueName(QStringLiteral("other")));
        // The other connection never waits for locks and live_ waits 100 ms, so the compaction
        // fails quickly while the other holds an open write.
        other.exec(QStringLiteral("PRAGMA busy_timeout=0"));
        live_.exec(QStringLiteral("PRAGMA busy_timeout=100"));
        Transaction writing(other);
        // Its row is never committed, and the test expects it not to appear afterwards.
        WriteLog(other, QStringLiteral("admin"), QStringLiteral("not committed"));
        const MaintResult r = CompactSqlite(live_);
        EXPECT_EQ(r.status, MaintResult::Failed);
        EXPECT_FALSE(r.detail.isEmpty());
    }
    EXPECT_EQ(logNotes(live_), kept);
    EXPECT_EQ(QFileInfo(file_).size(), before);

    const MaintResult r = CompactSqlite(live_);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    // Once the other writer is gone, compaction must at least halve the file.
    EXPECT_LT(QFileInfo(file_).size(), before / 2);
    EXPECT_EQ(logNotes(live_), kept);
    EXPECT_TRUE(CheckAccountSetFile(file_).ok());
}

TEST(MaintenanceTypeSwitch, WritesOnlyTheDatabaseType) {
    // A throwaway home, so the real settings file is not touched.
    TempHome home;
    IniFile ini(sysSetPath());
    ini.writeString(cfg::SysSet, QStringLiteral("AutoDir"), QStringLiteral("/某处"));
    ini.writeString(cfg::Servercfg, QStringLiteral("ServerIP"), QStringLiteral("10.0.0.9"));
    ASSERT_TRUE(ini.save());
    const QByteArray before = readAll(sysSetPath());
    ASSERT_TRUE(WriteDBType(dtSQLServer));
    EXPECT_EQ(readDBType(), dtSQLServer);
    ASSERT_TRUE(WriteDBType(dtAccess));
    EXPECT_EQ(readDBType(), dtAccess);
    IniFile again(sysSetPath());
    EXPECT_EQ(again.readString(cfg::SysSet, QStringLiteral("AutoDir")), QStringLiteral("/某处"));
    EXPECT_EQ(again.readString(cfg::Servercfg, QStringLiteral("ServerIP")), QStringLiteral("10.0.0.9"));
    // Apart from the new key the file reads as before.
    QByteArray after = readAll(sysSetPath());
    // With the one new key line removed, the file must match the original byte for byte: no other
    // key or line ending was rewritten.
    after.replace("DBType=326\r\n", "");
    EXPECT_EQ(after, before);
}

// jxc-admin backup and restore, locally and on the server.
class AdminBackupTest : public AdminSetTest {
protected:
    AdminBackupTest() : AdminSetTest(QStringLiteral("备份")) {}
};

TEST_P(AdminBackupTest, RoundTripRefusesExistingFilesAndBadBackups) {
    for (int i = 1; i <= 3; ++i) WriteLog(db(), QStringLiteral("admin"), QStringLiteral("saved %1").arg(i));
    const QStringList saved = logNotes(db());
    // The Backup folder is created first, because the backup command writes into it.
    QDir(home_->path()).mkpath(QStringLiteral("Backup"));
    const QString file = home_->path() + QStringLiteral("Backup/set.bak");

    const AdminRun backup = run({QStringLiteral("backup"), name_, file});
    ASSERT_EQ(backup.code, 0) << backup.err.toStdString();
    const QByteArray copy = readAll(file);
    // A second backup to the same file exits with 1 and leaves the first copy as it was.
    const AdminRun again = run({QStringLiteral("backup"), name_, file});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("already exists"))) << again.err.toStdString();
    EXPECT_EQ(readAll(file), copy);

    WriteLog(db(), QStringLiteral("admin"), QStringLiteral("after the backup"));
    const QStringList later = logNotes(db());
    const QString junk = this->file("not a backup at all");
    db_.close();
    // A file that is no backup must be refused before anything in the set changes.
    const AdminRun refused = run({QStringLiteral("restore"), name_, junk});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("nothing changed"))) << refused.err.toStdString();
    EXPECT_EQ(logNotes(db()), later);

    db_.close();  // the server drops the replaced database with its sessions
    const AdminRun restored = run({QStringLiteral("restore"), name_, file});
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString();
    EXPECT_EQ(logNotes(db()), saved);
    // The restored set works on: new rows are numbered after the old ones.
    WriteLog(db(), QStringLiteral("admin"), QStringLiteral("next"));
    // A new row goes after the restored ones in iID order.
    EXPECT_EQ(logNotes(db()), saved + QStringList{QStringLiteral("next")});
    // The restored set appears exactly once in the list.
    EXPECT_EQ(run({QStringLiteral("list")}).out.count(name_), 1);
}

JXC_INSTANTIATE_ENGINES(AdminBackupTest);
