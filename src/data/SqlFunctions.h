#pragma once
// Functions registered on every SQLite connection: the exact total xsum and
// the product search's jxc_contains.
#include <QSqlDatabase>

void registerSqliteFunctions(QSqlDatabase& db);
