#include "app/MainCommands.h"

#include "bills/BillWindows.h"

#include "admin/ApplyRights.h"
#include "admin/MaintenanceWindows.h"
#include "admin/Unit_InitSys.h"
#include "admin/Unit_SQL.h"
#include "admin/Unit_SysLog.h"
#include "basedata/UnitBaseBaseInfoInputForm.h"
#include "basedata/UnitBaseBaseInfoLeftManager.h"
#include "basedata/Unit_EditCKInfo.h"
#include "basedata/Unit_EditCustom.h"
#include "basedata/Unit_EditEmployee.h"
#include "basedata/Unit_EditSp.h"
#include "basedata/Unit_SelectCustom.h"
#include "basedata/Unit_SelectSp.h"
#include "basedata/Unit_ZlCustom.h"
#include "basedata/Unit_ZlSp.h"
#include "basedata/Unit_SelectEmp.h"
#include "basedata/Unit_ZlCKInfo.h"
#include "basedata/Unit_ZlEmployee.h"
#include "basedata/Unit_ClassSelect.h"
#include "bills/BillListPages.h"
#include "bills/BillWindows.h"
#include "admin/Unit_ModUserPwd.h"
#include "admin/Unit_ModWenTi.h"
#include "admin/Unit_SysSet.h"
#include "admin/Unit_UserManager.h"
#include "data/Database.h"
#include "data/LookupLists.h"
#include "money/Unit_RfMoney.h"
#include "money/Unit_YfMoney.h"
#include "money/Unit_YsMoney.h"
#include "money/Unit_YsYfMoney.h"
#include "money/Unit_ZlBank.h"
#include "reports/ReportWindows.h"
#include "shell/CommandRegistry.h"
#include "basedata/Unit_KgPinPaiColor.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "app/Unit_About.h"
#include "app/Unit_NetConfig.h"
#include "app/UnitMain.h"
#include "app/ViewBill.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenuBar>
#include <QUrl>

void BindMainCommand(TfrmMain& main, const QString& item, std::function<void()> run) {
    QAction* a = main.menuItem(item);
    if (!a) return;
    a->setProperty("jxcUnavailable", false);
    a->setEnabled(true);
    QObject::connect(a, &QAction::triggered, &main, std::move(run));
}

// The windows that open one another: category dialog, pickers.
static void ConnectWindows(const Database& db) {
    const Database* d = &db;
    RegisterBillWindows();
    TfrmBaseBaseInfoLeftManager::classDialog = [](QWidget* parent, const QString& table) {
        TfrmClassSelect dlg(parent);
        dlg.ShowMe(table);
    };
    TfrmBaseBaseInfoInput::pickClass = [](QWidget* parent, const QString& table) -> std::optional<QString> {
        const QString picked = TfrmClassSelect::Pick(table, parent);
        if (picked.isEmpty()) return std::nullopt;
        return picked;
    };
    TfrmSelectSp::addProduct = &TfrmBaseBaseInfoInput::AddNew<TfrmEditSp>;
    TfrmSelectCustom::addPartner = &TfrmBaseBaseInfoInput::AddNew<TfrmEditCustom>;
    TfrmSelectEmp::addEmployee = &TfrmBaseBaseInfoInput::AddNew<TfrmEditEmployee>;
    TfrmEditCKInfo::pickEmployee = [d](QWidget* parent) -> std::optional<QString> {
        const std::optional<PickedEmployee> e = TfrmSelectEmp::Pick(parent, *d);
        if (!e) return std::nullopt;
        return e->empName;
    };
}

