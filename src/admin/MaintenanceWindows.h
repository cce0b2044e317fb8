#pragma once
// The maintenance commands of the main window and the close window: backup,
// restore and compaction of the current account set, the backup before exit
// and the switch between local files and a server. Each shows its messages;
// the work is done by the core (admin/Maintenance.h).
#include <QString>

#include <functional>

class Database;
class QWidget;

// The file the operator picks: `save` for a backup, else one to restore.
// Empty when cancelled. Tests replace it.
inline std::function<QString(QWidget* parent, const QString& caption, bool save)> chooseAccountSetFile;

void BackupCurrentSet(QWidget* parent, const Database& db);   // "备份当前账套数据"
void RestoreCurrentSet(QWidget* parent, const Database& db);  // "恢复旧的账套数据"
void CompactCurrentSet(QWidget* parent, const Database& db);  // "压缩整理当前账套"
void BackupBeforeExit(const Database& db);                    // "备份退出"
void SwitchDatabaseType(int dbType);                          // "一键升级到网络版" / "一键转换到单机版"
