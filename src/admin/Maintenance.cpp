/*
 * Maintenance of account sets: naming backups, copying, checking, restoring and compacting SQLite
 * files, and dumping or restoring server databases with the PostgreSQL tools. Every copy is
 * written to a hidden temporary file in the target's folder, synced, and given its name by
 * placeNoReplace, so an existing file is never replaced. Files that are checked or restored from
 * are opened through ReadOnlyFile. checkOpened accepts them only when integrity_check reports ok
 * and all ten required tables exist. The server tools get the password through the environment and
 * a quoted connection string. A restore first lists the archive's tables, then hands the work to
 * replaceServerAccountSetDatabase.
 */
#include "admin/Maintenance.h"

#include "data/BillKinds.h"
#include "session/AccountSets.h"
#include "session/Config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Tables every account set of this program has; a file without them is not one.
const std::array<const char*, 10>& accountSetTables() {
    static const std::array<const char*, 10> tables = {
        "ZlUserInfo", "ZlFunModule", "ZlSpInfo", "ZlCustom", "ZlCKInfo", "StockInfo", "SysLog",
        billKind(BillKindId::CKJH).table, billKind(BillKindId::CKJH).lineTable, billKind(BillKindId::SXCH).table};
    return tables;
}

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

bool syncPath(const QString& path, int flags) {
    // O_CLOEXEC keeps the descriptor from leaking into a process started while it is open.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Gives the finished temporary file its final name without ever replacing a
// file of that name. RENAME_NOREPLACE where the file system has it, link()
// (which fails on an existing name too) where it does not.
MaintResult placeNoReplace(const QString& temp, const QString& target) {
    const QByteArray from = QFile::encodeName(temp);
    const QByteArray to = QFile::encodeName(target);
    // RENAME_NOREPLACE renames atomically and fails with EEXIST instead of replacing.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return {};
    if (errno == EEXIST) return {MaintResult::TargetExists, systemError(EEXIST)};
    // EINVAL, ENOSYS and ENOTSUP mean the flag or the call is unsupported; any other error is a
    // real failure.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return {MaintResult::Failed, systemError(errno)};
    // link() keeps the file under both names until the temporary name is unlinked below; on
    // failure the temporary file is left for TempInFolder to remove.
    if (::link(from.constData(), to.constData()) != 0) {
        const int e = errno;
        return {e == EEXIST ? MaintResult::TargetExists : MaintResult::Failed, systemError(e)};
    }
    ::unlink(from.constData());
    return {};
}

// A temporary file in the target's folder: an empty file of a unique hidden name.
struct TempInFolder {
    QTemporaryFile file;
    explicit TempInFolder(const QString& target)
        : file(QFileInfo(target).absolutePath() + QStringLiteral("/.jxc-backup-XXXXXX.part")) {}
    bool create() {
        // Only the empty file is created and then closed; the tools and VACUUM INTO write into it
        // by name.
        if (!file.open()) return false;
        file.close();
        return true;
    }
    QString name() const { return file.fileName(); }
};

// Syncs the temporary file, names it `target`, syncs the folder.
MaintResult finishCopy(const TempInFolder& temp, const QString& target) {
    // Syncing before naming means that after a crash the final name never refers to data not yet
    // on disk.
    if (!syncPath(temp.name(), O_RDONLY)) return {MaintResult::Failed, systemError(errno)};
    const MaintResult placed = placeNoReplace(temp.name(), target);
    if (!placed.ok()) return placed;
    // Syncing the folder makes the new directory entry durable; the copy already succeeded, so its
    // result does not matter.
    syncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
    return {};
}

// An SQLite file opened read-only and immutable: nothing is written beside it
// (no journal, no -shm), and its content is read as it lies on disk.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& file) {
        const QByteArray uri =
            QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded() + QByteArrayLiteral("?immutable=1");
        rc_ = sqlite3_open_v2(uri.constData(), &h_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
    ~ReadOnlyFile() { sqlite3_close_v2(h_); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    sqlite3* handle() const { return h_; }
    bool opened() const { return rc_ == SQLITE_OK; }
    // When opening failed before a handle existed, the message comes from the return code instead.
    QString error() const { return h_ ? QString::fromUtf8(sqlite3_errmsg(h_)) : QString::fromUtf8(sqlite3_errstr(rc_)); }

    // Every row's first column of a statement; false with error() on failure.
    bool column(const char* sql, QStringList* out) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h_, sql, -1, &s, nullptr) != SQLITE_OK) return false;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            out->append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))));
        sqlite3_finalize(s);
        // True only when stepping reached the end, so an error part-way through reports false even
        // when some rows were collected.
        return rc == SQLITE_DONE;
    }

