#pragma once
// The sales reports' data: sales per day, month and year, the customer
// ranking and gross profit per product, customer and employee. Sales are
// SXCH lines, returns SXTH lines with their sums negated. Every value bound;
// totals are exact.
#include "reports/StockQueries.h"

namespace reports {

struct SalesFilter {
    QDate from, to;
    QString partner;   // UnitCode
    QString employee;  // SXMan
    QString code, name, spec;
    std::optional<int> warehouse;
    StateFilter state = StateFilter::All;
    bool returns = false;  // the period reports: returns instead of sales
};

enum class SalesPeriod { Day, Month, Year };
// 日期 / 月份 ("yyyy-MM") / 年份 ("yyyy"), 总销售数量, 总销售金额, 商品编码,
// 商品名称, 规格型号, 单位, 仓库ID, 颜色; months and years grouped with their year.
SqlText SalesPeriodQuery(Engine engine, SalesPeriod period, const SalesFilter& filter);
QList<GridColumn> SalesPeriodColumns(SalesPeriod period);
QStringList SalesPeriodFooters();

// The sales amount (sales bills of any state) per day of a period, by day:
// 日期, 总销售金额. The home page's curve.
SqlText DailySalesQuery(Engine engine, const QDate& from, const QDate& to);

// Per customer and audit state: 客户简码, 客户名称, 审核状态, 销售量, 销售额
// (sales less returns), largest 销售额 first. Uses partner and state.
SqlText CustomSaleQuery(Engine engine, const SalesFilter& filter);
QList<GridColumn> CustomSaleColumns();
QStringList CustomSaleFooters();

// Gross profit of audited sales less audited returns of the period, valued
// at today's average cost of the product in its warehouse (0 without a
// stock row): SpLr = SXSumMoney − AvgPrice × SXSumQty, to four places.
// Product: filter code and warehouse; customer: partner and warehouse;
// employee: employee and warehouse.
enum class ProfitKey { Product, Customer, Employee };
SqlText ProfitQuery(Engine engine, ProfitKey key, const SalesFilter& filter);
QList<GridColumn> ProfitColumns(ProfitKey key);
QStringList ProfitFooters(ProfitKey key);

// Month and year presets: the period a preset names, counted from `today`
// (上月 and 下月 step from `end`, the current end date). Unknown: nullopt.
struct Period {
    QDate from, to;
};
std::optional<Period> monthPreset(const QString& preset, const QDate& today, const QDate& end);
std::optional<Period> yearPreset(const QString& preset, const QDate& today);
QStringList monthPresets();  // "本月" … "下半年"
QStringList yearPresets();   // "今年", "去年", "近2年" … "近10年"

}  // namespace reports
