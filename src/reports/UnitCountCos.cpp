/*
 * Sets up a profit window for one of three kinds, choosing its error text, filters and chart label
 * column from the kind name, with the view and print buttons hidden. Its period presets cover
 * today and the whole current year, and any other preset falls back to the current month.
 */
#include "reports/UnitCountCos.h"

#include "reports/ReportWindowHelpers.h"

#include <QToolButton>

using namespace reports;
using reportwindows::barChart;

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
                   // For the current year Y this yields 1 January to 31 December of Y.
                   if (p == u"统计今年利润") return Period{QDate(t.year(), 1, 1), QDate(t.year(), 12, 31)};
                   return monthPreset(QStringLiteral("本月"), t, t);
               });
    // CountCustomCos charts CusName and CountEmpCos charts EmpName; any other kind falls back to
    // SpName.
    const QString label = kind == u"CountCustomCos" ? QStringLiteral("CusName")
                          : kind == u"CountEmpCos"  ? QStringLiteral("EmpName")
                                                    : QStringLiteral("SpName");
    // label is captured by value because the lambda runs after the constructor has returned.
    makeChart = [label](const TfrmBaseQueryLeftManager& w) {
        return barChart(w.DBGrid, QStringLiteral("利润前十名"), label, QStringLiteral("SpLr"), 10);
    };
}