private:
    sqlite3* h_ = nullptr;
    int rc_ = SQLITE_OK;
};

MaintResult checkOpened(const ReadOnlyFile& f) {
    if (!f.opened()) return {MaintResult::NotAccountSet, f.error()};
    QStringList verdict;
    // A sound file gives exactly one row, "ok"; otherwise at most the first three problem lines
    // are reported.
    if (!f.column("PRAGMA integrity_check", &verdict)) return {MaintResult::NotAccountSet, f.error()};
    if (verdict != QStringList{QStringLiteral("ok")})
        return {MaintResult::NotAccountSet, verdict.mid(0, 3).join(QLatin1Char('\n'))};
    QStringList tables;
    // Names are lower-cased here and below, so "ZlCKInfo" and "zlckinfo" count as the same table.
    if (!f.column("SELECT lower(name) FROM sqlite_schema WHERE type='table'", &tables))
        return {MaintResult::NotAccountSet, f.error()};
    for (const char* t : accountSetTables())
        if (!tables.contains(QString::fromLatin1(t).toLower()))
            return {MaintResult::NotAccountSet, QStringLiteral("缺少数据表 ") + QLatin1String(t)};
    return {};
}

sqlite3* sqliteHandle(const Database& db) {
    const QVariant handle = db.qdb().driver()->handle();
    // The QSQLITE driver exposes its handle as a QVariant holding sqlite3*; any other driver or a
    // closed connection yields null.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

QString connectionName(const char* prefix) {
    // A random 64-bit hex suffix gives each temporary connection its own Qt connection name.
    return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(QRandomGenerator::global()->generate64(), 0, 16);
}

// A libpq connection string for the tools: values single-quoted with their
// quotes and backslashes escaped, so no name can add a keyword.
QString conninfo(const ServerConfig& s, const QString& database) {
    auto quoted = [](QString v) {
        // Host O'Hara becomes 'O\'Hara', and a backslash becomes two.
        v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        return QLatin1Char('\'') + v + QLatin1Char('\'');
    };
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4 connect_timeout=10")
        .arg(quoted(s.host))
        .arg(s.port)
        .arg(quoted(s.user), quoted(database));
}

// Runs a PostgreSQL tool; the error text is what it wrote to stderr.
MaintResult runTool(const QString& program, const QStringList& args, const ServerConfig& server) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password goes through the environment, not the command line.
    env.insert(QStringLiteral("PGPASSWORD"), server.password);
    // PGSERVICE is removed so that a service file cannot supply other connection settings.
    env.remove(QStringLiteral("PGSERVICE"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000)) return {MaintResult::Failed, program + QStringLiteral(": ") + p.errorString()};
    // Closing stdin means a tool that reads input sees end-of-file at once instead of waiting.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {MaintResult::Failed, err.isEmpty() ? program + QStringLiteral(" failed") : err};
    return {};
}

}  // namespace

QString WithMdbExtension(const QString& chosen) {
    // The check is case-insensitive and looks anywhere in the name: "a.MDB" and "a.mdb.old" stay
    // as they are, "a" becomes "a.mdb".
    return chosen.toLower().contains(QLatin1String(".mdb")) ? chosen : chosen + QStringLiteral(".mdb");
}

