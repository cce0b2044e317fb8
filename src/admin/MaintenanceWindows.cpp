/*
 * Turns the maintenance menu commands into dialogs and message boxes around the core routines of
 * admin/Maintenance.h. Each command reads the session globals (gDBType, gDBName, gAppPath,
 * gBackupDir, gLinkFlag, gUserCode, gServerIP), so these must be set before any command runs.
 * Backup, restore and compaction stop with a warning for server sets. Otherwise they pick a file,
 * run the core call while a ProcessWindow is shown, and map the MaintResult status to a message.
 * CompactCurrentSet can hand over to BackupCurrentSet. BackupBeforeExit takes one of three paths:
 * a local file copy, a hosted download, or pg_dump on this workstation.
 */
#include "admin/MaintenanceWindows.h"

#include "admin/HostedBackup.h"
#include "admin/Maintenance.h"
#include "session/AccountSets.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "session/UnitDm.h"
#include "shell/Messages.h"
#include "shell/Unit_Process.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// When a chooser is set, it answers instead of the dialog, so tests get a name without any window.
// Otherwise the dialog opens at gAppPath followed by "Backup" and lists .mdb files in either
// letter case. An empty result means the operator cancelled.
QString pickFile(QWidget* parent, const QString& caption, bool save) {
    if (chooseAccountSetFile) return chooseAccountSetFile(parent, caption, save);
    const QString filter = QStringLiteral("恒拓软件账套文件 (*.mdb *.MDB)");
    const QString folder = gAppPath + QStringLiteral("Backup");
    // Our own check refuses an existing name; the dialog's overwrite question would mislead.
    return save ? QFileDialog::getSaveFileName(parent, caption, folder, filter, nullptr, QFileDialog::DontConfirmOverwrite)
                : QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

// Adds the core's detail on a new CR-LF line only when there is one, so a result without detail
// shows just the message.
QString withDetail(const QString& message, const MaintResult& r) {
    return r.detail.isEmpty() ? message : message + QStringLiteral("\r\n") + r.detail;
}

}  // namespace

void BackupCurrentSet(QWidget* parent, const Database& db) {
    Q_UNUSED(db);
    if (gDBType == dtSQLServer) {
        WarningBox(QStringLiteral("提示：网络版请联系管理员在服务器端的帐套管理程序中备份帐套信息。"), QStringLiteral("系统警告"));
        return;
    }
    // The set's file path is derived from the trimmed gDBName. It is checked before the dialog
    // opens, so the operator is never asked for a target when there is nothing to copy.
    const QString source = accountSetFile(gDBName.trimmed());
    if (!QFileInfo(source).isFile()) {
        ErrorBox(QStringLiteral("源数据文件已经不存在，备份数据失败，请您与开发商联系。") + kMakerWebAddress,
                 QStringLiteral("错误提示"));
        return;
    }
    // The chosen name gets ".mdb" appended unless it already has it, e.g. "May" becomes "May.mdb"
    // while "May.MDB" is kept. If a file of that name exists, the core returns TargetExists
    // instead of replacing it.
    const QString chosen = pickFile(parent, QStringLiteral("备份当前帐套"), true);
    if (chosen.isEmpty()) return;
    // SQLite copies the open set itself: the connection stays open throughout.
    const MaintResult r = BackupSqliteFile(source, WithMdbExtension(chosen));
    // TargetExists shows the message alone; SourceMissing and Failed add the core's detail text.
    if (r.ok())
        InfoBox(QStringLiteral("已成功备份当前账套。"), QStringLiteral("友情提示"));
    else if (r.status == MaintResult::TargetExists)
        ErrorBox(QStringLiteral("数据备份失败，可能指定目录下已存在相同文件名的数据文件。"));
    else
        ErrorBox(withDetail(QStringLiteral("数据备份失败，可能指定目录下已存在相同文件名的数据文件。"), r));
}

void RestoreCurrentSet(QWidget* parent, const Database& db) {
    if (gDBType == dtSQLServer) {
        WarningBox(QStringLiteral("提示：网络版请联系管理员在服务器端的帐套管理程序中做帐套恢复。"), QStringLiteral("系统警告"));
        return;
    }
    const QString chosen = pickFile(parent, QStringLiteral("恢复当前帐套文件"), false);
    if (chosen.isEmpty()) return;
    // The file is checked here and again by the core. If it vanishes in between, the core reports
    // SourceMissing, which the switch below handles.
    if (!QFileInfo(chosen).isFile()) {
        ErrorBox(QStringLiteral("源文件不存在。"));
        return;
    }
    MaintResult r;
    {
        // The inner block closes the progress window as soon as the restore returns, before any
        // result message is shown.
        ProcessWindow progress(QStringLiteral("正在恢复数据...请稍后！"));
        r = RestoreSqliteFile(db, chosen);
    }
    switch (r.status) {
    case MaintResult::Ok: InfoBox(QStringLiteral("数据恢复成功，请重新启动本软件。")); break;
    case MaintResult::SourceMissing: ErrorBox(QStringLiteral("源文件不存在。")); break;
    case MaintResult::NotAccountSet:
        ErrorBox(withDetail(QStringLiteral("所选文件不是本软件的账套数据文件或已经损坏，数据没有恢复。"), r));
        break;
    // The default branch covers TargetExists and Failed and shows the core's detail.
    default: ErrorBox(withDetail(QStringLiteral("数据恢复失败，可能数据文件已经被占用，请稍后再试。"), r)); break;
    }
}

