#include "app/MainCommands.h"

#include "admin/AdminWindows.h"
#include "admin/ApplyRights.h"
#include "admin/MaintenanceWindows.h"
#include "basedata/BaseDataWindows.h"
#include "bills/BillWindows.h"
#include "bills/UnitBaseDataManager.h"
#include "data/BillKinds.h"
#include "data/Database.h"
#include "money/MoneyWindows.h"
#include "money/Openings.h"
#include "money/Unit_EditInitMoney.h"
#include "reports/ReportWindows.h"
#include "session/Globals.h"
#include "shell/CommandRegistry.h"
#include "shell/ControlRights.h"
#include "shell/Messages.h"
#include "app/Unit_About.h"
#include "app/Unit_NetConfig.h"
#include "app/UnitMain.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenuBar>
#include <QUrl>

namespace {

// Any stored bill read-only by its number: a bill of any kind in its window,
// an opening balance ("YS…", "YF…") in the opening's window.
bool viewBillByNumber(const Database& db, const QString& number, QWidget* parent) {
    const QString code = number.trimmed();
    const QString prefix = code.left(2).toUpper();
    if (prefix == u"YS" || prefix == u"YF") {
        const std::optional<QVariantMap> record = money::LoadOpening(db, code);
        if (!record) return false;
        TfrmEditInitMoney dlg(prefix == u"YS" ? 1 : 2, parent);
        dlg.FRecord = *record;
        dlg.ViewRecord(code);
        return true;
    }
    const BillKind* k = billKindOfNumber(code);
    return k && TfrmBaseDataManager::ViewBill(k->id, code, parent);
}

}  // namespace

void BindMainCommand(TfrmMain& main, const QString& item, std::function<void()> run) {
    QAction* a = main.menuItem(item);
    if (!a) return;
    a->setProperty("jxcUnavailable", false);
    a->setEnabled(true);
    QObject::connect(a, &QAction::triggered, &main, std::move(run));
}

void RegisterWindows(const Database& db) {
    SetControlRightsHook([](const QString& parentName, QWidget* frm) { ModuleIfTrue(parentName, frm); });
    RegisterBaseDataWindows(db);
    RegisterAdminWindows(db);
    RegisterBillWindows();
    RegisterMoneyWindows();
    RegisterReportWindows();
    const Database* d = &db;
    commands::registerOpener(QStringLiteral("ViewBill"), [d](QWidget* parent, const QVariantMap& args) {
        return viewBillByNumber(*d, args.value(QStringLiteral("code")).toString(), parent);
    });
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