QString ExitBackupFileName(const QDateTime& now) {
    // The time part uses underscores, because the name must not contain colons.
    return now.toString(QStringLiteral("yyyy-MM-dd hh_mm_ss")) + QStringLiteral(".MDB");
}

QString BackupStamp(const QDateTime& now) { return now.toString(QStringLiteral("yyyyMMddhhmmss")); }

QString ServerBackupFileName(const QString& setName, const QDateTime& now) {
    // For set "A" the name is "A_Dbak", then 14 digits of the time, then ".Bak".
    return setName + QStringLiteral("_Dbak") + BackupStamp(now) + QStringLiteral(".Bak");
}

QString HostedBackupFileName(const QString& setName, const QDateTime& now) {
    return QStringLiteral("DBK_") + ServerBackupFileName(setName, now);
}

QString ExitBackupFolder(const QString& appPath, const QString& backupDir) {
    const QString dir = backupDir.trimmed();
    // An empty setting gives appPath followed by "Backup" without a separator, so appPath must end
    // with one.
    if (dir.isEmpty()) return appPath + QStringLiteral("Backup");
    // A configured folder that does not exist gives an empty string, not a fallback.
    return QFileInfo(dir).isDir() ? dir : QString();
}

MaintResult BackupSqliteFile(const QString& source, const QString& target) {
    if (!QFileInfo(source).isFile()) return {MaintResult::SourceMissing, source};
    const QFileInfo t(target);
    if (t.exists() || t.isSymLink()) return {MaintResult::TargetExists, target};
    // A missing folder is reported with the system text for ENOENT.
    if (!t.absoluteDir().exists()) return {MaintResult::Failed, systemError(ENOENT)};
    TempInFolder temp(target);
    if (!temp.create()) return {MaintResult::Failed, temp.file.errorString()};
    try {
        // VACUUM INTO reads in one read transaction: a consistent copy, and in
        // WAL mode writers go on meanwhile.
        Database db = Database::openExistingSqlite(source, connectionName("backup"));
        try {
            // The temporary file is empty, which VACUUM INTO accepts as its target.
            db.exec(QStringLiteral("VACUUM INTO :f"), {{QStringLiteral(":f"), temp.name()}});
        } catch (...) {
            // The connection is closed before the error propagates, so no connection to the source
            // stays open.
            db.close();
            throw;
        }
        db.close();
    } catch (const DbError& e) {
        return {MaintResult::Failed, e.message()};
    }
    return finishCopy(temp, target);
}

MaintResult CheckAccountSetFile(const QString& file) {
    if (!QFileInfo(file).isFile()) return {MaintResult::SourceMissing, file};
    const ReadOnlyFile f(file);
    return checkOpened(f);
}

MaintResult RestoreSqliteFile(const Database& live, const QString& source) {
    if (!QFileInfo(source).isFile()) return {MaintResult::SourceMissing, source};
    // The live file itself would be read while it is written (and without its log).
    const QString liveFile = QFileInfo(live.qdb().databaseName()).canonicalFilePath();
    if (!liveFile.isEmpty() && QFileInfo(source).canonicalFilePath() == liveFile)
        return {MaintResult::Failed, QStringLiteral("不能用当前账套文件本身恢复。")};
    const ReadOnlyFile f(source);
    if (const MaintResult checked = checkOpened(f); !checked.ok()) return checked;
    sqlite3* dest = sqliteHandle(live);
    if (!dest) return {MaintResult::Failed, QStringLiteral("账套连接未打开")};
    // Copies every page of the checked file's main database over the live connection's main
    // database.
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", f.handle(), "main");
    if (!b) return {MaintResult::Failed, QString::fromUtf8(sqlite3_errmsg(dest))};
    // Another workstation's write holds the lock for a moment: wait for it a while.
    int rc = SQLITE_OK;
    for (int waited = 0;; waited += 50) {
        // -1 copies all remaining pages in one step.
        rc = sqlite3_backup_step(b, -1);
        // Waits 50 ms after each BUSY or LOCKED step. After 200 waits, waited reaches 10000 and
        // the loop stops with that code, about ten seconds in all.
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited >= 10000) break;
        QThread::msleep(50);
    }
    sqlite3_backup_finish(b);
    // Anything other than SQLITE_DONE, including a wait that ran out, is reported with SQLite's
    // text for the code.
    if (rc != SQLITE_DONE) return {MaintResult::Failed, QString::fromUtf8(sqlite3_errstr(rc))};
    return {};
}

