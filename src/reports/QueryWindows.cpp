/*
 * Builds the stock and sales query windows on top of the query-report table. Each constructor
 * looks up its report by kind and adds its filter controls, and may set a cellStyle colouring rule
 * or a makeChart bar chart for the base window. The stock view keeps its own StockViewFilter,
 * which each search, warehouse or category action replaces whole; Query() reads it together with
 * the global hide settings. Its cost, delete and recompute actions call into the bills module and
 * report through ShowOutcome. The other windows override Options() to add the filter their own
 * combo box holds.
 */
#include "reports/QueryWindows.h"

#include "data/BillKinds.h"
#include "bills/StockMaintenance.h"
#include "bills/UnitBaseDataManager.h"
#include "data/ClassTree.h"
#include "data/Fixed4.h"
#include "money/BankAccounts.h"
#include "reports/ReportCharts.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"
#include "shell/Unit_Process.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QLineSeries>
#include <QSqlQuery>
#include <QValueAxis>

#include <algorithm>
#include <map>

using namespace reports;

namespace {

// The lookup result is dereferenced without a check, so every kind passed here must exist in
// queryReports(); the match ignores letter case.
const QueryReport& reportOf(const char* kind) { return *queryReportByKind(QLatin1String(kind)); }

// A bar chart of `valueField` per `labelField` over every row of the grid:
// in label order, or the `top` largest first.
QWidget* barChart(const DataGrid* grid, const QString& title, const QString& labelField, const QString& valueField,
                  int top = 0) {
    // fetchAll and value are called on a grid passed as const, hence the cast; a closed or empty
    // grid gives null instead of a chart.
    auto* g = const_cast<DataGrid*>(grid);
    if (!g->isOpen() || g->isEmpty()) return nullptr;
    // Loads every row, not only the fetched ones, so the sums cover the whole result.
    g->fetchAll();
    // std::map keeps keys sorted, which gives the label order used when top is 0; rows with equal
    // labels add into one bar.
    std::map<QString, Fixed4> sums;
    const int n = g->rowCount();
    for (int r = 0; r < n; ++r) {
        const QVariant label = g->value(r, labelField);
        // Days as yyyy-MM-dd text sort right and are shown as MM-dd below.
        const QString key = label.typeId() == QMetaType::QDate ? label.toDate().toString(Qt::ISODate) : label.toString();
        // A value that is not a number counts as zero.
        sums[key] += Fixed4::fromVariant(g->value(r, valueField)).value_or(Fixed4());
    }
    std::vector<std::pair<QString, Fixed4>> bars(sums.begin(), sums.end());
    if (top > 0) {
        // Largest sum first; stable_sort keeps equal sums in label order. With top 10 and 25
        // customers, the ten highest remain.
        std::stable_sort(bars.begin(), bars.end(), [](const auto& a, const auto& b) { return b.second < a.second; });
        if (int(bars.size()) > top) bars.resize(size_t(top));
    } else if (bars.size() > 62) {
        // With no top, at most 62 bars are kept: the last 62 in label order. With 90 days, for
        // example, days 29 to 90 remain.
        bars.erase(bars.begin(), bars.end() - 62);  // the latest periods
    }
    QList<std::pair<QString, double>> shown;
    for (const auto& [label, v] : bars) {
        // Only a 10-character key that parses as an ISO date is shown as MM-dd; any other label is
        // shown as it is.
        const QDate day = label.size() == 10 ? QDate::fromString(label, Qt::ISODate) : QDate();
        shown.append({day.isValid() ? day.toString(QStringLiteral("MM-dd")) : label, v.toDouble()});
    }
    // Bar labels are drawn at -60 degrees, and the value field's name names the bar set.
    return BarChartView(title, valueField, shown, -60, QStringLiteral("chartView"));
}

}  // namespace

// ---------------------------------------------------------------- 查看商品库存

