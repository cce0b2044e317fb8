/*
 * Runs a modal picker: a category tree on the left and a searchable grid on the right. Clicking or
 * keying through the tree lists the categories under the chosen node. Typing in the search box
 * lists matches kSearchDelayMs after the last key, and Enter or the arrow keys flush a pending
 * search. classQuery, searchQuery and allQuery provide the queries, and confirm and
 * rowDoubleClicked act on the choice. The grid's column layout is restored on the first show and
 * saved whenever the dialog closes.
 */
#include "basedata/UnitBasePicker.h"

#include "data/ClassTree.h"
#include "shell/CommandRegistry.h"
#include "shell/DataGrid.h"
#include "shell/GridLayout.h"
#include "shell/Messages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Pause after the last key before the list follows the search box.
constexpr int kSearchDelayMs = 250;
}  // namespace

// The root carries id -1, which ClassIdsOf treats as every category. A node goes under its parent
// if that parent is already in byId, otherwise under the root; parentId 0 means top level. A child
// that arrives before its parent therefore ends up under the root.
void FillClassTree(QTreeWidget* tree, const Database& db, const QString& table) {
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("所有类别")});
    root->setData(0, Qt::UserRole, -1);
    const QList<ClassNode> nodes = LoadClassTree(db, table);
    QHash<int, QTreeWidgetItem*> byId;
    for (const ClassNode& n : nodes) {
        QTreeWidgetItem* parent = n.parentId == 0 ? root : byId.value(n.parentId, root);
        auto* item = new QTreeWidgetItem(parent, {n.name});
        item->setData(0, Qt::UserRole, n.mainId);
        // A repeated mainId replaces the earlier entry in byId, so later children attach to the
        // most recent item with that id.
        byId.insert(n.mainId, item);
    }
    tree->expandAll();
    // Making the root current emits currentItemChanged, but the picker lists from that signal only
    // while the tree has focus.
    tree->setCurrentItem(root);
}

