#include "app/UnitMain.h"
#include "shell/CommandRegistry.h"

#include "data/Database.h"
#include "data/DataServices.h"
#include "data/Common.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "app/MainCommands.h"
#include "app/Unit_Close.h"
#include "shell/Unit_Layer.h"
#include "app/Unit_LockSys.h"
#include "shell/Unit_Process.h"
#include "app/Unit_ShowStockWarning.h"
#include "app/Unit_StartTip.h"
#include "app/Unit_UI.h"
#include "session/UnitDm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

struct MenuEntry {
    const char* name;  // nullptr: separator
    const char* caption;
};

struct TopMenu {
    const char* caption;
    std::vector<MenuEntry> items;
};

const MenuEntry sep{nullptr, nullptr};

const std::vector<TopMenu>& mainMenu() {
    static const std::vector<TopMenu> menu = {
        {"系统管理",
         {{"mmSysSet", "系统参数设置"}, {"mmNetConn", "服务器连接设置"}, sep, {"mmOperMan", "系统操作员管理"},
          {"mmModWen", "修改密码提示问题"}, {"mmModPas", "修改我的登陆密码"}, sep, {"mmBackup", "备份当前账套数据"},
          {"mmRest", "恢复旧的账套数据"}, {"mmReBuildData", "压缩整理当前账套"}, {"mmSQL", "SQL脚本维护工具"},
          {"mmLog", "系统操作日志跟踪"}, sep, {"mmClean", "系统状态初始化管理"}, {"mmClose", "关闭打开的所有页面"}, sep,
          {"N9", "重启软件"}, {"mmLock", "锁定系统"}, {"mmOut", "退出系统"}}},
        {"基础资料",
         {{"mmCustom", "客户供应商管理"}, {"mmEmp", "公司职员管理"}, {"mmSpInfo", "商品资料管理"}, sep,
          {"mmPinPai", "商品品牌管理"}, {"mmkg", "规格型号管理"}, {"mmDW", "计量单位管理"}, {"mmColor", "商品颜色管理"}, sep,
          {"mmCkInfo", "存货仓库管理"}, {"mmFeeClass", "费用类型管理"}, {"mmBank", "结算帐户管理"},
          {"mmMoneyType", "结算方式管理"}}},
        {"进销管理",
         {{"mmCKJH", "采购入库单管理"}, {"mmCKTH", "采购退货单管理"}, sep, {"mmSXCH", "销售出库单管理"},
          {"mmSXTH", "销售退货单管理"}}},
        {"仓库管理",
         {{"mmInOutType", "出入库类型设置"}, sep, {"mmRKDJ", "其它入库单管理"}, {"mmCKDJ", "其它出库单管理"},
          {"mmCKDB", "仓库调拨单管理"}, {"mmKCPD", "仓库盘点单管理"}, sep, {"mmViewStock", "查看商品库存表"},
          {"mmInOutDetail", "商品库存明细表"}, {"N21", "商品进出存汇总表"}}},
        {"财务管理",
         {{"mmYsMoney", "应收账款期初管理"}, {"mmYfMoney", "应付账款期初管理"}, sep, {"mmSRDJ", "日常收入单据管理"},
          {"mmZCDJ", "日常支出单据管理"}, sep, {"mmYs", "预收款单据管理"}, {"mmYf", "预付款单据管理"}, sep,
          {"mmSXSK", "销售收款单据管理"}, {"mmCKFK", "采购付款单据管理"}, sep, {"mmYsSum", "应收客户账款总帐"},
          {"mmYfSum", "应付供应商账款总帐"}, {"mmYSCount", "应收客户账款对账单"}, {"mmYfCount", "应付供应商账款对账单"}, sep,
          {"mmBankDetail", "银行帐户收支明细"}, {"mmBankView", "银行帐户余额查询"}}},
        {"明细报表",
         {{"mmCKJHDetail", "采购入库明细报表"}, {"mmCKTHDetail", "采购退货明细报表"}, {"mmSXCHDetail", "销售出库明细报表"},
          {"mmSXTHDetail", "销售退货明细报表"}, sep, {"mmSPRKDetail", "其它入库明细报表"},
          {"mmSPCKDetail", "其它出库明细报表"}, {"mmKCPDDetail", "库存盘点明细报表"}, {"mmCKDBDetail", "仓库调拨明细报表"}, sep,
          {"mmSRDJDetail", "日常收入明细报表"}, {"mmZCDJDetail", "日常支出明细报表"}, {"mmSKDetail", "销售收款明细报表"},
          {"mmFKDetail", "采购付款明细报表"}}},
        {"统计报表",
         {{"mmDaySaleReport", "每日销售状况报表"}, {"mmMonthSaleReport", "月度销售状况报表"},
          {"mmYearSaleReport", "年终销售状况报表"}, {"mmCustomSaleReport", "客户销售排行榜"}, sep,
          {"mmSpSaleLR", "按商品统计利润表"}, {"mmCusSaleLR", "按客户统计利润表"}, {"mmEmpSaleLR", "按职员统计利润表"}, sep,
          {"mmCKJHCount", "采购进货退货统计报表"}, {"mmSXCHCount", "销售出库退货统计报表"}, sep,
          {"mmSPRKCount", "其它入库统计报表"}, {"mmSPCKCOUNT", "其它出库统计报表"}, sep, {"mmSKDJCount", "销售收款统计报表"},
          {"mmFKDJCount", "采购付款统计报表"}}},
        {"系统帮助", {{"N40", "操作手册"}, {"N3", "一键升级到网络版"}, {"N4", "一键转换到单机版"}, {"N65", "关于..."}}},
    };
    return menu;
}