void BindMainCommands(TfrmMain& main, const Database& db) {
    ConnectWindows(db);
    commands::setPageHost([&main](const QString& key, const commands::MakePage& make) { return main.ShowMPIForm(key, make); });
    RegisterReportWindows();
    RegisterViewBill();
    // Every menu item some window registered a command for.
    for (const QString& name : commands::names())
        BindMainCommand(main, name, [&main, name] { commands::run(name, &main); });
    QWidget* parent = &main;
    const Database* d = &db;
    BindMainCommand(main, QStringLiteral("mmSysSet"), [d, parent] { TfrmSysSet::Execute(*d, parent); });
    BindMainCommand(main, QStringLiteral("mmNetConn"), [parent] {
        if (gDBType == dtAccess) {
            WarningBox(QStringLiteral("单机版不需要设置服务器连接信息。"), QStringLiteral("系统警告"));
            return;
        }
        TfrmNetConfig dlg(parent);
        dlg.exec();
    });
    BindMainCommand(main, QStringLiteral("mmOperMan"), [&main] {
        main.ShowMPIForm(QStringLiteral("TfrmUserManager"), [] { return new TfrmUserManager; });
    });
    BindMainCommand(main, QStringLiteral("mmModWen"), [parent] {
        TfrmModWenTi dlg(parent);
        dlg.exec();
    });
    BindMainCommand(main, QStringLiteral("mmModPas"), [parent] {
        TfrmModPWD dlg(parent);
        dlg.exec();
    });
    BindMainCommand(main, QStringLiteral("mmSpInfo"), [&main] {
        main.ShowMPIForm(QStringLiteral("TfrmZlSp"), [] { return new TfrmZlSp; });
    });
    BindMainCommand(main, QStringLiteral("mmCustom"), [&main] {
        main.ShowMPIForm(QStringLiteral("TfrmZlCustom"), [] { return new TfrmZlCustom; });
    });
    BindMainCommand(main, QStringLiteral("mmEmp"), [&main] {
        main.ShowMPIForm(QStringLiteral("TfrmZlEmployee"), [] { return new TfrmZlEmployee; });
    });
    BindMainCommand(main, QStringLiteral("mmCkInfo"), [&main] {
        main.ShowMPIForm(QStringLiteral("TfrmZlCKInfo"), [] { return new TfrmZlCKInfo; });
    });
    // The lists of the bill kinds (their menu items carry the kinds' module names).
    for (int i = 0; i < kBillKindCount; ++i) {
        const BillKind& k = *billKinds()[i];
        BindMainCommand(main, k.module, [&main, id = k.id, key = k.listName] {
            main.ShowMPIForm(key, [id] { return NewBillListPage(id); });
        });
    }
    BindMainCommand(main, QStringLiteral("mmBank"), [&main] {
        main.ShowMPIForm(QStringLiteral("TfrmZlBank"), [] { return new TfrmZlBank; });
    });
    BindMainCommand(main, QStringLiteral("mmBankView"), [&main] {
        main.ShowMPIForm(QStringLiteral("TfrmViewBankMoney"), [] { return new TfrmViewBankMoney; });
    });
    BindMainCommand(main, QStringLiteral("mmYsMoney"), [&main] {
        main.ShowMPIForm(QStringLiteral("TfrmYsMoney"), [] { return new TfrmYsMoney; });
    });
    BindMainCommand(main, QStringLiteral("mmYfMoney"), [&main] {
        main.ShowMPIForm(QStringLiteral("TfrmYfMoney"), [] { return new TfrmYfMoney; });
    });
    BindMainCommand(main, QStringLiteral("mmYs"), [&main] {
        main.ShowMPIForm(QStringLiteral("TfrmYsYfMoney"), [] { return new TfrmYsYfMoney; });
    });
    BindMainCommand(main, QStringLiteral("mmYf"), [&main] {
        main.ShowMPIForm(QStringLiteral("TfrmRfMoney"), [] { return new TfrmRfMoney; });
    });
    // Maintenance of the current account set.
    BindMainCommand(main, QStringLiteral("mmBackup"), [d, parent] { BackupCurrentSet(parent, *d); });
    BindMainCommand(main, QStringLiteral("mmRest"), [d, parent] { RestoreCurrentSet(parent, *d); });
    BindMainCommand(main, QStringLiteral("mmReBuildData"), [d, parent] { CompactCurrentSet(parent, *d); });
    BindMainCommand(main, QStringLiteral("N3"), [] { SwitchDatabaseType(dtSQLServer); });
    BindMainCommand(main, QStringLiteral("N4"), [] { SwitchDatabaseType(dtAccess); });
    BindMainCommand(main, QStringLiteral("mmSQL"), [d, parent] { TfrmSQL::Execute(*d, parent); });
    BindMainCommand(main, QStringLiteral("mmClean"), [d, parent] {
        TfrmInitSys dlg(*d, parent);
        dlg.exec();
    });
    BindMainCommand(main, QStringLiteral("mmLog"), [&main] {
        main.ShowMPIForm(QStringLiteral("TfrmSysLog"), [] { return new TfrmSysLog; });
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

    // The seven lookup lists, each in the same modal dialog.
    const std::pair<const char*, LookupType> lookups[] = {
        {"mmPinPai", LookupBrand},       {"mmkg", LookupSpec},        {"mmDW", LookupUnit},
        {"mmColor", LookupColour},       {"mmFeeClass", LookupFeeType}, {"mmMoneyType", LookupSettlement},
        {"mmInOutType", LookupInOutType}};
    for (const auto& [item, type] : lookups)
        BindMainCommand(main, QLatin1String(item), [parent, type = type] { TfrmGroup(parent).ShowME(type); });

    // The operator's rights switch items off; never on for a missing window.
    MenuPop(main.menuBar(), db, gUserCode);
}
