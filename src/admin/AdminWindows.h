#pragma once
// The windows of the system menu that belong to the operators and the
// maintenance of the account set: settings, operators and passwords, backup,
// restore, compaction, the switch between local files and a server, the SQL
// tool, initialisation and the operation log, registered under their menu
// items' names.
class Database;

void RegisterAdminWindows(const Database& db);
