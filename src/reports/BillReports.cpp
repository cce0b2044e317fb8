/*
 * Builds the grid columns, footer sums and SQL text for three report families: the line-level
 * detail list of each bill kind, the grouped statistics, and the receivable and payable ledgers
 * and statements. Each family pairs a query builder with column and footer functions, and the
 * footer names and grid fields must equal the aliases the query selects, since that is how the
 * grid finds the figures. Each query builder makes its own Dialect for engine-specific text, binds
 * the period with bindPeriod, and grows a WHERE string together with the SqlText params. Static
 * tables keyed by bill kind, statistic kind or the receivable flag (Col lists, StatText, Side)
 * supply the captions and columns.
 */
#include "reports/BillReports.h"

#include "data/Dialect.h"
#include "reports/QueryConditions.h"
#include "reports/QueryReports.h"

#include <optional>

namespace reports {

namespace {

// Converts through UTF-8 because most captions are Chinese literals; the QLatin1String calls
// elsewhere are only used on ASCII table and field names.
QString u8(const char* s) { return QString::fromUtf8(s); }

// A report column whose field is its caption, and the SQL that fills it.
struct Col {
    // The caption is both the SQL alias and the grid field name, so renaming a caption renames the
    // result column and must be matched in BillDetailFooters.
    const char* caption;
    // Any text other than these placeholders is copied into the SELECT list unchanged, so it must
    // be a valid expression over the aliases a, b, c, ci or co.
    const char* expr;  // "%man": the kind's handler, "%note": its note column, "%remark": its second remark,
                       // "%state": the audit state text
    ColumnKind kind;
    // Passed straight into GridColumn as the column's width.
    int width;
};

// BillDetailQuery finds this placeholder by comparing text, not the pointer, so a Col written with
// the literal "%state" is resolved the same way.
const char* const kState = "%state";

// The trade lists' columns; `qty`, `price` and `amount` name the line's
// three figures, `partner` the partner captions, `discount` adds 折扣 and 折后价.
QList<Col> tradeCols(const char* partnerCode, const char* partnerName, const char* qty, const char* price,
                     const char* amount, bool discount) {
    // The list's order is both the grid's column order and the SELECT order. Counting the entries:
    // 16 here, 2 more with discount and 6 below, so CKJH gets 24 columns and SXTH, without
    // discount, gets 22.
    QList<Col> c = {{"单据编号", "a.BillCode", ColumnKind::Text, 130},
                    {"业务日期", "a.dDate", ColumnKind::Date, 80},
                    {partnerCode, "a.UnitCode", ColumnKind::Text, 80},
                    {partnerName, "a.TheUnit", ColumnKind::Text, 150},
                    {"经手人", "%man", ColumnKind::Text, 70},
                    {"订货单号", "a.DBillCode", ColumnKind::Text, 90},
                    {"审核状态", kState, ColumnKind::Text, 60},
                    {"商品编码", "b.SpCode", ColumnKind::Text, 90},
                    {"商品名称", "b.SpName", ColumnKind::Text, 140},
                    {"规格型号", "b.SpKg", ColumnKind::Text, 90},
                    {"单位", "b.SpDw", ColumnKind::Text, 50},
                    {qty, "b.SpQty", ColumnKind::Count, 80},
                    {price, "b.SpPrice", ColumnKind::Price, 80},
                    {amount, "b.SpMoney", ColumnKind::Money, 90},
                    {"备注", "b.SpNote", ColumnKind::Text, 120},
                    {"审核人", "a.SHMan", ColumnKind::Text, 70}};
    // The discount pair sits after 审核人 and before 颜色; only SXTH passes false.
    if (discount) c << Col{"折扣", "b.JK", ColumnKind::Integer, 50} << Col{"折后价", "b.JKPrice", ColumnKind::Price, 80};
    c << Col{"颜色", "b.SpColor", ColumnKind::Text, 60} << Col{"结算方式", "a.GetPay", ColumnKind::Text, 80}
      << Col{"摘要说明", "%note", ColumnKind::Text, 140} << Col{"联系地址", "a.UnitAddr", ColumnKind::Text, 140}
      << Col{"联系电话", "a.UnitPhone", ColumnKind::Text, 100} << Col{"联系人", "a.UnitMan", ColumnKind::Text, 70};
    return c;
}

// The product text columns shared by the stock-in, stock-out and stock-take lists; alias b is the
// bill's line table.
const QList<Col> kProductCols = {{"商品编码", "b.SpCode", ColumnKind::Text, 90},
                                 {"商品名称", "b.SpName", ColumnKind::Text, 140},
                                 {"规格型号", "b.SpKg", ColumnKind::Text, 90},
                                 {"单位", "b.SpDw", ColumnKind::Text, 50},
                                 {"颜色", "b.SpColor", ColumnKind::Text, 60}};

// The stock-in and stock-out lists read the same fields; `in` only switches the captions, e.g.
// b.SpNote is 备注 for stock-in and 描述 for stock-out.
QList<Col> otherStockCols(bool in) {
    QList<Col> c = {{"单据编号", "a.BillCode", ColumnKind::Text, 130},
                    {"业务日期", "a.dDate", ColumnKind::Date, 80},
                    {"经手人", "%man", ColumnKind::Text, 70},
                    {"审核状态", kState, ColumnKind::Text, 60}};
    c << kProductCols;
    // 单据金额 is the header total (a.BillMoney) while 金额 is the line amount (b.SpMoney);
    // BillDetailFooters sums 金额, not 单据金额.
    c << Col{"数量", "b.SpQty", ColumnKind::Count, 80} << Col{in ? "备注" : "描述", "b.SpNote", ColumnKind::Text, 120}
      << Col{"单据金额", "a.BillMoney", ColumnKind::Money, 90}
      << Col{in ? "入库类型" : "出库类型", "a.InOutType", ColumnKind::Text, 80}
      << Col{"金额", "b.SpMoney", ColumnKind::Money, 90} << Col{"单价", "b.SpPrice", ColumnKind::Price, 80}
      << Col{"摘要说明", "%note", ColumnKind::Text, 140}
      << Col{in ? "收入说明" : "出库说明", "%remark", ColumnKind::Text, 140};
    return c;
}

// The single source of each kind's columns: BillDetailColumns and BillDetailQuery both walk this
// list, which keeps the grid fields and the SELECT aliases in step.
QList<Col> detailCols(BillKindId id) {
    switch (id) {
    // The qty, price and amount captions given here must equal the names in BillDetailFooters'
    // arrays for that kind, or those footers find no column.
    case BillKindId::CKJH: return tradeCols("供应商编码", "供应商名称", "采购数量", "采购价格", "采购金额", true);
    case BillKindId::CKTH: return tradeCols("供应商编码", "供应商名称", "退货数量", "退货价格", "退货金额", true);
    case BillKindId::SXCH: return tradeCols("客户编码", "客户名称", "销售数量", "单价", "销售金额", true);
    case BillKindId::SXTH: return tradeCols("客户编码", "客户名称", "退货数量", "单价", "退货金额", false);
    case BillKindId::SPRK: return otherStockCols(true);
    case BillKindId::SPCK: return otherStockCols(false);
    case BillKindId::KCPD: {
        QList<Col> c = {{"单据编号", "a.BillCode", ColumnKind::Text, 130},
                        {"业务日期", "a.dDate", ColumnKind::Date, 80},
                        {"经手人", "%man", ColumnKind::Text, 70},
                        {"审核状态", kState, ColumnKind::Text, 60}};
        c << kProductCols;
        c << Col{"损溢数量", "b.SpQty", ColumnKind::Count, 80} << Col{"备注", "b.SpNote", ColumnKind::Text, 120}
          << Col{"审核人", "a.SHMan", ColumnKind::Text, 70} << Col{"实际库存", "b.SpPDQty", ColumnKind::Count, 80}
          << Col{"系统库存", "b.SpSysQty", ColumnKind::Count, 80} << Col{"摘要说明", "%note", ColumnKind::Text, 140};
        return c;
    }
    // ci and co are the receiving and sending warehouse rows, joined by BillDetailQuery only for
    // CKDB.
    case BillKindId::CKDB:
        return {{"单据编号", "a.BillCode", ColumnKind::Text, 130}, {"业务日期", "a.dDate", ColumnKind::Date, 80},
                {"经手人", "%man", ColumnKind::Text, 70},        {"审核状态", kState, ColumnKind::Text, 60},
                {"审核人", "a.SHMan", ColumnKind::Text, 70},      {"调入仓", "ci.CKName", ColumnKind::Text, 80},
                {"调出仓", "co.CKName", ColumnKind::Text, 80},    {"颜色", "b.SpColor", ColumnKind::Text, 60},
                {"商品编码", "b.SpCode", ColumnKind::Text, 90},   {"商品名称", "b.SpName", ColumnKind::Text, 140},
                {"规格型号", "b.SpKg", ColumnKind::Text, 90},     {"单位", "b.SpDw", ColumnKind::Text, 50},
                {"调拨数量", "b.SpQty", ColumnKind::Count, 80},   {"单价", "b.SpPrice", ColumnKind::Price, 80},
                {"金额", "b.SpMoney", ColumnKind::Money, 90},     {"备注", "b.SpNote", ColumnKind::Text, 120}};
    // The income and expense kinds read fee lines (b.Fee*) and have no 审核状态 column; their option
    // mask also leaves out OptState.
    case BillKindId::SRDJ:
        return {{"单据编号", "a.BillCode", ColumnKind::Text, 130}, {"业务日期", "a.dDate", ColumnKind::Date, 80},
                {"经手人", "%man", ColumnKind::Text, 70},          {"费用项目名称", "b.FeeName", ColumnKind::Text, 120},
                {"收入金额", "b.FeeMoney", ColumnKind::Money, 90},  {"备注", "b.FeeNote", ColumnKind::Text, 120},
                {"摘要说明", "%note", ColumnKind::Text, 140},       {"收入说明", "%remark", ColumnKind::Text, 140}};
    case BillKindId::ZCDJ:
        return {{"单据编号", "a.BillCode", ColumnKind::Text, 130}, {"业务日期", "a.dDate", ColumnKind::Date, 80},
                {"经手人", "%man", ColumnKind::Text, 70},          {"费用项目名称", "b.FeeName", ColumnKind::Text, 120},
                {"支出金额", "b.FeeMoney", ColumnKind::Money, 90},  {"描述", "b.FeeNote", ColumnKind::Text, 120},
                {"卡号", "a.BankCode", ColumnKind::Text, 140},      {"银行名称", "a.BankName", ColumnKind::Text, 120},
                {"审核人", "a.SHMan", ColumnKind::Text, 70},        {"支出说明", "%remark", ColumnKind::Text, 140},
                {"摘要说明", "%note", ColumnKind::Text, 140}};
    // Receipts and payments share one layout; `pay` only swaps the partner captions and the
    // caption of b.ThisGet, which must match the receipt or payment footer name.
    case BillKindId::SXSK:
    case BillKindId::JHFK: {
        const bool pay = id == BillKindId::JHFK;
        return {{"单据编号", "a.BillCode", ColumnKind::Text, 130},
                {"业务日期", "a.dDate", ColumnKind::Date, 80},
                {pay ? "供应商编码" : "往来单位编码", "a.UnitCode", ColumnKind::Text, 90},
                {pay ? "供应商名称" : "往来单位名称", "a.TheUnit", ColumnKind::Text, 150},
                {"经手人", "%man", ColumnKind::Text, 70},
                {"审核状态", kState, ColumnKind::Text, 60},
                {"业务单据号", "b.BusBillCode", ColumnKind::Text, 130},
                {"单据类型", "b.BillType", ColumnKind::Text, 80},
                {pay ? "付款金额" : "收款抵账金额", "b.ThisGet", ColumnKind::Money, 100},
                {"备注", "b.GetNote", ColumnKind::Text, 120},
                {"卡号", "a.BankCode", ColumnKind::Text, 140},
                {"银行名称", "a.BankName", ColumnKind::Text, 120},
                {"审核人", "a.SHMan", ColumnKind::Text, 70},
                {"摘要说明", "%note", ColumnKind::Text, 140}};
    }
    }
    // A kind outside the switch gets no columns, so BillDetailQuery would select only IsSH for it.
    return {};
}

// The report kind name is the bill table's name plus "Detail", except SPRK, which gets a fixed
// name.
QString detailName(BillKindId id) {
    switch (id) {
    case BillKindId::SPRK: return QStringLiteral("SpRKDetail");
    default: return QLatin1String(billKind(id).table) + QStringLiteral("Detail");
    }
}

// Compares IsSH to the dialect's literal for true rather than to a fixed 1, so the same text works
// on each engine the Dialect supports.
QString stateText(const Dialect& d) {
    return QStringLiteral("CASE WHEN a.IsSH = %1 THEN '已审核' ELSE '未审核' END").arg(d.boolLiteral(true));
}

}  // namespace

// --- detail reports ------------------------------------------------------------

QString BillDetailKindName(BillKindId kind) { return detailName(kind); }

// Field and caption are both the Chinese caption; the trailing IsSH column, created with false in
// the same slot where every visible column passes true, matches the "a.IsSH AS IsSH" that
// BillDetailQuery always selects.
QList<GridColumn> BillDetailColumns(BillKindId kind) {
    QList<GridColumn> out;
    for (const Col& c : detailCols(kind)) out << GridColumn{u8(c.caption), u8(c.caption), c.kind, c.width, true};
    out << GridColumn{QStringLiteral("IsSH"), QStringLiteral("IsSH"), ColumnKind::Boolean, 40, false};
    return out;
}

// Each array is nullptr-terminated and names captions from detailCols; CKJH's array lists 采购价格, so
// the price column gets a footer too.
QStringList BillDetailFooters(BillKindId kind) {
    const char* const* f = nullptr;
    static const char* const trade[] = {"采购数量", "采购金额", "采购价格", nullptr};
    static const char* const purchaseReturn[] = {"退货数量", "退货价格", "退货金额", nullptr};
    static const char* const sales[] = {"销售数量", "单价", "销售金额", nullptr};
    static const char* const salesReturn[] = {"退货数量", "单价", "退货金额", nullptr};
    static const char* const goods[] = {"数量", "金额", nullptr};
    static const char* const take[] = {"损溢数量", nullptr};
    static const char* const income[] = {"收入金额", nullptr};
    static const char* const expense[] = {"支出金额", nullptr};
    static const char* const receipt[] = {"收款抵账金额", nullptr};
    static const char* const payment[] = {"付款金额", nullptr};
    static const char* const transfer[] = {"调拨数量", "金额", "单价", nullptr};
    switch (kind) {
    case BillKindId::CKJH: f = trade; break;
    case BillKindId::CKTH: f = purchaseReturn; break;
    case BillKindId::SXCH: f = sales; break;
    case BillKindId::SXTH: f = salesReturn; break;
    case BillKindId::SPRK:
    case BillKindId::SPCK: f = goods; break;
    case BillKindId::KCPD: f = take; break;
    case BillKindId::SRDJ: f = income; break;
    case BillKindId::ZCDJ: f = expense; break;
    case BillKindId::SXSK: f = receipt; break;
    case BillKindId::JHFK: f = payment; break;
    case BillKindId::CKDB: f = transfer; break;
    }
    QStringList out;
    // Stops at the nullptr sentinel; a kind not in the switch leaves f null and yields an empty
    // list.
    for (; f && *f; ++f) out << u8(*f);
    return out;
}

// Builds one SELECT over header a joined to lines b, with one output column per Col in detailCols
// order, then adds only the filters that BillDetailOptions allows for the kind.
SqlText BillDetailQuery(Engine engine, BillKindId id, const ReportOptions& o) {
    const Dialect d(engine);
    const BillKind& k = billKind(id);
    SqlText out;
    // The WHERE below tests a.dDate against :d1 and :d2, the names this call binds for the period.
    bindPeriod(out, o.from, o.to);
    QStringList select;
    for (const Col& c : detailCols(id)) {
        QString e = QLatin1String(c.expr);
        // Placeholders become the kind's own column, e.g. "%man" turns into "a." followed by
        // k.manColumn; "%state" turns into the CASE text from stateText.
        if (e == u"%man") e = QStringLiteral("a.") + k.manColumn;
        else if (e == u"%note") e = QStringLiteral("a.") + k.noteColumn;
        else if (e == u"%remark") e = QStringLiteral("a.") + k.remarkColumn;
        else if (e == QLatin1String(kState)) e = stateText(d);
        // Aliases are the raw captions, unquoted, which is what the grid's field names expect.
        select << e + QStringLiteral(" AS ") + u8(c.caption);
    }
    // Selected after the captioned columns so it always exists for the hidden IsSH grid column.
    select << QStringLiteral("a.IsSH AS IsSH");
    // An inner join, so a bill with no lines gives no rows; each row is one bill line.
    QString from = QStringLiteral("%1 a JOIN %2 b ON b.BillCode = a.BillCode").arg(QLatin1String(k.table), QLatin1String(k.lineTable));
    // Lines keep their own product texts; the category is the product's.
    if (k.hasGoodsLines() && id != BillKindId::CKDB) from += QStringLiteral(" LEFT JOIN ZlSpInfo c ON c.SpCode = b.SpCode");
    // Two joins of ZlCKInfo by ID under different aliases give the receiving and the sending
    // warehouse names on the same row.
    if (id == BillKindId::CKDB)
        from += QStringLiteral(" LEFT JOIN ZlCKInfo ci ON ci.ID = a.%1 LEFT JOIN ZlCKInfo co ON co.ID = a.%2")
                    .arg(k.warehouseColumn, k.fromWarehouseColumn);

    // Starts with WHERE because the filters below are added after it as further conditions.
    QString where = QStringLiteral(" WHERE a.dDate BETWEEN :d1 AND :d2");
    // The same mask that describes the kind's filter panel decides which filters reach the SQL, so
    // a filter missing from the mask is ignored even when set in o.
    const unsigned opts = BillDetailOptions(id);
    if (opts & OptPartner) addEquals(where, out, QStringLiteral("a.UnitCode"), QStringLiteral("partner"), o.partner);
    if (opts & OptEmployee) addEquals(where, out, QStringLiteral("a.") + k.manColumn, QStringLiteral("emp"), o.employee);
    if (opts & OptCode) addEquals(where, out, QStringLiteral("b.SpCode"), QStringLiteral("code"), o.code);
    if (opts & OptName) addEquals(where, out, QStringLiteral("b.SpName"), QStringLiteral("name"), o.name);
    if (opts & OptSpec) addEquals(where, out, QStringLiteral("b.SpKg"), QStringLiteral("spec"), o.spec);
    // Uses alias c, which exists only for goods-line kinds other than CKDB; the option mask gives
    // OptClass only to such kinds, which keeps this join and test paired.
    if ((opts & OptClass) && o.classId) {
        where += QStringLiteral(" AND c.ClassID = :cls");
        out.params.insert(QStringLiteral(":cls"), *o.classId);
    }
    // Tests the kind's own warehouse column; only when o.warehouse holds a value is the :ck
    // parameter bound.
    if ((opts & OptWarehouse) && o.warehouse) {
        where += QStringLiteral(" AND a.%1 = :ck").arg(k.warehouseColumn);
        out.params.insert(QStringLiteral(":ck"), *o.warehouse);
    }
    if (opts & OptFee) addEquals(where, out, QStringLiteral("b.FeeName"), QStringLiteral("fee"), o.fee);
    if (opts & OptState) addState(where, out, o.state);
    // Sorting by b.Sh after date and bill number keeps each bill's lines together and in line
    // order.
    out.sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY a.dDate, a.BillCode, b.Sh")
                  .arg(select.join(QStringLiteral(", ")), from, where);
    return out;
}

// Returns the bit mask of filters each kind supports; BillDetailQuery reads it too. E.g. CKDB has
// no OptClass or OptWarehouse, and SRDJ and ZCDJ offer only period, employee and fee.
unsigned BillDetailOptions(BillKindId id) {
    const unsigned goods = OptPeriod | OptEmployee | OptCode | OptName | OptSpec | OptClass | OptWarehouse | OptState;
    switch (id) {
    case BillKindId::CKJH:
    case BillKindId::CKTH:
    case BillKindId::SXCH:
    case BillKindId::SXTH: return goods | OptPartner;
    case BillKindId::SPRK:
    case BillKindId::SPCK:
    case BillKindId::KCPD: return goods;
    case BillKindId::CKDB: return OptPeriod | OptEmployee | OptCode | OptName | OptSpec | OptState;
    case BillKindId::SRDJ:
    case BillKindId::ZCDJ: return OptPeriod | OptEmployee | OptFee;
    case BillKindId::SXSK:
    case BillKindId::JHFK: return OptPeriod | OptPartner | OptEmployee | OptState;
    }
    // Any kind outside the switch falls back to the period alone.
    return OptPeriod;
}

// --- statistics --------------------------------------------------------------------

namespace {

// Captions of one statistic kind; an empty string marks a figure the kind does not have, which
// StatFooters skips and StatColumns never asks for.
struct StatText {
    BillKindId kind;         // the report kind's name is its table's with "Count"
    const char* partnerCode;
    const char* partnerName;
    const char* codeCaption;
    const char* nameCaption;
    const char* qty;        // 采购收货数量 / 入库总数量
    const char* amount;
    const char* returnQty;  // trade kinds
    const char* returnAmount;
    std::optional<BillKindId> returns;  // trade kinds: the returns, in their own columns
    const char* partnerGroup;  // 按供应商统计
};

// Indexed by int(k), so the rows must stay in the order Purchase, Sales, StockIn, StockOut,
// Payment, Receipt and match StatKind's numeric values; an out-of-range value reads past the
// array.
const StatText& statText(StatKind k) {
    static const StatText t[] = {
        {BillKindId::CKJH, "供应商编码", "供应商名称", "商品编码", "商品名称", "采购收货数量", "采购收货金额", "采购退货数量",
         "采购退货金额", BillKindId::CKTH, "按供应商统计"},
        {BillKindId::SXCH, "客户编码", "客户名称", "货品编码", "货品名称", "销售数量", "销售金额", "销退数量", "销退金额",
         BillKindId::SXTH, "按客户统计"},
        {BillKindId::SPRK, "", "", "商品编码", "商品名称", "入库总数量", "入库总金额", "", "", {}, ""},
        {BillKindId::SPCK, "", "", "商品编码", "商品名称", "出库总数量", "出库总金额", "", "", {}, ""},
        {BillKindId::JHFK, "供应商编码", "供应商名称", "", "", "", "付款总额", "", "", {}, "按供应商统计"},
        {BillKindId::SXSK, "客户编码", "客户名称", "", "", "", "收款总额", "", "", {}, "按销售客户统计"},
    };
    return t[int(k)];
}

bool isTradeStat(StatKind k) { return k == StatKind::Purchase || k == StatKind::Sales; }
bool isMoneyStat(StatKind k) { return k == StatKind::Payment || k == StatKind::Receipt; }

// Takes the requested group only when the kind offers it, else the kind's first group; e.g. a
// Payment report asked for Product falls back to Partner.
StatGroup groupOf(StatKind k, const ReportOptions& o) {
    const QList<StatGroup> g = StatGroups(k);
    return o.group && g.contains(*o.group) ? *o.group : g.first();
}

// Field and caption are the same text, matching the aliases StatQuery gives its sums.
GridColumn gc(const char* caption, ColumnKind kind, int width) { return GridColumn{u8(caption), u8(caption), kind, width, true}; }

}  // namespace

// E.g. the Purchase statistic is named after the CKJH table plus "Count".
QString StatKindName(StatKind kind) { return QLatin1String(billKind(statText(kind).kind).table) + QStringLiteral("Count"); }

// The first entry of each list is the default that groupOf falls back to.
QList<StatGroup> StatGroups(StatKind kind) {
    if (isTradeStat(kind)) return {StatGroup::Partner, StatGroup::Employee, StatGroup::Product};
    if (isMoneyStat(kind)) return {StatGroup::Partner, StatGroup::Employee};
    return {StatGroup::Employee, StatGroup::Product};
}

QString StatGroupCaption(StatKind kind, StatGroup group) {
    switch (group) {
    case StatGroup::Partner: return u8(statText(kind).partnerGroup);
    case StatGroup::Employee: return QStringLiteral("按经手人统计");
    case StatGroup::Product: return QStringLiteral("按商品统计");
    }
    return {};
}

// Trade kinds always carry the product columns and brand, whatever the group; money kinds end
// after the amount. E.g. Purchase by partner: 2 partner + 5 product + 品牌 + 4 figures = 12 columns;
// StockIn by product: 5 + 2 = 7.
QList<GridColumn> StatColumns(StatKind kind, StatGroup group) {
    const StatText& t = statText(kind);
    QList<GridColumn> c;
    if (group == StatGroup::Partner) c << gc(t.partnerCode, ColumnKind::Text, 90) << gc(t.partnerName, ColumnKind::Text, 150);
    if (group == StatGroup::Employee) c << gc("经手人", ColumnKind::Text, 80);
    // Money kinds have no quantity, so only the amount follows the group columns.
    if (isMoneyStat(kind)) return c << gc(t.amount, ColumnKind::Money, 110);
    if (isTradeStat(kind) || group == StatGroup::Product) {
        c << gc(t.codeCaption, ColumnKind::Text, 90) << gc(t.nameCaption, ColumnKind::Text, 140) << gc("规格型号", ColumnKind::Text, 90)
          << gc("单位", ColumnKind::Text, 50) << gc("颜色", ColumnKind::Text, 60);
        if (isTradeStat(kind)) c << gc("品牌", ColumnKind::Text, 70);
    }
    c << gc(t.qty, ColumnKind::Count, 100) << gc(t.amount, ColumnKind::Money, 110);
    if (isTradeStat(kind)) c << gc(t.returnQty, ColumnKind::Count, 100) << gc(t.returnAmount, ColumnKind::Money, 110);
    return c;
}

// Empty captions are dropped, so money kinds sum only the amount, the stock kinds qty and amount,
// and trade kinds all four figures.
QStringList StatFooters(StatKind kind) {
    const StatText& t = statText(kind);
    QStringList f;
    for (const char* s : {t.qty, t.amount, t.returnQty, t.returnAmount})
        if (*s) f << u8(s);
    return f;
}

// Builds one grouped query; trade kinds merge the kind and its returns kind in a union, every
// other kind reads its own header and line tables.
SqlText StatQuery(Engine engine, StatKind kind, const ReportOptions& o) {
    const Dialect d(engine);
    const StatText& t = statText(kind);
    const BillKind& k = billKind(t.kind);
    const StatGroup group = groupOf(kind, o);
    SqlText out;
    bindPeriod(out, o.from, o.to);
    // Starts with AND because it is appended after "WHERE 1 = 1" in both paths; the audit state
    // filter goes into the same text.
    QString where = QStringLiteral(" AND a.dDate BETWEEN :d1 AND :d2");
    addState(where, out, o.state);
    // Both union arms share `where` and its bound params, so each filter applies to sales and
    // returns alike.
    if (isTradeStat(kind)) {
        // b: the product as it is now (its current name and brand), c: the line.
        if (group == StatGroup::Partner) addEquals(where, out, QStringLiteral("a.UnitCode"), QStringLiteral("partner"), o.partner);
        addEquals(where, out, QStringLiteral("c.SpCode"), QStringLiteral("code"), o.code);
        addEquals(where, out, QStringLiteral("b.SpName"), QStringLiteral("name"), o.name);
        addEquals(where, out, QStringLiteral("b.SpKg"), QStringLiteral("spec"), o.spec);
        addEquals(where, out, QStringLiteral("b.SpColor"), QStringLiteral("colour"), o.colour);
        addEquals(where, out, QStringLiteral("b.SpPinPai"), QStringLiteral("brand"), o.brand);
        if (o.classId) {
            where += QStringLiteral(" AND b.ClassID = :cls");
            out.params.insert(QStringLiteral(":cls"), *o.classId);
        }
        if (o.warehouse) {
            where += QStringLiteral(" AND a.%1 = :ck").arg(k.warehouseColumn);
            out.params.insert(QStringLiteral(":ck"), *o.warehouse);
        }
        // Bound once, but each arm tests its own bill kind's manColumn, since the sales and
        // returns tables may name the handler differently.
        const bool byEmployee = group == StatGroup::Employee && !o.employee.trimmed().isEmpty();
        if (byEmployee) out.params.insert(QStringLiteral(":emp"), o.employee.trimmed());
        // One union arm: the bill's line figures go to q and m for the kind itself and to tq and
        // tm for its returns, with 0 in the other pair, so one SUM per pair splits them. E.g. a
        // sale of 5 and a return of 2 of one product give 5 and 2, not 3.
        auto arm = [&](const BillKind& bill, bool isReturn) {
            const QString q = QStringLiteral("c.SpQty"), m = QStringLiteral("c.SpMoney");
            return QStringLiteral("SELECT a.UnitCode AS unitcode, a.TheUnit AS theunit, a.%1 AS man, c.SpCode AS spcode, "
                                  "COALESCE(b.SpName, c.SpName) AS spname, COALESCE(b.SpKg, c.SpKg) AS spkg, "
                                  "COALESCE(b.SpDw, c.SpDw) AS spdw, COALESCE(b.SpColor, c.SpColor) AS spcolor, "
                                  "b.SpPinPai AS sppinpai, %2 AS q, %3 AS m, %4 AS tq, %5 AS tm "
                                  "FROM %6 a JOIN %7 c ON c.BillCode = a.BillCode LEFT JOIN ZlSpInfo b ON b.SpCode = c.SpCode "
                                  "WHERE 1 = 1%8%9")
                .arg(bill.manColumn, isReturn ? QStringLiteral("0") : q, isReturn ? QStringLiteral("0") : m,
                     isReturn ? q : QStringLiteral("0"), isReturn ? m : QStringLiteral("0"), QLatin1String(bill.table),
                     QLatin1String(bill.lineTable), where,
                     byEmployee ? QStringLiteral(" AND a.%1 = :emp").arg(bill.manColumn) : QString());
        };
        // keys feed GROUP BY and ORDER BY; select holds the same keys with their captions plus the
        // four sums.
        QStringList keys, select;
        if (group == StatGroup::Partner) {
            keys << QStringLiteral("k.unitcode") << QStringLiteral("k.theunit");
            select << QStringLiteral("k.unitcode AS ") + u8(t.partnerCode) << QStringLiteral("k.theunit AS ") + u8(t.partnerName);
        } else if (group == StatGroup::Employee) {
            keys << QStringLiteral("k.man");
            select << QStringLiteral("k.man AS 经手人");
        }
        // The product keys are always added on the trade path, so grouping by partner still gives
        // one row per partner and product.
        keys << QStringLiteral("k.spcode") << QStringLiteral("k.spname") << QStringLiteral("k.spkg") << QStringLiteral("k.spdw")
             << QStringLiteral("k.spcolor") << QStringLiteral("k.sppinpai");
        select << QStringLiteral("k.spcode AS ") + u8(t.codeCaption) << QStringLiteral("k.spname AS ") + u8(t.nameCaption)
               << QStringLiteral("k.spkg AS 规格型号") << QStringLiteral("k.spdw AS 单位") << QStringLiteral("k.spcolor AS 颜色")
               << QStringLiteral("k.sppinpai AS 品牌")
               << d.sum(QStringLiteral("k.q")) + QStringLiteral(" AS ") + u8(t.qty)
               << d.sum(QStringLiteral("k.m")) + QStringLiteral(" AS ") + u8(t.amount)
               << d.sum(QStringLiteral("k.tq")) + QStringLiteral(" AS ") + u8(t.returnQty)
               << d.sum(QStringLiteral("k.tm")) + QStringLiteral(" AS ") + u8(t.returnAmount);
        // *t.returns is set only for the two trade rows of the statistic table, which isTradeStat
        // guards above.
        out.sql = QStringLiteral("SELECT %1 FROM (%2 UNION ALL %3) k GROUP BY %4 ORDER BY %4")
                      .arg(select.join(QStringLiteral(", ")), arm(k, false), arm(billKind(*t.returns), true),
                           keys.join(QStringLiteral(", ")));
        return out;
    }
    // Non-trade kinds read one table; the group decides the keys, and Product groups by the line's
    // product text.
    QStringList keys, select;
    if (group == StatGroup::Partner) {
        keys << QStringLiteral("a.UnitCode") << QStringLiteral("a.TheUnit");
        select << QStringLiteral("a.UnitCode AS ") + u8(t.partnerCode) << QStringLiteral("a.TheUnit AS ") + u8(t.partnerName);
    } else if (group == StatGroup::Employee) {
        keys << QStringLiteral("a.") + k.manColumn;
        select << QStringLiteral("a.%1 AS 经手人").arg(k.manColumn);
    } else {
        keys << QStringLiteral("b.SpCode") << QStringLiteral("b.SpName") << QStringLiteral("b.SpKg") << QStringLiteral("b.SpColor")
             << QStringLiteral("b.SpDw");
        select << QStringLiteral("b.SpCode AS 商品编码") << QStringLiteral("b.SpName AS 商品名称") << QStringLiteral("b.SpKg AS 规格型号")
               << QStringLiteral("b.SpColor AS 颜色") << QStringLiteral("b.SpDw AS 单位");
    }
    // Receipt and payment statistics total the lines' ThisGet; the other kinds total quantity and
    // amount.
    if (isMoneyStat(kind)) {
        select << d.sum(QStringLiteral("b.ThisGet")) + QStringLiteral(" AS ") + u8(t.amount);
    } else {
        select << d.sum(QStringLiteral("b.SpQty")) + QStringLiteral(" AS ") + u8(t.qty)
               << d.sum(QStringLiteral("b.SpMoney")) + QStringLiteral(" AS ") + u8(t.amount);
    }
    // The same keys drive GROUP BY and ORDER BY, and the filters in `where` follow "1 = 1".
    out.sql = QStringLiteral("SELECT %1 FROM %2 a JOIN %3 b ON b.BillCode = a.BillCode WHERE 1 = 1%4 GROUP BY %5 ORDER BY %5")
                  .arg(select.join(QStringLiteral(", ")), QLatin1String(k.table), QLatin1String(k.lineTable), where,
                       keys.join(QStringLiteral(", ")));
    return out;
}

// --- receivables and payables ----------------------------------------------------

namespace {

// One side of the ledger: the bill kinds that raise the balance and reduce it, the opening-balance
// row type and the due caption.
struct Side {
    BillKindId sales;         // the sales (purchases)
    BillKindId returns;       // and their returns
    const char* openingText;  // 期初应收
    int openingType;          // ZlInitMoney.BillType
    const char* due;          // 本单应收
};

// Receivables use sales and sales returns with opening type 1; payables use purchases and purchase
// returns with type 2.
const Side& side(bool receivable) {
    static const Side r{BillKindId::SXCH, BillKindId::SXTH, "期初应收", 1, "本单应收"};
    static const Side p{BillKindId::CKJH, BillKindId::CKTH, "期初应付", 2, "本单应付"};
    return receivable ? r : p;
}

// Bucket field names; their order must match kAgeCaptions and the four conditions in LedgerQuery's
// ages array.
const char* const kAgeFields[] = {"Age030", "Age3160", "Age6190", "Age90"};
const char* const kAgeCaptions[] = {"0-30天", "31-60天", "61-90天", "90天以上"};

}  // namespace

QStringList AgeingFields() {
    QStringList f;
    for (const char* a : kAgeFields) f << QLatin1String(a);
    return f;
}

// Sums per partner from three arms: the side's bills, its returns negated, and ZlInitMoney opening
// rows of the side's BillType; each arm groups by partner and the outer query adds the arms up.
SqlText LedgerQuery(Engine engine, bool receivable, const ReportOptions& o) {
    const Dialect d(engine);
    const Side& s = side(receivable);
    SqlText out;
    bindPeriod(out, o.from, o.to);
    // Every arm, the opening one included, keeps only rows whose IsSH equals true.
    out.params.insert(QStringLiteral(":sh"), true);
    // The age bounds are the period end minus 30, 60 and 90 days. E.g. a bill dated 45 days before
    // the end fails dDate >= :age30 but meets dDate >= :age60, so its open amount lands in 31-60天.
    out.params.insert(QStringLiteral(":bt"), s.openingType);
    // Age in days at the period's end, by business date: bounds bound as dates.
    for (int days : {30, 60, 90}) out.params.insert(QStringLiteral(":age%1").arg(days), o.to.addDays(-days).toString(Qt::ISODate));
    // Each money field is wrapped so a NULL counts as 0 instead of turning the whole difference
    // NULL.
    const QString nz = QStringLiteral("COALESCE(%1, 0)");
    auto arm = [&](const QString& table, bool negate, bool opening) {
        // Opening rows have no discount, so off is 0 for them; due is bill minus discount and open
        // is what is still owed after payments.
        const QString bill = nz.arg(QStringLiteral("BillMoney")), off = opening ? QStringLiteral("0") : nz.arg(QStringLiteral("NotGetMoney")),
                      got = nz.arg(QStringLiteral("GetedMoney"));
        const QString due = QStringLiteral("(%1 - %2)").arg(bill, off), open = QStringLiteral("(%1 - %2 - %3)").arg(bill, off, got);
        // Negation is applied to the summed result of each arm, so a return of 100 counts as -100
        // in the outer sums.
        auto total = [&](const QString& e, const char* alias) {
            return (negate ? QStringLiteral("0 - ") : QString()) + d.sum(e) + QStringLiteral(" AS ") + QLatin1String(alias);
        };
        QStringList sel = {QStringLiteral("UnitCode"), QStringLiteral("TheUnit"), total(bill, "BillMoney"), total(off, "NotGetMoney"),
                           total(due, "YMoney"), total(got, "GetedMoney"), total(open, "NoGetMoney")};
        // The four conditions split dates without overlap: the newest 30 days, then 31-60, 61-90
        // and older than 90.
        const QString ages[] = {QStringLiteral("dDate >= :age30"), QStringLiteral("dDate >= :age60 AND dDate < :age30"),
                                QStringLiteral("dDate >= :age90 AND dDate < :age60"), QStringLiteral("dDate < :age90")};
        for (int i = 0; i < 4; ++i)
            sel << total(QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END").arg(ages[i], open), kAgeFields[i]);
        // The state test on this source's subtotal, on its own (unnegated) amounts.
        QString having;
        // The settlement state is tested per partner on this arm's own subtotal. E.g. sales due
        // 500 with 500 received pass Settled, while that partner's returns arm is tested on its
        // own figures.
        if (o.settlement == Settlement::Settled) having = QStringLiteral(" HAVING %1 >= %2").arg(d.sum(got), d.sum(due));
        else if (o.settlement == Settlement::Open) having = QStringLiteral(" HAVING %1 < %2").arg(d.sum(got), d.sum(due));
        // Opening rows are further limited to the side's BillType.
        return QStringLiteral("SELECT %1 FROM %2 WHERE IsSH = :sh%3 AND dDate BETWEEN :d1 AND :d2 GROUP BY UnitCode, TheUnit%4")
            .arg(sel.join(QStringLiteral(", ")), table, opening ? QStringLiteral(" AND BillType = :bt") : QString(),
                 having);
    };
    // The outer query re-sums each field across the three arms under the same alias.
    QStringList outer = {QStringLiteral("UnitCode"), QStringLiteral("TheUnit")};
    for (const char* f : {"BillMoney", "NotGetMoney", "YMoney", "GetedMoney", "NoGetMoney"})
        outer << d.sum(QLatin1String(f)) + QStringLiteral(" AS ") + QLatin1String(f);
    for (const char* f : kAgeFields) outer << d.sum(QLatin1String(f)) + QStringLiteral(" AS ") + QLatin1String(f);
    // UNION ALL keeps identical subtotal rows from different arms, which plain UNION would merge.
    out.sql = QStringLiteral("SELECT %1 FROM (%2 UNION ALL %3 UNION ALL %4) MyTable GROUP BY UnitCode, TheUnit ORDER BY UnitCode, TheUnit")
                  .arg(outer.join(QStringLiteral(", ")), arm(QLatin1String(billKind(s.sales).table), false, false),
                       arm(QLatin1String(billKind(s.returns).table), true, false), arm(QStringLiteral("ZlInitMoney"), false, true));
    return out;
}

// Unlike the other reports, ledger fields are the English aliases of LedgerQuery and only the
// captions are Chinese; receivable switches the three balance captions.
QList<GridColumn> LedgerColumns(bool receivable) {
    auto c = [](const char* f, const char* caption, ColumnKind k, int w) {
        return GridColumn{QLatin1String(f), u8(caption), k, w, true};
    };
    QList<GridColumn> cols = {c("UnitCode", "往来单位编码", ColumnKind::Text, 100),
                              c("TheUnit", "往来单位名称", ColumnKind::Text, 160),
                              c("BillMoney", "单据总金额", ColumnKind::Money, 100),
                              c("NotGetMoney", "优惠总金额", ColumnKind::Money, 100),
                              c("YMoney", receivable ? "应收款总金额" : "应付款总金额", ColumnKind::Money, 110),
                              c("GetedMoney", receivable ? "已收款总金额" : "已付款总金额", ColumnKind::Money, 110),
                              c("NoGetMoney", receivable ? "本期应收余额" : "本期应付余额", ColumnKind::Money, 110)};
    // One money column per ageing bucket, captioned in kAgeFields order.
    for (int i = 0; i < 4; ++i) cols << c(kAgeFields[i], kAgeCaptions[i], ColumnKind::Money, 90);
    return cols;
}

// Footers use the field names, not captions: the five totals and then the four age buckets.
QStringList LedgerFooters() {
    QStringList f = {QStringLiteral("BillMoney"), QStringLiteral("NotGetMoney"), QStringLiteral("YMoney"), QStringLiteral("GetedMoney"),
                     QStringLiteral("NoGetMoney")};
    return f + AgeingFields();
}

// Lists one row per bill from the side's bills, its returns with every amount negated, and the
// opening rows, then filters the union by its Chinese aliases.
SqlText StatementQuery(Engine engine, bool receivable, const ReportOptions& o) {
    const Dialect d(engine);
    const Side& s = side(receivable);
    SqlText out;
    bindPeriod(out, o.from, o.to);
    out.params.insert(QStringLiteral(":sh"), true);
    // The opening arm tests BillType = :bt in place of IsSH = :sh, so its rows are not limited by
    // audit state.
    out.params.insert(QStringLiteral(":bt"), s.openingType);
    auto arm = [&](const QString& table, const QString& kindText, const QString& man, const QString& note, bool negate,
                   bool opening) {
        const QString bill = QStringLiteral("COALESCE(BillMoney, 0)"), got = QStringLiteral("COALESCE(GetedMoney, 0)");
        const QString off = opening ? QStringLiteral("0") : QStringLiteral("COALESCE(NotGetMoney, 0)");
        // The unnegated due amount used by the state tests; the amounts shown pass through amt and
        // are negated for returns.
        const QString due = d.amount(QStringLiteral("%1 - %2").arg(bill, off));
        const QString neg = negate ? QStringLiteral("0 - ") : QString();
        auto amt = [&](const QString& e) { return d.amount(neg + QStringLiteral("(%1)").arg(e)); };
        // The 结算状态 text is 已结算 only when due equals the amount settled, while the Settled flag
        // used by the filter is 1 when settled is at least due. The second arg call fills %10 to
        // %15 in order.
        return QStringLiteral("SELECT BillCode AS 单据编号, dDate AS 业务日期, %1 AS 经手人, '%2' AS 单据类型, "
                              "UnitCode AS 往来单位简码, TheUnit AS 往来单位, %3 AS 订单号, %4 AS 发票号码, "
                              "%5 AS 单据金额, %6 AS 优惠金额, %7 AS %8, %9 AS 已结算金额, %10 AS 未结算金额, "
                              "CASE WHEN %11 = %12 THEN '已结算' ELSE '未结算' END AS 结算状态, "
                              "CASE WHEN %12 >= %11 THEN 1 ELSE 0 END AS Settled, "
                              "OperMan AS 操作员, SHMan AS 审核人, %13 AS 摘要说明 FROM %14 WHERE %15")
            .arg(man, kindText, opening ? QStringLiteral("''") : QStringLiteral("DBillCode"),
                 opening ? QStringLiteral("''") : QStringLiteral("FpCode"), amt(bill), amt(off),
                 amt(QStringLiteral("%1 - %2").arg(bill, off)), u8(s.due), amt(got))
            .arg(amt(QStringLiteral("%1 - %2 - %3").arg(bill, off, got)), due, d.amount(got), note, table,
                 opening ? QStringLiteral("BillType = :bt") : QStringLiteral("IsSH = :sh"));
    };
    // Sales and returns take their handler and note columns from their BillKind; the opening arm
    // passes InMan and InNote itself.
    auto kindArm = [&](const BillKind& k, bool negate) {
        return arm(QLatin1String(k.table), k.kindText, k.manColumn, k.noteColumn, negate, false);
    };
    // Filters run outside the union, so they name the aliases (业务日期, 往来单位简码, 经手人) rather than
    // table columns.
    QString where = QStringLiteral(" WHERE 业务日期 BETWEEN :d1 AND :d2");
    addEquals(where, out, QStringLiteral("往来单位简码"), QStringLiteral("partner"), o.partner);
    addEquals(where, out, QStringLiteral("经手人"), QStringLiteral("emp"), o.employee);
    // All adds no test; the other two states read the Settled flag built in each arm.
    if (o.settlement != Settlement::All) where += o.settlement == Settlement::Settled ? QStringLiteral(" AND Settled = 1")
                                                                                     : QStringLiteral(" AND Settled = 0");
    // The three arms must select the same columns in the same order for the union; the sales,
    // returns and opening rows are mixed and ordered by date and bill number.
    out.sql = QStringLiteral("SELECT * FROM (%1 UNION ALL %2 UNION ALL %3) SXTable%4 ORDER BY 业务日期, 单据编号")
                  .arg(kindArm(billKind(s.sales), false), kindArm(billKind(s.returns), true),
                       arm(QStringLiteral("ZlInitMoney"), u8(s.openingText), QStringLiteral("InMan"), QStringLiteral("InNote"),
                           false, true),
                       where);
    return out;
}

// Captions must equal StatementQuery's aliases, with s.due matching the due alias the arm builds
// from the same Side.
QList<GridColumn> StatementColumns(bool receivable) {
    const Side& s = side(receivable);
    QList<GridColumn> c;
    const std::tuple<const char*, ColumnKind, int> cols[] = {
        {"单据编号", ColumnKind::Text, 130}, {"业务日期", ColumnKind::Date, 80},     {"经手人", ColumnKind::Text, 70},
        {"单据类型", ColumnKind::Text, 80},  {"往来单位简码", ColumnKind::Text, 90}, {"往来单位", ColumnKind::Text, 150},
        {"订单号", ColumnKind::Text, 90},    {"发票号码", ColumnKind::Text, 90},     {"单据金额", ColumnKind::Money, 90},
        {"优惠金额", ColumnKind::Money, 90}, {s.due, ColumnKind::Money, 90},         {"已结算金额", ColumnKind::Money, 90},
        {"未结算金额", ColumnKind::Money, 90}, {"结算状态", ColumnKind::Text, 70},   {"操作员", ColumnKind::Text, 70},
        {"审核人", ColumnKind::Text, 70},    {"摘要说明", ColumnKind::Text, 140}};
    // gc makes each caption both field and caption; the order here is the grid's order.
    for (const auto& [f, k, w] : cols) c << gc(f, k, w);
    return c;
}

// Sums the five money columns; the due caption depends on the side, as in StatementColumns.
QStringList StatementFooters(bool receivable) {
    return {QStringLiteral("单据金额"), QStringLiteral("优惠金额"), u8(side(receivable).due), QStringLiteral("已结算金额"),
            QStringLiteral("未结算金额")};
}

}  // namespace reports
