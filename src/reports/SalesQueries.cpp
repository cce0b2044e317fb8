/*
 * Builds the SQL text, bound parameters, grid columns and footer lists for the sales reports:
 * sales per period, the customer ranking, gross profit, and the daily amounts behind the home page
 * curve. It also turns month and year presets into periods. The filtered queries share
 * salesConditions, which binds the period and the filters into the SqlText and returns an " AND …"
 * clause that follows "WHERE 1 = 1". Returns come from the SXTH tables with quantity and money
 * negated, and UNION ALL merges them with the sales arms. Each column list must use the aliases
 * its query selects, and each footer list names the columns that get totals.
 */
#include "reports/SalesQueries.h"

#include "data/BillKinds.h"
#include "data/Dialect.h"
#include "reports/QueryConditions.h"

namespace reports {

namespace {

// The caption falls back to the field name, so Chinese field aliases double as their captions.
GridColumn col(const char* field, ColumnKind kind, int width, const char* caption = nullptr, bool visible = true) {
    return GridColumn{QString::fromUtf8(field), QString::fromUtf8(caption ? caption : field), kind, width, visible};
}

// " AND …" for the period and each given filter of the header (a) and line (b) columns.
QString salesConditions(const SalesFilter& f, SqlText& out, bool withState) {
    // The clause below uses :d1 and :d2, and bindPeriod is called to bind the period into `out`
    // for them.
    bindPeriod(out, f.from, f.to);
    QString where = QStringLiteral(" AND a.dDate BETWEEN :d1 AND :d2");
    addEquals(where, out, QStringLiteral("a.UnitCode"), QStringLiteral("partner"), f.partner);
    addEquals(where, out, QStringLiteral("a.SXMan"), QStringLiteral("emp"), f.employee);
    addEquals(where, out, QStringLiteral("b.SpCode"), QStringLiteral("code"), f.code);
    addEquals(where, out, QStringLiteral("b.SpName"), QStringLiteral("name"), f.name);
    addEquals(where, out, QStringLiteral("b.SpKg"), QStringLiteral("spec"), f.spec);
    // Presence decides, not value: a warehouse id of 0 still filters.
    if (f.warehouse) {
        where += QStringLiteral(" AND a.CKid = :ck");
        out.params.insert(QStringLiteral(":ck"), *f.warehouse);
    }
    // ProfitQuery passes false here and adds its own test on a.IsSH.
    if (withState) addState(where, out, f.state);
    return where;
}

// Month and year are text keys: for SQLite, substr on a yyyy-MM-dd value takes "yyyy-MM" (1..7) or
// "yyyy" (1..4). Other engines produce the same forms with to_char, so the grouped column reads
// alike on both.
QString periodExpr(Engine engine, SalesPeriod p) {
    switch (p) {
    case SalesPeriod::Day: return QStringLiteral("a.dDate");
    case SalesPeriod::Month:
        return engine == Engine::SQLite ? QStringLiteral("substr(a.dDate, 1, 7)") : QStringLiteral("to_char(a.dDate, 'YYYY-MM')");
    case SalesPeriod::Year:
        return engine == Engine::SQLite ? QStringLiteral("substr(a.dDate, 1, 4)") : QStringLiteral("to_char(a.dDate, 'YYYY')");
    }
    // Only reached for a value outside the three enumerators.
    return {};
}

const char* periodCaption(SalesPeriod p) {
    // Any value that is neither Day nor Month is captioned 年份.
    return p == SalesPeriod::Day ? "日期" : p == SalesPeriod::Month ? "月份" : "年份";
}

// Prefixes "0 - ": negated("SUM(b.SpQty)", true) gives "0 - SUM(b.SpQty)", and with false the
// expression is returned unchanged.
QString negated(const QString& expr, bool negate) { return negate ? QStringLiteral("0 - ") + expr : expr; }

// The sales or the sales returns.
const BillKind& salesKind(bool returns) { return billKind(returns ? BillKindId::SXTH : BillKindId::SXCH); }

}  // namespace

SqlText SalesPeriodQuery(Engine engine, SalesPeriod period, const SalesFilter& f) {
    const Dialect d(engine);
    SqlText out;
    const QString where = salesConditions(f, out, true);
    const QString g = periodExpr(engine, period);
    // With `returns` set, the bill tables switch to SXTH and both sums are negated, so a period's
    // returns show as negative quantities and amounts.
    const BillKind& k = salesKind(f.returns);
    // Grouped in the order of the sort, so one sorting pass does both.
    out.sql = QStringLiteral("SELECT %1 AS %2, %3 AS 总销售数量, %4 AS 总销售金额, b.SpCode AS 商品编码, b.SpName AS 商品名称, "
                             "b.SpKg AS 规格型号, b.SpDw AS 单位, a.CKid AS 仓库ID, b.SpColor AS 颜色 "
                             "FROM %5 a JOIN %6 b ON b.BillCode = a.BillCode WHERE 1 = 1%7 "
                             "GROUP BY %1, a.CKid, b.SpCode, b.SpName, b.SpKg, b.SpDw, b.SpColor "
                             "ORDER BY 1, a.CKid, b.SpCode, b.SpName, b.SpKg, b.SpDw, b.SpColor")
                  .arg(g, QString::fromUtf8(periodCaption(period)), negated(d.sum(QStringLiteral("b.SpQty")), f.returns),
                       negated(d.sum(QStringLiteral("b.SpMoney")), f.returns), QLatin1String(k.table),
                       QLatin1String(k.lineTable), where);
    return out;
}

QList<GridColumn> SalesPeriodColumns(SalesPeriod period) {
    // Order and field names match the SELECT's aliases. The period column is a Date only for days,
    // because months and years come back as text.
    return {col(periodCaption(period), period == SalesPeriod::Day ? ColumnKind::Date : ColumnKind::Text, 80),
            col("总销售数量", ColumnKind::Count, 90), col("总销售金额", ColumnKind::Money, 100),
            col("商品编码", ColumnKind::Text, 90),   col("商品名称", ColumnKind::Text, 140),
            col("规格型号", ColumnKind::Text, 90),   col("单位", ColumnKind::Text, 50),
            col("仓库ID", ColumnKind::Integer, 60),  col("颜色", ColumnKind::Text, 60)};
}

QStringList SalesPeriodFooters() { return {QStringLiteral("总销售数量"), QStringLiteral("总销售金额")}; }

// This query has no state, product or warehouse filter and no returns arm: it sums the sales
// bills' money per day.
SqlText DailySalesQuery(Engine engine, const QDate& from, const QDate& to) {
    SqlText out;
    bindPeriod(out, from, to);
    const BillKind& k = salesKind(false);
    out.sql = QStringLiteral("SELECT a.dDate AS 日期, %1 AS 总销售金额 FROM %2 a JOIN %3 b ON b.BillCode = a.BillCode "
                             "WHERE a.dDate BETWEEN :d1 AND :d2 GROUP BY a.dDate ORDER BY 1")
                  .arg(Dialect(engine).sum(QStringLiteral("b.SpMoney")), QLatin1String(k.table), QLatin1String(k.lineTable));
    return out;
}

SqlText CustomSaleQuery(Engine engine, const SalesFilter& f) {
    const Dialect d(engine);
    SqlText out;
    // A fresh filter, so product, warehouse or employee fields set on `f` do not narrow the
    // ranking, and `f.returns` is ignored because both arms are always built.
    SalesFilter only;  // the ranking filters by partner and state only
    only.from = f.from;
    only.to = f.to;
    only.partner = f.partner;
    only.state = f.state;
    // The clause is built once and reused in both arms, so each parameter is bound once and
    // shared.
    const QString where = salesConditions(only, out, true);
    QStringList arms;
    // Sales arm first, then the returns arm with each line negated. UNION ALL keeps identical
    // lines that UNION would merge, which would lose quantity.
    for (const bool returns : {false, true}) {
        const BillKind& k = salesKind(returns);
        arms << QStringLiteral("SELECT a.UnitCode AS code, a.TheUnit AS name, a.IsSH AS sh, %1 AS q, %2 AS m "
                               "FROM %3 a JOIN %4 b ON b.BillCode = a.BillCode WHERE 1 = 1%5")
                    .arg(negated(QStringLiteral("b.SpQty"), returns), negated(QStringLiteral("b.SpMoney"), returns),
                         QLatin1String(k.table), QLatin1String(k.lineTable), where);
    }
    // Grouping includes k.sh, so a customer with both audited and unaudited bills gets two rows.
    // ORDER BY 5 DESC puts the largest 销售额 first, with ties ordered by code, name and state.
    out.sql = QStringLiteral("SELECT k.code AS 客户简码, k.name AS 客户名称, "
                             "CASE WHEN k.sh = %1 THEN '已审核' ELSE '未审核' END AS 审核状态, "
                             "%2 AS 销售量, %3 AS 销售额 FROM (%4) k GROUP BY k.code, k.name, k.sh "
                             "ORDER BY 5 DESC, 1, 2, 3")
                  .arg(d.boolLiteral(true), d.sum(QStringLiteral("k.q")), d.sum(QStringLiteral("k.m")),
                       arms.join(QStringLiteral(" UNION ALL ")));
    return out;
}

QList<GridColumn> CustomSaleColumns() {
    return {col("客户简码", ColumnKind::Text, 90), col("客户名称", ColumnKind::Text, 160), col("审核状态", ColumnKind::Text, 70),
            col("销售量", ColumnKind::Count, 90), col("销售额", ColumnKind::Money, 110)};
}

QStringList CustomSaleFooters() { return {QStringLiteral("销售量"), QStringLiteral("销售额")}; }

SqlText ProfitQuery(Engine engine, ProfitKey key, const SalesFilter& f) {
    const Dialect d(engine);
    SqlText out;
    // Only the period, the warehouse and the key's own filter are copied; the other fields of `f`
    // do not apply to this key.
    SalesFilter only;
    only.from = f.from;
    only.to = f.to;
    only.warehouse = f.warehouse;
    if (key == ProfitKey::Product) only.code = f.code;
    if (key == ProfitKey::Customer) only.partner = f.partner;
    if (key == ProfitKey::Employee) only.employee = f.employee;
    // withState is false, so f.state is ignored and only audited bills (:sh bound to true) are
    // counted.
    const QString where = salesConditions(only, out, false) + QStringLiteral(" AND a.IsSH = :sh");
    out.params.insert(QStringLiteral(":sh"), true);
    // `keys` and `keyGroup` prefix the inner SELECT and GROUP BY. They stay empty for Product,
    // which then groups by warehouse and product only.
    QString keys, keyGroup;
    switch (key) {
    case ProfitKey::Product: break;
    case ProfitKey::Customer:
        keys = QStringLiteral("e.UnitCode AS CusCode, e.TheUnit AS CusName, ");
        keyGroup = QStringLiteral("e.UnitCode, e.TheUnit, ");
        break;
    case ProfitKey::Employee:
        keys = QStringLiteral("e.SXMan AS EmpName, ");
        keyGroup = QStringLiteral("e.SXMan, ");
        break;
    }
    QStringList arms;
    // The same two arms as the ranking: sales lines, then return lines with quantity and money
    // negated.
    for (const bool returns : {false, true}) {
        const BillKind& k = salesKind(returns);
        arms << QStringLiteral("SELECT a.CKid AS ckid, a.UnitCode AS UnitCode, a.TheUnit AS TheUnit, a.SXMan AS SXMan, "
                               "b.SpCode AS SpCode, b.SpName AS SpName, b.SpKg AS SpKg, b.SpDw AS SpDw, %1 AS q, %2 AS m "
                               "FROM %3 a JOIN %4 b ON b.BillCode = a.BillCode WHERE 1 = 1%5")
                    .arg(negated(QStringLiteral("b.SpQty"), returns), negated(QStringLiteral("b.SpMoney"), returns),
                         QLatin1String(k.table), QLatin1String(k.lineTable), where);
    }
    // The cost comes from the product's current StockInfo row in that warehouse; with no such row
    // the LEFT JOIN yields NULL, which COALESCE turns into 0.
    const QString avg = QStringLiteral("COALESCE(%1, 0)").arg(d.amount(QStringLiteral("s.SpMoney")));
    // SpLr = money − cost × quantity, rounded to 4 places: 100 sold for 8 units at an average cost
    // of 11.5 gives 100 − 92 = 8. The key columns lead the ORDER BY.
    out.sql = QStringLiteral("SELECT g.*, %1 AS AvgPrice, ROUND(g.SXSumMoney - %1 * g.SXSumQty, 4) AS SpLr FROM ("
                             "SELECT %2e.ckid AS CKID, e.SpCode AS SpCode, e.SpName AS SpName, e.SpKg AS SpKg, e.SpDw AS SpDw, "
                             "%3 AS SXSumQty, %4 AS SXSumMoney FROM (%5) e "
                             "GROUP BY %6e.ckid, e.SpCode, e.SpName, e.SpKg, e.SpDw) g "
                             "LEFT JOIN StockInfo s ON s.StockID = g.CKID AND s.SpCode = g.SpCode "
                             "ORDER BY %7g.CKID, g.SpCode, g.SpName, g.SpKg, g.SpDw")
                  .arg(avg, keys, d.sum(QStringLiteral("e.q")), d.sum(QStringLiteral("e.m")),
                       arms.join(QStringLiteral(" UNION ALL ")), keyGroup,
                       key == ProfitKey::Customer   ? QStringLiteral("g.CusCode, g.CusName, ")
                       : key == ProfitKey::Employee ? QStringLiteral("g.EmpName, ")
                                                    : QString());
    return out;
}

QList<GridColumn> ProfitColumns(ProfitKey key) {
    switch (key) {
    case ProfitKey::Product:
        // Field names match the outer query's aliases, and captions give the Chinese headers.
        return {col("CKID", ColumnKind::Integer, 60, "仓库ID"),         col("SpCode", ColumnKind::Text, 90, "商品编码"),
                col("SpName", ColumnKind::Text, 140, "商品名称"),        col("SpKg", ColumnKind::Text, 90, "规格型号"),
                col("SpDw", ColumnKind::Text, 50, "单位"),               col("SXSumQty", ColumnKind::Count, 90, "销售总数量"),
                col("SXSumMoney", ColumnKind::Money, 100, "销售总金额"), col("AvgPrice", ColumnKind::Price, 80, "平均成本"),
                col("SpLr", ColumnKind::Money, 100, "商品利润")};
    case ProfitKey::Customer:
        // AvgPrice is passed with visible false here, so it is fetched but hidden.
        return {col("CusCode", ColumnKind::Text, 90, "客户编码"),        col("CusName", ColumnKind::Text, 150, "客户名称"),
                col("SXSumQty", ColumnKind::Count, 90, "销售总数量"),    col("SXSumMoney", ColumnKind::Money, 100, "销售总金额"),
                col("SpLr", ColumnKind::Money, 100, "销售利润"),         col("AvgPrice", ColumnKind::Price, 80, "平均成本", false),
                col("CKID", ColumnKind::Integer, 60, "仓库ID"),          col("SpCode", ColumnKind::Text, 90, "商品编码"),
                col("SpName", ColumnKind::Text, 140, "商品名称"),        col("SpKg", ColumnKind::Text, 90, "规格型号"),
                col("SpDw", ColumnKind::Text, 50, "单位")};
    case ProfitKey::Employee:
        return {col("EmpName", ColumnKind::Text, 90, "职员名称"),        col("SpCode", ColumnKind::Text, 90, "商品编码"),
                col("SpName", ColumnKind::Text, 140, "商品名称"),        col("SpKg", ColumnKind::Text, 90, "规格型号"),
                col("SpDw", ColumnKind::Text, 60, "计量单位"),           col("CKID", ColumnKind::Integer, 60, "仓库ID"),
                col("SXSumQty", ColumnKind::Count, 90, "销售总数量"),    col("SXSumMoney", ColumnKind::Money, 100, "销售总金额"),
                col("AvgPrice", ColumnKind::Price, 80, "平均成本"),      col("SpLr", ColumnKind::Money, 100, "销售利润")};
    }
    // Only reached for a value outside the three enumerators.
    return {};
}

// The same three totals for every key, so the parameter goes unused.
QStringList ProfitFooters(ProfitKey) {
    return {QStringLiteral("SXSumQty"), QStringLiteral("SXSumMoney"), QStringLiteral("SpLr")};
}

// --- presets -------------------------------------------------------------------------

namespace {
Period monthOf(const QDate& d) {
    // From the first of d's month to the day before the next month's first, so month lengths and
    // leap Februaries come out of QDate.
    const QDate first(d.year(), d.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}
}  // namespace

QStringList monthPresets() {
    // These strings must match the ones monthPreset compares against.
    return {QStringLiteral("本月"), QStringLiteral("上月"), QStringLiteral("下月"),   QStringLiteral("近2月"),
            QStringLiteral("近6月"), QStringLiteral("今年"), QStringLiteral("上半年"), QStringLiteral("下半年")};
}

QStringList yearPresets() {
    QStringList p = {QStringLiteral("今年"), QStringLiteral("去年")};
    // "近2年" to "近10年" are built with the same format that yearPreset compares against.
    for (int n = 2; n <= 10; ++n) p << QStringLiteral("近%1年").arg(n);
    return p;
}

std::optional<Period> monthPreset(const QString& preset, const QDate& today, const QDate& end) {
    const int y = today.year();
    if (preset == u"本月") return monthOf(today);
    // 上月 and 下月 step from `end`, so picking one again moves a further month each time; the other
    // presets count from `today`.
    if (preset == u"上月") return monthOf(end.addMonths(-1));
    if (preset == u"下月") return monthOf(end.addMonths(1));
    // The previous month's first day through the current month's last day.
    if (preset == u"近2月") return Period{monthOf(today.addMonths(-1)).from, monthOf(today).to};
    // Five months back plus the current month: six whole months.
    if (preset == u"近6月") return Period{monthOf(today.addMonths(-5)).from, monthOf(today).to};
    if (preset == u"今年") return Period{QDate(y, 1, 1), QDate(y, 12, 31)};
    // The half-year presets always use today's year.
    if (preset == u"上半年") return Period{QDate(y, 1, 1), QDate(y, 6, 30)};
    if (preset == u"下半年") return Period{QDate(y, 7, 1), QDate(y, 12, 31)};
    return std::nullopt;
}

std::optional<Period> yearPreset(const QString& preset, const QDate& today) {
    const int y = today.year();
    if (preset == u"今年") return Period{QDate(y, 1, 1), QDate(y, 12, 31)};
    if (preset == u"去年") return Period{QDate(y - 1, 1, 1), QDate(y - 1, 12, 31)};
    for (int n = 2; n <= 10; ++n)
        if (preset == QStringLiteral("近%1年").arg(n)) return Period{QDate(y - n + 1, 1, 1), QDate(y, 12, 31)};
    return std::nullopt;
}

}  // namespace reports
