/*
 * Stock browsing window with a class tree beside the grid, a search bar above it, and toolbar
 * actions to delete a row, recompute stock and change costs. Search, ChooseWarehouse and
 * ChooseClass each reset m_filter, fill in only their own criteria and rerun the query, so
 * criteria from different controls never combine. Query then adds the global hide settings to that
 * stored filter. The cell style colours rows from their stock bounds and the optional alarm
 * threshold. Cost changes act on the current row or, for the batch entries, on every grid row.
 */
#include "reports/Unit_ViewStock.h"
#include "bills/StockMaintenance.h"

#include "data/ClassTree.h"
#include "data/Fixed4.h"
#include "reports/ReportWindowHelpers.h"
#include "reports/StockQueries.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"
#include "shell/Unit_Process.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

using namespace reports;
using reportwindows::reportOf;

TfrmViewStock::TfrmViewStock(QWidget* parent) : TfrmBaseQueryNotLeftManager(reportOf("ViewStock"), parent) {
    btnView->hide();
    btnDel = AddToolButton("btnDel", QStringLiteral("删除"));
    btnReCount = AddToolButton("btnReCount", QStringLiteral("重算库存"));
    btnCost = AddToolButton("btnCost", QStringLiteral("修改成本"));
    pmCost = new QMenu(this);
    pmCost->setObjectName(QStringLiteral("pmCost"));
    const QString entries[] = {QStringLiteral("自定义设置成本"), QStringLiteral("设为商品预设进价"), QStringLiteral("设为最后一次采购价")};
    // Menu entries 0 to 2 pass their own index. The batch submenu reuses the texts of entries 1
    // and 2 but passes 3 and 4, which ChangeCost treats as batch runs.
    for (int i = 0; i < 3; ++i) connect(pmCost->addAction(entries[i]), &QAction::triggered, this, [this, i] { ChangeCost(i); });
    QMenu* batch = pmCost->addMenu(QStringLiteral("批量设置成本价"));
    connect(batch->addAction(entries[1]), &QAction::triggered, this, [this] { ChangeCost(3); });
    connect(batch->addAction(entries[2]), &QAction::triggered, this, [this] { ChangeCost(4); });
    btnCost->setMenu(pmCost);
    // InstantPopup opens the cost menu on a plain click of the button.
    btnCost->setPopupMode(QToolButton::InstantPopup);
    connect(btnDel, &QToolButton::clicked, this, [this] { DeleteRow(); });
    connect(btnReCount, &QToolButton::clicked, this, [this] { Recompute(); });

    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(QStringLiteral("按仓库查"), panel));
    cbCK = new QComboBox(panel);
    cbCK->setObjectName(QStringLiteral("cbCK"));
    try {
        cbCK->addItems(warehouseItems(db()));
    } catch (const DbError&) {
    }
    // A failed load leaves the box empty. Index -1 clears the first item that addItems would
    // select, so no warehouse filter applies at start.
    cbCK->setCurrentIndex(-1);
    row->addWidget(cbCK);
    row->addWidget(new QLabel(QStringLiteral("查询字段"), panel));
    cbField = new QComboBox(panel);
    cbField->setObjectName(QStringLiteral("cbField"));
    for (const StockSearchField& f : stockSearchFields()) cbField->addItem(f.caption);
    cbField->setCurrentIndex(-1);
    row->addWidget(cbField);
    row->addWidget(new QLabel(QStringLiteral("查询内容"), panel));
    edtValue = new QLineEdit(panel);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    row->addWidget(edtValue);
    chkExact = new QCheckBox(QStringLiteral("精确查询"), panel);
    chkExact->setObjectName(QStringLiteral("chkExact"));
    row->addWidget(chkExact);
    btnSearch = new QPushButton(QStringLiteral("查询(&S)"), panel);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    row->addWidget(btnSearch);
    chkAlarm = new QCheckBox(QStringLiteral("启用库存报警，当库存数量小于"), panel);
    chkAlarm->setObjectName(QStringLiteral("chkAlarm"));
    row->addWidget(chkAlarm);
    edtAlarm = new QLineEdit(panel);
    edtAlarm->setObjectName(QStringLiteral("edtAlarm"));
    edtAlarm->setMaximumWidth(60);
    // Only digits and dots can be typed, and the field may stay empty.
    edtAlarm->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edtAlarm));
    row->addWidget(edtAlarm);
    row->addWidget(new QLabel(QStringLiteral("时用红色来显示该记录"), panel));
    row->addStretch(1);
    top()->addWidget(panel);
    connect(btnSearch, &QPushButton::clicked, this, [this] { Search(); });
    connect(edtValue, &QLineEdit::returnPressed, this, [this] { Search(); });
    connect(cbCK, &QComboBox::activated, this, [this] { ChooseWarehouse(); });
    // Toggling the alarm or editing its threshold repaints the viewport so cellStyle is evaluated
    // again; no query runs.
    connect(chkAlarm, &QCheckBox::toggled, DBGrid->view()->viewport(), qOverload<>(&QWidget::update));
    connect(edtAlarm, &QLineEdit::textChanged, DBGrid->view()->viewport(), qOverload<>(&QWidget::update));

    tvClass = new QTreeWidget(this);
    tvClass->setObjectName(QStringLiteral("tvClass"));
    tvClass->setHeaderHidden(true);
    tvClass->setFixedWidth(170);
    tvClass->setStyleSheet(QStringLiteral("QTreeView::item { height: 22px; } QTreeView::item:selected { color: red; }"));
    center()->insertWidget(0, tvClass);
    fillTree();
    connect(tvClass, &QTreeWidget::currentItemChanged, this, [this] { ChooseClass(); });

    DBGrid->model()->cellStyle = [this](int row, int, int role) -> QVariant {
        if (row < 0 || role != Qt::ForegroundRole) return {};
        // The threshold goes to stockRowColour as typed text, and only while the alarm box is
        // ticked.
        const std::optional<QString> alarm = chkAlarm->isChecked() ? std::optional<QString>(edtAlarm->text()) : std::nullopt;
        // gShowBlue and gShowGreen are passed through. Any result outside the three cases, and any
        // call with a negative row or another role, keeps the default colour.
        switch (stockRowColour(DBGrid->value(row, QStringLiteral("库存数量")), DBGrid->value(row, QStringLiteral("库存下限")),
                               DBGrid->value(row, QStringLiteral("库存上限")), alarm, gShowBlue, gShowGreen)) {
        case StockColour::Red: return QColor(Qt::red);
        case StockColour::Blue: return QColor(Qt::blue);
        case StockColour::Green: return QColor(Qt::darkGreen);
        default: return {};
        }
    };
}

