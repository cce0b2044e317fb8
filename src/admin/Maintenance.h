#pragma once
// Backup, restore and compaction of an account set, the backup before exit,
// and the switch between local files and a server.
//
// Local sets are SQLite files; their copies are made by SQLite itself, so a
// copy is consistent while other workstations write. A copy is written under
// a temporary name in the target folder, synced, and then given its name
// with link()/RENAME_NOREPLACE, so a half-written file never carries the
// final name and an existing file is never replaced. A restore checks the
// chosen file read-only before anything of the live set changes.
//
// Server sets are copied with pg_dump (custom format) and restored with
// pg_restore into a new database that replaces the old one only when whole.
#include "data/Database.h"
#include "data/Outcome.h"

#include <QDateTime>
#include <QString>

#include <functional>

struct MaintResult {
    enum Status {
        Ok,
        SourceMissing,   // the file to copy from does not exist
        TargetExists,    // a file of the chosen name is already there
        NotAccountSet,   // the chosen file is not a sound account set of this program
        Failed,          // the copy, compaction or tool failed (detail says why)
    };
    Status status = Ok;
    QString detail;  // the engine's, the system's or the tool's own text
    bool ok() const { return status == Ok; }
};

// The menu backup's name: ".mdb" appended unless the name holds it in any letter case.
QString WithMdbExtension(const QString& chosen);
// "yyyy-mm-dd hh_mm_ss.MDB", the name of a local backup before exit.
QString ExitBackupFileName(const QDateTime& now);
// The fourteen digits yyyyMMddhhmmss of a server backup's name.
QString BackupStamp(const QDateTime& now);
// A server set's backup before exit: NAME + "_Dbak" + stamp + ".Bak".
QString ServerBackupFileName(const QString& setName, const QDateTime& now);
// A hosted server's backup: "DBK_" + NAME + "_Dbak" + stamp + ".Bak".
QString HostedBackupFileName(const QString& setName, const QDateTime& now);

// The folder of the backup before exit: `backupDir` (trimmed) when set, else
// the program folder's Backup. Empty when `backupDir` is set but missing.
QString ExitBackupFolder(const QString& appPath, const QString& backupDir);

// Copies the local set `source` to `target` (which must not exist).
MaintResult BackupSqliteFile(const QString& source, const QString& target);

// Read-only check of a file chosen for a restore: it opens as SQLite, its
// integrity check passes and it has this program's tables.
MaintResult CheckAccountSetFile(const QString& file);

// Replaces the content of the open local set `live` by the checked file
// `source` through SQLite's online backup, so other connections to the set
// see the old or the new data and no journal of the old one is left over.
MaintResult RestoreSqliteFile(const Database& live, const QString& source);

// Compacts the open local set in place (VACUUM): SQLite writes the compacted
// pages through its journal, so a failure leaves the set as it was.
MaintResult CompactSqlite(const Database& live);

// Writes only SysSet/DBType (326 local files, 929 server). False when the
// settings file cannot be written.
bool WriteDBType(int dbType);

// Server sets. pg_dump and pg_restore run as programs with argument lists;
// the password goes through the environment (PGPASSWORD).
MaintResult DumpServerDatabase(const ServerConfig& server, const QString& database, const QString& target);
// Checks `file` as a pg_dump archive and restores it into a new database
// that then replaces the database of the listed set `setName`.
MaintResult RestoreServerAccountSet(const ServerConfig& server, const QString& setName, const QString& file);
