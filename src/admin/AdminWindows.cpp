/*
 * Maps menu command names to handlers in the command registry. Actions open a modal dialog or call
 * a maintenance function, and pages give a factory that builds a fresh window object of the named
 * class. Most handlers work on the database passed in here.
 */
#include "admin/AdminWindows.h"

#include "admin/MaintenanceWindows.h"
#include "admin/Unit_InitSys.h"
#include "admin/Unit_ModUserPwd.h"
#include "admin/Unit_ModWenTi.h"
#include "admin/Unit_SQL.h"
#include "admin/Unit_SysLog.h"
#include "admin/Unit_SysSet.h"
#include "admin/Unit_UserManager.h"
#include "data/Database.h"
#include "session/Globals.h"
#include "shell/CommandRegistry.h"

void RegisterAdminWindows(const Database& db) {
    // The lambdas capture this pointer rather than a copy, so the Database passed in must outlive
    // every command registered here.
    const Database* d = &db;
    commands::registerAction(QStringLiteral("mmSysSet"), [d](QWidget* parent) { TfrmSysSet::Execute(*d, parent); });
    commands::registerPage(QStringLiteral("mmOperMan"), QStringLiteral("TfrmUserManager"), [] { return new TfrmUserManager; });
    commands::registerAction(QStringLiteral("mmModWen"), [](QWidget* parent) {
        TfrmModWenTi dlg(parent);
        dlg.exec();
    });
    commands::registerAction(QStringLiteral("mmModPas"), [](QWidget* parent) {
        TfrmModPWD dlg(parent);
        dlg.exec();
    });
    // Maintenance of the current account set.
    commands::registerAction(QStringLiteral("mmBackup"), [d](QWidget* parent) { BackupCurrentSet(parent, *d); });
    commands::registerAction(QStringLiteral("mmRest"), [d](QWidget* parent) { RestoreCurrentSet(parent, *d); });
    commands::registerAction(QStringLiteral("mmReBuildData"), [d](QWidget* parent) { CompactCurrentSet(parent, *d); });
    // N3 and N4 use neither the parent widget nor the database; each passes only its type constant
    // to SwitchDatabaseType.
    commands::registerAction(QStringLiteral("N3"), [](QWidget*) { SwitchDatabaseType(dtSQLServer); });
    commands::registerAction(QStringLiteral("N4"), [](QWidget*) { SwitchDatabaseType(dtAccess); });
    commands::registerAction(QStringLiteral("mmSQL"), [d](QWidget* parent) { TfrmSQL::Execute(*d, parent); });
    commands::registerAction(QStringLiteral("mmClean"), [d](QWidget* parent) {
        TfrmInitSys dlg(*d, parent);
        dlg.exec();
    });
    commands::registerPage(QStringLiteral("mmLog"), QStringLiteral("TfrmSysLog"), [] { return new TfrmSysLog; });
}
