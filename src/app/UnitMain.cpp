/*
 * Builds the main window that hosts the other windows as tab pages. The constructor creates the
 * tab strip and page stack, the menu from the module catalogue, the status bar and the reminder
 * panel, then binds the menu commands and opens the home page. Each page is kept in three places
 * that must agree: the tab bar and the stacked widget by position, and a map by key. Closing a
 * page goes through an event filter that lets the page refuse. Ending the program goes through
 * askClose, and closing_ is set once the choice is made.
 */
#include "app/UnitMain.h"
#include "shell/CommandRegistry.h"

#include "data/Database.h"
#include "data/DataServices.h"
#include "data/Common.h"
#include "data/ModuleCatalogue.h"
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

// The reminder lines: caption and the menu item of the list its number opens.
const std::array<std::pair<const char*, const char*>, 14> kTipLines = {{
    {"待审核销售单", "mmSXCH"}, {"待审核销退单", "mmSXTH"}, {"待结算销售单", "mmSXCH"}, {"待结算销退单", "mmSXTH"},
    {"待审核采购单", "mmCKJH"}, {"待审核退货单", "mmCKTH"}, {"待结算采购单", "mmCKJH"}, {"待结算退货单", "mmCKTH"},
    {"待审核入库单", "mmRKDJ"}, {"待审核出库单", "mmCKDJ"}, {"待审核盘点单", "mmKCPD"}, {"待审核收款单", "mmSXSK"},
    {"待审核付款单", "mmCKFK"}, {"待审核调拨单", "mmCKDB"},
}};

// The panel's fixed width, also used to place it from the window's right edge.
constexpr int kTipWidth = 257;
// The height at which the growing panel stops. Growing in 10-pixel steps from zero, it stops at
// 250.
constexpr int kTipHeight = 244;

}  // namespace

TfrmMain::TfrmMain(const Database& db, QWidget* parent) : QMainWindow(parent), db_(db) {
    setObjectName(QStringLiteral("frmMain"));
    frmMain = this;
    SetMainWindow(this);
    // The registry counts a command as available only when its menu item exists and is enabled, so
    // disabling an item also makes its command unavailable.
    commands::setAvailability([this](const QString& name) {
        const QAction* item = menuItem(name);
        return item && item->isEnabled();
    });
    const QString exe = QCoreApplication::applicationFilePath();
    // A name stored before the settings window limited its length is cut, so
    // the caption still shows the program's name and version.
    constexpr int kCaptionNameLength = 60;
    // Worked: a 75-character name becomes its first 59 characters plus one added character, 60 in
    // all. A name of 60 characters or fewer is used whole.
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
    // Tab index and stack index are the same number, because pages and tabs are always added and
    // removed together.
    connect(MainPage, &QTabBar::currentChanged, this, &TfrmMain::onTabChanged);
    // Double-clicking a tab sends a close to its page, which passes through eventFilter and may be
    // refused.
    connect(MainPage, &QTabBar::tabBarDoubleClicked, this, [this](int index) {
        if (QWidget* w = pages->widget(index)) w->close();
    });

    buildMenu();
    buildStatusBar();
    buildReminderPanel();

    askClose = [] { return TfrmClose::Ask(); };
    startAgain = [] { QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1)); };

    // Binding must come after buildMenu, because it looks items up by name and enables them.
    BindMainCommands(*this, db_);
    ShowMPIForm(QStringLiteral("TfrmUI"), [this] { return new TfrmUI(*this); });
}

TfrmMain::~TfrmMain() {
    // Hooks are cleared only when this window is the registered one, so destroying another
    // TfrmMain leaves the current window's hooks in place.
    if (frmMain == this) {
        frmMain = nullptr;
        commands::setPageHost({});
        commands::setAvailability({});
    }
    if (MainWindow() == this) SetMainWindow(nullptr);
}

