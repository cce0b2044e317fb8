/*
 * Customer sales window with the partner and state filters and printing over the chosen period. It
 * also draws a bar chart of 销售额 by 客户名称 from the grid, with 10 passed as the chart's last
 * argument.
 */
#include "reports/Unit_CustomSale.h"

#include "reports/ReportWindowHelpers.h"

#include <QDateEdit>

using namespace reports;
using reportwindows::barChart;
using reportwindows::reportOf;

TfrmCustomSale::TfrmCustomSale(QWidget* parent) : TfrmBaseQueryLeftManager(reportOf("CustomSale"), parent) {
    errorPrefix = QStringLiteral("生成客户销售报表错误：");
    fltPartner = AddPickFilter("Unit", QStringLiteral("往来单位"), PickKind::Partner);
    fltState = AddStateFilter();
    makeChart = [](const TfrmBaseQueryLeftManager& w) {
        return barChart(w.DBGrid, QStringLiteral("客户销售额前十名"), QStringLiteral("客户名称"), QStringLiteral("销售额"), 10);
    };
}

void TfrmCustomSale::PrintRecord() { PrintRows(dtpBegin->date(), dtpEnd->date()); }
