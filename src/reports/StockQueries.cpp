/*
 * Builds the SQL text, parameters and grid layouts for the stock reports: the current stock view,
 * the detail of stock movements, and a per-product, per-warehouse movement summary. It also
 * provides the warehouse items and the stock row colour. Movements come from movementSources: one
 * entry per warehouse side of each bill kind, sorted by summary slot. Each entry becomes one UNION
 * ALL arm that tags its lines with the slot and that side's warehouse. The summary pivots the arms
 * back into columns by slot. Its SELECT, its column list, and the inbound and outbound field lists
 * all walk the same sources in the same order, which keeps them aligned.
 */
#include "reports/StockQueries.h"

#include "reports/QueryConditions.h"

#include "data/BillKinds.h"
#include "data/Dialect.h"
#include "data/Fixed4.h"

#include <QSqlQuery>

#include <algorithm>
#include <functional>

namespace reports {

namespace {

// One source of stock movements: a bill kind's lines as they move stock in
// one warehouse. A transfer is two sources.
struct MovementSource {
    // Points into the table that billKinds() returns.
    const BillKind* kind;
    // Supplies this side's warehouse column, sign (positive in, negative out), summary slot and
    // caption.
    StockSide side;
    // The stock-take's lines carry no amount.
    bool hasAmount() const { return kind->shape != LineShape::StockTake; }
};

// Every warehouse side of every stock kind, in the order of the summary's columns.
const QList<MovementSource>& movementSources() {
    // Built on the first call and kept for the process; the stable sort keeps billKinds' order
    // among sources that share a slot.
    static const QList<MovementSource> sources = [] {
        QList<MovementSource> out;
        for (const BillKind* k : billKinds())
            for (const StockSide& s : k->stockSides) out.append({k, s});
        std::stable_sort(out.begin(), out.end(), [](const MovementSource& a, const MovementSource& b) {
            return a.side.summarySlot < b.side.summarySlot;
        });
        return out;
    }();
    return sources;
}

QString signedExpr(int sign, const QString& column) {
    // The parentheses let the negated expression sit inside a larger one, for example as a select
    // item next to an alias.
    return sign < 0 ? QStringLiteral("(0 - %1)").arg(column) : column;
}

GridColumn col(const char* field, ColumnKind kind, int width, const char* caption = nullptr) {
    return GridColumn{QString::fromUtf8(field), QString::fromUtf8(caption ? caption : field), kind, width, true};
}

// " AND <column> = :p" for each non-empty product field of the filter.
void addProductFilters(const MovementFilter& f, QString& where, SqlText& out) {
    addEquals(where, out, QStringLiteral("b.SpCode"), QStringLiteral("fSpCode"), f.code);
    addEquals(where, out, QStringLiteral("b.SpName"), QStringLiteral("fSpName"), f.name);
    addEquals(where, out, QStringLiteral("b.SpKg"), QStringLiteral("fSpKg"), f.spec);
    addEquals(where, out, QStringLiteral("b.SpColor"), QStringLiteral("fSpColor"), f.colour);
}

}  // namespace

// Items are "id)name", ordered by ID; idBefore in the report window helpers parses the id back
// out.
QStringList warehouseItems(const Database& db) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, CKName FROM ZlCKInfo ORDER BY ID"));
    QStringList items;
    while (q.next()) items << q.value(0).toString() + QLatin1Char(')') + q.value(1).toString();
    return items;
}

// --- stock view --------------------------------------------------------------

const QList<StockSearchField>& stockSearchFields() {
    // A search caption paired with the column it matches; StockViewQuery looks up f.field among
    // the captions.
    static const QList<StockSearchField> fields = {
        {QStringLiteral("商品编码"), QStringLiteral("b.SpCode")}, {QStringLiteral("商品名称"), QStringLiteral("b.SpName")},
        {QStringLiteral("规格型号"), QStringLiteral("b.SpKg")},   {QStringLiteral("计量单位"), QStringLiteral("b.SpDW")},
        {QStringLiteral("颜色"), QStringLiteral("b.SpColor")},    {QStringLiteral("条形码"), QStringLiteral("a.SpSN")},
        {QStringLiteral("品牌"), QStringLiteral("a.SpPinPai")},   {QStringLiteral("拼音简码"), QStringLiteral("a.IMCode")}};
    return fields;
}