// The reminder lines: caption and the menu item of the list its number opens.
const std::array<std::pair<const char*, const char*>, 14> kTipLines = {{
    {"待审核销售单", "mmSXCH"}, {"待审核销退单", "mmSXTH"}, {"待结算销售单", "mmSXCH"}, {"待结算销退单", "mmSXTH"},
    {"待审核采购单", "mmCKJH"}, {"待审核退货单", "mmCKTH"}, {"待结算采购单", "mmCKJH"}, {"待结算退货单", "mmCKTH"},
    {"待审核入库单", "mmRKDJ"}, {"待审核出库单", "mmCKDJ"}, {"待审核盘点单", "mmKCPD"}, {"待审核收款单", "mmSXSK"},
    {"待审核付款单", "mmCKFK"}, {"待审核调拨单", "mmCKDB"},
}};

constexpr int kTipWidth = 257;
constexpr int kTipHeight = 244;

}  // namespace

TfrmMain::TfrmMain(const Database& db, QWidget* parent) : QMainWindow(parent), db_(db) {
    setObjectName(QStringLiteral("frmMain"));
    frmMain = this;
    SetMainWindow(this);
    const QString exe = QCoreApplication::applicationFilePath();
    // A name stored before the settings window limited its length is cut, so
    // the caption still shows the program's name and version.
    constexpr int kCaptionNameLength = 60;
    const QString company = gCompanyName.size() > kCaptionNameLength
                                ? gCompanyName.left(kCaptionNameLength - 1) + QChar(0x2026)
                                : gCompanyName;
    setWindowTitle(gAppTitle + QStringLiteral(" ") + GetMajorMinorVersion(exe) + QStringLiteral(" - 【") + company +
                   QStringLiteral("】"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPage = new QTabBar(central);
    MainPage->setObjectName(QStringLiteral("MainPage"));
    MainPage->setFixedHeight(22);
    MainPage->setExpanding(false);
    MainPage->setDocumentMode(true);
    pages = new QStackedWidget(central);
    layout->addWidget(MainPage);
    layout->addWidget(pages, 1);
    setCentralWidget(central);
    connect(MainPage, &QTabBar::currentChanged, this, &TfrmMain::onTabChanged);
    connect(MainPage, &QTabBar::tabBarDoubleClicked, this, [this](int index) {
        if (QWidget* w = pages->widget(index)) w->close();
    });

    buildMenu();
    buildStatusBar();
    buildReminderPanel();

    askClose = [] { return TfrmClose::Ask(); };
    startAgain = [] { QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1)); };

    BindMainCommands(*this, db_);
    ShowMPIForm(QStringLiteral("TfrmUI"), [this] { return new TfrmUI(*this); });
}

TfrmMain::~TfrmMain() {
    if (frmMain == this) {
        frmMain = nullptr;
        commands::setPageHost({});
    }
    if (MainWindow() == this) SetMainWindow(nullptr);
}

void TfrmMain::buildMenu() {
    for (const TopMenu& top : mainMenu()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(top.caption));
        for (const MenuEntry& e : top.items) {
            if (!e.name) {
                menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(QString::fromUtf8(e.caption));
            a->setObjectName(QLatin1String(e.name));
            // Items whose window is not part of the program yet stay disabled;
            // BindMainCommand() lifts this for the ones that are.
            a->setProperty("jxcUnavailable", true);
            a->setEnabled(false);
            items_[a->objectName().toUpper()] = a;
        }
    }
}

