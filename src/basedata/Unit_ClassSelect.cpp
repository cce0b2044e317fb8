/*
 * Runs the category dialog over one category table: Fill rebuilds the tree under a single root
 * item, and each action reads selectedId(), asks the matching Check rule for a refusal, prompts
 * for a name where needed, changes the table and refills the tree with the new, same or root item
 * selected. Open must set FTableName before any action. FClass holds the pick; Open clears it and
 * only PickSelected sets it, just before accepting.
 */
#include "basedata/Unit_ClassSelect.h"

#include "data/ClassTree.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"
#include "session/UnitDm.h"

#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Shows a refusal; true when there was one.
bool refused(const Outcome& o) {
    // Ok means no refusal; any other outcome is shown to the user and stops the caller.
    if (o.kind == Outcome::Ok) return false;
    ShowOutcome(o);
    return true;
}

const QString kNamePrompt = QStringLiteral("请输入分类名称：");

}  // namespace

TfrmClassSelect::TfrmClassSelect(QWidget* parent) : TfrmBase(parent) {
    setObjectName(QStringLiteral("frmClassSelect"));
    setWindowTitle(QStringLiteral("类别选择"));
    setModal(true);
    resize(440, 400);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setUniformRowHeights(true);
    // The selected category is written in red on a light ground.
    TreeView1->setStyleSheet(QStringLiteral("QTreeView { selection-color: red; selection-background-color: #dde7f3; }"
                                            "QTreeView::item { height: 22px; }"));
    TreeView1->installEventFilter(this);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { PickSelected(); });

    btnYes = MakeButton(this, "btnYes", QStringLiteral("选入分类"));
    btnNo = MakeButton(this, "btnNo", QStringLiteral("删除当前分类"));
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("新增同级分类"));
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("新增下级分类"));
    BitBtn3 = MakeButton(this, "BitBtn3", QStringLiteral("修改当前分类"));
    connect(btnYes, &QPushButton::clicked, this, &TfrmClassSelect::PickSelected);
    connect(btnNo, &QPushButton::clicked, this, &TfrmClassSelect::Delete);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmClassSelect::AddSibling);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmClassSelect::AddChild);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmClassSelect::Rename);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnYes, BitBtn1, BitBtn2, BitBtn3, btnNo}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(28);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(TreeView1, 1);
    layout->addLayout(buttons);
    TreeView1->setFocus();
}

void TfrmClassSelect::ShowMe(const QString& classTable) {
    Open(classTable);
    exec();
}

void TfrmClassSelect::Open(const QString& classTable) {
    FTableName = classTable;
    FClass.clear();
    Fill();
    TreeView1->setFocus();
}

// Open clears FClass, so a dialog closed without picking returns an empty string.
QString TfrmClassSelect::Pick(const QString& classTable, QWidget* parent) {
    TfrmClassSelect dlg(parent);
    dlg.ShowMe(classTable);
    return dlg.GetClass();
}

// A load error is held until the tree is rebuilt, so the dialog still shows at least the root
// before the message appears.
void TfrmClassSelect::Fill(int selectId) {
    QList<ClassNode> nodes;
    QString failure;
    try {
        nodes = LoadClassTree(dm->ADOCon, FTableName);
    } catch (const DbError& e) {
        failure = e.message();
    } catch (const std::invalid_argument& e) {
        failure = QString::fromStdString(e.what());
    }
    // Painting is off during the rebuild and back on once the selection is set.
    TreeView1->setUpdatesEnabled(false);
    TreeView1->clear();
    auto* root = new QTreeWidgetItem(TreeView1, {QStringLiteral("所有类别")});
    // Every category comes after its parent, so the parent's item exists.
    QHash<int, QTreeWidgetItem*> itemOf;
    for (const ClassNode& n : nodes) {
        // Parent 0 means top level; a parent id not seen before also falls back to the root.
        QTreeWidgetItem* parent = n.parentId == 0 ? root : itemOf.value(n.parentId, root);
        auto* item = new QTreeWidgetItem(parent, {n.name.trimmed()});
        // The root gets no key, which is how selectedId and SelectClass tell it apart from a
        // category.
        item->setData(0, MainKeyRole, n.mainId);
        itemOf.insert(n.mainId, item);
    }
    TreeView1->expandAll();
    // An id that is not in the tree selects the root.
    QTreeWidgetItem* selected = itemOf.value(selectId, root);
    TreeView1->setCurrentItem(selected);
    TreeView1->scrollToItem(selected);
    TreeView1->setUpdatesEnabled(true);
    if (!failure.isEmpty()) ErrorBox(failure);
}

