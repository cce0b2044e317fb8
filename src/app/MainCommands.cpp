/*
 * Connects the main window's menu items to the actions behind them. BindMainCommands first has
 * every subsystem register its windows. It then points the command registry's page host at the
 * main window, so registered windows open as its tab pages. Next it binds each registered name to
 * the menu item of that name and adds the window's own items. The operator's rights are applied
 * last. Binding enables an item, so rights applied afterwards can only switch items off again.
 */
#include "app/MainCommands.h"

#include "admin/AdminWindows.h"
#include "admin/ApplyRights.h"
#include "admin/MaintenanceWindows.h"
#include "basedata/BaseDataWindows.h"
#include "bills/BillWindows.h"
#include "data/Database.h"
#include "money/MoneyWindows.h"
#include "reports/ReportWindows.h"
#include "session/Globals.h"
#include "shell/CommandRegistry.h"
#include "shell/ControlRights.h"
#include "shell/Messages.h"
#include "app/Unit_About.h"
#include "app/Unit_NetConfig.h"
#include "app/UnitMain.h"
#include "app/ViewBill.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenuBar>
#include <QUrl>

void BindMainCommand(TfrmMain& main, const QString& item, std::function<void()> run) {
    QAction* a = main.menuItem(item);
    // A registered name with no menu item of that name is skipped silently, so its command cannot
    // be reached from the menu.
    if (!a) return;
    a->setProperty("jxcUnavailable", false);
    a->setEnabled(true);
    // The main window is the connection's context, so each slot is dropped along with the window
    // and the references the lambdas capture to it are never used after it is gone.
    QObject::connect(a, &QAction::triggered, &main, std::move(run));
}

void RegisterWindows(const Database& db) {
    SetControlRightsHook([](const QString& parentName, QWidget* frm) { ModuleIfTrue(parentName, frm); });
    RegisterBaseDataWindows(db);
    RegisterAdminWindows(db);
    RegisterBillWindows();
    RegisterMoneyWindows();
    RegisterReportWindows();
    RegisterViewBill();
}

void BindMainCommands(TfrmMain& main, const Database& db) {
    RegisterWindows(db);
    commands::setPageHost([&main](const QString& key, const commands::MakePage& make) { return main.ShowMPIForm(key, make); });
    // Every menu item some window registered a command for.
    for (const QString& name : commands::names())
        BindMainCommand(main, name, [&main, name] { commands::run(name, &main); });

    // The main window's own items.
    QWidget* parent = &main;
    const Database* d = &db;
    BindMainCommand(main, QStringLiteral("mmNetConn"), [parent] {
        if (gDBType == dtAccess) {
            WarningBox(QStringLiteral("单机版不需要设置服务器连接信息。"), QStringLiteral("系统警告"));
            return;
        }
        TfrmNetConfig dlg(parent);
        dlg.exec();
    });
    // The lambda keeps a pointer to db, so db must stay alive for as long as the main window can
    // run its exit flow.
    main.backupBeforeExit = [d] { BackupBeforeExit(*d); };
    BindMainCommand(main, QStringLiteral("mmClose"), [&main] { main.CloseAllPages(); });
    BindMainCommand(main, QStringLiteral("N9"), [&main] { main.Restart(); });
    BindMainCommand(main, QStringLiteral("mmLock"), [&main] { main.Lock(); });
    BindMainCommand(main, QStringLiteral("mmOut"), [&main] { main.close(); });
    BindMainCommand(main, QStringLiteral("N40"), [] {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(gHelpFile)))
            WarningBox(QStringLiteral("无法打开操作手册：") + gHelpFile, QStringLiteral("系统警告"));
    });
    BindMainCommand(main, QStringLiteral("N65"), [parent] {
        TfrmAbout dlg(parent);
        dlg.exec();
    });

    // The operator's rights switch items off; never on for a missing window.
    MenuPop(main.menuBar(), db, gUserCode);
}
