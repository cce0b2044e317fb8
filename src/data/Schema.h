#pragma once
// The one definition of an account set's tables. The DDL of both engines,
// the template account set and `jxc-admin schema` are generated from it.
#include "data/Database.h"

#include <QStringList>
#include <span>
#include <vector>

enum class ColType {
    Text,      // text(n), compared without letter case
    Int,       // 32-bit integer
    AutoInc,   // integer assigned by the database; the table's key
    Money,     // exact amount, 4 decimals
    Qty,       // exact quantity, 4 decimals
    Bool,      // yes/no, false by default
    DateTime,  // a moment, yyyy-MM-dd HH:mm:ss
    Date,      // a business date, yyyy-MM-dd
};

struct ColumnDef {
    const char* name;
    ColType type;
    int length = 0;  // text columns: the longest text the windows accept
};

struct IndexDef {
    std::vector<const char*> columns;
    bool unique = false;
};

struct TableDef {
    const char* name;
    std::vector<ColumnDef> columns;
    std::vector<const char*> primaryKey;  // empty: none, or the AutoInc column
    std::vector<IndexDef> indexes;
    // Columns searched together by "contains" (pickers); PostgreSQL keeps a
    // trigram index over them, so such a search needs no full scan.
    std::vector<const char*> searchColumns = {};

    const ColumnDef* column(const QString& name) const;
};

// Every table of an account set, master data first.
const std::vector<TableDef>& accountSetTables();
const TableDef* findTable(const QString& name);

// The lower-cased text of a table's search columns joined by blanks, the
// expression its trigram index is built on; `alias` qualifies the columns.
// Compare it with LIKE lower(:key).
QString SearchTextExpression(const QString& table, const QString& alias = {});

// "Any search column of `table` contains `key`" as SQL text with the value
// to bind to `param`: on PostgreSQL over the indexed expression above, on
// SQLite through the connection's jxc_contains function. The key is plain
// text ("%" and "_" match themselves).
std::pair<QString, QVariant> SearchTextCondition(Engine engine, const QString& table, const QString& alias,
                                                 const QString& param, const QString& key);

// CREATE statements (tables, then indexes) for one engine. PostgreSQL's
// list starts with the citext extension that makes text case-insensitive.
QStringList schemaStatements(Engine engine);

// Tables of the account-set list (data/MultiDB.MDB or the server's MutilDB).
QStringList accountListStatements(Engine engine);
// What a list made by an earlier version lacks (the server list's DBCatalog
// column); each statement may run again. Empty for SQLite.
QStringList accountListUpgradeStatements(Engine engine);

// Creates every table of an account set and fills the rows a new account set
// starts with (administrator, rights, module catalogue), in one transaction.
void createAccountSet(const Database& db);
