/*
 * The operator-rights page keeps a grid of operators beside a checkable tree of the selected
 * operator's rights. Moving the grid's current row reloads the tree. Ticks live only in the tree
 * until "保存权限" sends treeStates() for the current code to saveRights. Each toolbar button has a
 * context-menu twin that is enabled and acts only while the button is enabled. nodeChanged copies
 * a node's tick to its direct children, and m_settingNodes keeps those programmatic ticks from
 * cascading further.
 */
#include "admin/Unit_UserManager.h"

#include "admin/ApplyRights.h"
#include "admin/Operators.h"
#include "admin/Rights.h"
#include "admin/Unit_EditUser.h"
#include "session/Globals.h"
#include "shell/ReportOutcome.h"
#include "session/UnitDm.h"
#include "shell/Unit_Process.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Text-only button parented to the bar, so the bar owns it; the object name lets it be found by
// name.
QToolButton* toolButton(QToolBar* bar, const char* name, const QString& text) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

// A context-menu entry that does what `button` does, and only while it may.
QAction* menuEntry(QMenu* menu, const char* name, const QString& text, QToolButton* button) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    // The enabled state is re-read each time the menu opens, so it mirrors the button as it is at
    // that moment.
    QObject::connect(menu, &QMenu::aboutToShow, a, [a, button] { a->setEnabled(button->isEnabled()); });
    QObject::connect(a, &QAction::triggered, button, [button] {
        // Checked again at trigger time, because the button can be disabled between the menu
        // opening and the click.
        if (button->isEnabled()) button->click();
    });
    return a;
}

// Tree tick to the stored CanPop value: Checked → 1, PartiallyChecked → 2, Unchecked → 0.
int canPopOf(Qt::CheckState state) {
    switch (state) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

// Inverse of canPopOf. Any other value, such as 5 or -1, loads as Unchecked, so a later save
// writes 0 for it.
Qt::CheckState stateOf(int canPop) {
    switch (canPop) {
    case 1: return Qt::Checked;
    case 2: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
    }
}

}  // namespace

TfrmUserManager::TfrmUserManager(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmUserManager"));
    setWindowTitle(QStringLiteral("操作员权限管理"));

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    btnAdd = toolButton(bar, "btnAdd", QStringLiteral("新建"));
    btnMod = toolButton(bar, "btnMod", QStringLiteral("修改"));
    btnDel = toolButton(bar, "btnDel", QStringLiteral("删除"));
    bar->addSeparator();
    btnSave = toolButton(bar, "btnSave", QStringLiteral("保存权限"));
    btnAll = toolButton(bar, "btnAll", QStringLiteral("全选"));
    btnClear = toolButton(bar, "btnClear", QStringLiteral("全清"));
    bar->addSeparator();
    btnClose = toolButton(bar, "btnClose", QStringLiteral("退出"));
    connect(btnAdd, &QToolButton::clicked, this, &TfrmUserManager::Add);
    connect(btnMod, &QToolButton::clicked, this, &TfrmUserManager::Mod);
    connect(btnDel, &QToolButton::clicked, this, &TfrmUserManager::Del);
    connect(btnSave, &QToolButton::clicked, this, &TfrmUserManager::SaveRights);
    connect(btnAll, &QToolButton::clicked, this, &TfrmUserManager::SelectAll);
    connect(btnClear, &QToolButton::clicked, this, &TfrmUserManager::ClearAll);
    connect(btnClose, &QToolButton::clicked, this, &QWidget::close);

    // Exactly four columns; LoadUsers fills four cells per row in this order.
    DBGrid = new QTableWidget(0, 4, this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setHorizontalHeaderLabels(
        {QStringLiteral("操作员编码"), QStringLiteral("操作员名称"), QStringLiteral("使用状态"), QStringLiteral("操作员描述")});
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->verticalHeader()->hide();
    DBGrid->horizontalHeader()->setStretchLastSection(true);
    DBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // currentCellChanged also fires when only the column changes within a row. Comparing rows
    // keeps such moves from reloading the tree and discarding unsaved ticks.
    connect(DBGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        if (row != previousRow) LoadTree();
    });
    connect(DBGrid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (btnMod->isEnabled()) Mod();  // a denied button is not reached another way
    });

    TVQX = new QTreeWidget(this);
    TVQX->setObjectName(QStringLiteral("TVQX"));
    TVQX->setHeaderHidden(true);
    TVQX->setContextMenuPolicy(Qt::CustomContextMenu);
    // itemChanged fires for text and data changes too; nodeChanged filters out everything but a
    // new tick.
    connect(TVQX, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { nodeChanged(item); });

    pmGrid = new QMenu(this);
    pmGrid->setObjectName(QStringLiteral("pmGrid"));
    menuEntry(pmGrid, "miAddUser", QStringLiteral("新建用户"), btnAdd);
    menuEntry(pmGrid, "miModUser", QStringLiteral("修改用户"), btnMod);
    menuEntry(pmGrid, "miDelUser", QStringLiteral("删除用户"), btnDel);
    pmTree = new QMenu(this);
    pmTree->setObjectName(QStringLiteral("pmTree"));
    menuEntry(pmTree, "miSelectAll", QStringLiteral("全选"), btnAll);
    menuEntry(pmTree, "miClearAll", QStringLiteral("全清"), btnClear);
    menuEntry(pmTree, "miSaveRights", QStringLiteral("保存权限"), btnSave);
    connect(DBGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmGrid->popup(DBGrid->viewport()->mapToGlobal(pos)); });
    connect(TVQX, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmTree->popup(TVQX->viewport()->mapToGlobal(pos)); });

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(DBGrid);
    split->addWidget(TVQX);
    // Extra width is shared 3:2 between the grid and the tree.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
}

