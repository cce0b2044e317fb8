/*
 * Adds a category tree and a search bar to the list window, with the tree on the left of a
 * splitter and the search bar above the grid on the right. Choosing a tree node refreshes the grid
 * with the records of that category and every category below it, and the root (id 0) shows all
 * records. A search builds its condition from the chosen field, the trimmed key and the exact box
 * through BuildSearchCondition, then refreshes with it. The print button can be turned into an
 * import button, and two helpers read the grid's current value or all of its listed values.
 */
#include "basedata/UnitBaseBaseInfoLeftManager.h"

#include "shell/Messages.h"
#include "shell/ReportOutcome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Empty by default; ClassOperation then only reloads the tree.
std::function<void(QWidget*, const QString&)> TfrmBaseBaseInfoLeftManager::classDialog;

namespace {
// Each tree item keeps its category's mainId under this role, and 0 marks the root.
constexpr int kIdRole = Qt::UserRole;
}

TfrmBaseBaseInfoLeftManager::TfrmBaseBaseInfoLeftManager(const ListWindowSpec& spec, QWidget* parent)
    : TfrmBaseBaseInfoManager(spec, parent) {
    tvClass = new QTreeWidget(this);
    tvClass->setObjectName(QStringLiteral("tvClass"));
    tvClass->setHeaderHidden(true);
    tvClass->setStyleSheet(QStringLiteral("QTreeView::item { height: 22px; } "
                                          "QTreeView::item:selected { color: red; }"));
    tvClass->setContextMenuPolicy(Qt::CustomContextMenu);
    pmClass = new QMenu(this);
    pmClass->setObjectName(QStringLiteral("pmClass"));
    connect(pmClass->addAction(QStringLiteral("刷新类别")), &QAction::triggered, this, [this] { FillClassTree(); });
    connect(tvClass, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmClass->popup(tvClass->viewport()->mapToGlobal(p)); });
    // Every change of the current item refreshes the grid.
    connect(tvClass, &QTreeWidget::currentItemChanged, this, [this] { classChosen(); });

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* bar = new QHBoxLayout(Panel2);
    bar->setContentsMargins(6, 4, 6, 4);
    cbbField = new QComboBox(Panel2);
    cbbField->setObjectName(QStringLiteral("cbbField"));
    cbbField->setMinimumWidth(120);
    // See eventFilter: typing in the field box is held back.
    cbbField->installEventFilter(this);
    edtKey = new QLineEdit(Panel2);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    edtKey->setMinimumWidth(180);
    cbxLike = new QCheckBox(QStringLiteral("精确查询"), Panel2);
    cbxLike->setObjectName(QStringLiteral("cbxLike"));
    btnSearch = new QPushButton(QStringLiteral("查找(&S)"), Panel2);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setCursor(Qt::PointingHandCursor);
    bar->addWidget(new QLabel(QStringLiteral("查询字段 "), Panel2));
    bar->addWidget(cbbField);
    bar->addSpacing(8);
    bar->addWidget(new QLabel(QStringLiteral("查询内容"), Panel2));
    bar->addWidget(edtKey);
    bar->addWidget(cbxLike);
    bar->addWidget(btnSearch);
    bar->addStretch(1);
    connect(edtKey, &QLineEdit::returnPressed, this, &TfrmBaseBaseInfoLeftManager::Search);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmBaseBaseInfoLeftManager::Search);

    auto* right = new QWidget(this);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(0);
    rl->addWidget(Panel2);
    // DBGrid leaves the base body before joining the right pane below the search bar.
    body()->removeWidget(DBGrid);
    rl->addWidget(DBGrid, 1);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(tvClass);
    Splitter1->addWidget(right);
    Splitter1->setStretchFactor(1, 1);
    // The tree starts 180 wide; the stretch factor gives any extra width to the grid pane.
    Splitter1->setSizes({180, 800});
    body()->addWidget(Splitter1, 1);

    connect(btnClass, &QToolButton::clicked, this, [this] { ClassOperation(); });
    FillComboBoxField();
}

void TfrmBaseBaseInfoLeftManager::FillComboBoxField() {
    cbbField->clear();
    // Item data is the index into spec().searchFields. Index -1 leaves no field chosen, so Search
    // asks for one first.
    for (int i = 0; i < spec().searchFields.size(); ++i) cbbField->addItem(spec().searchFields[i].FChName, i);
    cbbField->setCurrentIndex(-1);
}