TfrmViewStock::TfrmViewStock(QWidget* parent) : TfrmBaseQueryNotLeftManager(reportOf("ViewStock"), parent) {
    // The base window's view button is not used here.
    btnView->hide();
    btnDel = AddToolButton("btnDel", QStringLiteral("删除"));
    btnReCount = AddToolButton("btnReCount", QStringLiteral("重算库存"));
    btnCost = AddToolButton("btnCost", QStringLiteral("修改成本"));
    pmCost = new QMenu(this);
    pmCost->setObjectName(QStringLiteral("pmCost"));
    const QString entries[] = {QStringLiteral("自定义设置成本"), QStringLiteral("设为商品预设进价"), QStringLiteral("设为最后一次采购价")};
    // The first three menu entries map to ChangeCost actions 0 to 2, and each lambda captures its
    // index by value.
    for (int i = 0; i < 3; ++i) connect(pmCost->addAction(entries[i]), &QAction::triggered, this, [this, i] { ChangeCost(i); });
    // The batch submenu reuses the preset and last-purchase captions but maps them to actions 3
    // and 4, which act on every grid row.
    QMenu* batch = pmCost->addMenu(QStringLiteral("批量设置成本价"));
    connect(batch->addAction(entries[1]), &QAction::triggered, this, [this] { ChangeCost(3); });
    connect(batch->addAction(entries[2]), &QAction::triggered, this, [this] { ChangeCost(4); });
    btnCost->setMenu(pmCost);
    // InstantPopup makes a click open the menu at once, so the button has no action of its own.
    btnCost->setPopupMode(QToolButton::InstantPopup);
    connect(btnDel, &QToolButton::clicked, this, [this] { DeleteRow(); });
    connect(btnReCount, &QToolButton::clicked, this, [this] { Recompute(); });

    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(QStringLiteral("按仓库查"), panel));
    cbCK = new QComboBox(panel);
    cbCK->setObjectName(QStringLiteral("cbCK"));
    // A database failure leaves the warehouse list empty and the window still opens.
    try {
        cbCK->addItems(warehouseItems(db()));
    } catch (const DbError&) {
    }
    // No warehouse is preselected, and warehouseOfItem reads the empty text as 0, meaning no
    // warehouse filter.
    cbCK->setCurrentIndex(-1);
    row->addWidget(cbCK);
    row->addWidget(new QLabel(QStringLiteral("查询字段"), panel));
    cbField = new QComboBox(panel);
    cbField->setObjectName(QStringLiteral("cbField"));
    // The field captions come from stockSearchFields(), and Search() stores the chosen caption in
    // the filter.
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
    // The validator admits only digits and dots; the text goes unparsed to stockRowColour through
    // cellStyle.
    edtAlarm->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edtAlarm));
    row->addWidget(edtAlarm);
    row->addWidget(new QLabel(QStringLiteral("时用红色来显示该记录"), panel));
    row->addStretch(1);
    top()->addWidget(panel);
    connect(btnSearch, &QPushButton::clicked, this, [this] { Search(); });
    connect(edtValue, &QLineEdit::returnPressed, this, [this] { Search(); });
    connect(cbCK, &QComboBox::activated, this, [this] { ChooseWarehouse(); });
    // Toggling the alarm or editing its threshold only repaints the grid, because the colours come
    // from cellStyle; no query is rerun.
    connect(chkAlarm, &QCheckBox::toggled, DBGrid->view()->viewport(), qOverload<>(&QWidget::update));
    connect(edtAlarm, &QLineEdit::textChanged, DBGrid->view()->viewport(), qOverload<>(&QWidget::update));

    tvClass = new QTreeWidget(this);
    tvClass->setObjectName(QStringLiteral("tvClass"));
    tvClass->setHeaderHidden(true);
    tvClass->setFixedWidth(170);
    tvClass->setStyleSheet(QStringLiteral("QTreeView::item { height: 22px; } QTreeView::item:selected { color: red; }"));
    // The category tree goes into the centre splitter at index 0, left of the grid.
    center()->insertWidget(0, tvClass);
    fillTree();
    connect(tvClass, &QTreeWidget::currentItemChanged, this, [this] { ChooseClass(); });

    // Gives a text colour for each data row. Rows below 0 (the header) and other roles get none.
    // The threshold text is passed only while chkAlarm is checked, and gShowBlue and gShowGreen
    // are passed along with it.
    DBGrid->model()->cellStyle = [this](int row, int, int role) -> QVariant {
        if (row < 0 || role != Qt::ForegroundRole) return {};
        const std::optional<QString> alarm = chkAlarm->isChecked() ? std::optional<QString>(edtAlarm->text()) : std::nullopt;
        switch (stockRowColour(DBGrid->value(row, QStringLiteral("库存数量")), DBGrid->value(row, QStringLiteral("库存下限")),
                               DBGrid->value(row, QStringLiteral("库存上限")), alarm, gShowBlue, gShowGreen)) {
        case StockColour::Red: return QColor(Qt::red);
        case StockColour::Blue: return QColor(Qt::blue);
        case StockColour::Green: return QColor(Qt::darkGreen);
        default: return {};
        }
    };
}