void TfrmMain::buildMenu() {
    // The menus and their items are the module catalogue's: a top-level entry
    // is a menu, the main-menu entries below it are its items.
    std::map<int, QMenu*> menus;
    // Catalogue order matters. An item is placed only if its top-level entry came earlier,
    // otherwise menus.find fails and the item is dropped. Entries whose ifForm is not 1 get no
    // item.
    for (const ModuleEntry& m : moduleCatalogue()) {
        if (m.upKey == 0) {
            menus[m.mainKey] = menuBar()->addMenu(QString::fromUtf8(m.chName));
            continue;
        }
        if (m.ifForm != 1) continue;
        const auto menu = menus.find(m.upKey);
        if (menu == menus.end()) continue;
        if (m.separatorBefore) menu->second->addSeparator();
        QAction* a = menu->second->addAction(QString::fromUtf8(m.chName));
        a->setObjectName(QLatin1String(m.enName));
        // Items whose window is not part of the program yet stay disabled;
        // BindMainCommand() lifts this for the ones that are.
        a->setProperty("jxcUnavailable", true);
        a->setEnabled(false);
        // Keys are upper-cased here and in menuItem, so lookups ignore case. A second entry with
        // the same name replaces the first in the map, but both stay in the menu.
        items_[a->objectName().toUpper()] = a;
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
        // Each count links to the list of its own line. Clicking it goes through RunMenuItem,
        // which does nothing when that item is disabled.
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
    // Each 80 ms tick adds 10 pixels and places the panel again, so it slides up at the bottom
    // right. From zero it reaches 250 pixels after 25 steps, about two seconds.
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
    // Worked: in a 1024×768 window with a 22-pixel status bar and a 250-pixel panel, x = 1024 −
    // 257 − 20 = 747 and y = 768 − 250 − 22 − 40 = 456.
    Panel1->move(width() - Panel1->width() - 20, height() - Panel1->height() - statusHeight - 40);
    Panel1->raise();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (Panel1 && Panel1->isVisible()) placeReminderPanel();
}

// Each call first resets the panel to hidden and zero height. It stays hidden when gSysTip is set
// or when no count is above zero.
void TfrmMain::ShowSysTip() {
    tmTip->stop();
    Panel1->hide();
    Panel1->setFixedHeight(0);
    if (gSysTip) return;
    if (std::all_of(gPendingCounts.begin(), gPendingCounts.end(), [](int n) { return n <= 0; })) return;
    // A count opens its list; one whose list is not there (or denied) is only a number.
    for (int i = 0; i < tipCounts.size(); ++i) {
        // gPendingCounts is read by the same index as kTipLines, so its order must match the lines
        // and it must hold a count for each of them.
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
        // The inner scope closes the progress window before the panel is shown.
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
    // Missing and disabled items both give false, so callers can tell a refused item from one that
    // ran.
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
        // create runs only for a key not yet open; later calls only bring the existing page
        // forward. Clearing the window flags embeds the widget in the stack, and the filter lets
        // this window intercept its close.
        w = create();
        w->setProperty("jxcPageKey", key);
        w->setWindowFlags(Qt::Widget);
        w->installEventFilter(this);
        pages_[key] = w;
        pages->addWidget(w);
        // Blocking signals keeps addTab from firing onTabChanged while the tab is being added; the
        // current tab is set explicitly below.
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
    // The key comes from the property set in ShowMPIForm, so the map entry is removed even if the
    // page changed its title.
    pages_.erase(w->property("jxcPageKey").toString());
    pages->removeWidget(w);
    MainPage->removeTab(index);
    // The left neighbour becomes current, so closing tab 2 of 4 makes tab 1 current. When tab 0
    // closes, the tab bar's own choice stands.
    if (index > 0 && MainPage->count() > 0) {
        MainPage->setCurrentIndex(index - 1);
        onTabChanged(index - 1);
    }
    updateTabStrip();
}

void TfrmMain::CloseAllPages() {
    // Goes from last to first because each accepted close removes its page from the stack, which
    // shifts only the indices after it.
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
            // Returning true keeps Qt from delivering the close to the page a second time.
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
    // The zero-delay timer lets the main window appear before firstPaint's modal dialogs.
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
    // Once an exit is decided, closing_ lets the close() calls in Lock and Restart, and any later
    // close, pass without asking again.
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
    // A BackupExit answer with no backupBeforeExit set ends without a backup.
    if (choice == CloseChoice::BackupExit && backupBeforeExit) backupBeforeExit();
    event->accept();
}

void TfrmMain::Lock() {
    TfrmLockSys lock(this);
    // Only the ExitProgram result ends the program; any other result returns to the window.
    // closing_ is set first, so closeEvent does not ask.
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
    // The new process is started before this one's event loop is told to exit. It gets the same
    // arguments without the program path.
    startAgain();
    QCoreApplication::exit(0);
}