void TfrmBaseBaseInfoLeftManager::Search() {
    const int i = cbbField->currentIndex();
    if (i < 0) {
        InfoBox(QStringLiteral("请选择查询字段。"));
        cbbField->setFocus();
        if (cbbField->isVisible()) cbbField->showPopup();
        return;
    }
    SearchRecord(spec().searchFields.value(cbbField->itemData(i).toInt()), edtKey->text().trimmed(),
                 cbxLike->isChecked());
}

void TfrmBaseBaseInfoLeftManager::SearchRecord(const TFieldObj& field, const QString& key, bool exact) {
    SqlText c;
    // On a failed condition the key text is selected for retyping and the grid keeps its rows.
    const Outcome o = BuildSearchCondition(field, key, exact, c);
    if (o.failed()) {
        ShowOutcome(o);
        edtKey->setFocus();
        edtKey->selectAll();
        return;
    }
    RefreshRecord(c);
}

void TfrmBaseBaseInfoLeftManager::FillClassTree() {
    // A DbError leaves an empty tree, and the root is still built.
    try {
        m_tree = LoadClassTree(db(), spec().classTable);
    } catch (const DbError& e) {
        m_tree.clear();
        ErrorBox(e.message());
    }
    // The blocker stops currentItemChanged from refreshing during the rebuild; classChosen runs
    // once at the end.
    const QSignalBlocker block(tvClass);
    tvClass->clear();
    auto* root = new QTreeWidgetItem(tvClass, {QStringLiteral("所有类别")});
    root->setData(0, kIdRole, 0);
    QHash<int, QTreeWidgetItem*> items;
    items.insert(0, root);
    for (const ClassNode& n : m_tree) {  // parents come before their children
        // A node whose parent is not yet listed hangs under the root: with nodes (1, parent 0) and
        // (3, parent 9), node 3 becomes a child of the root.
        QTreeWidgetItem* parent = items.value(n.parentId, root);
        auto* item = new QTreeWidgetItem(parent, {n.name});
        item->setData(0, kIdRole, n.mainId);
        items.insert(n.mainId, item);
    }
    tvClass->expandAll();
    tvClass->setCurrentItem(root);
    classChosen();
}

void TfrmBaseBaseInfoLeftManager::classChosen() {
    QTreeWidgetItem* item = tvClass->currentItem();
    if (!item) return;
    const int id = item->data(0, kIdRole).toInt();
    // An empty condition lists every record.
    if (id == 0) RefreshRecord({});
    else RefreshRecord(ClassCondition(ClassAndDescendants(m_tree, id)));
}

void TfrmBaseBaseInfoLeftManager::ClassOperation() {
    if (classDialog) classDialog(this, spec().classTable);
    FillClassTree();
}

// Return or Enter in the field box moves to the key box. Any printable key is consumed so keyboard
// search cannot change the field, while keys without text, such as arrows, still reach the combo.
bool TfrmBaseBaseInfoLeftManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cbbField && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            edtKey->setFocus();
            return true;
        }
        if (!k->text().isEmpty()) return true;  // typing does not pick a field
    }
    return TfrmBaseBaseInfoManager::eventFilter(watched, event);
}

void TfrmBaseBaseInfoLeftManager::UseImportButton(const QString& toolTip, bool enabled, std::function<void()> import) {
    btnClass->show();
    btnRefresh->show();
    btnPrint->setText(QStringLiteral("导入"));
    btnPrint->setToolTip(toolTip);
    btnPrint->setEnabled(enabled);
    btnPrint->show();
    // "导入" has its own handler; PrintRecord stays empty, so "打印报表" does nothing.
    disconnect(btnPrint, nullptr, this, nullptr);
    connect(btnPrint, &QToolButton::clicked, this, [this, import = std::move(import)] {
        import();
        // After an import, the grid lists all records whatever category the tree shows.
        RefreshRecord({});
    });
}

std::optional<QString> TfrmBaseBaseInfoLeftManager::CurrentCode(const QString& column, const QString& noRow) {
    if (!HasCurrentRow()) {
        WarningBox(noRow);
        return std::nullopt;
    }
    // The value is read from the grid's current row under `column`.
    return DBGrid->value(column).toString();
}

QStringList TfrmBaseBaseInfoLeftManager::ListedValues(const QString& column) {
    QStringList values;
    if (!DBGrid->isOpen()) return values;
    // fetchAll loads every row so the list covers all rows, not only those loaded so far; a closed
    // grid gives an empty list.
    DBGrid->fetchAll();
    const int n = DBGrid->loadedRowCount();
    values.reserve(n);
    for (int i = 0; i < n; ++i) values << DBGrid->value(i, column).toString();
    return values;
}