// No selection, or an item with blank text, gives kNoClassSelected; a selected item without key
// data is the root.
int TfrmClassSelect::selectedId() const {
    const QList<QTreeWidgetItem*> items = TreeView1->selectedItems();
    if (items.isEmpty() || items.first()->text(0).isEmpty()) return kNoClassSelected;
    const QVariant key = items.first()->data(0, MainKeyRole);
    return key.isValid() ? key.toInt() : kRootClassSelected;
}

// kRootClassSelected matches the keyless root; an id that is not found leaves the selection as it
// was.
void TfrmClassSelect::SelectClass(int mainId) {
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        const QVariant key = (*it)->data(0, MainKeyRole);
        if ((mainId == kRootClassSelected && !key.isValid()) || (key.isValid() && key.toInt() == mainId)) {
            TreeView1->setCurrentItem(*it);
            return;
        }
    }
}

// A cancelled or blank name changes nothing; after the add, success selects the new category and a
// failure reselects the one that was selected.
void TfrmClassSelect::AddSibling() {
    const int selected = selectedId();
    if (refused(CheckAddSiblingClass(selected))) return;
    const auto typed = InputBox(QStringLiteral("增加分类"), kNamePrompt);
    if (!typed || typed->trimmed().isEmpty()) return;
    int newId = 0;
    const Outcome o = AddSiblingClass(dm->ADOCon, FTableName, selected, *typed, &newId);
    ShowOutcome(o);
    Fill(o.kind == Outcome::Ok ? newId : selected);
}

void TfrmClassSelect::AddChild() {
    const int selected = selectedId();
    if (refused(CheckAddChildClass(selected))) return;
    const auto typed = InputBox(QStringLiteral("增加分类"), kNamePrompt);
    if (!typed || typed->trimmed().isEmpty()) return;
    int newId = 0;
    const Outcome o = AddChildClass(dm->ADOCon, FTableName, selected, *typed, &newId);
    ShowOutcome(o);
    Fill(o.kind == Outcome::Ok ? newId : selected);
}

void TfrmClassSelect::Rename() {
    const int selected = selectedId();
    if (refused(CheckRenameClass(selected))) return;
    // The prompt starts with the selected category's current name.
    const auto typed = InputBox(QStringLiteral("分类修改"), kNamePrompt, TreeView1->selectedItems().first()->text(0));
    if (!typed || typed->trimmed().isEmpty()) return;
    ShowOutcome(RenameClass(dm->ADOCon, FTableName, selected, *typed));
    Fill(selected);
}

void TfrmClassSelect::Delete() {
    // Tables that IsClassTable rejects are left untouched; after a successful delete the root is
    // selected.
    if (!IsClassTable(FTableName)) return;
    const int selected = selectedId();
    if (refused(CheckDeleteClass(selected))) return;
    if (!QuestionBox(QStringLiteral("是否删除当前选中的分类？"))) return;
    const Outcome o = DeleteClass(dm->ADOCon, FTableName, selected);
    ShowOutcome(o);
    Fill(o.kind == Outcome::Ok ? kRootClassSelected : selected);
}

void TfrmClassSelect::PickSelected() {
    const int selected = selectedId();
    if (refused(CheckPickClass(selected))) return;
    // The pick combines the MainID and the displayed name, in the "MainID)name" form the dialog
    // returns.
    FClass = ClassDisplayText(selected, TreeView1->selectedItems().first()->text(0));
    accept();
}

bool TfrmClassSelect::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Enter or Return without modifiers (the keypad flag aside) picks; Shift+Enter and
        // the like go on to the base filter.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            PickSelected();
            return true;
        }
    }
    return TfrmBase::eventFilter(watched, event);
}