SqlText StockViewQuery(Engine engine, const StockViewFilter& f) {
    const Dialect d(engine);
    SqlText out;
    QString where;
    const QString text = f.text.trimmed();
    // Blank or all-space text adds no search condition.
    if (!text.isEmpty()) {
        for (const StockSearchField& s : stockSearchFields()) {
            // Only the entry whose caption equals f.field is used; an unknown caption adds
            // nothing.
            if (s.caption != f.field) continue;
            where += QStringLiteral(" AND %1 %2 :text").arg(s.column, f.exact ? QStringLiteral("=") : QStringLiteral("LIKE"));
            // A non-exact search becomes a substring LIKE: "abc" is bound as "%abc%".
            out.params.insert(QStringLiteral(":text"), f.exact ? text : QLatin1Char('%') + text + QLatin1Char('%'));
        }
    }
    if (f.warehouse) {
        where += QStringLiteral(" AND b.StockID = :ck");
        out.params.insert(QStringLiteral(":ck"), *f.warehouse);
    }
    // An absent class list adds no condition. A present but empty list adds "1 = 0", so no rows
    // match.
    if (f.classIds) {
        QStringList ids;
        for (int id : *f.classIds) ids << QString::number(id);  // whole numbers from the tree, not text
        where += ids.isEmpty() ? QStringLiteral(" AND 1 = 0") : QStringLiteral(" AND a.ClassID IN (%1)").arg(ids.join(u','));
    }
    if (f.hideZero) where += QStringLiteral(" AND b.SpCount <> 0");
    // Only products whose SpState equals the bound 启用 value stay.
    if (f.hideDisabled) {
        where += QStringLiteral(" AND a.SpState = :enabled");
        out.params.insert(QStringLiteral(":enabled"), QStringLiteral("启用"));
    }
    // Both joins are inner joins, so a stock row appears only when its warehouse and its product
    // both exist.
    out.sql = QStringLiteral("SELECT a.IMCode AS 拼音简码, b.SpColor AS 颜色, c.CKName AS 仓库名称, a.SpPinPai AS 品牌, "
                             "a.SpLow AS 库存下限, a.SpHi AS 库存上限, a.SpSN AS 条码, b.SpCode AS 编码, b.SpName AS 商品名称, "
                             "b.SpKg AS 规格型号, b.SpDW AS 单位, b.SpCount AS 库存数量, b.SpMoney AS 成本均价, "
                             "%1 AS 库存金额, b.StockID AS 仓库ID "
                             "FROM StockInfo b JOIN ZlCKInfo c ON c.ID = b.StockID JOIN ZlSpInfo a ON a.SpCode = b.SpCode "
                             "WHERE 1 = 1%2 ORDER BY b.StockID, b.SpCode")
                  .arg(d.amount(QStringLiteral("b.SpCount * b.SpMoney")), where);
    return out;
}

QList<GridColumn> StockViewColumns() {
    // 仓库ID is selected but not listed here.
    return {col("仓库名称", ColumnKind::Text, 90), col("品牌", ColumnKind::Text, 70),
            col("库存下限", ColumnKind::Count, 70), col("库存上限", ColumnKind::Count, 70),
            col("条码", ColumnKind::Text, 100),    col("编码", ColumnKind::Text, 90),
            col("商品名称", ColumnKind::Text, 140), col("规格型号", ColumnKind::Text, 90),
            col("单位", ColumnKind::Text, 50),     col("库存数量", ColumnKind::Count, 80),
            col("成本均价", ColumnKind::Money, 80), col("库存金额", ColumnKind::Money, 100),
            col("颜色", ColumnKind::Text, 60),     col("拼音简码", ColumnKind::Text, 80)};
}

QStringList StockViewFooters() {
    return {QStringLiteral("库存数量"), QStringLiteral("成本均价"), QStringLiteral("库存金额")};
}

