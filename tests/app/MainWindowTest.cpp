// The main window: the menu with its module names, one page per window
// class, the tab strip, the reminder panel, the home page's shortcuts, the
// menu rights and the exit flow.
#include "admin/Rights.h"
#include "basedata/Unit_SelectEmp.h"
#include "data/Schema.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "shell/CommandRegistry.h"
#include "app/MainCommands.h"
#include "app/UnitMain.h"
#include "app/Unit_UI.h"
#include "session/UnitDm.h"
#include "support/TestDb.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Fixture for the main-window tests: each test gets a fresh SQLite account set under a temporary
// home, session globals set to the admin operator, and the global dm pointed at the fixture's data
// module, while MessageRecorder captures message texts and answers.
class MainWindowTest : public ::testing::Test {
protected:
    // Globals are reset on every test because the tests below read them: gPendingCounts cleared
    // keeps the reminder panel hidden, and gSysTip false lets RefreshSysTip show the counts.
    void SetUp() override {
        createAccountSet(scratch.db());
        gUserCode = QStringLiteral("admin");
        gUserName = QStringLiteral("超级管理员");
        scratch.db().setSession({QStringLiteral("admin"), gUserName});
        gDBName = QStringLiteral("示例");
        gSysTip = false;
        gFirstRun = true;
        gStartWarning = false;
        gPendingCounts = {};
        data.ADOCon = scratch.db();  // the windows reach the account set through the data module
        dm = &data;
    }
    // dm points at a member that dies with the fixture, so the global is cleared before the
    // connection is dropped.
    void TearDown() override {
        dm = nullptr;
        data.ADOCon = Database();
    }
    // askClose is preset to Exit, so a test's close() needs no dialog; ExitAsksFirst swaps it for
    // Cancel.
    std::unique_ptr<TfrmMain> open() {
        auto main = std::make_unique<TfrmMain>(scratch.db());
        main->askClose = [] { return TfrmMain::CloseChoice::Exit; };
        main->resize(1024, 768);
        main->show();
        return main;
    }
    // Turns off CanPop for one menu object name on the admin's rights row, with the name bound as
    // the :n parameter rather than spliced into the SQL.
    void deny(const char* item) {
        scratch.db().exec(QStringLiteral("UPDATE ZlUserModule SET CanPop=0 WHERE UserCode='admin' AND ModuleEnName=:n"),
                          {{QStringLiteral(":n"), QLatin1String(item)}});
    }
    // Members are built in declaration order, home first and rec last, and are destroyed in
    // reverse, so the temporary home outlives the scratch database and data module.
    TempHome home;
    ScratchDb scratch{Engine::SQLite};
    Tdm data;
    MessageRecorder rec;
};

// Linear search over every QToolButton child by its visible caption; it returns nullptr when
// nothing matches, which is why callers ASSERT before clicking.
QToolButton* shortcut(TfrmMain& main, const QString& caption) {
    for (QToolButton* b : main.findChildren<QToolButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

}  // namespace

TEST_F(MainWindowTest, MenuHoldsEveryModuleInOrder) {
    auto main = open();
    QStringList names;
    for (QAction* a : main->menuItems()) names << a->objectName();
    const QStringList catalogue = catalogueMenuNames();
    // The size is asserted first, so the indexed loop below cannot read past either list; the
    // failure message prints every name found.
    ASSERT_EQ(names.size(), catalogue.size()) << names.join(' ').toStdString();
    for (int i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], catalogue[i]) << i;
    EXPECT_EQ(main->menuItem(QStringLiteral("mmckinfo"))->text(), QStringLiteral("存货仓库管理"));
    // Only the title's prefix is fixed; the text after "【" is not checked.
    EXPECT_TRUE(main->windowTitle().startsWith(QStringLiteral("恒拓进销存普及版 1.0 - 【")));
    // Status panels 0, 1 and 3 carry the account set, the operator as "[code]name", and the
    // single-machine mode; panel 2 is not checked.
    EXPECT_EQ(main->sbPanels[0]->text(), QStringLiteral("当前帐套：示例"));
    EXPECT_EQ(main->sbPanels[1]->text(), QStringLiteral("操作员：[admin]超级管理员"));
    EXPECT_EQ(main->sbPanels[3]->text(), QStringLiteral("单机版"));
    // Every item opens its window now.
    for (const char* ready : {"mmSysSet", "mmOperMan", "mmModPas", "mmModWen", "mmLock", "mmOut", "N9", "N65", "mmSpInfo",
                              "mmCustom", "mmEmp", "mmCkInfo", "mmColor", "mmCKJH", "mmCKDB", "mmSXSK", "mmBank",
                              "mmBackup", "mmRest", "mmReBuildData", "mmSQL", "mmLog", "mmClean", "N3", "N4", "mmViewStock",
                              "N21", "mmDaySaleReport", "mmSpSaleLR", "mmBankDetail", "mmYsSum", "mmYfCount", "mmCKJHDetail",
                              "mmFKDetail", "mmSPCKCOUNT", "mmSKDJCount"})
        EXPECT_TRUE(main->menuItem(QLatin1String(ready))->isEnabled()) << ready;
}

