/*
 * Turns the operator's rights rows into enabled or disabled menu items and window controls.
 * MenuPop maps each upper-cased menu name to whether its canPop is 1, and applyMenu applies that
 * to the actions directly under each top-level menu. ModuleIfTrue collects the lower-cased names
 * denied below one parent entry, and applyControls disables matching child widgets and actions.
 * When the rights cannot be read, the error is shown and every catalogued name is treated as
 * denied. The short overloads read dm's connection and gUserCode, and change nothing when dm is
 * null.
 */
#include "admin/ApplyRights.h"

#include "admin/Rights.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "session/UnitDm.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace {

// A menu item's name: the action's, or for a sub-menu the menu's own.
QString itemName(const QAction* item) {
    // The action's own name wins; an action that opens a sub-menu falls back to the menu's
    // objectName.
    if (!item->objectName().isEmpty()) return item->objectName();
    return item->menu() ? item->menu()->objectName() : QString();
}

// Upper-cased item name → allowed.
void applyMenu(QMenuBar* bar, const QHash<QString, bool>& allowed) {
    for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        if (!menu) continue;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator()) continue;
            // MenuPop stores upper-cased keys, so the lookup upper-cases too, and "FileOpen"
            // matches a row named "FILEOPEN".
            const auto it = allowed.constFind(itemName(item).toUpper());
            if (it == allowed.cend()) continue;
            // An item whose window is not there yet stays off whatever the rights say.
            item->setEnabled(it.value() && !item->property(kUnavailableProperty).toBool());
        }
    }
}

// Lower-cased names to disable.
void applyControls(QWidget* frm, const QSet<QString>& denied) {
    if (denied.isEmpty()) return;
    // findChildren searches recursively, so controls nested inside group boxes or other containers
    // are matched as well.
    for (QWidget* w : frm->findChildren<QWidget*>())
        if (denied.contains(w->objectName().toLower())) w->setEnabled(false);
    for (QAction* a : frm->findChildren<QAction*>())
        if (denied.contains(a->objectName().toLower())) a->setEnabled(false);
}

}  // namespace

void MenuPop(QMenuBar* menu, const Database& db, const QString& userCode) {
    if (!menu) return;
    QHash<QString, bool> allowed;
    try {
        // Only canPop == 1 allows; any other value disables. A later row for the same name
        // replaces an earlier one in the hash.
        for (const ModuleRight& r : menuRights(db, userCode)) allowed.insert(r.enName.toUpper(), r.canPop == 1);
    } catch (const DbError& e) {
        // Rights that cannot be read grant nothing.
        ErrorBox(e.message());
        allowed.clear();
        // Every catalogued menu name is mapped to false, so every listed item goes off instead of
        // keeping its previous state.
        for (const QString& name : catalogueMenuNames()) allowed.insert(name.toUpper(), false);
    }
    applyMenu(menu, allowed);
}

void MenuPop(QMenuBar* menu) {
    if (!dm) return;
    MenuPop(menu, dm->ADOCon, gUserCode);
}

void ModuleIfTrue(const QString& parentName, QWidget* frm, const Database& db, const QString& userCode) {
    if (!frm) return;
    QSet<QString> denied;
    try {
        for (const ModuleRight& r : controlRights(db, userCode, parentName))
            if (r.canPop == 0) denied.insert(r.enName.toLower());
    } catch (const DbError& e) {
        ErrorBox(e.message());
        denied.clear();
        // On a read failure every control catalogued under parentName is denied.
        for (const QString& name : catalogueControlNames(parentName)) denied.insert(name.toLower());
    }
    applyControls(frm, denied);
}

void ModuleIfTrue(const QString& parentName, QWidget* frm) {
    if (!dm) return;
    ModuleIfTrue(parentName, frm, dm->ADOCon, gUserCode);
}