// The checks run in order and each later match overrides: Green over Blue over Red. A zero high or
// low bound counts as unset, and an unreadable count counts as 0. Count 3 with threshold "5" and
// low 4 gives Red, then Green.
StockColour stockRowColour(const QVariant& count, const QVariant& low, const QVariant& high,
                           std::optional<QString> alarmThreshold, bool showBlue, bool showGreen) {
    const Fixed4 n = Fixed4::fromVariant(count).value_or(Fixed4());
    StockColour c = StockColour::Normal;
    if (alarmThreshold && !alarmThreshold->trimmed().isEmpty()) {
        // Threshold text that Fixed4 cannot parse leaves the row uncoloured by it.
        const std::optional<Fixed4> limit = Fixed4::parse(alarmThreshold->trimmed());
        if (limit && n < *limit) c = StockColour::Red;
    }
    const Fixed4 hi = Fixed4::fromVariant(high).value_or(Fixed4());
    if (showBlue && hi != Fixed4() && n > hi) c = StockColour::Blue;
    const Fixed4 lo = Fixed4::fromVariant(low).value_or(Fixed4());
    if (showGreen && lo != Fixed4() && n < lo) c = StockColour::Green;
    return c;
}

// --- movement detail ------------------------------------------------------------

SqlText InOutDetailQuery(Engine engine, const MovementFilter& f) {
    const Dialect d(engine);
    SqlText out;
    bindPeriod(out, f.from, f.to);
    QString where = QStringLiteral(" AND a.dDate BETWEEN :d1 AND :d2");
    addProductFilters(f, where, out);
    addState(where, out, f.state);
    // :ck is bound once; each arm adds its own test on its side's warehouse column.
    if (f.warehouse) out.params.insert(QStringLiteral(":ck"), *f.warehouse);
    QStringList arms;
    // A transfer gives two arms, one per warehouse side, each with its sign. The join to ZlCKInfo
    // uses that side's column, so each row names its own warehouse.
    for (const MovementSource& s : movementSources()) {
        const BillKind& k = *s.kind;
        const QString ck = QStringLiteral("a.") + s.side.warehouseColumn;
        // The sign makes inbound lines positive and outbound lines negative in 库存变动.
        arms << QStringLiteral("SELECT c.CKName AS 仓库名称, a.BillCode AS 单据编号, a.dDate AS 业务日期, '%1' AS 单据类型, "
                               "CASE WHEN a.IsSH = %2 THEN '已审核' ELSE '未审核' END AS 审核状态, %3 AS 库存变动, "
                               "b.SpCode AS 商品编码, b.SpName AS 商品名称, b.SpKg AS 规格型号, b.SpColor AS 颜色, "
                               "%4 AS 仓库ID, b.Sh AS Sh "
                               "FROM %5 a JOIN %6 b ON a.BillCode = b.BillCode JOIN ZlCKInfo c ON c.ID = %4 WHERE 1 = 1%7%8")
                    .arg(k.kindText, d.boolLiteral(true), signedExpr(s.side.sign, QStringLiteral("b.") + k.qtyColumn), ck,
                         QLatin1String(k.table), QLatin1String(k.lineTable), where,
                         f.warehouse ? QStringLiteral(" AND %1 = :ck").arg(ck) : QString());
    }
    // Wrapping the arms in SPINOUT lets the outer ORDER BY use the Chinese aliases.
    out.sql = QStringLiteral("SELECT * FROM (%1) SPINOUT ORDER BY 业务日期, 单据编号, Sh, 库存变动")
                  .arg(arms.join(QStringLiteral(" UNION ALL ")));
    return out;
}

QList<GridColumn> InOutDetailColumns() {
    return {col("仓库名称", ColumnKind::Text, 90),  col("单据编号", ColumnKind::Text, 130), col("业务日期", ColumnKind::Date, 80),
            col("单据类型", ColumnKind::Text, 80),  col("审核状态", ColumnKind::Text, 60),  col("库存变动", ColumnKind::Count, 80),
            col("商品编码", ColumnKind::Text, 90),  col("商品名称", ColumnKind::Text, 140), col("规格型号", ColumnKind::Text, 90),
            col("颜色", ColumnKind::Text, 60)};
}

QStringList InOutDetailFooters() { return {QStringLiteral("库存变动")}; }

// --- summary --------------------------------------------------------------------