// The menu as the operator sees it: each menu's title and its items' object
// names, "|" where a separator line stands.
TEST_F(MainWindowTest, MenuCaptionsAndSeparators) {
    // One line per top-level menu, as "title: names" with "|" for a separator, compared as a
    // single joined string so a mismatch shows the whole menu at once.
    const QStringList expected = {
        "系统管理: mmSysSet mmNetConn | mmOperMan mmModWen mmModPas | mmBackup mmRest mmReBuildData mmSQL mmLog | "
        "mmClean mmClose | N9 mmLock mmOut",
        "基础资料: mmCustom mmEmp mmSpInfo | mmPinPai mmkg mmDW mmColor | mmCkInfo mmFeeClass mmBank mmMoneyType",
        "进销管理: mmCKJH mmCKTH | mmSXCH mmSXTH",
        "仓库管理: mmInOutType | mmRKDJ mmCKDJ mmCKDB mmKCPD | mmViewStock mmInOutDetail N21",
        "财务管理: mmYsMoney mmYfMoney | mmSRDJ mmZCDJ | mmYs mmYf | mmSXSK mmCKFK | mmYsSum mmYfSum mmYSCount "
        "mmYfCount | mmBankDetail mmBankView",
        "明细报表: mmCKJHDetail mmCKTHDetail mmSXCHDetail mmSXTHDetail | mmSPRKDetail mmSPCKDetail mmKCPDDetail "
        "mmCKDBDetail | mmSRDJDetail mmZCDJDetail mmSKDetail mmFKDetail",
        "统计报表: mmDaySaleReport mmMonthSaleReport mmYearSaleReport mmCustomSaleReport | mmSpSaleLR mmCusSaleLR "
        "mmEmpSaleLR | mmCKJHCount mmSXCHCount | mmSPRKCount mmSPCKCOUNT | mmSKDJCount mmFKDJCount",
        "系统帮助: N40 N3 N4 N65",
    };
    auto main = open();
    QStringList found;
    for (QAction* top : main->menuBar()->actions()) {
        // Every top-level action must own a submenu; the ASSERT stops before top->menu() could be
        // used as null.
        ASSERT_TRUE(top->menu()) << top->text().toStdString();
        QStringList items;
        for (QAction* a : top->menu()->actions()) items << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
        found << top->text() + QStringLiteral(": ") + items.join(' ');
    }
    EXPECT_EQ(found.join('\n').toStdString(), expected.join('\n').toStdString());
    // A sample of captions; fromUtf8 is needed because these are narrow UTF-8 literals, not
    // QStringLiteral.
    const std::pair<const char*, const char*> captions[] = {
        {"mmSysSet", "系统参数设置"}, {"mmOperMan", "系统操作员管理"}, {"mmPinPai", "商品品牌管理"},
        {"mmCKFK", "采购付款单据管理"}, {"mmSPCKCOUNT", "其它出库统计报表"}, {"N65", "关于..."}};
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(main->menuItem(QLatin1String(name))->text(), QString::fromUtf8(caption)) << name;
}