MaintResult CompactSqlite(const Database& live) {
    try {
        live.exec(QStringLiteral("VACUUM"));
        // In WAL mode the compacted pages sit in the log until a checkpoint.
        live.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (const DbError& e) {
        return {MaintResult::Failed, e.message()};
    }
    return {};
}

bool WriteDBType(int dbType) {
    IniFile ini(sysSetPath());
    // The setting counts as stored only when both the write and the save succeed.
    return ini.writeInteger(cfg::SysSet, QStringLiteral("DBType"), dbType) && ini.save();
}

MaintResult DumpServerDatabase(const ServerConfig& server, const QString& database, const QString& target) {
    const QFileInfo t(target);
    if (t.exists() || t.isSymLink()) return {MaintResult::TargetExists, target};
    if (!t.absoluteDir().exists()) return {MaintResult::Failed, systemError(ENOENT)};
    TempInFolder temp(target);
    if (!temp.create()) return {MaintResult::Failed, temp.file.errorString()};
    // The dump goes into the temporary file in custom format, without owners or privileges, so it
    // can be restored under another role.
    const MaintResult dumped = runTool(QStringLiteral("pg_dump"),
                                       {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                                        QStringLiteral("--no-privileges"), QStringLiteral("--file"), temp.name(),
                                        QStringLiteral("--dbname"), conninfo(server, database)},
                                       server);
    if (!dumped.ok()) return dumped;
    return finishCopy(temp, target);
}

MaintResult RestoreServerAccountSet(const ServerConfig& server, const QString& setName, const QString& file) {
    if (!QFileInfo(file).isFile()) return {MaintResult::SourceMissing, file};
    // A file pg_restore cannot list is no archive; refused before the server is touched.
    QProcess list;
    // --list reads only the archive's table of contents and needs no server connection.
    list.start(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file});
    if (!list.waitForFinished(60000) || list.exitStatus() != QProcess::NormalExit || list.exitCode() != 0)
        return {MaintResult::NotAccountSet, QString::fromLocal8Bit(list.readAllStandardError()).trimmed()};
    const QString toc = QString::fromUtf8(list.readAllStandardOutput());
    for (const char* t : accountSetTables())
        if (!toc.contains(QStringLiteral(" TABLE public %1 ").arg(QString::fromLatin1(t).toLower())) &&
            !toc.contains(QStringLiteral(" TABLE public \"%1\" ").arg(QLatin1String(t))))
            return {MaintResult::NotAccountSet, QStringLiteral("缺少数据表 ") + QLatin1String(t)};
    QString toolError;
    // The callback restores into the database the helper provides; throwing DbError on a tool
    // failure makes the helper fail.
    const Outcome o = replaceServerAccountSetDatabase(server, setName, [&](const QString& database) {
        const MaintResult r = runTool(QStringLiteral("pg_restore"),
                                      {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                                       QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
                                       QStringLiteral("--dbname"), conninfo(server, database), file},
                                      server);
        if (!r.ok()) {
            toolError = r.detail;
            throw DbError(r.detail);
        }
    });
    // The tool's own stderr text takes precedence over the helper's outcome text.
    if (!toolError.isEmpty()) return {MaintResult::Failed, toolError};
    if (o.failed()) return {MaintResult::Failed, o.text};
    return {};
}