namespace {

// The summary's slots of the sources that pass `keep`, as an SQL list: "1,4,5,7".
QString slotList(const std::function<bool(const MovementSource&)>& keep) {
    QStringList s;
    // Slots of the sources that pass: if sources in slots 1, 4 and 5 pass, the result is "1,4,5".
    for (const MovementSource& m : movementSources())
        if (keep(m)) s << QString::number(m.side.summarySlot);
    return s.join(u',');
}

// Inbound and outbound sides with a quantity and an amount pair; the
// stock-take's difference counts as inbound quantity only.
bool inboundPair(const MovementSource& m) { return m.side.sign > 0 && m.hasAmount(); }
// The stock-take has no amount, so it is never part of an amount pair, whatever its sign.
bool outboundPair(const MovementSource& m) { return m.side.sign < 0 && m.hasAmount(); }
bool inboundQty(const MovementSource& m) { return m.side.sign > 0; }
bool outboundQty(const MovementSource& m) { return m.side.sign < 0; }

}  // namespace

SqlText InOutSumQuery(Engine engine, const MovementFilter& f) {
    const Dialect d(engine);
    SqlText out;
    bindPeriod(out, f.from, f.to);
    QString where;
    // The summary always counts audited bills only, whatever f.state holds.
    addState(where, out, StateFilter::Audited);
    where += QStringLiteral(" AND a.dDate BETWEEN :d1 AND :d2");
    addProductFilters(f, where, out);
    if (f.warehouse) out.params.insert(QStringLiteral(":ck"), *f.warehouse);
    QStringList arms;
    for (const MovementSource& s : movementSources()) {
        const BillKind& k = *s.kind;
        const QString ck = QStringLiteral("a.") + s.side.warehouseColumn;
        // Each arm tags its lines with its slot as k and its side's warehouse as ck. Quantities
        // stay unsigned here; the slot lists below decide what adds and what subtracts. Arms
        // without an amount supply 0 as money.
        arms << QStringLiteral("SELECT %1 AS k, %2 AS ck, b.SpCode AS code, b.SpName AS name, b.SpKg AS spec, b.SpDw AS unit, "
                               "b.SpColor AS colour, b.%3 AS q, %4 AS m FROM %5 a JOIN %6 b ON a.BillCode = b.BillCode "
                               "WHERE 1 = 1%7%8")
                    .arg(QString::number(s.side.summarySlot), ck, k.qtyColumn,
                         s.hasAmount() ? QStringLiteral("b.SpMoney") : QStringLiteral("0"), QLatin1String(k.table),
                         QLatin1String(k.lineTable), where,
                         f.warehouse ? QStringLiteral(" AND %1 = :ck").arg(ck) : QString());
    }
    // Pivots one column out of the arms: SUM(CASE WHEN T.k IN (slots) THEN T.q ELSE 0 END) AS
    // alias.
    auto sumWhere = [&](const QString& kinds, const char* value, const QString& alias) {
        return QStringLiteral("%1 AS %2").arg(
            d.sum(QStringLiteral("CASE WHEN T.k IN (%1) THEN T.%2 ELSE 0 END").arg(kinds, QLatin1String(value))), alias);
    };
    QStringList select = {QStringLiteral("T.code AS 商品编码"), QStringLiteral("T.name AS 商品名称"),
                          QStringLiteral("T.spec AS 规格型号"), QStringLiteral("T.unit AS 单位"),
                          QStringLiteral("T.colour AS 颜色"), QStringLiteral("ck.CKName AS 仓库名称")};
    // Amount-bearing sources come first as 数量/金额 pairs, then sources without an amount as a single
    // quantity column. InOutSumColumns keeps the same order.
    for (const MovementSource& s : movementSources()) {
        if (!s.hasAmount()) continue;
        const QString slot = QString::number(s.side.summarySlot);
        select << sumWhere(slot, "q", s.side.summaryCaption + QStringLiteral("数量"))
               << sumWhere(slot, "m", s.side.summaryCaption + QStringLiteral("金额"));
    }
    for (const MovementSource& s : movementSources())
        if (!s.hasAmount()) select << sumWhere(QString::number(s.side.summarySlot), "q", s.side.summaryCaption);
    // The totals reuse the side signs: 本期库存量 is inbound minus outbound quantity over the period,
    // so 10 in and 4 out give 6.
    select << sumWhere(slotList(inboundQty), "q", QStringLiteral("入库总数量"))
           << sumWhere(slotList(inboundPair), "m", QStringLiteral("入库总金额"))
           << sumWhere(slotList(outboundQty), "q", QStringLiteral("出库总数量"))
           << sumWhere(slotList(outboundPair), "m", QStringLiteral("出库总金额"))
           << QStringLiteral("%1 AS 本期库存量")
                  .arg(d.sum(QStringLiteral("CASE WHEN T.k IN (%1) THEN T.q WHEN T.k IN (%2) THEN 0 - T.q ELSE 0 END")
                                 .arg(slotList(inboundQty), slotList(outboundQty))))
           << QStringLiteral("MAX(S.SpCount) AS 现有库存量") << QStringLiteral("T.ck AS 仓库ID");
    // The inner join to StockInfo drops movements of a product that has no stock row in that
    // warehouse.
    out.sql = QStringLiteral("SELECT %1 FROM (%2) T JOIN StockInfo S ON S.StockID = T.ck AND S.SpCode = T.code "
                             "JOIN ZlCKInfo ck ON ck.ID = T.ck "
                             "GROUP BY T.code, T.name, T.spec, T.unit, T.colour, T.ck, ck.CKName ORDER BY T.code, T.ck")
                  .arg(select.join(QStringLiteral(", ")), arms.join(QStringLiteral(" UNION ALL ")));
    return out;
}