void TfrmViewStock::fillTree() {
    tvClass->clear();
    auto* root = new QTreeWidgetItem(tvClass, {QStringLiteral("所有类别")});
    // The root carries id 0, which ChooseClass reads as no class filter.
    root->setData(0, Qt::UserRole, 0);
    QHash<int, QTreeWidgetItem*> items{{0, root}};
    try {
        for (const ClassNode& n : LoadClassTree(db(), QStringLiteral("ZlSpClass"))) {
            // A node whose parent id is not yet in items hangs under the root, so parents must
            // come before their children to nest. A failed load leaves only the root.
            auto* item = new QTreeWidgetItem(items.value(n.parentId, root), {n.name});
            item->setData(0, Qt::UserRole, n.mainId);
            items.insert(n.mainId, item);
        }
    } catch (const DbError&) {
    }
    tvClass->expandAll();
}

// The filter of the last action, with the settings that hide rows.
SqlText TfrmViewStock::Query() const {
    // Works on a copy so the method stays const, and the global settings are read again on every
    // run.
    StockViewFilter f = m_filter;
    f.hideZero = gShowZero;
    f.hideDisabled = gSpState;
    return StockViewQuery(db().engine(), f);
}

namespace {
int warehouseOfItem(const QString& item) {
    bool ok = false;
    // Takes the text before the first ')' as the id: "3)Main" gives 3, while empty or non-numeric
    // text gives 0, meaning no warehouse.
    const int id = item.section(u')', 0, 0).toInt(&ok);
    return ok ? id : 0;
}
}  // namespace

void TfrmViewStock::Search() {
    // Starting from an empty filter drops any class chosen in the tree.
    m_filter = {};
    m_filter.field = cbField->currentText();
    m_filter.text = edtValue->text();
    m_filter.exact = chkExact->isChecked();
    if (const int ck = warehouseOfItem(cbCK->currentText())) m_filter.warehouse = ck;
    RunQuery();
}