// Rebuilds the tree from ZlSpClass: a root 所有类别 with id 0, then each node under its parent's item.
void TfrmViewStock::fillTree() {
    tvClass->clear();
    auto* root = new QTreeWidgetItem(tvClass, {QStringLiteral("所有类别")});
    root->setData(0, Qt::UserRole, 0);
    QHash<int, QTreeWidgetItem*> items{{0, root}};
    try {
        for (const ClassNode& n : LoadClassTree(db(), QStringLiteral("ZlSpClass"))) {
            // A parent id not yet in the hash falls back to the root. A child listed before its
            // parent therefore lands under the root.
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
    // Works on a copy, so the global hide settings are read at query time and the stored filter
    // stays unchanged.
    StockViewFilter f = m_filter;
    f.hideZero = gShowZero;
    f.hideDisabled = gSpState;
    return StockViewQuery(db().engine(), f);
}

namespace {
// Reads the number before the first ')' of a combo item; an item "3)X" gives 3. Text with no
// number gives 0, which callers read as no warehouse.
int warehouseOfItem(const QString& item) {
    bool ok = false;
    const int id = item.section(u')', 0, 0).toInt(&ok);
    return ok ? id : 0;
}
}  // namespace

void TfrmViewStock::Search() {
    // Every action starts from an empty filter. A search keeps the field, text and exact flag,
    // plus the warehouse if the combo names one, and drops the category.
    m_filter = {};
    m_filter.field = cbField->currentText();
    m_filter.text = edtValue->text();
    m_filter.exact = chkExact->isChecked();
    if (const int ck = warehouseOfItem(cbCK->currentText())) m_filter.warehouse = ck;
    RunQuery();
}

void TfrmViewStock::ChooseWarehouse() {
    // Drops the search and the category; only the warehouse is kept.
    m_filter = {};
    if (const int ck = warehouseOfItem(cbCK->currentText())) m_filter.warehouse = ck;
    RunQuery();
}

void TfrmViewStock::ChooseClass() {
    // Drops the search and the warehouse; only the category is kept.
    m_filter = {};
    QTreeWidgetItem* item = tvClass->currentItem();
    const int id = item ? item->data(0, Qt::UserRole).toInt() : 0;
    // Id 0 is the root 所有类别 and leaves classIds empty. Any other id takes that class and all
    // classes below it, read fresh from the database.
    if (id > 0) {
        try {
            m_filter.classIds = ClassAndDescendants(LoadClassTree(db(), QStringLiteral("ZlSpClass")), id);
        } catch (const DbError& e) {
            // On a failed read no query runs, so the previous rows stay shown.
            ErrorBox(e.message());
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
    // A current row is needed. The stock row is named by its 仓库ID and 编码, and DeleteStockRow asks
    // its confirmation through the QuestionBox callback.
    if (!HasData() || DBGrid->currentRow() < 0) return WarningBox(QStringLiteral("当前没有库存记录可操作。"));
    try {
        ShowOutcome(bills::DeleteStockRow(db(), DBGrid->value(QStringLiteral("仓库ID")).toInt(), DBGrid->value(QStringLiteral("编码")).toString(),
                                   [](const QString& q) { return QuestionBox(q); }));
    } catch (const DbError& e) {
        ErrorBox(e.message());
    }
}

// Actions 0 to 2 act on the current row; 3 and 4 act on every row of the grid.
void TfrmViewStock::ChangeCost(int action) {
    if (!HasData() || DBGrid->currentRow() < 0) return WarningBox(QStringLiteral("没有库存数据。"));
    const int ck = DBGrid->value(QStringLiteral("仓库ID")).toInt();
    const QString code = DBGrid->value(QStringLiteral("编码")).toString();
    switch (action) {
    case 0: {
        const std::optional<QString> typed = InputBox(QStringLiteral("请输入成本"), QStringLiteral("请输入成本价"));
        // A cancelled or blank input does nothing; text Fixed4 cannot parse gets a message
        // instead.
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
    // Actions 3 and 4 continue to the batch path below; any other value there is handled like 4.
    default: break;
    }
    if (!QuestionBox(action == 3 ? QStringLiteral("是否批量设置库存成本价为商品资料中的预设进价？")
                                 : QStringLiteral("确定要批量修改成本价为最后一次采购价吗？")))
        return;
    // Loads every row first, so the batch covers the whole result and not only the fetched part.
    DBGrid->fetchAll();
    QList<bills::StockKey> rows;
    for (int r = 0; r < DBGrid->rowCount(); ++r)
        rows << bills::StockKey{DBGrid->value(r, QStringLiteral("仓库ID")).toInt(), DBGrid->value(r, QStringLiteral("编码")).toString()};
    // The wait window stays up through the batch call and the outcome box, and closes when the
    // function returns.
    ProcessWindow wait;
    ShowOutcome(action == 3 ? bills::BatchStockCostToPresetPrice(db(), rows) : bills::BatchStockCostToLastPurchase(db(), rows));
}

// ---------------------------------------------------------------- 出入库明细

TfrmInOutDetail::TfrmInOutDetail(QWidget* parent) : TfrmBaseQueryLeftManager(reportOf("InOutDetail"), parent) {
    errorPrefix = QStringLiteral("生成商品出入库明细报表错误,请重试：");
    fltName = AddPickFilter("SpName", QStringLiteral("商品名称"), PickKind::ProductName);
    fltSpec = AddPickFilter("SpKg", QStringLiteral("规格型号"), PickKind::ProductSpec);
    fltCode = AddPickFilter("SpCode", QStringLiteral("商品编码"), PickKind::ProductCode);
    fltWarehouse = AddWarehouseFilter("CK", QStringLiteral("仓库过滤"));
    cbState = new QComboBox(this);
    cbState->setObjectName(QStringLiteral("cbState"));
    cbState->addItems({QStringLiteral("统计已审核单据"), QStringLiteral("统计未审核单据"), QStringLiteral("统计全部单据")});
    filters()->addRow(cbState);
    // Choosing a state reruns the query at once.
    connect(cbState, &QComboBox::activated, this, [this] { RunQuery(); });
}

ReportOptions TfrmInOutDetail::Options() const {
    ReportOptions o = TfrmBaseQueryLeftManager::Options();
    // Index 0 gives audited, 1 unaudited, and any other index all bills.
    o.state = cbState->currentIndex() == 0   ? StateFilter::Audited
              : cbState->currentIndex() == 1 ? StateFilter::Unaudited
                                             : StateFilter::All;
    return o;
}

void TfrmInOutDetail::ViewRecord() {
    const QString code = DBGrid->value(QStringLiteral("单据编号")).toString();
    // The bill kind is found from the number itself; a number that matches no kind opens nothing.
    if (const BillKind* k = billKindOfNumber(code)) TfrmBaseDataManager::ViewBill(k->id, code, this);
}

void TfrmInOutDetail::PrintRecord() { PrintRows(dtpBegin->date(), dtpEnd->date()); }

// ---------------------------------------------------------------- 进出存汇总

TfrmInOutSum::TfrmInOutSum(QWidget* parent) : TfrmBaseQueryLeftManager(reportOf("InOutSum"), parent) {
    errorPrefix = QStringLiteral("生成商品进出存汇总表出错,请重试：");
    errorAsWarning = true;
    btnView->hide();
    btnPrint->hide();
    fltCode = AddPickFilter("SpCode", QStringLiteral("商品编码"), PickKind::ProductCode);
    fltName = AddPickFilter("SpName", QStringLiteral("商品名称"), PickKind::ProductName);
    fltSpec = AddPickFilter("SpKg", QStringLiteral("规格型号"), PickKind::ProductSpec);
    fltColour = AddPickFilter("SpColor", QStringLiteral("颜色"), PickKind::ProductColour);
    fltWarehouse = AddWarehouseFilter("CK", QStringLiteral("所属仓库"));
    AddNote(QStringLiteral("提示：未审核单据不在汇总范围内"));
    // The field lists are captured by value into the colouring lambda.
    const QStringList in = InOutSumInboundFields(), out = InOutSumOutboundFields();
    DBGrid->model()->cellStyle = [this, in, out](int row, int column, int role) -> QVariant {
        const QString field = DBGrid->column(column).field;
        // A row below 0 is the header, where 本期库存量 and 现有库存量 get red titles. In data cells,
        // inbound fields get one background and outbound fields another; other fields and roles
        // get none.
        if (row < 0)
            return role == Qt::ForegroundRole && (field == u"本期库存量" || field == u"现有库存量") ? QVariant(QColor(Qt::red)) : QVariant();
        if (role != Qt::BackgroundRole) return {};
        if (in.contains(field)) return QColor(0xCE, 0xFF, 0xE7);
        if (out.contains(field)) return QColor(0xFF, 0xFF, 0xD2);
        return {};
    };
}

// ---------------------------------------------------------------- 销售报表

TfrmSalePeriod::TfrmSalePeriod(const QString& kind, QWidget* parent)
    : TfrmBaseQueryLeftManager(*queryReportByKind(kind), parent) {
    // The kind selects the error text, the report-type captions and the chart label. Anything
    // other than MonthSale or YearSale is set up as the day report, and the lookup is dereferenced
    // unchecked.
    const bool month = kind == u"MonthSale", year = kind == u"YearSale";
    errorPrefix = month ? QStringLiteral("生成月销售报表错误,请重试：")
                  : year ? QStringLiteral("生成年终销售报表错误：")
                         : QStringLiteral("生成日销售报表错误：");
    const QString word = month ? QStringLiteral("月报表") : year ? QStringLiteral("年终报表") : QStringLiteral("日报表");
    cbKind = new QComboBox(this);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    cbKind->addItems({QStringLiteral("销售出货") + word, QStringLiteral("销售退货") + word});
    // The report type is inserted first in the filter form; index 1 means returns in Options().
    filters()->insertRow(0, QStringLiteral("报表类型"), cbKind);
    fltPartner = AddPickFilter("Unit", QStringLiteral("往来单位"), PickKind::Partner);
    fltEmployee = AddPickFilter("Man", QStringLiteral("经手人"), PickKind::Employee);
    fltCode = AddPickFilter("SpCode", QStringLiteral("商品编码"), PickKind::ProductCode);
    fltName = AddPickFilter("SpName", QStringLiteral("商品名称"), PickKind::ProductName);
    fltSpec = AddPickFilter("SpKg", QStringLiteral("规格型号"), PickKind::ProductSpec);
    fltWarehouse = AddWarehouseFilter("CK", QStringLiteral("按仓库查"));
    fltState = AddStateFilter();
    const QString label = month ? QStringLiteral("月份") : year ? QStringLiteral("年份") : QStringLiteral("日期");
    // The chart sums 总销售金额 per 月份, 年份 or 日期 value. With no top, at most the latest 62 labels are
    // kept.
    makeChart = [label](const TfrmBaseQueryLeftManager& w) {
        return barChart(w.DBGrid, QStringLiteral("销售金额"), label, QStringLiteral("总销售金额"));
    };
}

ReportOptions TfrmSalePeriod::Options() const {
    ReportOptions o = TfrmBaseQueryLeftManager::Options();
    o.returns = cbKind->currentIndex() == 1;
    return o;
}

void TfrmSalePeriod::PrintRecord() { PrintRows(dtpBegin->date(), dtpEnd->date()); }

TfrmMonthSale::TfrmMonthSale(QWidget* parent) : TfrmSalePeriod(QStringLiteral("MonthSale"), parent) {
    // Each preset is resolved from today's date and the current end date.
    AddPresets(monthPresets(), [this](const QString& p) { return monthPreset(p, QDate::currentDate(), dtpEnd->date()); });
}

TfrmYearSale::TfrmYearSale(QWidget* parent) : TfrmSalePeriod(QStringLiteral("YearSale"), parent) {
    const QDate today = QDate::currentDate();
    // Opens on the whole current year.
    dtpBegin->setDate(QDate(today.year(), 1, 1));
    dtpEnd->setDate(QDate(today.year(), 12, 31));
    AddPresets(yearPresets(), [](const QString& p) { return yearPreset(p, QDate::currentDate()); });
}

TfrmCustomSale::TfrmCustomSale(QWidget* parent) : TfrmBaseQueryLeftManager(reportOf("CustomSale"), parent) {
    errorPrefix = QStringLiteral("生成客户销售报表错误：");
    fltPartner = AddPickFilter("Unit", QStringLiteral("往来单位"), PickKind::Partner);
    fltState = AddStateFilter();
    // The ten customers with the highest 销售额.
    makeChart = [](const TfrmBaseQueryLeftManager& w) {
        return barChart(w.DBGrid, QStringLiteral("客户销售额前十名"), QStringLiteral("客户名称"), QStringLiteral("销售额"), 10);
    };
}

void TfrmCustomSale::PrintRecord() { PrintRows(dtpBegin->date(), dtpEnd->date()); }

// The kind picks the filters; any kind other than CountSpCos or CountCustomCos is set up as the
// employee report.
TfrmCountCos::TfrmCountCos(const QString& kind, QWidget* parent) : TfrmBaseQueryLeftManager(*queryReportByKind(kind), parent) {
    btnView->hide();
    btnPrint->hide();  // no template for the profit reports
    if (kind == u"CountSpCos") {
        errorPrefix = QStringLiteral("生成商品利润报表错误：");
        fltCode = AddPickFilter("SpCode", QStringLiteral("商品查询"), PickKind::ProductCode);
        fltWarehouse = AddWarehouseFilter("CK", QStringLiteral("仓库查询"));
    } else if (kind == u"CountCustomCos") {
        errorPrefix = QStringLiteral("生成客户利润报表错误：");
        fltPartner = AddPickFilter("Unit", QStringLiteral("查询客户"), PickKind::Partner);
        fltWarehouse = AddWarehouseFilter("CK", QStringLiteral("查询仓库"));
    } else {
        errorPrefix = QStringLiteral("生成职员利润报表错误：");
        fltEmployee = AddPickFilter("Man", QStringLiteral("职员查询"), PickKind::Employee);
        fltWarehouse = AddWarehouseFilter("CK", QStringLiteral("仓库查询"));
    }
    AddPresets({QStringLiteral("统计本月利润"), QStringLiteral("统计今日利润"), QStringLiteral("统计今年利润")},
               [](const QString& p) -> std::optional<Period> {
                   const QDate t = QDate::currentDate();
                   if (p == u"统计今日利润") return Period{t, t};
                   if (p == u"统计今年利润") return Period{QDate(t.year(), 1, 1), QDate(t.year(), 12, 31)};
                   // Any other preset, 统计本月利润 included, gives the current month.
                   return monthPreset(QStringLiteral("本月"), t, t);
               });
    // The label column follows the kind, and the chart shows the ten largest SpLr sums.
    const QString label = kind == u"CountCustomCos" ? QStringLiteral("CusName")
                          : kind == u"CountEmpCos"  ? QStringLiteral("EmpName")
                                                    : QStringLiteral("SpName");
    makeChart = [label](const TfrmBaseQueryLeftManager& w) {
        return barChart(w.DBGrid, QStringLiteral("利润前十名"), label, QStringLiteral("SpLr"), 10);
    };
}

TfrmBankDetail::TfrmBankDetail(QWidget* parent) : TfrmBaseQueryLeftManager(reportOf("BankDetail"), parent) {
    btnView->hide();
    btnPrint->hide();
    errorPrefix = QStringLiteral("生成银行帐户收支明细时发生错误,请重试：");
    cbBank = new QComboBox(this);
    cbBank->setObjectName(QStringLiteral("cbBank"));
    // The blank first entry lets the list start with no account chosen.
    cbBank->addItem(QString());
    try {
        cbBank->addItems(money::BankAccountItems(db()));
    } catch (const DbError&) {
    }
    filters()->addRow(QStringLiteral("银行帐户"), cbBank);
}

ReportOptions TfrmBankDetail::Options() const {
    ReportOptions o = TfrmBaseQueryLeftManager::Options();
    // A 0 from BankIdOf leaves o.bank unset, so no bank filter applies.
    if (const int id = money::BankIdOf(cbBank->currentText())) o.bank = id;
    return o;
}

// ---------------------------------------------------------------- home page

QWidget* NewMonthSalesCurve(const Database& db, const QDate& today, QWidget* parent) {
    // The period is the calendar month containing today; last is its final day, which is the 29th
    // for February of a leap year.
    const QDate first(today.year(), today.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    std::map<int, Fixed4> byDay;
    try {
        const SqlText q = DailySalesQuery(db.engine(), first, last);
        QSqlQuery r = db.exec(q.sql, q.params);
        while (r.next()) {
            const QVariant d = r.value(0);
            // The day may come as a date or as text, and text is read from its first ten
            // characters as yyyy-MM-dd; rows with no valid day are skipped.
            const QDate day = d.typeId() == QMetaType::QDate ? d.toDate() : QDate::fromString(d.toString().left(10), Qt::ISODate);
            // Keyed by day of month; a later row for the same day replaces the earlier one.
            if (day.isValid()) byDay[day.day()] = Fixed4::fromVariant(r.value(1)).value_or(Fixed4());
        }
    } catch (const DbError&) {
        // A read failure gives no chart at all.
        return nullptr;
    }
    auto* series = new QLineSeries;
    double hi = 0;
    // Days without sales plot as zero, so the line spans every day of the month.
    for (int d = 1; d <= last.day(); ++d) {
        const double v = byDay.count(d) ? byDay[d].toDouble() : 0.0;
        series->append(d, v);
        hi = std::max(hi, v);
    }
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->legend()->hide();
    chart->setTitle(QStringLiteral("本月销售曲线（%1）").arg(first.toString(QStringLiteral("yyyy-MM"))));
    auto* x = new QValueAxis;
    x->setRange(1, last.day());
    x->setLabelFormat(QStringLiteral("%d"));
    // At most 11 ticks, so a 31-day month does not get a label for each day.
    x->setTickCount(std::min(last.day(), 11));
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    // Leaves 10% headroom above the highest day; a month with no sales gets the range 0 to 1.
    y->setRange(0, hi > 0 ? hi * 1.1 : 1);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QStringLiteral("chartMonthSales"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(240);
    return view;
}