QList<GridColumn> InOutSumColumns() {
    QList<GridColumn> c = {col("商品编码", ColumnKind::Text, 90), col("商品名称", ColumnKind::Text, 140),
                           col("规格型号", ColumnKind::Text, 90), col("单位", ColumnKind::Text, 50),
                           col("颜色", ColumnKind::Text, 60),     col("仓库名称", ColumnKind::Text, 90)};
    // Same source order and captions as InOutSumQuery's SELECT, so each column finds its alias.
    for (const MovementSource& s : movementSources()) {
        if (!s.hasAmount()) continue;
        const QString& name = s.side.summaryCaption;
        c << GridColumn{name + QStringLiteral("数量"), name + QStringLiteral("数量"), ColumnKind::Count, 80, true}
          << GridColumn{name + QStringLiteral("金额"), name + QStringLiteral("金额"), ColumnKind::Money, 90, true};
    }
    for (const MovementSource& s : movementSources())
        if (!s.hasAmount()) c << GridColumn{s.side.summaryCaption, s.side.summaryCaption, ColumnKind::Count, 80, true};
    c << col("入库总数量", ColumnKind::Count, 85)
      << col("入库总金额", ColumnKind::Money, 95) << col("出库总数量", ColumnKind::Count, 85)
      << col("出库总金额", ColumnKind::Money, 95) << col("本期库存量", ColumnKind::Count, 85)
      << col("现有库存量", ColumnKind::Count, 85);
    return c;
}

QStringList InOutSumFooters() {
    QStringList f;
    // Totals every column whose kind isNumericKind accepts, so the footers follow any change to
    // the column list.
    for (const GridColumn& c : InOutSumColumns())
        if (isNumericKind(c.kind)) f << c.field;
    return f;
}

QStringList InOutSumInboundFields() {
    QStringList f;
    for (const MovementSource& s : movementSources())
        if (inboundPair(s)) f << s.side.summaryCaption + QStringLiteral("数量") << s.side.summaryCaption + QStringLiteral("金额");
    // Every source without an amount is listed on the inbound side, whatever its sign.
    for (const MovementSource& s : movementSources())
        if (!s.hasAmount()) f << s.side.summaryCaption;
    return f << QStringLiteral("入库总数量") << QStringLiteral("入库总金额");
}

QStringList InOutSumOutboundFields() {
    QStringList f;
    for (const MovementSource& s : movementSources())
        if (outboundPair(s)) f << s.side.summaryCaption + QStringLiteral("数量") << s.side.summaryCaption + QStringLiteral("金额");
    // Sources without an amount never appear on the outbound side.
    return f << QStringLiteral("出库总数量") << QStringLiteral("出库总金额");
}

}  // namespace reports