// Collects the item's id and the ids of all its descendants, then sorts them ascending; e.g. node
// 5 with children 7 and 3 gives [3,5,7]. The result is empty both for null and for the root.
QList<int> ClassIdsOf(QTreeWidgetItem* item) {
    QList<int> ids;
    if (!item) return ids;
    const int id = item->data(0, Qt::UserRole).toInt();
    if (id < 0) return ids;  // the root: every category
    QList<QTreeWidgetItem*> pending{item};
    while (!pending.isEmpty()) {
        QTreeWidgetItem* i = pending.takeLast();
        ids << i->data(0, Qt::UserRole).toInt();
        for (int c = 0; c < i->childCount(); ++c) pending << i->child(c);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

TfrmBasePicker::TfrmBasePicker(const Database& db, const QString& layoutName, const QString& classTable,
                               QWidget* parent)
    : TfrmBase(parent), m_db(db), m_layoutName(layoutName), m_classTable(classTable) {
    // layoutName also names the saved column layout that is read on the first show and written in
    // done().
    setObjectName(layoutName);
    setModal(true);
    resize(960, 560);

    tvClass = new QTreeWidget(this);
    tvClass->setObjectName(QStringLiteral("TreeView1"));
    tvClass->setHeaderHidden(true);
    tvClass->setStyleSheet(QStringLiteral("QTreeView::item { height: 22px; }"));
    tvClass->setMinimumWidth(160);

    edtKey = new QLineEdit(this);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    edtKey->setClearButtonEnabled(true);

    DBGrid = new DataGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));

    lbHint = new QLabel(this);
    lbHint->setObjectName(QStringLiteral("lbHint"));
    QPalette hintPalette = lbHint->palette();
    hintPalette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    lbHint->setPalette(hintPalette);

    btnAdd = MakeButton(this, "btnAdd", QString());
    btnAdd->setEnabled(false);
    btnOK = MakeButton(this, "btnOK", QStringLiteral("确定(&Y)"));
    btnCancel = MakeButton(this, "btnCancel", QStringLiteral("取消(&C)"));
    // With auto-default off, Enter presses no button, so eventFilter alone decides what Enter
    // does.
    for (QPushButton* b : {btnAdd, btnOK, btnCancel}) b->setAutoDefault(false);

    auto* right = new QWidget(this);
    rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    searchRow = new QHBoxLayout;
    searchRow->addWidget(edtKey, 1);
    rightColumn->addLayout(searchRow);
    rightColumn->addWidget(DBGrid, 1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(tvClass);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({180, 780});
    split->setChildrenCollapsible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addSpacing(12);
    buttons->addWidget(lbHint);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    // Each edit restarts the single-shot timer, so only the pause after the last key runs
    // runSearch.
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(kSearchDelayMs);
    connect(m_searchTimer, &QTimer::timeout, this, &TfrmBasePicker::runSearch);
    connect(edtKey, &QLineEdit::textEdited, this, [this] { m_searchTimer->start(); });
    // The clear button empties the box without an edit signal.
    connect(edtKey, &QLineEdit::textChanged, this, [this](const QString& t) {
        // When m_lastSearch is already empty, an emptied box matches what is listed, so no search
        // is started.
        if (t.isEmpty() && !m_lastSearch.isEmpty()) m_searchTimer->start();
    });

    connect(tvClass, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { listTreeItem(item); });
    connect(tvClass, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (tvClass->hasFocus()) listTreeItem(item);  // keyboard moves in the tree
    });
    connect(DBGrid, &DataGrid::rowDoubleClicked, this, [this] { rowDoubleClicked(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { confirm(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmBasePicker::addRecord);

    // Keys in the search box and in the grid's view pass through eventFilter below.
    edtKey->installEventFilter(this);
    DBGrid->view()->installEventFilter(this);

    // If loading fails after FillClassTree has cleared the tree, the error is shown and the tree
    // holds only 所有类别.
    try {
        FillClassTree(tvClass, m_db, m_classTable);
    } catch (const DbError& e) {
        ErrorBox(e.message());
    }
}

void TfrmBasePicker::setAddAction(std::function<bool(QWidget*)> add, const QString& menuItem) {
    // m_add is kept even when the rights check leaves the button disabled.
    m_add = std::move(add);
    // Adding is allowed where the operator may open the list window itself.
    btnAdd->setEnabled(m_add && commands::available(menuItem));
}

// m_listed stays true after the first success, so every later failure shows only the database
// message.
bool TfrmBasePicker::showList(const SqlText& query) {
    try {
        DBGrid->setQuery(m_db, query.sql, query.params);
        m_listed = true;
        return true;
    } catch (const DbError& e) {
        // The first list failing means the picker has no data source at all.
        ErrorBox(m_listed ? e.message() : QStringLiteral("连接数据源失败，请重试。\n") + e.message());
        return false;
    }
}

void TfrmBasePicker::listTreeItem(QTreeWidgetItem* item) {
    if (!item) return;
    // Stopping the timer drops a pending search, so it cannot replace the category list a moment
    // later.
    m_searchTimer->stop();
    showList(classQuery(ClassIdsOf(item)));
}

void TfrmBasePicker::runSearch() {
    m_searchTimer->stop();
    // m_lastSearch records the trimmed text that was searched; Enter in the box compares the
    // current text against it.
    m_lastSearch = edtKey->text().trimmed();
    showList(searchQuery(m_lastSearch));
}

void TfrmBasePicker::addRecord() {
    if (!m_add) return;
    // After a successful add the whole list is shown; the tree selection and the search text are
    // left untouched.
    if (m_add(this)) showList(allQuery());
}

void TfrmBasePicker::showEvent(QShowEvent* event) {
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Unless m_listPreset is set, the first top-level item is listed; after FillClassTree that
        // item is the 所有类别 root.
        if (!m_listPreset) listTreeItem(tvClass->topLevelItemCount() ? tvClass->topLevelItem(0) : nullptr);
        GetDBGridCol(m_layoutName, DBGrid);
    }
    TfrmBase::showEvent(event);
}

// done() runs for accept and reject alike, so the layout is saved however the dialog closes, and a
// pending search cannot fire afterwards.
void TfrmBasePicker::done(int result) {
    m_searchTimer->stop();
    SaveDBGridCol(m_layoutName, DBGrid);
    TfrmBase::done(result);
}

void TfrmBasePicker::keyPressEvent(QKeyEvent* event) {
    // Only a bare Escape rejects here; Escape with modifiers goes on to TfrmBase.
    if (event->key() == Qt::Key_Escape && !event->modifiers()) {
        reject();
        return;
    }
    TfrmBase::keyPressEvent(event);
}

// Enter in the search box or the grid is handled by eventFilter, so TfrmBase must not move focus
// for it.
bool TfrmBasePicker::enterMovesFocus(QWidget* focus) const {
    return focus != edtKey && focus != DBGrid->view() && TfrmBase::enterMovesFocus(focus);
}

bool TfrmBasePicker::eventFilter(QObject* watched, QEvent* event) {
    // Non-key events, and keys not consumed below, go on to TfrmBase.
    if (event->type() != QEvent::KeyPress) return TfrmBase::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == edtKey) {
        if (enter) {
            // A changed search runs first; Enter on the list it shows confirms.
            if (m_searchTimer->isActive() || edtKey->text().trimmed() != m_lastSearch)
                runSearch();
            else
                confirm();
            return true;
        }
        switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
            // Arrow and page keys flush a pending search, move focus into the grid and select row
            // 0 when no row is current; the key itself is consumed.
            if (m_searchTimer->isActive()) runSearch();
            DBGrid->view()->setFocus();
            if (DBGrid->currentRow() < 0) DBGrid->setCurrentRow(0);
            return true;
        default:
            break;
        }
    } else if (watched == DBGrid->view()) {
        // Enter confirms only when no modifier other than the keypad one is held.
        if (enter && !(key->modifiers() & ~Qt::KeypadModifier)) {
            confirm();
            return true;
        }
        const QString text = key->text();
        // Printable, non-space text typed without Ctrl or Alt moves to the search box, while space
        // and shortcuts keep their meaning in the grid.
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            && !text.at(0).isSpace()) {
            // Typing in the grid goes on in the search box.
            edtKey->setFocus();
            edtKey->insert(text);
            // Starting the timer here makes the moved key lead to a search after the same pause as
            // a key typed in the box.
            m_searchTimer->start();
            return true;
        }
    }
    return TfrmBase::eventFilter(watched, event);
}