void TfrmMain::buildStatusBar() {
    const QString exe = QCoreApplication::applicationFilePath();
    const std::pair<QString, int> texts[] = {
        {QStringLiteral("当前帐套：") + gDBName, 200},
        {QStringLiteral("操作员：[") + gUserCode + QStringLiteral("]") + gUserName, 220},
        {QStringLiteral("程序版本号：") + GetFileVersionText(exe), 230},
        {gDBType == dtAccess ? QStringLiteral("单机版") : QStringLiteral("网络版"), 100},
    };
    statusBar()->setObjectName(QStringLiteral("sbMain"));
    for (const auto& [text, width] : texts) {
        auto* l = new QLabel(text, this);
        l->setFixedWidth(width);
        statusBar()->addWidget(l);
        sbPanels << l;
    }
}

void TfrmMain::buildReminderPanel() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    static_cast<QFrame*>(Panel1)->setFrameShape(QFrame::Box);
    Panel1->setStyleSheet(QStringLiteral("#Panel1 { background: white; border: 1px solid #A0A0A0; }"));
    Panel1->setFixedWidth(kTipWidth);
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setVerticalSpacing(1);
    auto* title = new QLabel(QStringLiteral("<b>系统提醒</b>"), Panel1);
    auto* close = new QLabel(QStringLiteral("<a href=\"x\" style=\"text-decoration:none\">X</a>"), Panel1);
    close->setObjectName(QStringLiteral("lbTipClose"));
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(close, 0, 2, Qt::AlignRight);
    connect(close, &QLabel::linkActivated, this, [this] { Panel1->hide(); });
    for (int i = 0; i < int(kTipLines.size()); ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(kTipLines[i].first), Panel1), i + 1, 0);
        auto* count = new QLabel(Panel1);
        count->setObjectName(QStringLiteral("lbTip%1").arg(i + 1));
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const QString target = QLatin1String(kTipLines[i].second);
        connect(count, &QLabel::linkActivated, this, [this, target] { RunMenuItem(target); });
        grid->addWidget(count, i + 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("笔"), Panel1), i + 1, 2);
        tipCounts << count;
    }
    auto* refresh = new QLabel(QStringLiteral("<a href=\"r\">刷新</a>"), Panel1);
    refresh->setObjectName(QStringLiteral("lbTipRefresh"));
    auto* never = new QLabel(QStringLiteral("<a href=\"n\">不再提醒</a>"), Panel1);
    never->setObjectName(QStringLiteral("lbTipNever"));
    connect(refresh, &QLabel::linkActivated, this, &TfrmMain::RefreshSysTip);
    connect(never, &QLabel::linkActivated, this, &TfrmMain::NoMoreSysTip);
    grid->addWidget(refresh, int(kTipLines.size()) + 1, 0);
    grid->addWidget(never, int(kTipLines.size()) + 1, 1, 1, 2, Qt::AlignRight);
    Panel1->hide();

    tmTip = new QTimer(this);
    tmTip->setInterval(80);
    connect(tmTip, &QTimer::timeout, this, [this] {
        if (Panel1->height() > kTipHeight - 1) {
            tmTip->stop();
            return;
        }
        Panel1->setFixedHeight(Panel1->height() + 10);
        placeReminderPanel();
    });
}

void TfrmMain::placeReminderPanel() {
    const int statusHeight = statusBar()->isVisible() ? statusBar()->height() : 0;
    Panel1->move(width() - Panel1->width() - 20, height() - Panel1->height() - statusHeight - 40);
    Panel1->raise();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (Panel1 && Panel1->isVisible()) placeReminderPanel();
}

void TfrmMain::ShowSysTip() {
    tmTip->stop();
    Panel1->hide();
    Panel1->setFixedHeight(0);
    if (gSysTip) return;
    if (std::all_of(gPendingCounts.begin(), gPendingCounts.end(), [](int n) { return n <= 0; })) return;
    // A count opens its list; one whose list is not there (or denied) is only a number.
    for (int i = 0; i < tipCounts.size(); ++i) {
        const QAction* target = menuItem(QLatin1String(kTipLines[size_t(i)].second));
        tipCounts[i]->setText(target && target->isEnabled() ? QStringLiteral("<a href=\"#\">%1</a>").arg(gPendingCounts[i])
                                                            : QString::number(gPendingCounts[i]));
    }
    Panel1->show();
    placeReminderPanel();
    tmTip->start();
}

void TfrmMain::RefreshSysTip() {
    {
        ProcessWindow progress(QStringLiteral("正在载入系统提醒信息，请稍后..."));
        gPendingCounts = PendingCounts(db_);
    }
    ShowSysTip();
}

