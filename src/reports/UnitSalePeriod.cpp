/*
 * Builds the day, month or year sales window from its kind name. It sets the error text, adds a
 * 报表类型 box that chooses sales or returns, and adds the partner, employee, product, warehouse and
 * state filters. Its bar chart shows 总销售金额 against a label column that matches the period, and
 * Options() turns the box into the returns flag.
 */
#include "reports/UnitSalePeriod.h"

#include "reports/ReportWindowHelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>

using namespace reports;
using reportwindows::barChart;

TfrmSalePeriod::TfrmSalePeriod(const QString& kind, QWidget* parent)
    : TfrmBaseQueryLeftManager(*queryReportByKind(kind), parent) {
    // A kind that is neither MonthSale nor YearSale is treated as the day report.
    const bool month = kind == u"MonthSale", year = kind == u"YearSale";
    errorPrefix = month ? QStringLiteral("生成月销售报表错误,请重试：")
                  : year ? QStringLiteral("生成年终销售报表错误：")
                         : QStringLiteral("生成日销售报表错误：");
    const QString word = month ? QStringLiteral("月报表") : year ? QStringLiteral("年终报表") : QStringLiteral("日报表");
    cbKind = new QComboBox(this);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    cbKind->addItems({QStringLiteral("销售出货") + word, QStringLiteral("销售退货") + word});
    // Inserted at row 0, so the report type sits above every filter.
    filters()->insertRow(0, QStringLiteral("报表类型"), cbKind);
    fltPartner = AddPickFilter("Unit", QStringLiteral("往来单位"), PickKind::Partner);
    fltEmployee = AddPickFilter("Man", QStringLiteral("经手人"), PickKind::Employee);
    fltCode = AddPickFilter("SpCode", QStringLiteral("商品编码"), PickKind::ProductCode);
    fltName = AddPickFilter("SpName", QStringLiteral("商品名称"), PickKind::ProductName);
    fltSpec = AddPickFilter("SpKg", QStringLiteral("规格型号"), PickKind::ProductSpec);
    fltWarehouse = AddWarehouseFilter("CK", QStringLiteral("按仓库查"));
    fltState = AddStateFilter();
    const QString label = month ? QStringLiteral("月份") : year ? QStringLiteral("年份") : QStringLiteral("日期");
    makeChart = [label](const TfrmBaseQueryLeftManager& w) {
        return barChart(w.DBGrid, QStringLiteral("销售金额"), label, QStringLiteral("总销售金额"));
    };
}

ReportOptions TfrmSalePeriod::Options() const {
    ReportOptions o = TfrmBaseQueryLeftManager::Options();
    // Index 1 is the 销售退货 item; index 0 queries sales.
    o.returns = cbKind->currentIndex() == 1;
    return o;
}

void TfrmSalePeriod::PrintRecord() { PrintRows(dtpBegin->date(), dtpEnd->date()); }
