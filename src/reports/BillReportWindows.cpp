/*
 * Builds the query windows for bill detail reports, statistics, and receivable or payable reports
 * on top of TfrmBaseQueryLeftManager. Each constructor picks the report definition by kind, sets
 * the error and empty-result texts, and adds its filter widgets. Each Options override starts from
 * the base options and adds what its own filters select. Detail and statement windows open the
 * selected row's bill through viewByNumber and print rows through PrintRows. Statistics windows
 * rebuild grid columns and sums whenever the grouping changes, and the non-statement receivable or
 * payable window also supplies an ageing chart.
 */
#include "reports/BillReportWindows.h"

#include "bills/UnitBaseDataManager.h"
#include "data/Fixed4.h"
#include "money/Unit_EditInitMoney.h"
#include "printing/GridPrint.h"
#include "reports/ReportCharts.h"
#include "shell/GridLayout.h"
#include "shell/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QSqlQuery>
#include <QToolButton>

using namespace reports;

namespace {

// The texts of a detail window: partner caption, no row and query error.
struct DetailTexts {
    // Caption of the partner filter, used only when the report has OptPartner.
    const char* partner;
    // Set as the window's noDataText.
    const char* noRow;
    // Set as errorPrefix, shown in front of the query's error message.
    const char* error;
    // Copied to errorAsWarning.
    bool errorIsWarning;
};

// Kinds without a partner get an empty caption. The return after the switch is reached only for
// values outside the listed enumerators.
DetailTexts detailTexts(BillKindId k) {
    switch (k) {
    case BillKindId::CKJH: return {"供  应  商", "当前没有采购入库明细报表。", "生成采购入库明细报表出错,请重试：", true};
    case BillKindId::CKTH: return {"供  应  商", "当前没有采购退货明细报表。", "生成采购退货明细报表出错,请重试：", true};
    case BillKindId::SXCH: return {"客户名称", "当前没有销售出货明细报表。", "生成销售出货明细报表出错：", false};
    case BillKindId::SXTH: return {"客户名称", "当前没有销售退货明细报表。", "生成销售退货明细报表出错,请重试：", true};
    case BillKindId::SPRK: return {"", "当前没有其它入库明细报表。", "生成其它入库明细报表出错,请重试：", true};
    case BillKindId::SPCK: return {"", "当前没有其它出库明细报表。", "生成其它出库明细报表出错,请重试：", true};
    case BillKindId::KCPD: return {"", "当前没有库存盘点单据。", "生成库存盘点明细报表出错,请重试：", true};
    case BillKindId::SRDJ: return {"", "当前没有收入单据明细报表。", "生成收入单据明细报表出错：", false};
    case BillKindId::ZCDJ: return {"", "当前支出单据明细报表。", "生成支出单据明细报表出错：", false};
    case BillKindId::SXSK: return {"往来单位", "当前没有销售收款明细报表。", "生成销售收款明细报表出错,请重试：", true};
    case BillKindId::JHFK: return {"往来单位", "当前没有采购付款明细报表。", "生成采购付款明细报表出错,请重试：", true};
    case BillKindId::CKDB: return {"", "当前没有调拨单据明细报表。", "生成调拨明细报表出错,请重试：", true};
    }
    return {"", "", "", true};
}

QComboBox* stateBox(QWidget* owner) {
    auto* c = new QComboBox(owner);
    c->setObjectName(QStringLiteral("cbState"));
    // Item order matters: stateOf maps index 0 to Audited, 1 to Unaudited and anything else to
    // All.
    c->addItems({QStringLiteral("统计已审核单据"), QStringLiteral("统计未审核单据"), QStringLiteral("统计全部单据")});
    return c;
}

StateFilter stateOf(const QComboBox* c) {
    // Index -1 (nothing selected) also maps to All.
    return c->currentIndex() == 0 ? StateFilter::Audited : c->currentIndex() == 1 ? StateFilter::Unaudited : StateFilter::All;
}

std::optional<int> idBefore(const QString& item) {
    bool ok = false;
    // Parses the text before the first ')' as a number. "12)Drinks" gives 12. Text without ')' is
    // parsed whole, and non-numeric text gives nullopt.
    const int id = item.section(u')', 0, 0).toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

// The open amounts of the ledger's rows per age bucket, as bars.
QWidget* ageingChart(const TfrmBaseQueryLeftManager& w) {
    DataGrid* g = w.DBGrid;
    // A closed or empty grid gets no chart.
    if (!g->isOpen() || g->isEmpty()) return nullptr;
    // All rows are fetched first, so the sums cover the whole result and not just the rows loaded
    // so far.
    g->fetchAll();
    QList<std::pair<QString, double>> bars;
    for (const QString& f : AgeingFields()) {
        Fixed4 sum;
        // Values that cannot be converted count as zero. For example, 100, empty and 50.5 sum to
        // 150.5.
        for (int r = 0; r < g->rowCount(); ++r) sum += Fixed4::fromVariant(g->value(r, f)).value_or(Fixed4());
        // Each bar is labelled with its column's caption.
        bars.append({g->column(g->columnIndex(f)).caption, sum.toDouble()});
    }
    return BarChartView(QStringLiteral("账龄分析（按业务日期，截至结束日期）"), QStringLiteral("未结金额"), bars, 0,
                        QStringLiteral("chartAgeing"));
}

// Opens the bill of a statement or detail row read-only: bill kinds by their
// number's prefix, opening balances (YS / YF) in their own window.
void viewByNumber(const Database& db, const QString& number, QWidget* parent) {
    // Only the first two characters, upper-cased, are checked, so "ys0012" counts as YS.
    const QString prefix = number.left(2).toUpper();
    if (prefix == u"YS" || prefix == u"YF") {
        const QList<QVariantMap> rows =
            ReportRows(db, SqlText{QStringLiteral("SELECT * FROM ZlInitMoney WHERE BillCode = :c"),
                                                      {{QStringLiteral(":c"), number.trimmed()}}});
        // A number with no opening-balance record opens nothing.
        if (rows.isEmpty()) return;
        QVariantMap record;
        // Field names as the list hands them over, whatever case the engine returns.
        for (const char* const f : {"BillCode", "BillType", "dDate", "InMan", "UnitCode", "TheUnit", "BillMoney", "GetedMoney", "InNote"})
            for (auto it = rows.first().begin(); it != rows.first().end(); ++it)
                if (it.key().compare(QLatin1String(f), Qt::CaseInsensitive) == 0) record.insert(QLatin1String(f), it.value());
        // Window mode 1 for YS numbers, 2 for YF.
        TfrmEditInitMoney dlg(prefix == u"YS" ? 1 : 2, parent);
        dlg.FRecord = record;
        dlg.ViewRecord(number.trimmed());
        return;
    }
    // Other numbers open only when billKindOfNumber recognises them; otherwise nothing happens.
    if (const BillKind* k = billKindOfNumber(number)) TfrmBaseDataManager::ViewBill(k->id, number.trimmed(), parent);
}

}  // namespace

// ---------------------------------------------------------------- detail reports

TfrmBillDetail::TfrmBillDetail(BillKindId kind, QWidget* parent)
    : TfrmBaseQueryLeftManager(*queryReportByKind(BillDetailKindName(kind)), parent), m_kind(kind) {
    const DetailTexts t = detailTexts(kind);
    errorPrefix = QString::fromUtf8(t.error);
    errorAsWarning = t.errorIsWarning;
    noDataText = QString::fromUtf8(t.noRow);
    // The report definition's option bits decide which filters this kind gets.
    const unsigned o = report().options;
    // The two purchase kinds use spaced captions for the employee filter and "规格型号" for the spec
    // filter.
    const bool spaced = kind == BillKindId::CKJH || kind == BillKindId::CKTH;
    if (o & OptPartner) fltPartner = AddPickFilter("Unit", QString::fromUtf8(t.partner), PickKind::Partner);
    if (o & OptEmployee) fltEmployee = AddPickFilter("Man", spaced ? QStringLiteral("经  手  人") : QStringLiteral("经手人"), PickKind::Employee);
    if (o & OptCode) fltCode = AddPickFilter("SpCode", QStringLiteral("商品编码"), PickKind::ProductCode);
    if (o & OptName) fltName = AddPickFilter("SpName", QStringLiteral("商品名称"), PickKind::ProductName);
    if (o & OptSpec) fltSpec = AddPickFilter("SpKg", spaced ? QStringLiteral("规格型号") : QStringLiteral("商品规格"), PickKind::ProductSpec);
    if (o & OptClass) fltClass = AddPickFilter("Class", QStringLiteral("所属类别"), PickKind::ProductClass);
    if (o & OptWarehouse) fltWarehouse = AddWarehouseFilter("CK", QStringLiteral("所属仓库"));
    if (o & OptFee) {
        chkFee = new QCheckBox(QStringLiteral("费用项目"), this);
        chkFee->setObjectName(QStringLiteral("chkFee"));
        cbFee = new QComboBox(this);
        cbFee->setObjectName(QStringLiteral("cbFee"));
        cbFee->setEnabled(false);
        // A failed read of the fee list is ignored and leaves the list empty.
        try {
            QSqlQuery q = db().exec(QStringLiteral("SELECT FeeName FROM ZlFeeClass ORDER BY ID"));
            while (q.next()) cbFee->addItem(q.value(0).toString());
        } catch (const DbError&) {
        }
        // No fee is preselected, and the box stays disabled until the check box is ticked.
        cbFee->setCurrentIndex(-1);
        connect(chkFee, &QCheckBox::toggled, cbFee, &QWidget::setEnabled);
        filters()->addRow(chkFee, cbFee);
    }
    if (o & OptState) {
        cbState = stateBox(this);
        filters()->addRow(QStringLiteral("状态选项"), cbState);
        // Changing the state reruns the query at once.
        connect(cbState, &QComboBox::activated, this, [this] { RunQuery(); });
    }
}

ReportOptions TfrmBillDetail::Options() const {
    ReportOptions o = TfrmBaseQueryLeftManager::Options();
    // The class filter's text yields its numeric id, as parsed by idBefore.
    if (fltClass.active()) o.classId = idBefore(fltClass.value());
    // The fee is passed only while its check box is ticked.
    if (chkFee && chkFee->isChecked()) o.fee = cbFee->currentText();
    // Kinds without a state box are not filtered by state.
    o.state = cbState ? stateOf(cbState) : StateFilter::All;
    return o;
}

// Opens the bill named in the current row's "单据编号" column.
void TfrmBillDetail::ViewRecord() { viewByNumber(db(), DBGrid->value(QStringLiteral("单据编号")).toString(), this); }

void TfrmBillDetail::PrintRecord() { PrintRows(dtpBegin->date(), dtpEnd->date()); }

// ---------------------------------------------------------------- statistics

TfrmBillCount::TfrmBillCount(StatKind kind, QWidget* parent)
    : TfrmBaseQueryLeftManager(*queryReportByKind(StatKindName(kind)), parent), m_kind(kind) {
    // Only purchase and sales statistics get the partner, product and warehouse filters.
    const bool trade = kind == StatKind::Purchase || kind == StatKind::Sales;
    const bool purchase = kind == StatKind::Purchase;
    errorAsWarning = true;
    errorPrefix = kind == StatKind::Purchase  ? QStringLiteral("生成采购统计报表出错,请重试：")
                  : kind == StatKind::Sales   ? QStringLiteral("生成销售统计报表出错,请重试：")
                  : kind == StatKind::StockIn ? QStringLiteral("生成入库统计报表出错,请重试：")
                  : kind == StatKind::StockOut ? QStringLiteral("生成出库统计报表出错,请重试：")
                  : kind == StatKind::Payment ? QStringLiteral("生成付款统计报表出错,请重试：")
                                              : QStringLiteral("生成收款统计报表出错,请重试：");
    // Statistic rows are aggregates, so there is no bill to view.
    btnView->hide();
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    // Each item's data holds the StatGroup value, which group() reads back.
    for (StatGroup g : StatGroups(kind)) cbType->addItem(StatGroupCaption(kind, g), int(g));
    filters()->insertRow(0, QStringLiteral("报表类型"), cbType);
    cbState = stateBox(this);
    filters()->addRow(QStringLiteral("状态选项"), cbState);
    connect(cbState, &QComboBox::activated, this, [this] { RunQuery(); });
    if (trade) {
        fltPartner = AddPickFilter("Unit", purchase ? QStringLiteral("供应商") : QStringLiteral("往来客户"), PickKind::Partner);
        fltEmployee = AddPickFilter("Man", QStringLiteral("经手人"), PickKind::Employee);
        fltCode = AddPickFilter("SpCode", QStringLiteral("货品编码"), PickKind::ProductCode);
        fltName = AddPickFilter("SpName", QStringLiteral("货品名称"), PickKind::ProductName);
        fltSpec = AddPickFilter("SpKg", QStringLiteral("规格型号"), PickKind::ProductSpec);
        fltColour = AddPickFilter("SpColor", QStringLiteral("颜色"), PickKind::ProductColour);
        fltBrand = AddPickFilter("SpPinPai", QStringLiteral("品牌"), PickKind::ProductBrand);
        fltClass = AddPickFilter("Class", QStringLiteral("货品分类"), PickKind::ProductClass);
        fltWarehouse = AddWarehouseFilter("CK", QStringLiteral("仓库"));
    }
    // The initial call sets the columns for the first grouping.
    connect(cbType, &QComboBox::activated, this, [this] { TypeChanged(); });
    TypeChanged();
}

void TfrmBillCount::PrintRecord() {
    PreviewGrid(*DBGrid, windowTitle(),
                QStringLiteral("%1    日期：%2 至 %3")
                    .arg(cbType->currentText(), dtpBegin->date().toString(Qt::ISODate), dtpEnd->date().toString(Qt::ISODate)),
                this);
}

StatGroup TfrmBillCount::group() const { return StatGroup(cbType->currentData().toInt()); }

void TfrmBillCount::TypeChanged() {
    const StatGroup g = group();
    // fltPartner.check is set only for purchase and sales, so other kinds skip this.
    if (fltPartner.check) {
        // One box in the partner's place: the partner, the employee, or disabled for products.
        fltEmployee.check->setVisible(g == StatGroup::Employee);
        fltEmployee.combo->setVisible(g == StatGroup::Employee);
        fltPartner.check->setVisible(g != StatGroup::Employee);
        fltPartner.combo->setVisible(g != StatGroup::Employee);
        fltPartner.check->setEnabled(g == StatGroup::Partner);
        // The partner box is enabled only for the Partner group, and only while its check box is
        // ticked.
        fltPartner.combo->setEnabled(g == StatGroup::Partner && fltPartner.check->isChecked());
    }
    ReportOptions o;
    o.group = g;
    // The open result is closed before the columns are replaced, so no rows stay on screen under
    // the new columns.
    DBGrid->closeQuery();
    DBGrid->setColumns(ReportColumns(report(), o));
    QStringList sums;
    // Only footer fields with a column in this grouping are summed.
    for (const QString& f : report().footers)
        if (DBGrid->columnIndex(f) >= 0) sums << f;
    DBGridEhSum(DBGrid, sums.join(u','));
}

ReportOptions TfrmBillCount::Options() const {
    ReportOptions o = TfrmBaseQueryLeftManager::Options();
    o.group = group();
    // Hidden filters are cleared so that they cannot restrict the query.
    if (o.group != StatGroup::Partner) o.partner.clear();
    if (o.group != StatGroup::Employee) o.employee.clear();
    o.colour = fltColour.value();
    o.brand = fltBrand.value();
    // The class filter's text yields its numeric id, as parsed by idBefore.
    if (fltClass.active()) o.classId = idBefore(fltClass.value());
    o.state = stateOf(cbState);
    return o;
}

// ---------------------------------------------------------------- receivables and payables

TfrmYsYfReport::TfrmYsYfReport(const QString& kind, bool receivable, bool statement, QWidget* parent)
    : TfrmBaseQueryLeftManager(*queryReportByKind(kind), parent), m_receivable(receivable) {
    // Statement windows get partner and employee filters. Other receivable or payable windows hide
    // the view button and supply the ageing chart instead.
    if (statement) {
        errorPrefix = receivable ? QStringLiteral("统计应收账款对账单时发生错误：") : QStringLiteral("统计应付账款对账单时发生错误：");
        noDataText = receivable ? QStringLiteral("当前没有往来账款对账单。") : QStringLiteral("当前没有往来账款单据要统计。");
        fltPartner = AddPickFilter("Unit", QStringLiteral("往来单位"), PickKind::Partner);
        fltEmployee = AddPickFilter("Man", QStringLiteral("经手人"), PickKind::Employee);
    } else {
        errorPrefix = receivable ? QStringLiteral("统计应收客户账款总帐发生错误：") : QStringLiteral("统计应付供应商账款总帐发生错误：");
        btnView->hide();
        makeChart = ageingChart;
    }
    // Settlement filter: its box is disabled until the check box is ticked.
    fltSettlement.check = new QCheckBox(QStringLiteral("结算状态"), this);
    fltSettlement.check->setObjectName(QStringLiteral("chkSettlement"));
    fltSettlement.combo = new QComboBox(this);
    fltSettlement.combo->setObjectName(QStringLiteral("cbSettlement"));
    fltSettlement.combo->addItems({QStringLiteral("统计全部"), QStringLiteral("统计未结算"), QStringLiteral("统计已结算")});
    fltSettlement.combo->setEnabled(false);
    connect(fltSettlement.check, &QCheckBox::toggled, fltSettlement.combo, &QWidget::setEnabled);
    filters()->addRow(fltSettlement.check, fltSettlement.combo);
}

ReportOptions TfrmYsYfReport::Options() const {
    ReportOptions o = TfrmBaseQueryLeftManager::Options();
    // Index 1 selects open items, 2 selects settled ones, and any other index selects all. While
    // the check box is unticked, the base options' settlement value is kept.
    if (fltSettlement.active())
        o.settlement = fltSettlement.combo->currentIndex() == 1   ? Settlement::Open
                       : fltSettlement.combo->currentIndex() == 2 ? Settlement::Settled
                                                                  : Settlement::All;
    return o;
}

// Opens the bill named in the current row's "单据编号" column.
void TfrmYsYfReport::ViewRecord() { viewByNumber(db(), DBGrid->value(QStringLiteral("单据编号")).toString(), this); }

// Prints the rows for the chosen date range.
void TfrmYsYfReport::PrintRecord() { PrintRows(dtpBegin->date(), dtpEnd->date()); }
