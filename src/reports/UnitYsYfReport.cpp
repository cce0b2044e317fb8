/*
 * Serves both the receivable/payable ledger and the statement, chosen by the statement flag. The
 * statement adds partner and employee filters and keeps the view button, which opens the row's
 * bill through ViewBill. The ledger hides that button and charts the open amount of each age
 * bucket instead. Both get a 结算状态 filter that Options() turns into a Settlement value.
 */
#include "reports/UnitYsYfReport.h"

#include "data/Fixed4.h"
#include "reports/ReportCharts.h"
#include "shell/CommandRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QToolButton>

using namespace reports;

namespace {

// The open amounts of the ledger's rows per age bucket, as bars.
QWidget* ageingChart(const TfrmBaseQueryLeftManager& w) {
    // No chart is made when the grid is closed or has no rows.
    DataGrid* g = w.DBGrid;
    if (!g->isOpen() || g->isEmpty()) return nullptr;
    // Every row is loaded first, so the sums cover the whole result and not only the rows fetched
    // so far.
    g->fetchAll();
    QList<std::pair<QString, double>> bars;
    for (const QString& f : AgeingFields()) {
        Fixed4 sum;
        // Cells that do not parse count as zero. For example, 100.5, an empty cell and 20 sum to
        // 120.5; the sum is kept in Fixed4 and converted to double once.
        for (int r = 0; r < g->rowCount(); ++r) sum += Fixed4::fromVariant(g->value(r, f)).value_or(Fixed4());
        bars.append({g->column(g->columnIndex(f)).caption, sum.toDouble()});
    }
    return BarChartView(QStringLiteral("账龄分析（按业务日期，截至结束日期）"), QStringLiteral("未结金额"), bars, 0,
                        QStringLiteral("chartAgeing"));
}

}  // namespace

TfrmYsYfReport::TfrmYsYfReport(const QString& kind, bool receivable, bool statement, QWidget* parent)
    : TfrmBaseQueryLeftManager(*queryReportByKind(kind), parent), m_receivable(receivable) {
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
    fltSettlement.check = new QCheckBox(QStringLiteral("结算状态"), this);
    fltSettlement.check->setObjectName(QStringLiteral("chkSettlement"));
    fltSettlement.combo = new QComboBox(this);
    fltSettlement.combo->setObjectName(QStringLiteral("cbSettlement"));
    fltSettlement.combo->addItems({QStringLiteral("统计全部"), QStringLiteral("统计未结算"), QStringLiteral("统计已结算")});
    // The combo stays disabled until the 结算状态 box is ticked.
    fltSettlement.combo->setEnabled(false);
    connect(fltSettlement.check, &QCheckBox::toggled, fltSettlement.combo, &QWidget::setEnabled);
    filters()->addRow(fltSettlement.check, fltSettlement.combo);
}

ReportOptions TfrmYsYfReport::Options() const {
    ReportOptions o = TfrmBaseQueryLeftManager::Options();
    // Index 1 maps to Open, 2 to Settled, and 0 or no selection to All; an inactive filter leaves
    // the option untouched.
    if (fltSettlement.active())
        o.settlement = fltSettlement.combo->currentIndex() == 1   ? Settlement::Open
                       : fltSettlement.combo->currentIndex() == 2 ? Settlement::Settled
                                                                  : Settlement::All;
    return o;
}

void TfrmYsYfReport::ViewRecord() {
    commands::open(QStringLiteral("ViewBill"), this, {{QStringLiteral("code"), DBGrid->value(QStringLiteral("单据编号")).toString()}});
}

void TfrmYsYfReport::PrintRecord() { PrintRows(dtpBegin->date(), dtpEnd->date()); }