void TfrmMain::NoMoreSysTip() {
    IniFile::write(sysSetPath(), QStringLiteral("SysSet"), QStringLiteral("SysTip"), QStringLiteral("1"));
    tmTip->stop();
    Panel1->hide();
}

QAction* TfrmMain::menuItem(const QString& name) const {
    const auto it = items_.find(name.toUpper());
    return it == items_.end() ? nullptr : it->second;
}

QList<QAction*> TfrmMain::menuItems() const {
    QList<QAction*> out;
    for (QAction* top : menuBar()->actions())
        if (QMenu* menu = top->menu())
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) out << a;
    return out;
}

bool TfrmMain::RunMenuItem(const QString& name) {
    QAction* a = menuItem(name);
    if (!a || !a->isEnabled()) return false;
    a->trigger();
    return true;
}

QWidget* TfrmMain::page(const QString& key) const {
    const auto it = pages_.find(key);
    return it == pages_.end() ? nullptr : it->second;
}

int TfrmMain::pageCount() const { return MainPage->count(); }

QWidget* TfrmMain::ShowMPIForm(const QString& key, const std::function<QWidget*()>& create) {
    QWidget* w = page(key);
    if (!w) {
        w = create();
        w->setProperty("jxcPageKey", key);
        w->setWindowFlags(Qt::Widget);
        w->installEventFilter(this);
        pages_[key] = w;
        pages->addWidget(w);
        const QSignalBlocker block(MainPage);
        const int tab = MainPage->addTab(w->windowTitle().trimmed());
        MainPage->setTabData(tab, key);
    }
    const int index = pages->indexOf(w);
    MainPage->setCurrentIndex(index);
    pages->setCurrentWidget(w);
    w->show();
    w->setFocus();
    updateTabStrip();
    return w;
}

void TfrmMain::CloseMPISheet(QWidget* w) {
    const int index = pages->indexOf(w);
    if (index < 0) return;
    pages_.erase(w->property("jxcPageKey").toString());
    pages->removeWidget(w);
    MainPage->removeTab(index);
    if (index > 0 && MainPage->count() > 0) {
        MainPage->setCurrentIndex(index - 1);
        onTabChanged(index - 1);
    }
    updateTabStrip();
}

void TfrmMain::CloseAllPages() {
    for (int i = pages->count() - 1; i >= 0; --i)
        if (QWidget* w = pages->widget(i)) w->close();
}

void TfrmMain::onTabChanged(int index) {
    if (QWidget* w = pages->widget(index)) {
        pages->setCurrentWidget(w);
        w->setFocus();
    }
    updateTabStrip();
}

void TfrmMain::updateTabStrip() {
    // The strip shows only when a page besides the home page is open.
    const bool onlyHome = MainPage->count() == 0 ||
                          (MainPage->tabText(MainPage->currentIndex()) == QStringLiteral("软件首页") && MainPage->count() == 1);
    MainPage->setVisible(!onlyHome);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && pages->indexOf(w) >= 0) {
            // Let the page decide first (the home page refuses).
            w->removeEventFilter(this);
            QCoreApplication::sendEvent(w, event);
            w->installEventFilter(this);
            if (event->isAccepted()) {
                CloseMPISheet(w);
                w->deleteLater();
            }
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (firstShown_) return;
    firstShown_ = true;
    ShowSysTip();
    QTimer::singleShot(0, this, &TfrmMain::firstPaint);
}

void TfrmMain::firstPaint() {
    QCoreApplication::processEvents();
    if (gStartWarning) {
        gStartWarning = false;
        if (IfShowStockWarning(db_)) {
            TfrmShowStockWarning dlg(db_, this);
            dlg.exec();
        }
    }
    if (!gFirstRun) {
        gFirstRun = true;
        TfrmStartTip tip(this);
        tip.exec();
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    const CloseChoice choice = askClose();
    if (choice == CloseChoice::Cancel) {
        event->ignore();
        return;
    }
    closing_ = true;
    if (choice == CloseChoice::BackupExit && backupBeforeExit) backupBeforeExit();
    event->accept();
}

void TfrmMain::Lock() {
    TfrmLockSys lock(this);
    if (lock.exec() == TfrmLockSys::ExitProgram) {
        closing_ = true;
        close();
        QCoreApplication::exit(0);
    }
}

void TfrmMain::Restart() {
    // Whatever the close window answers, the program starts again.
    if (askClose() == CloseChoice::BackupExit && backupBeforeExit) backupBeforeExit();
    closing_ = true;
    close();
    startAgain();
    QCoreApplication::exit(0);
}
