#pragma once
// Operator rights (ZlUserModule): one row per operator and module entry with
// CanPop 1 (allowed) or 0 (denied). Menu items (IfForm 1) are switched when
// the main window is built; the controls of a window hang below the entry of
// the window's menu item and are switched when the window is shown.
//
// CanPop 2 marks a partly ticked entry. The rights tree of this program only
// produces 0 and 1; a 2 written by other tools is shown as partly ticked and
// saved back unchanged unless the operator ticks the entry. A 2 counts as
// denied for a menu item and as allowed for a control (only 0 switches a
// control off).
#include "data/Database.h"
#include "data/Outcome.h"

#include <QList>
#include <QString>

// One module entry of an operator, as the rights tree shows it.
struct RightsRow {
    int mainKey = 0;
    int upKey = 0;  // 0 = top entry
    QString enName;
    QString chName;
    int ifForm = 0;
    int canPop = 0;
};

// The operator's entries, parents before children (ascending UpKey, then
// MainKey). Throws DbError.
QList<RightsRow> operatorRights(const Database& db, const QString& userCode);

// A name and its allow flag, for switching menu items and controls.
struct ModuleRight {
    QString enName;
    int canPop = 0;
    bool operator==(const ModuleRight&) const = default;
};

// The menu-item rows (IfForm 1) of an operator. Throws DbError.
QList<ModuleRight> menuRights(const Database& db, const QString& userCode);
// The rows directly below the operator's entry named `parentName` (any
// letter case). Throws DbError.
QList<ModuleRight> controlRights(const Database& db, const QString& userCode, const QString& parentName);

// Names the module catalogue switches: menu items, or the controls below the
// entry `parentName`. Used to deny everything when the rights cannot be read.
QStringList catalogueMenuNames();
QStringList catalogueControlNames(const QString& parentName);

enum class RightsAction { SelectAll, ClearAll, Save };

// Whether `actingCode` may apply `action` to the rights of `targetCode`
// (empty: no operator selected).
Outcome checkRightsChange(RightsAction action, const QString& actingCode, const QString& targetCode);

// One tree node's state to store.
struct RightsNode {
    int mainKey = 0;
    int canPop = 0;  // 0, 1 or 2
};

// Stores the nodes' states for `targetCode` in one transaction: when a node
// has no row (or any statement fails) nothing is changed. Checks the acting
// operator first. Success is an Info outcome with the text to show.
Outcome saveRights(const Database& db, const QString& actingCode, const QString& targetCode,
                   const QList<RightsNode>& nodes);