void CompactCurrentSet(QWidget* parent, const Database& db) {
    if (gDBType == dtSQLServer) {
        WarningBox(QStringLiteral("提示：网络版请联系管理员在服务器端的帐套管理程序中做帐套优化。"), QStringLiteral("系统警告"));
        return;
    }
    // Answering No runs the interactive backup instead and returns without compacting; only Yes
    // goes on to compaction.
    if (!QuestionBox(QStringLiteral("警告！在执行账套数据维护前，为了保证您的数据安全，推荐先备份一次数据后再执行此操作，"
                                    "点击【否】按钮执行数据备份，\r\n点击【是】按钮放弃备份数据立即执行账套数据维护。"),
                     QStringLiteral("系统询问"))) {
        BackupCurrentSet(parent, db);
        return;
    }
    MaintResult r;
    {
        ProcessWindow progress(QStringLiteral("正在压缩整理账套...请稍后！"));
        // A missing file becomes SourceMissing and takes the plain failure message. Only a Failed
        // result from CompactSqlite shows the engine's text.
        if (!QFileInfo(accountSetFile(gDBName.trimmed())).isFile()) r.status = MaintResult::SourceMissing;
        else r = CompactSqlite(db);
    }
    if (r.ok()) InfoBox(QStringLiteral("系统维护成功，请重新启动本软件。"));
    else if (r.status == MaintResult::Failed) WarningBox(QStringLiteral("失败：") + r.detail);
    else ErrorBox(QStringLiteral("系统维护失败。"));
}

void BackupBeforeExit(const Database& db) {
    // The time is read once, so every name built below carries the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    if (gDBType == dtAccess) {
        const QString folder = ExitBackupFolder(gAppPath, gBackupDir);
        // ExitBackupFolder is empty only when a folder is configured but missing; with none
        // configured, the program folder's Backup is used.
        if (folder.isEmpty()) {
            InfoBox(QStringLiteral("指定的备份目录不存在，请在系统管理-系统设置窗口重新设置备份目录。"));
            return;
        }
        const QString target = folder + QLatin1Char('/') + ExitBackupFileName(now);
        if (BackupSqliteFile(accountSetFile(gDBName.trimmed()), target).ok())
            InfoBox(QStringLiteral("数据已成功备份至：") + target);
        else
            WarningBox(QStringLiteral("本次备份不成功，请在系统管理页面手工备份数据。"), QStringLiteral("系统警告"));
        return;
    }
    // gLinkFlag 3 selects the hosted path. Any other value with a server type falls through to the
    // pg_dump path below.
    if (gLinkFlag == 3) {
        // A hosted server: its backup server (jxc-admin serve-backups) makes the
        // archive and sends it over; only the administrator fetches it.
        if (gUserCode != QLatin1String("admin")) {
            InfoBox(QStringLiteral("请使用admin管理员帐号备份。"));
            return;
        }
        // Unlike the other two paths, this one has no fallback to the program folder: the
        // configured folder must be set and must exist.
        if (gBackupDir.trimmed().isEmpty() || !QFileInfo(gBackupDir.trimmed()).isDir()) {
            InfoBox(QStringLiteral("备份目录不存在，请在系统管理-系统设置窗口重新设置备份目录。"));
            return;
        }
        HostedDownload d;
        d.host = gServerIP.trimmed();
        d.fileName = HostedBackupFileName(gDBName.trimmed(), now);
        d.target = gBackupDir.trimmed() + QLatin1Char('/') + d.fileName;
        QString error;
        {
            ProcessWindow progress(QStringLiteral("正在备份...请不要执行任何操作"));
            // The lambda holds the progress window by reference, so d.progress must not be called
            // after this block ends.
            d.progress = [&progress](qint64 done, qint64 total) { progress.setProgress(done, total); };
            error = DownloadHostedBackup(d);
        }
        // An empty error text means success; any other text is shown as it is.
        if (error.isEmpty()) InfoBox(QStringLiteral("数据已成功下载至：") + d.target);
        else NoticeBox(error);
        return;
    }
    // A LAN server: pg_dump writes the archive on this workstation, into the
    // backup folder of the settings (a PostgreSQL server writes no file for us).
    const QString folder = ExitBackupFolder(gAppPath, gBackupDir);
    if (folder.isEmpty()) {
        InfoBox(QStringLiteral("指定的备份目录不存在，请在系统管理-系统设置窗口重新设置备份目录。"));
        return;
    }
    const QString target = folder + QLatin1Char('/') + ServerBackupFileName(gDBName.trimmed(), now);
    MaintResult r;
    {
        ProcessWindow progress(QStringLiteral("正在备份...请不要执行任何操作"));
        // The database name comes from the open connection, while the file name is built from
        // gDBName.
        r = DumpServerDatabase(serverConfigFrom(readServerSettings()), db.qdb().databaseName(), target);
    }
    if (r.ok()) InfoBox(QStringLiteral("数据已成功备份至：") + target);
    else NoticeBox(r.status == MaintResult::TargetExists ? QStringLiteral("文件已存在：") + target : r.detail);
}

// Only the setting is written and no data moves; declining the question changes nothing, and a
// failed write reports the settings path.
void SwitchDatabaseType(int dbType) {
    const bool toServer = dbType == dtSQLServer;
    if (!QuestionBox(toServer ? QStringLiteral("提示：升级到网络版之前请您确认是否已经联系了恒拓软件并获得了网络版服务器端管理程序,是否现在就升级？")
                              : QStringLiteral("提示：转换到单机版后数据不会自动同步，需重新录入，是否现在就转换？"),
                     QStringLiteral("系统询问")))
        return;
    if (!WriteDBType(dbType)) {
        ErrorBox(QStringLiteral("无法写入配置文件：") + sysSetPath());
        return;
    }
    InfoBox(toServer ? QStringLiteral("已成功升级到网络版，请重新启动软件。") : QStringLiteral("已成功转换为单机版，请重新启动软件。"));
}