void TfrmUserManager::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Once: switching between the main window's pages shows the page again,
    // and that must not throw away ticks not yet saved.
    if (m_shown) return;
    m_shown = true;
    ModuleIfTrue(QStringLiteral("mmOperMan"), this);
    // Only on the first show, so reopening the page keeps the current selection and ticks.
    LoadUsers();
}

void TfrmUserManager::LoadUsers(const QString& code) {
    QList<OperatorRow> rows;
    try {
        // On DbError the message is shown and rows stays empty, so the grid ends up cleared and
        // the tree empty.
        rows = listOperators(dm->ADOCon);
    } catch (const DbError& e) {
        ErrorBox(e.message());
    }
    // Default selection is the first row, or none when there are no operators.
    int select = rows.isEmpty() ? -1 : 0;
    {
        // Signals are blocked while rows are rebuilt, so currentCellChanged cannot reload the tree
        // once per row; the single LoadTree below does it.
        const QSignalBlocker block(DBGrid);
        DBGrid->setRowCount(0);
        DBGrid->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            const OperatorRow& o = rows[r];
            const QString cells[] = {o.code, o.name, o.useState == 1 ? QStringLiteral("使用") : QStringLiteral("停用"),
                                     o.note};
            for (int c = 0; c < 4; ++c) DBGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
            // If several rows match, the last one wins.
            if (!code.isEmpty() && sameOperatorCode(o.code, code)) select = r;
        }
        if (select >= 0) DBGrid->setCurrentCell(select, 0);
    }
    LoadTree();
}

QString TfrmUserManager::currentCode() const {
    const int r = DBGrid->currentRow();
    // Empty when there is no current row or no item in the cell; LoadTree then leaves the tree
    // empty.
    return r >= 0 && DBGrid->item(r, 0) ? DBGrid->item(r, 0)->text() : QString();
}

QString TfrmUserManager::currentName() const {
    const int r = DBGrid->currentRow();
    return r >= 0 && DBGrid->item(r, 1) ? DBGrid->item(r, 1)->text() : QString();
}

void TfrmUserManager::LoadTree() {
    // Blocked so that building the items and setting their ticks never reaches nodeChanged.
    const QSignalBlocker block(TVQX);
    TVQX->clear();
    const QString code = currentCode();
    if (code.isEmpty()) return;
    ProcessWindow progress;
    QList<RightsRow> rows;
    try {
        rows = operatorRights(dm->ADOCon, code);
    } catch (const DbError& e) {
        ErrorBox(e.message());
        return;
    }
    // Parents come first (ascending UpKey); an entry whose parent is missing
    // is shown at the top rather than lost.
    QHash<int, QTreeWidgetItem*> nodeOf;
    for (const RightsRow& r : rows) {
        // A parent not yet seen gives nullptr. For example, a row with UpKey 7 that comes before
        // the row with MainKey 7 becomes a top-level item.
        QTreeWidgetItem* parent = r.upKey == 0 ? nullptr : nodeOf.value(r.upKey);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TVQX);
        item->setText(0, r.chName);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(0, MainKeyRole, r.mainKey);
        item->setData(0, UpKeyRole, r.upKey);
        item->setData(0, ChNameRole, r.chName);
        item->setData(0, IfFormRole, r.ifForm);
        item->setData(0, CanPopRole, r.canPop);
        const Qt::CheckState state = stateOf(r.canPop);
        item->setCheckState(0, state);
        // StateRole starts equal to the loaded tick, so the user's first click is seen as a change
        // by nodeChanged.
        item->setData(0, StateRole, int(state));
        nodeOf.insert(r.mainKey, item);
        progress.keepAlive();
    }
    // Only top-level items are expanded; deeper levels stay collapsed.
    TVQX->expandToDepth(0);
}