// Every menu item opens something: a window its subsystem registered under
// the item's name, or one of the main window's own few items; so every item
// is enabled for an operator with every right.
TEST_F(MainWindowTest, EveryMenuItemHasItsCommand) {
    // Items the main window handles itself: they must stay out of the command registry, while
    // every other catalogue name must be registered.
    const QStringList own = {"mmNetConn", "mmClose", "N9", "mmLock", "mmOut", "N40", "N65"};
    // The registry is emptied first, so only what RegisterWindows adds is counted and nothing left
    // from earlier registrations hides a gap.
    for (const QString& name : commands::names()) commands::unregister(name);
    RegisterWindows(scratch.db());
    QStringList missing, ownRegistered;
    for (const QString& name : catalogueMenuNames()) {
        if (own.contains(name)) {
            if (commands::has(name)) ownRegistered << name;
        } else if (!commands::has(name)) {
            missing << name;
        }
    }
    // Joining into one string makes the failure name every missing or wrongly registered item, not
    // just the first.
    EXPECT_EQ(missing.join(' ').toStdString(), "");
    EXPECT_EQ(ownRegistered.join(' ').toStdString(), "");

    // Every rights row gets CanPop=1, so any disabled item would come from a missing command, not
    // from rights.
    scratch.db().exec(QStringLiteral("UPDATE ZlUserModule SET CanPop=1"));
    auto main = open();
    QStringList disabled;
    for (QAction* a : main->menuItems())
        if (!a->isEnabled()) disabled << a->objectName();
    EXPECT_EQ(disabled.join(' ').toStdString(), "");
    // The item count equals the catalogue count, so no entry is duplicated or dropped.
    EXPECT_EQ(main->menuItems().size(), catalogueMenuNames().size());
}

TEST_F(MainWindowTest, RightsSwitchItemsOff) {
    deny("mmOperMan");
    // The blanket update overwrites the deny above, so the deny on the next line is the one that
    // leaves mmOperMan off.
    scratch.db().exec(QStringLiteral("UPDATE ZlUserModule SET CanPop=1"));
    deny("mmOperMan");
    auto main = open();
    EXPECT_FALSE(main->menuItem(QStringLiteral("mmOperMan"))->isEnabled());
    EXPECT_TRUE(main->menuItem(QStringLiteral("mmBackup"))->isEnabled());  // allowed
    EXPECT_TRUE(main->menuItem(QStringLiteral("mmSysSet"))->isEnabled());

    // The home page's shortcut to a denied item says so and opens nothing.
    QToolButton* b = shortcut(*main, QStringLiteral("操作员管理"));
    ASSERT_TRUE(b);
    b->click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("对不起，您没有查看该应用的权限，请与管理员联系。")});
    // One page means only the home page, so the denied shortcut opened nothing.
    EXPECT_EQ(main->pageCount(), 1);
    EXPECT_TRUE(shortcut(*main, QStringLiteral("备份数据"))->isEnabled());

    // An operator without any rights rows sees every available item enabled.
    scratch.db().exec(QStringLiteral("DELETE FROM ZlUserModule"));
    auto fresh = open();
    EXPECT_TRUE(fresh->menuItem(QStringLiteral("mmOperMan"))->isEnabled());
}

// The pickers' add buttons follow the main menu's entry of their list, for
// the employee picker as for the others.
TEST_F(MainWindowTest, PickersAddWhereTheirListMayBeOpened) {
    // Grants all rights; the inner block destroys its main window before the deny, so the second
    // window and picker read the changed rights.
    scratch.db().exec(QStringLiteral("UPDATE ZlUserModule SET CanPop=1"));
    {
        auto main = open();
        // The picker is built while a main window is open, and its add button follows that
        // window's mmEmp entry.
        TfrmSelectEmp emp(scratch.db());
        EXPECT_TRUE(emp.btnAdd->isEnabled());
    }
    deny("mmEmp");
    auto main = open();
    TfrmSelectEmp emp(scratch.db());
    EXPECT_FALSE(emp.btnAdd->isEnabled());
}

