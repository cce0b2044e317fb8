/*
 * Builds the shared list page: a toolbar of text buttons, a grid that fills the body layout, and a
 * popup menu whose entries mirror the buttons. Buttons and menu entries call the virtual
 * operations (AddRecord, RefreshRecord and the rest) that a derived page overrides, while the
 * moving buttons act on the grid directly. Work that needs rights or data waits for the first
 * showEvent, which applies rights, calls LoadOnShow and then restores a saved column layout;
 * closeEvent saves that layout again. OpenList is the common way a derived page fills the grid.
 */
#include "basedata/UnitBaseBaseInfoManagerForm.h"

#include "basedata/Unit_SetCol.h"
#include "session/Globals.h"
#include "shell/ControlRights.h"
#include "shell/GridLayout.h"
#include "shell/Messages.h"
#include "session/UnitDm.h"
#include "shell/Unit_Process.h"

#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Every bar button gets the same flat, text-only look and minimum size; `name` becomes its object
// name and `hint` its tooltip.
QToolButton* barButton(QWidget* bar, const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setMinimumSize(52, 30);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

TfrmBaseBaseInfoManager::TfrmBaseBaseInfoManager(const ListWindowSpec& spec, QWidget* parent)
    : TfrmBaseManager(parent), m_spec(spec) {
    setObjectName(spec.componentName);
    setWindowTitle(spec.caption);

    ttBar = new QWidget(this);
    ttBar->setObjectName(QStringLiteral("ttBar"));
    m_barLayout = new QHBoxLayout(ttBar);
    m_barLayout->setContentsMargins(4, 2, 4, 2);
    m_barLayout->setSpacing(2);
    btnClass = barButton(ttBar, "btnClass", QStringLiteral("分类操作"), QStringLiteral("打开类别管理窗体"));
    btnAdd = barButton(ttBar, "btnAdd", QStringLiteral("新增"), QStringLiteral("打开新增记录窗体"));
    btnMod = barButton(ttBar, "btnMod", QStringLiteral("修改"), QStringLiteral("打开修改当前记录的窗体"));
    btnDel = barButton(ttBar, "btnDel", QStringLiteral("删除"), QStringLiteral("删除记录选中的记录"));
    btnView = barButton(ttBar, "btnView", QStringLiteral("查看"), QStringLiteral("打开查看当前记录的窗体"));
    btnRefresh = barButton(ttBar, "btnRefresh", QStringLiteral("刷新"), QStringLiteral("刷新当前数据列表"));
    btnExcel = barButton(ttBar, "btnExcel", QStringLiteral("导出"),
                         QStringLiteral("把当前数据列表中的所有记录导出到EXCEL文件"));
    btnPrint = barButton(ttBar, "btnPrint", QStringLiteral("打印"), QStringLiteral("打印当前数据列表中的所有记录"));
    btnFirst = barButton(ttBar, "btnFirst", QStringLiteral("首笔"), QStringLiteral("定位到第一条记录"));
    btnUp = barButton(ttBar, "btnUp", QStringLiteral("上笔"), QStringLiteral("当前记录的上一条记录"));
    btnNext = barButton(ttBar, "btnNext", QStringLiteral("下笔"), QStringLiteral("当前记录的下一条记录"));
    btnLast = barButton(ttBar, "btnLast", QStringLiteral("尾笔"), QStringLiteral("定位到最后一条记录"));
    btnSet = barButton(ttBar, "btnSet", QStringLiteral("设置"), QStringLiteral("设置表格中显示的列"));
    btnClose = barButton(ttBar, "btnClose", QStringLiteral("退出"), QStringLiteral("退出当前窗体"));
    // The order of this list is the order on the bar. AddToolButton later inserts before btnClose,
    // so a page's own buttons land between these and 退出.
    for (QToolButton* b : {btnClass, btnAdd, btnMod, btnDel, btnView, btnRefresh, btnExcel, btnPrint, btnFirst, btnUp,
                           btnNext, btnLast, btnSet, btnClose})
        m_barLayout->addWidget(b);
    // The trailing stretch keeps all the buttons packed to the left of the bar.
    m_barLayout->addStretch(1);
    // These start hidden and a derived page shows the ones it uses; the buttons left out of this
    // list are visible on every page.
    for (QToolButton* b : {btnClass, btnView, btnRefresh, btnPrint, btnFirst, btnUp, btnNext, btnLast, btnSet})
        b->hide();
    // Printing also starts disabled, so a page that shows 打印 must enable it as well.
    btnPrint->setEnabled(false);

    DBGrid = new DataGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setColumns(spec.columns);
    // A global font size of 0 or less falls back to 9; otherwise the grid is one point larger,
    // e.g. gFontSize 10 gives 11.
    DBGrid->setFontSize(gFontSize > 0 ? gFontSize + 1 : 9);
    DBGrid->view()->verticalHeader()->setDefaultSectionSize(25);
    DBGrid->view()->horizontalHeader()->setMinimumHeight(20);
    // Footer sums are set up only when the spec names at least one sum column.
    if (!spec.sumCaptions.isEmpty()) DBGridEhSum(DBGrid, spec.sumCaptions);

    connect(btnAdd, &QToolButton::clicked, this, [this] { AddRecord(); });
    connect(btnMod, &QToolButton::clicked, this, [this] { EditRecord(); });
    connect(btnDel, &QToolButton::clicked, this, [this] { DelRecord(); });
    connect(btnView, &QToolButton::clicked, this, [this] { ViewRecord(); });
    // The bar's refresh always passes an empty condition, so it lists without the page's current
    // filter.
    connect(btnRefresh, &QToolButton::clicked, this, [this] { RefreshRecord({}); });
    connect(btnExcel, &QToolButton::clicked, this, [this] { ToExcel(DBGrid, windowTitle()); });
    connect(btnPrint, &QToolButton::clicked, this, [this] { PrintRecord(); });
    connect(btnFirst, &QToolButton::clicked, this, &TfrmBaseBaseInfoManager::MoveFirst);
    connect(btnUp, &QToolButton::clicked, this, &TfrmBaseBaseInfoManager::MovePrior);
    connect(btnNext, &QToolButton::clicked, this, &TfrmBaseBaseInfoManager::MoveNext);
    connect(btnLast, &QToolButton::clicked, this, &TfrmBaseBaseInfoManager::MoveLast);
    connect(btnSet, &QToolButton::clicked, this, [this] { TfrmSetCol::ShowMe(DBGrid, this); });
    connect(btnClose, &QToolButton::clicked, this, &QWidget::close);
    // A double-click edits only under the same rule as the menu: 修改 must be enabled and visible,
    // so a page that hides or disables it ignores double-clicks.
    connect(DBGrid, &DataGrid::rowDoubleClicked, this, [this] {
        if (btnMod->isEnabled() && !btnMod->isHidden()) EditRecord();
    });

    // The menu reaches an operation only while its button is enabled and
    // shown, so rights that switch a button off switch the entry off too.
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // Each entry captures its button and checks the button's state when triggered rather than when
    // the menu is built, so rights applied later on the first show still take effect.
    auto entry = [this](const QString& text, QToolButton* button, std::function<void()> run) {
        QAction* a = PopupMenu->addAction(text);
        connect(a, &QAction::triggered, this, [button, run] {
            if (button->isEnabled() && !button->isHidden()) run();
        });
    };
    entry(QStringLiteral("新增记录"), btnAdd, [this] { AddRecord(); });
    entry(QStringLiteral("修改记录"), btnMod, [this] { EditRecord(); });
    entry(QStringLiteral("删除记当"), btnDel, [this] { DelRecord(); });
    entry(QStringLiteral("查看记录"), btnView, [this] { ViewRecord(); });
    entry(QStringLiteral("刷新记录"), btnRefresh, [this] { RefreshRecord({}); });
    PopupMenu->addSeparator();
    entry(QStringLiteral("导出EXCEL文件"), btnExcel, [this] { ToExcel(DBGrid, windowTitle()); });
    entry(QStringLiteral("打印报表"), btnPrint, [this] { PrintRecord(); });
    PopupMenu->addSeparator();
    entry(QStringLiteral("定位到首笔记录"), btnFirst, [this] { MoveFirst(); });
    entry(QStringLiteral("定位到上笔记录"), btnUp, [this] { MovePrior(); });
    entry(QStringLiteral("定位到下笔记录"), btnNext, [this] { MoveNext(); });
    entry(QStringLiteral("定位到尾笔记录"), btnLast, [this] { MoveLast(); });
    PopupMenu->addSeparator();
    entry(QStringLiteral("关闭当前窗口"), btnClose, [this] { close(); });
    // The same menu object serves both right-clicks in the grid and triggerPopup.
    DBGrid->setContextMenu(PopupMenu);

    // The outer layout stacks the bar over m_body, which receives all extra height; the grid is
    // placed in m_body, and body() hands that layout to derived pages.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(ttBar);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    outer->addLayout(m_body, 1);
    m_body->addWidget(DBGrid, 1);
}

// closeQuery may throw, and a destructor must not, so any exception is dropped here.
TfrmBaseBaseInfoManager::~TfrmBaseBaseInfoManager() {
    try {
        DBGrid->closeQuery();
    } catch (...) {
    }
}

// Inserting at btnClose's index puts the new button just before 退出 and after any button added
// earlier; the text doubles as its tooltip.
QToolButton* TfrmBaseBaseInfoManager::AddToolButton(const char* name, const QString& text) {
    QToolButton* b = barButton(ttBar, name, text, text);
    m_barLayout->insertWidget(m_barLayout->indexOf(btnClose), b);
    return b;
}

// Matches the exact displayed text, including any mnemonic, and the first match wins; separators
// carry empty text.
QAction* TfrmBaseBaseInfoManager::popupAction(const QString& text) const {
    for (QAction* a : PopupMenu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// An unknown text does nothing; a known one still passes through its entry's enabled-and-shown
// check.
void TfrmBaseBaseInfoManager::triggerPopup(const QString& text) {
    if (QAction* a = popupAction(text)) a->trigger();
}

// currentRow is negative when the grid has no current row.
bool TfrmBaseBaseInfoManager::HasCurrentRow() const {
    return DBGrid->isOpen() && DBGrid->currentRow() >= 0;
}

void TfrmBaseBaseInfoManager::MoveFirst() {
    if (DBGrid->isOpen() && !DBGrid->isEmpty()) DBGrid->setCurrentRow(0);
}
void TfrmBaseBaseInfoManager::MovePrior() {
    // At row 0, or with no current row (negative), nothing moves.
    if (DBGrid->isOpen() && DBGrid->currentRow() > 0) DBGrid->setCurrentRow(DBGrid->currentRow() - 1);
}
void TfrmBaseBaseInfoManager::MoveNext() {
    // With no current row (-1), currentRow()+1 is 0, so 下笔 goes to the first row whenever any rows
    // exist.
    if (DBGrid->isOpen() && DBGrid->currentRow() + 1 < DBGrid->rowCount())
        DBGrid->setCurrentRow(DBGrid->currentRow() + 1);
}
void TfrmBaseBaseInfoManager::MoveLast() {
    if (DBGrid->isOpen() && !DBGrid->isEmpty()) DBGrid->setCurrentRow(DBGrid->rowCount() - 1);
}

// The row is read before setQuery replaces the contents. The wait window lives only inside the try
// block, so it is gone before any error box appears.
bool TfrmBaseBaseInfoManager::OpenList(const QString& sql, const QVariantMap& params, bool keepRow) {
    const int row = DBGrid->currentRow();
    try {
        ProcessWindow wait(QStringLiteral("下载数据"));
        DBGrid->setQuery(db(), sql, params);
    } catch (const DbError& e) {
        ErrorBox(e.message());
        return false;
    }
    // Row 0 needs no restoring, so only row > 0 is kept, clamped to the new last row; e.g. row 12
    // with 5 rows now listed lands on row 4.
    if (keepRow && row > 0 && !DBGrid->isEmpty()) DBGrid->setCurrentRow(std::min(row, DBGrid->rowCount() - 1));
    return true;
}

// Qt sends showEvent on every show; m_shown limits the setup to the first. Rights are skipped
// while dm is null, and LoadOnShow runs only after they are applied.
void TfrmBaseBaseInfoManager::showEvent(QShowEvent* event) {
    TfrmBaseManager::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    if (dm) ApplyControlRights(m_spec.moduleName, this);
    LoadOnShow();
    // Declared widths stand until the operator has a saved layout.
    if (QFile::exists(GridLayoutFile(m_spec.componentName))) GetDBGridCol(m_spec.componentName, DBGrid);
}

// A failure while saving the layout is dropped, so the close always goes ahead.
void TfrmBaseBaseInfoManager::closeEvent(QCloseEvent* event) {
    try {
        SaveDBGridCol(m_spec.componentName, DBGrid);
    } catch (...) {
    }
    event->accept();
}

// Adds nothing to the base; it only names the page kind that has no tree.
TfrmBaseBaseInfoNotLeftManager::TfrmBaseBaseInfoNotLeftManager(const ListWindowSpec& spec, QWidget* parent)
    : TfrmBaseBaseInfoManager(spec, parent) {}