void TfrmUserManager::nodeChanged(QTreeWidgetItem* item) {
    // Ignores the itemChanged signals raised by its own loop below and by setAllNodes.
    if (m_settingNodes) return;
    const Qt::CheckState state = item->checkState(0);
    if (item->data(0, StateRole).toInt() == int(state)) return;  // text or data, not the tick
    item->setData(0, StateRole, int(state));
    // The node's direct children follow it; nothing else cascades.
    m_settingNodes = true;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        // This raises itemChanged for the child, but nodeChanged returns early while
        // m_settingNodes is set. So ticking a root ticks its children but not their children.
        child->setCheckState(0, state);
        child->setData(0, StateRole, int(state));
    }
    m_settingNodes = false;
}

void TfrmUserManager::setAllNodes(Qt::CheckState state) {
    m_settingNodes = true;
    // The iterator visits every item at every depth, not just the top level.
    for (QTreeWidgetItemIterator it(TVQX); *it; ++it) {
        (*it)->setCheckState(0, state);
        (*it)->setData(0, StateRole, int(state));
    }
    m_settingNodes = false;
}

QList<RightsNode> TfrmUserManager::treeStates() const {
    QList<RightsNode> out;
    // Pre-order iteration puts parents before their children; a node still PartiallyChecked is
    // sent as 2.
    for (QTreeWidgetItemIterator it(TVQX); *it; ++it)
        out << RightsNode{(*it)->data(0, MainKeyRole).toInt(), canPopOf((*it)->checkState(0))};
    return out;
}

void TfrmUserManager::SelectAll() {
    // The logged-in operator (gUserCode) must be allowed to change the current operator's rights.
    // This only changes ticks; nothing is written until SaveRights.
    const Outcome o = checkRightsChange(RightsAction::SelectAll, gUserCode, currentCode());
    if (o.failed()) return ShowOutcome(o);
    setAllNodes(Qt::Checked);
}

void TfrmUserManager::ClearAll() {
    const Outcome o = checkRightsChange(RightsAction::ClearAll, gUserCode, currentCode());
    if (o.failed()) return ShowOutcome(o);
    setAllNodes(Qt::Unchecked);
}

void TfrmUserManager::SaveRights() {
    const QString code = currentCode();
    if (Outcome o = checkRightsChange(RightsAction::Save, gUserCode, code); o.failed()) return ShowOutcome(o);
    if (!QuestionBox(QStringLiteral("确定要更改用户：") + currentName() + QStringLiteral(" 的权限吗？"))) return;
    Outcome o;
    {
        ProcessWindow progress(QStringLiteral("正在保存操作员权限..."));
        o = saveRights(dm->ADOCon, gUserCode, code, treeStates());
    }
    // An Info outcome is shown as a notice with its own title; every other kind goes through
    // ShowOutcome.
    if (o.kind == Outcome::Info)
        NoticeBox(o.text, QStringLiteral("友情提示"));
    else
        ShowOutcome(o);
}

void TfrmUserManager::Add() {
    TfrmEditUser dlg(this);
    dlg.AddUser();
    // Reloads and selects the code typed into the dialog, trimmed as it was when saved.
    if (dlg.exec() == QDialog::Accepted) LoadUsers(dlg.edtCode->text().trimmed());
}

void TfrmUserManager::Mod() {
    const QString code = currentCode();
    if (Outcome o = checkEditOperator(gUserCode, code); o.failed()) return ShowOutcome(o);
    TfrmEditUser dlg(this);
    // EditUser returning false means the dialog is not opened at all.
    if (!dlg.EditUser(code)) return;
    if (dlg.exec() == QDialog::Accepted) LoadUsers(code);
}

void TfrmUserManager::Del() {
    const QString code = currentCode();
    if (Outcome o = checkDeleteOperator(gUserCode, code); o.failed()) return ShowOutcome(o);
    if (!QuestionBox(QStringLiteral("确定要从系统中删除操作员：") + currentName() + QStringLiteral(" 吗？"))) return;
    const Outcome o = deleteOperator(dm->ADOCon, gUserCode, code);
    if (o.failed()) return ShowOutcome(o);
    // No code is passed, so the first row is selected after the delete.
    LoadUsers();
}
