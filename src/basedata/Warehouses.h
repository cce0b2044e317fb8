#pragma once
// Warehouses (ZlCKInfo). Bills refer to a warehouse by its ID; the name is
// what the operator sees and must not repeat among new warehouses. The
// default warehouse lives in SysSet.ini.
#include "basedata/SearchCondition.h"
#include "basedata/MasterCodes.h"
#include "data/Database.h"
#include "data/Outcome.h"

#include <functional>
#include <optional>

inline const QString kCKEnabled = QStringLiteral("启用");
inline const QString kCKDisabled = QStringLiteral("停用");

struct WarehouseInput {
    QString name;
    QString keeper;   // CKMan
    QString linkMan;  // CKLinkMan
    QString phone;
    QString addr;
    QString note;
    QString state;    // 启用 / 停用 (stored as IfDefault true / false)
    bool makeDefault = false;
};

// The list query with a condition (no order, no default condition).
QString WarehouseListSql(const SqlText& c);

// The checks of the dialog, first failure wins. Switching a warehouse off
// asks `confirm` (a no stops with an Ok-kind outcome carrying focus "cancel").
// Returns Ok when the record may be saved.
Outcome CheckWarehouse(const Database& db, const WarehouseInput& in, bool adding,
                       const std::function<bool(const QString&)>& confirm);
// True when CheckWarehouse's outcome lets the record be saved.
inline bool WarehouseCheckPassed(const Outcome& o) { return o.kind == Outcome::Ok && o.focus.isEmpty(); }

// The warehouses in use (启用) as a bill's warehouse box offers them: ID and
// name, by ID. Throws DbError.
struct WarehouseItem {
    int id = 0;
    QString name;
};
QList<WarehouseItem> EnabledWarehouses(const Database& db);

// Inserts the warehouse, returns its ID. Throws DbError.
int AddWarehouse(const Database& db, const WarehouseInput& in);
void EditWarehouse(const Database& db, int id, const WarehouseInput& in);

// Stores `name` (trimmed) as the default warehouse: SysSet.ini DefaultCK and
// the connection's session. Returns the name stored; nullopt when SysSet.ini
// cannot be written (the session then stays).
std::optional<QString> SetDefaultWarehouse(const Database& db, const QString& name);

// Ok when no purchase, sales, stock-in/out or stock-take bill uses the warehouse.
Outcome CanDeleteWarehouse(const Database& db, int id);
// "是否真的要删除当前选中的仓库位置管理记录。" answered yes through `confirm`:
// deletes the warehouse and logs it, unless CanDeleteWarehouse refuses
// (before the question and again inside the transaction).
Outcome DeleteWarehouse(const Database& db, int id, const QString& name, const Confirm& confirm,
                        bool* deleted = nullptr);