void TfrmViewStock::ChooseWarehouse() {
    // Only the warehouse is kept; the search field and text are ignored here.
    m_filter = {};
    if (const int ck = warehouseOfItem(cbCK->currentText())) m_filter.warehouse = ck;
    RunQuery();
}

void TfrmViewStock::ChooseClass() {
    m_filter = {};
    QTreeWidgetItem* item = tvClass->currentItem();
    // No current item, or the root, gives 0, which queries without a class filter.
    const int id = item ? item->data(0, Qt::UserRole).toInt() : 0;
    if (id > 0) {
        try {
            // The tree is reloaded so the class and all its descendants are matched.
            m_filter.classIds = ClassAndDescendants(LoadClassTree(db(), QStringLiteral("ZlSpClass")), id);
        } catch (const DbError& e) {
            ErrorBox(e.message());
            // On failure no query runs, although m_filter has already been cleared.
            return;
        }
    }
    RunQuery();
}

void TfrmViewStock::PrintRecord() { PrintRows(); }

void TfrmViewStock::Recompute() {
    Outcome o;
    {
        // The wait window lives only in this block, so it closes before the outcome is shown.
        ProcessWindow wait(QStringLiteral("正在计算库存，请稍后...因计算机环境因素影响，需少许时间。"));
        o = bills::RecomputeStock(db());
    }
    ShowOutcome(o);
}

void TfrmViewStock::DeleteRow() {
    // A row must be current; its 仓库ID and 编码 identify the stock record.
    if (!HasData() || DBGrid->currentRow() < 0) return WarningBox(QStringLiteral("当前没有库存记录可操作。"));
    try {
        // QuestionBox is wrapped and handed over so DeleteStockRow can put its question to the
        // user.
        ShowOutcome(bills::DeleteStockRow(db(), DBGrid->value(QStringLiteral("仓库ID")).toInt(), DBGrid->value(QStringLiteral("编码")).toString(),
                                   [](const QString& q) { return QuestionBox(q); }));
    } catch (const DbError& e) {
        ErrorBox(e.message());
    }
}

void TfrmViewStock::ChangeCost(int action) {
    if (!HasData() || DBGrid->currentRow() < 0) return WarningBox(QStringLiteral("没有库存数据。"));
    const int ck = DBGrid->value(QStringLiteral("仓库ID")).toInt();
    const QString code = DBGrid->value(QStringLiteral("编码")).toString();
    switch (action) {
    case 0: {
        const std::optional<QString> typed = InputBox(QStringLiteral("请输入成本"), QStringLiteral("请输入成本价"));
        // Cancelling or entering only blanks ends silently. Text that Fixed4 cannot parse after
        // trimming gets a notice instead.
        if (!typed || typed->trimmed().isEmpty()) return;
        if (!Fixed4::parse(typed->trimmed())) return InfoBox(QStringLiteral("请输入合法数字。"));
        if (!QuestionBox(QStringLiteral("确定要设置当前的库存成本吗？"))) return;
        return ShowOutcome(bills::SetStockCost(db(), ck, code, *typed));
    }
    case 1:
        if (!QuestionBox(QStringLiteral("是否设置当前选中的库存成本价为商品资料中的预设进价？"))) return;
        return ShowOutcome(bills::SetStockCostToPresetPrice(db(), ck, code));
    case 2:
        if (!QuestionBox(QStringLiteral("确定要设置当前库存成本为最后一次采购价吗？"))) return;
        return ShowOutcome(bills::SetStockCostToLastPurchase(db(), ck, code));
    default: break;
    }
    // Actions 3 and 4, and any other value, reach the batch path; 3 selects the preset price and
    // anything else selects the last purchase price.
    if (!QuestionBox(action == 3 ? QStringLiteral("是否批量设置库存成本价为商品资料中的预设进价？")
                                 : QStringLiteral("确定要批量修改成本价为最后一次采购价吗？")))
        return;
    // All rows are fetched first, so the batch covers the whole filtered result and not only the
    // part already loaded.
    DBGrid->fetchAll();
    QList<bills::StockKey> rows;
    for (int r = 0; r < DBGrid->rowCount(); ++r)
        rows << bills::StockKey{DBGrid->value(r, QStringLiteral("仓库ID")).toInt(), DBGrid->value(r, QStringLiteral("编码")).toString()};
    ProcessWindow wait;
    ShowOutcome(action == 3 ? bills::BatchStockCostToPresetPrice(db(), rows) : bills::BatchStockCostToLastPurchase(db(), rows));
}