TEST_F(MainWindowTest, OnePagePerWindowClassAndTheTabStrip) {
    auto main = open();
    // One page is the home page; the tab strip stays hidden while it is alone.
    EXPECT_EQ(main->pageCount(), 1);
    EXPECT_EQ(main->MainPage->tabText(0), QStringLiteral("软件首页"));
    EXPECT_TRUE(main->MainPage->isHidden());
    // Pages are looked up by class name, and qobject_cast yields null if the page is not a TfrmUI.
    auto* ui = qobject_cast<TfrmUI*>(main->page(QStringLiteral("TfrmUI")));
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->UIPage->tabText(ui->UIPage->currentIndex()), QStringLiteral("销售管理"));

    ASSERT_TRUE(main->RunMenuItem(QStringLiteral("mmOperMan")));
    // Running the item twice reuses the open TfrmUserManager page, so the count is 2, not 3.
    ASSERT_TRUE(main->RunMenuItem(QStringLiteral("mmOperMan")));
    EXPECT_EQ(main->pageCount(), 2);
    EXPECT_EQ(main->MainPage->tabText(1), QStringLiteral("操作员权限管理"));
    EXPECT_FALSE(main->MainPage->isHidden());

    // Closing every page leaves the home page, which refuses to close.
    main->CloseAllPages();
    // Closed pages go through deferred deletion, so posted DeferredDelete events are flushed
    // before pageCount() and page() are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->pageCount(), 1);
    EXPECT_TRUE(main->MainPage->isHidden());
    EXPECT_EQ(main->page(QStringLiteral("TfrmUserManager")), nullptr);
    // The ui pointer is still valid because the home page survives CloseAllPages.
    EXPECT_TRUE(ui->isVisible());

    // Opened again after closing: a new page.
    ASSERT_TRUE(main->RunMenuItem(QStringLiteral("mmOperMan")));
    EXPECT_EQ(main->pageCount(), 2);
}

TEST_F(MainWindowTest, ReminderPanel) {
    {
        auto main = open();
        EXPECT_TRUE(main->Panel1->isHidden());  // all counts zero
    }
    // One sales bill with nothing collected; PendingCounts counts it both as awaiting approval
    // (index 0) and as awaiting settlement (index 2).
    scratch.db().exec(QStringLiteral("INSERT INTO SXCH (BillCode, dDate, BillMoney, GetedMoney, NotGetMoney) "
                                     "VALUES ('SX.1', '2024-01-02', 100, 0, 0)"));
    // The counts are computed before open(), because the window shows the values in gPendingCounts
    // when it opens.
    gPendingCounts = PendingCounts(scratch.db());
    EXPECT_EQ(gPendingCounts[0], 1);  // 待审核销售单
    EXPECT_EQ(gPendingCounts[2], 1);  // 待结算销售单
    auto main = open();
    EXPECT_FALSE(main->Panel1->isHidden());
    EXPECT_EQ(main->tipCounts[0]->text(), QStringLiteral("<a href=\"#\">1</a>"));
    // NoMoreSysTip hides the panel and writes SysTip=1 to the SysSet ini, but gSysTip stays false,
    // so RefreshSysTip shows the panel again in this run.
    main->NoMoreSysTip();
    EXPECT_TRUE(main->Panel1->isHidden());
    EXPECT_EQ(IniFile(sysSetPath()).readString(QStringLiteral("SysSet"), QStringLiteral("SysTip")), QStringLiteral("1"));
    main->RefreshSysTip();  // in this run the counts still show
    EXPECT_FALSE(main->Panel1->isHidden());

    // Only the global gSysTip makes RefreshSysTip keep the panel hidden.
    gSysTip = true;
    main->RefreshSysTip();
    EXPECT_TRUE(main->Panel1->isHidden());
}

TEST_F(MainWindowTest, ExitAsksFirst) {
    auto main = open();
    main->askClose = [] { return TfrmMain::CloseChoice::Cancel; };
    // close() returns false and the window stays visible when askClose answers Cancel.
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    main->askClose = [] { return TfrmMain::CloseChoice::Exit; };
    EXPECT_TRUE(main->close());

    // A restart goes on even when the close window is cancelled.
    auto again = open();
    int started = 0;
    again->askClose = [] { return TfrmMain::CloseChoice::Cancel; };
    // The restart hook is swapped for a counter, so Restart is observed without starting anything;
    // it runs once and the window hides despite the Cancel answer.
    again->startAgain = [&started] { ++started; };
    again->Restart();
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(again->isVisible());
}
