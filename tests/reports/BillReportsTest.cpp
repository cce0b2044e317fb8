// The bill reports against the report fixture (and a few money bills added
// here), rows worked out by hand, on both engines.
#include "app/ViewBill.h"
#include "bills/UnitBaseDataManager.h"
#include "money/Unit_EditInitMoney.h"
#include "printing/GridPrint.h"
#include "reports/ReportFixture.h"
#include "reports/Unit_CKJHCount.h"
#include "reports/Unit_SXCHDetail.h"
#include "reports/Unit_YsSum.h"
#include "session/Globals.h"
#include "session/UnitDm.h"
#include "shell/CommandRegistry.h"
#include "shell/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

using namespace reports;

namespace {

// Fixture for the bill reports: after the base report fixture is ready, it adds income and expense
// bills and sales receipts, and offers helpers that insert opening balances, rewrite a bill's
// amounts and run a report by its kind name.
class BillReportsTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        // The inserts below only run once the base setup has neither skipped the test nor failed
        // fatally.
        if (IsSkipped() || HasFatalFailure()) return;
        // Income and expense: one audited and one draft bill each.
        fee("SRDJ", "SR.1", "2026-01-03", true, "房租", "100");
        fee("SRDJ", "SR.2", "2026-01-04", false, "利息", "5.5");
        // The only expense is a draft. The case "expense ignores a state it has no box for" still
        // finds it with the Audited filter.
        fee("ZCDJ", "ZC.1", "2026-01-06", false, "水电", "12.25");
        // A receipt settling the sale of 2026-01-01 and the return of 2026-01-15, and a draft one.
        receipt("SK.1", "2026-01-20", true, "K00001", {{"SX.x", "销售出货单", "50"}, {"ST.x", "销售退货单", "-5"}});
        // The draft receipt for K00002 settles 8. It counts under any state and drops out when
        // only audited bills are asked for.
        receipt("SK.2", "2026-01-21", false, "K00002", {{"SX.y", "销售出货单", "8"}});
    }
    // Inserts a fee bill header into `table` and one detail line into `table_2` under the same
    // code, with the line's money equal to the header's. The line's Sh is always 1.
    void fee(const char* table, const char* code, const char* date, bool audited, const char* item, const char* money) {
        // The handler column is SRMan for "SRDJ" and ZCMan for any other table, so "ZCDJ" gets
        // ZCMan.
        const QString t = QLatin1String(table), man = t == u"SRDJ" ? QStringLiteral("SRMan") : QStringLiteral("ZCMan");
        db().exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, %2, BillMoney, IsSH) VALUES (:c, :d, '王五', :m, :sh)").arg(t, man),
                  {{QStringLiteral(":c"), QLatin1String(code)}, {QStringLiteral(":d"), QLatin1String(date)},
                   {QStringLiteral(":m"), QLatin1String(money)}, {QStringLiteral(":sh"), audited}});
        db().exec(QStringLiteral("INSERT INTO %1_2 (BillCode, FeeName, FeeMoney, Sh) VALUES (:c, :f, :m, 1)").arg(t),
                  {{QStringLiteral(":c"), QLatin1String(code)}, {QStringLiteral(":f"), QString::fromUtf8(item)},
                   {QStringLiteral(":m"), QLatin1String(money)}});
    }
    // One settled bill of a receipt: its number, its kind name and the amount as decimal text. A
    // return is given a negative amount, as in "-5".
    struct SettleLine {
        const char* bill;
        const char* kind;
        const char* amount;
    };
    // Inserts a receipt header into SXSK with the handler fixed to 张三 and TheUnit to 'x'. It then
    // inserts one SXSK_2 line for each SettleLine, in the order given.
    void receipt(const char* code, const char* date, bool audited, const char* partner, const QList<SettleLine>& lines) {
        db().exec(QStringLiteral("INSERT INTO SXSK (BillCode, dDate, SKMan, UnitCode, TheUnit, IsSH) VALUES (:c, :d, '张三', :p, 'x', :sh)"),
                  {{QStringLiteral(":c"), QLatin1String(code)}, {QStringLiteral(":d"), QLatin1String(date)},
                   {QStringLiteral(":p"), QLatin1String(partner)}, {QStringLiteral(":sh"), audited}});
        // Pre-incremented when bound, so the lines are numbered 1, 2 and so on. An empty list
        // gives a header with no lines.
        int sh = 0;
        for (const SettleLine& l : lines)
            db().exec(QStringLiteral("INSERT INTO SXSK_2 (BillCode, BusBillCode, BillType, ThisGet, Sh) VALUES (:c, :b, :k, :m, :s)"),
                      {{QStringLiteral(":c"), QLatin1String(code)}, {QStringLiteral(":b"), QLatin1String(l.bill)},
                       {QStringLiteral(":k"), QString::fromUtf8(l.kind)}, {QStringLiteral(":m"), QLatin1String(l.amount)},
                       {QStringLiteral(":s"), ++sh}});
    }
    // Inserts one opening balance into ZlInitMoney, binding `partner` to both UnitCode and
    // TheUnit. The tests pass type 1 with YS codes for receivables and type 2 with YF codes for
    // payables.
    void opening(const char* code, int type, const char* date, const char* partner, const char* money, const char* got, bool audited) {
        db().exec(QStringLiteral("INSERT INTO ZlInitMoney (BillCode, BillType, dDate, InMan, UnitCode, TheUnit, BillMoney, GetedMoney, IsSH) "
                                 "VALUES (:c, :t, :d, '王五', :p, :p, :m, :g, :sh)"),
                  {{QStringLiteral(":c"), QLatin1String(code)}, {QStringLiteral(":t"), type}, {QStringLiteral(":d"), QLatin1String(date)},
                   {QStringLiteral(":p"), QLatin1String(partner)}, {QStringLiteral(":m"), QLatin1String(money)},
                   {QStringLiteral(":g"), QLatin1String(got)}, {QStringLiteral(":sh"), audited}});
    }
    // Rewrites the money columns of every row of `table` dated `date`, so the date is what picks
    // the bill. `off` goes to NotGetMoney, which the ledger tests below read as the discount.
    void amounts(const char* table, const char* date, const char* money, const char* off, const char* got) {
        db().exec(QStringLiteral("UPDATE %1 SET BillMoney = :m, NotGetMoney = :o, GetedMoney = :g WHERE dDate = :d").arg(QLatin1String(table)),
                  {{QStringLiteral(":m"), QLatin1String(money)}, {QStringLiteral(":o"), QLatin1String(off)},
                   {QStringLiteral(":g"), QLatin1String(got)}, {QStringLiteral(":d"), QLatin1String(date)}});
    }
    // Builds options holding only a period. Both dates are parsed as ISO text, and text that does
    // not parse gives an invalid QDate.
    ReportOptions period(const char* from, const char* to) {
        ReportOptions o;
        o.from = QDate::fromString(QLatin1String(from), Qt::ISODate);
        o.to = QDate::fromString(QLatin1String(to), Qt::ISODate);
        return o;
    }
    // The rows of a report by kind name, over `fields`.
    QStringList report(const char* kind, const ReportOptions& o, const QStringList& fields) {
        // `kind` must name a registered report, because the result of the lookup is dereferenced.
        // The grid columns are built from the same options as the query.
        const QueryReport& r = *queryReportByKind(QLatin1String(kind));
        return rows(r.query(db().engine(), o), ReportColumns(r, o), fields);
    }
};

// Each detail report lists one row per bill line of its kind, honours its filters and sums its
// footer field.
TEST_P(BillReportsTest, DetailReportsListTheLinesOfTheirKind) {
    // Categories: P1 in 1, P2 in 2 (a sub-category of 1): the filter takes that category only.
    db().exec(QStringLiteral("UPDATE ZlSpInfo SET ClassID = 1 WHERE SpCode = 'P1'"));
    db().exec(QStringLiteral("UPDATE ZlSpInfo SET ClassID = 2 WHERE SpCode = 'P2'"));
    // `fields` and `expected` describe rows whose values are joined with '|' in field order.
    // `footer` and `total` give the field summed over the query and its expected sum as decimal
    // text.
    struct Case {
        const char* what;
        const char* kind;
        const char* from;
        const char* to;
        std::function<void(ReportOptions&)> set;
        QStringList fields;
        QStringList expected;
        const char* footer;  // field summed over the rows
        const char* total;
    };
    // Leaves the options holding just the period.
    auto none = [](ReportOptions&) {};
    // A partner value carrying a quote and an OR clause matches no rows, so the filter treats it
    // as a literal value. The purchase total 70 is the sum of the two lines, 60 + 10.
    const Case cases[] = {
        {"purchase: a bill of two lines gives two rows", "CKJHDetail", "2025-12-01", "2025-12-31", none,
         {"业务日期", "供应商编码", "商品编码", "采购数量", "采购价格", "采购金额", "审核状态"},
         {"2025-12-31|K00001|P1|10|6|60|已审核", "2025-12-31|K00001|P2|5|2|10|已审核"}, "采购金额", "70"},
        {"category 1 only, not its sub-category", "CKJHDetail", "2025-01-01", "2025-12-31",
         [](ReportOptions& o) { o.classId = 1; }, {"业务日期", "商品编码"}, {"2025-01-02|P1", "2025-12-31|P1"}, "采购数量", "15"},
        {"sales of any state", "SXCHDetail", "2026-01-01", "2026-01-31", none, {"客户编码", "销售数量", "销售金额", "审核状态", "IsSH"},
         {"K00001|3|30.1|已审核|是", "K00002|2|24|未审核|否"}, "销售金额", "54.1"},
        {"sales audited", "SXCHDetail", "2026-01-01", "2026-01-31", [](ReportOptions& o) { o.state = StateFilter::Audited; },
         {"客户编码"}, {"K00001"}, "销售数量", "3"},
        {"sales of one employee", "SXCHDetail", "2026-01-01", "2026-01-31", [](ReportOptions& o) { o.employee = QStringLiteral("李四"); },
         {"经手人"}, {"李四"}, "销售数量", "2"},
        {"sales of one partner, a quote is text", "SXCHDetail", "2026-01-01", "2026-01-31",
         [](ReportOptions& o) { o.partner = QStringLiteral("K00002' OR '1'='1"); }, {"客户编码"}, {}, "销售数量", "0"},
        {"sales returns as stored", "SXTHDetail", "2026-01-01", "2026-12-31", none, {"业务日期", "商品编码", "退货数量", "退货金额"},
         {"2026-01-15|P1|1|10", "2026-02-03|P5|1|7"}, "退货金额", "17"},
        {"sales returns of one warehouse", "SXTHDetail", "2026-01-01", "2026-12-31", [this](ReportOptions& o) { o.warehouse = ck2; },
         {"商品编码"}, {"P5"}, "退货数量", "1"},
        {"other stock-in, draft", "SpRKDetail", "2026-01-01", "2026-01-31", [](ReportOptions& o) { o.state = StateFilter::Unaudited; },
         {"商品编码", "数量", "金额", "入库类型"}, {"P3|7|7|赠送"}, "数量", "7"},
        {"stock-take", "KCPDDetail", "2026-01-01", "2026-01-31", none, {"商品编码", "损溢数量", "实际库存", "系统库存"},
         {"P1|2|102|100"}, "损溢数量", "2"},
        {"transfer by warehouse names", "CKDBDetail", "2026-01-01", "2026-01-31", none, {"商品编码", "调拨数量", "金额", "调入仓", "调出仓"},
         {"P2|4|8|总仓|总仓"}, "金额", "8"},
        {"income: audited and draft together", "SRDJDetail", "2026-01-01", "2026-01-31", none,
         {"业务日期", "费用项目名称", "收入金额", "IsSH"}, {"2026-01-03|房租|100|是", "2026-01-04|利息|5.5|否"}, "收入金额", "105.5"},
        {"income of one fee item", "SRDJDetail", "2026-01-01", "2026-01-31", [](ReportOptions& o) { o.fee = QStringLiteral("利息"); },
         {"费用项目名称"}, {"利息"}, "收入金额", "5.5"},
        {"expense ignores a state it has no box for", "ZCDJDetail", "2026-01-01", "2026-01-31",
         [](ReportOptions& o) { o.state = StateFilter::Audited; }, {"支出金额"}, {"12.25"}, "支出金额", "12.25"},
        {"receipts: one row per settled bill, returns negative", "SXSKDetail", "2026-01-01", "2026-01-31",
         [](ReportOptions& o) { o.state = StateFilter::Audited; }, {"业务单据号", "单据类型", "收款抵账金额"},
         {"SX.x|销售出货单|50", "ST.x|销售退货单|-5"}, "收款抵账金额", "45"},
        {"payments: none", "JHFKDetail", "2026-01-01", "2026-01-31", none, {"付款金额"}, {}, "付款金额", "0"},
    };
    // Each case runs the query three times: once for the rows over the chosen fields, once for the
    // footer total, and once to check that the report declares that field among its footers.
    for (const Case& c : cases) {
        ReportOptions o = period(c.from, c.to);
        c.set(o);
        const QueryReport& r = *queryReportByKind(QLatin1String(c.kind));
        EXPECT_EQ(report(c.kind, o, c.fields), c.expected) << c.what;
        // The total is taken over the whole query result, not over the fields picked for the row
        // comparison.
        EXPECT_EQ(total(r.query(db().engine(), o), QString::fromUtf8(c.footer)), F(c.total)) << c.what;
        EXPECT_TRUE(r.footers.contains(QString::fromUtf8(c.footer))) << c.what;
    }
}

// Statistics reports group by supplier or customer, by employee or by product. The columns follow
// the group, and any filter box that does not fit the group is ignored.
TEST_P(BillReportsTest, StatisticsGroupByTheirReportType) {
    // A purchase return of 3 of P1 at 6, saved and audited. It fills the return columns of the
    // purchase statistics, 3 and 18.
    Bill back = makeBill(BillKindId::CKTH, ck1, {{"P1", "3", "6"}});
    // Dated in 2025 so that the purchase statistics over 2025 include it.
    back.header.insert(QStringLiteral("dDate"), QStringLiteral("2025-12-31"));
    saveAndAudit(back);
    // A product renamed after its bills: reported under its current name.
    db().exec(QStringLiteral("UPDATE ZlSpInfo SET SpName = '新名' WHERE SpCode = 'P1'"));
    struct Case {
        const char* what;
        const char* kind;
        const char* from;
        const char* to;
        std::function<void(ReportOptions&)> set;
        QStringList fields;
        QStringList expected;
    };
    // Leaves the options holding just the period.
    auto none = [](ReportOptions&) {};
    // With the default grouping by supplier, P1 shows 15 received for 80 and 3 returned for 18.
    // The product case keeps only P1 through `code`, although its employee filter would match
    // nobody.
    const Case cases[] = {
        {"purchases by supplier, returns in their own columns", "CKJHCount", "2025-01-01", "2025-12-31", none,
         {"供应商编码", "商品编码", "商品名称", "采购收货数量", "采购收货金额", "采购退货数量", "采购退货金额"},
         {"K00001|P1|新名|15|80|3|18", "K00001|P2|品P2|5|10|0|0"}},
        {"purchases by employee; the partner box is ignored", "CKJHCount", "2025-01-01", "2025-12-31",
         [](ReportOptions& o) { o.group = StatGroup::Employee; o.partner = QStringLiteral("K99999"); },
         {"经手人", "商品编码", "采购收货数量", "采购退货数量"}, {"张三|P1|15|3", "张三|P2|5|0"}},
        {"purchases by product; the employee box is ignored", "CKJHCount", "2025-01-01", "2025-12-31",
         [](ReportOptions& o) { o.group = StatGroup::Product; o.employee = QStringLiteral("nobody"); o.code = QStringLiteral("P1"); },
         {"商品编码", "采购收货金额", "采购退货金额"}, {"P1|80|18"}},
        {"purchases by employee of another name", "CKJHCount", "2025-01-01", "2025-12-31",
         [](ReportOptions& o) { o.group = StatGroup::Employee; o.employee = QStringLiteral("李四"); }, {"经手人"}, {}},
        {"sales by customer, any state", "SXCHCount", "2026-01-01", "2026-01-31", none,
         {"客户编码", "货品编码", "货品名称", "销售数量", "销售金额", "销退数量", "销退金额"},
         {"K00001|P1|新名|3|30.1|1|10", "K00002|P1|新名|2|24|0|0"}},
        {"sales by employee, audited", "SXCHCount", "2026-01-01", "2026-01-31",
         [](ReportOptions& o) { o.group = StatGroup::Employee; o.state = StateFilter::Audited; },
         {"经手人", "销售数量", "销退数量"}, {"张三|3|1"}},
        {"other stock-in by employee", "SPRKCount", "2026-01-01", "2026-01-31", none, {"经手人", "入库总数量", "入库总金额"}, {"张三|7|7"}},
        {"other stock-in audited: nothing", "SPRKCount", "2026-01-01", "2026-01-31",
         [](ReportOptions& o) { o.state = StateFilter::Audited; }, {"经手人"}, {}},
        {"other stock-out by product", "SPCKCount", "2026-01-01", "2026-01-31", [](ReportOptions& o) { o.group = StatGroup::Product; },
         {"商品编码"}, {}},
        {"receipts by customer: lines settling returns reduce the total", "SXSKCount", "2026-01-01", "2026-01-31", none,
         {"客户编码", "收款总额"}, {"K00001|45", "K00002|8"}},
        {"receipts by employee, audited", "SXSKCount", "2026-01-01", "2026-01-31",
         [](ReportOptions& o) { o.group = StatGroup::Employee; o.state = StateFilter::Audited; }, {"经手人", "收款总额"}, {"张三|45"}},
    };
    // Each case sets its period and options, then compares the rows over its fields.
    for (const Case& c : cases) {
        ReportOptions o = period(c.from, c.to);
        c.set(o);
        EXPECT_EQ(report(c.kind, o, c.fields), c.expected) << c.what;
    }
    // The columns follow the report type.
    ReportOptions o;
    // When grouped by product, the product code comes first. The window test below shows the
    // supplier code first under the default grouping.
    o.group = StatGroup::Product;
    const QList<GridColumn> cols = ReportColumns(*queryReportByKind(QStringLiteral("CKJHCount")), o);
    EXPECT_EQ(cols.first().field, QStringLiteral("商品编码"));
}

// Receivable and payable ledgers, ageing and the receivable statement, all worked from the bills'
// own amounts and opening balances.
TEST_P(BillReportsTest, LedgersAndStatementsFromTheBillsAmounts) {
    // Sale of 100, discount 10, settled 50; a return of 20 unsettled; another return in February of 7.
    amounts("SXCH", "2026-01-01", "100", "10", "50");
    // A 2025 sale of 10 that only the wider ageing period reaches, where it lands in Age90.
    amounts("SXCH", "2025-01-05", "10", "0", "0");
    amounts("SXTH", "2026-01-15", "20", "0", "0");
    amounts("SXTH", "2026-02-03", "7", "0", "0");
    amounts("SXCH", "2026-01-31", "24", "0", "0");  // draft: never listed
    opening("YS.1", 1, "2026-01-10", "K00002", "30", "30", true);
    // Dated in December 2025, outside January. It shows up only in the wider ageing period, as 10
    // − 12 = −2.
    opening("YS.2", 1, "2025-12-02", "K00003", "10", "12", true);
    opening("YS.3", 1, "2026-01-20", "K00003", "10", "12", true);   // over-settled
    // Left out of the ledger, which has K00002 at 30 only, but listed by the statement as row 4.
    opening("YS.4", 1, "2026-01-25", "K00002", "5", "0", false);    // draft: the statement lists it
    // Type 2 appears only in YfSum, as 99 owed with nothing paid.
    opening("YF.1", 2, "2026-01-25", "K00001", "99", "0", true);    // payable: not on this side

    const QStringList ledger = {"UnitCode", "BillMoney", "NotGetMoney", "YMoney", "GetedMoney", "NoGetMoney"};
    const ReportOptions jan = period("2026-01-01", "2026-01-31");
    EXPECT_EQ(report("YsSum", jan, ledger),
              (QStringList{"K00001|80|10|70|50|20", "K00002|30|0|30|30|0", "K00003|10|0|10|12|-2"}));
    // The settlement filter, with the rows each state must leave.
    struct Case {
        Settlement s;
        QStringList expected;
    };
    // The state is tested per source and partner on the bills' own amounts:
    // the unsettled return of K00001 is open.
    for (const Case& c : {Case{Settlement::Settled, {"K00002|30|0|30|30|0", "K00003|10|0|10|12|-2"}},
                          Case{Settlement::Open, {"K00001|80|10|70|50|20"}}}) {
        ReportOptions o = jan;
        o.settlement = c.s;
        // The enum is printed as an int to tell the cases apart.
        EXPECT_EQ(report("YsSum", o, ledger), c.expected) << int(c.s);
    }
    // Ageing at the period's end: 30, 60 and 90 days are the last days of their buckets.
    const QStringList ages = {"UnitCode", "Age030", "Age3160", "Age6190", "Age90", "NoGetMoney"};
    // Up to 2026-01-31, the sale of 2026-01-01 is exactly 30 days old and stays in Age030 with the
    // return: 40 − 20 = 20.
    EXPECT_EQ(report("YsSum", jan, ages), (QStringList{"K00001|20|0|0|0|20", "K00002|0|0|0|0|0", "K00003|-2|0|0|0|-2"}));
    // Up to 2026-03-02: the February return is 27 days old (Age030, −7). The sale of 2026-01-01 is
    // 60 days old and the return of 2026-01-15 is 46, giving Age3160 40 − 20 = 20. YS.2 of
    // 2025-12-02 is 90 days old and goes to Age6190 as −2.
    EXPECT_EQ(report("YsSum", period("2025-01-01", "2026-03-02"), ages),
              (QStringList{"K00001|-7|20|0|10|23", "K00002|0|0|0|0|0", "K00003|0|-2|-2|0|-4"}));
    EXPECT_EQ(report("YfSum", jan, ledger), QStringList{"K00001|99|0|99|0|99"});

    const QStringList st = {"业务日期", "单据类型", "往来单位简码", "单据金额", "优惠金额", "本单应收", "已结算金额", "未结算金额", "结算状态"};
    const QStringList all = {"2026-01-01|销售出货单|K00001|100|10|90|50|40|未结算", "2026-01-10|期初应收|K00002|30|0|30|30|0|已结算",
                             "2026-01-15|销售退货单|K00001|-20|0|-20|0|-20|未结算", "2026-01-20|期初应收|K00003|10|0|10|12|-2|未结算",
                             "2026-01-25|期初应收|K00002|5|0|5|0|5|未结算"};
    // Returns appear negative. The draft sale of 2026-01-31 and the December opening balance are
    // absent, while the draft opening balance YS.4 is present.
    EXPECT_EQ(report("YsGetCount", jan, st), all);
    const QueryReport& statement = *queryReportByKind(QStringLiteral("YsGetCount"));
    // The open amounts add up as 40 + 0 − 20 − 2 + 5 = 23.
    EXPECT_EQ(total(statement.query(db().engine(), jan), QStringLiteral("未结算金额")), F("23"));
    // Each filter lists, by index, the rows of `all` it must keep, in their original order.
    struct Filter {
        const char* what;
        std::function<void(ReportOptions&)> set;
        QList<int> rows;  // of `all`
    };
    // The employee filter keeps only the two sales bills, because every opening balance was
    // entered by 王五. The quoted value matches nothing.
    const Filter filters[] = {
        {"settled: over-settled passes though shown 未结算", [](ReportOptions& o) { o.settlement = Settlement::Settled; }, {1, 3}},
        {"open: the unsettled return too", [](ReportOptions& o) { o.settlement = Settlement::Open; }, {0, 2, 4}},
        {"partner", [](ReportOptions& o) { o.partner = QStringLiteral("K00002"); }, {1, 4}},
        {"employee", [](ReportOptions& o) { o.employee = QStringLiteral("张三"); }, {0, 2}},
        {"quote is text", [](ReportOptions& o) { o.employee = QStringLiteral("x' OR '1'='1"); }, {}},
    };
    for (const Filter& f : filters) {
        ReportOptions o = jan;
        f.set(o);
        QStringList expected;
        for (int i : f.rows) expected << all[i];
        EXPECT_EQ(report("YsGetCount", o, st), expected) << f.what;
    }
    // Payables: purchases of 2025 as saved, the opening payable whatever its state.
    EXPECT_EQ(report("YfPayCount", period("2025-12-01", "2026-01-31"), {"单据类型", "本单应付", "未结算金额"}),
              (QStringList{"采购入库单|70|70", "期初应付|99|99"}));
}

// Runs every test of the fixture once per database engine.
JXC_INSTANTIATE_ENGINES(BillReportsTest);

// The windows' own flow: filters to options, footer, 查看 by number, the
// statistics' type switch and the ledger's chart.
class BillReportWindowsTest : public ReportWindowsFixture<BillReportsTest> {
protected:
    // Registers the "ViewBill" command that the last test opens through commands::open.
    void SetUp() override {
        ReportWindowsFixture::SetUp();
        RegisterViewBill();
    }
    void TearDown() override {
        // Clears the sales window hook the tests install. Their lambdas capture a local list, and
        // that list no longer exists once the test has returned.
        TfrmBaseDataManager::RegisterBillWindow(BillKindId::SXCH, {});
        ReportWindowsFixture::TearDown();
    }
};

TEST_P(BillReportWindowsTest, DetailStatisticsAndLedgerWindows) {
    QStringList opened;
    // Stands in for the sales window: it records the mode and the first two characters of the code
    // instead of opening anything, and reports success.
    TfrmBaseDataManager::RegisterBillWindow(BillKindId::SXCH, [&](const BillKind&, int mode, const QString& code, QWidget*) {
        opened << QString::number(mode) + u' ' + code.left(2);
        return true;
    });
    TfrmSXCHDetail d;
    d.show();
    january(d);
    d.cbState->setCurrentIndex(2);  // 统计全部单据
    d.btnOk->click();
    EXPECT_EQ(d.DBGrid->rowCount(), 2);
    // The query's 54.1 is shown in the footer with two decimals, and the first column's footer
    // holds the caption 合计.
    EXPECT_EQ(footer(d.DBGrid, "销售金额"), QStringLiteral("54.10"));
    EXPECT_EQ(d.DBGrid->footerText(0), QStringLiteral("合计"));
    // 查看 hands the selected row's bill number to the registered sales window.
    d.btnView->click();
    EXPECT_EQ(opened, QStringList{"2 SX"});
    // A period in 2020 has no bills, so the grid is empty. 查看 then shows a message instead of
    // opening a window, and `rec` is cleared first so that only this message is compared.
    d.cbState->setCurrentIndex(1);
    d.dtpBegin->setDate(QDate(2020, 1, 1));
    d.dtpEnd->setDate(QDate(2020, 1, 31));
    d.btnOk->click();
    rec.clear();
    d.btnView->click();
    EXPECT_EQ(rec.texts(), QStringList{"当前没有销售出货明细报表。"});

    TfrmCKJHCount c;
    c.show();
    c.dtpBegin->setDate(QDate(2025, 1, 1));
    c.dtpEnd->setDate(QDate(2025, 12, 31));
    c.btnOk->click();
    EXPECT_EQ(c.DBGrid->column(0).field, QStringLiteral("供应商编码"));
    // With the default grouping by supplier, the footer is 80 for P1 plus 10 for P2.
    EXPECT_EQ(footer(c.DBGrid, "采购收货金额"), QStringLiteral("90.00"));
    // The partner box is checked before the type switches to product. The switch must disable it,
    // and the first column must become the product code.
    c.fltPartner.check->setChecked(true);
    c.cbType->setCurrentIndex(2);  // 按商品统计
    c.TypeChanged();
    EXPECT_FALSE(c.fltPartner.check->isEnabled());
    EXPECT_EQ(c.DBGrid->column(0).field, QStringLiteral("商品编码"));
    c.btnOk->click();
    EXPECT_EQ(c.DBGrid->rowCount(), 2);
    // 打印 (no template) prints the grid as shown: title, the type, rows and footer.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("count.pdf"));
        {
            QPdfWriter writer(pdf);
            EXPECT_EQ(PaintGrid(writer, *c.DBGrid, c.windowTitle(), c.cbType->currentText()), 1);
        }
        QProcess p;
        // With "-" as the output, the text goes to standard output, which is read below.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // The printout must carry the title, the grouping text, the first column's caption, the
        // formatted footer and the 合计 caption.
        for (const QString& expected : {c.windowTitle(), c.cbType->currentText(), c.DBGrid->column(0).caption,
                                        footer(c.DBGrid, "采购收货金额"), QStringLiteral("合计")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }

    // Gives the January sale its amounts, so the receivable ledger below has an open sum to total
    // and age.
    amounts("SXCH", "2026-01-01", "100", "10", "50");
    TfrmYsSum y;
    y.show();
    january(y);
    y.btnOk->click();
    EXPECT_EQ(footer(y.DBGrid, "NoGetMoney"), QStringLiteral("30.00"));  // the sale's 40 less the return's 10
    QCoreApplication::processEvents();
    ASSERT_NE(y.chartBox, nullptr);
    EXPECT_EQ(y.chartBox->objectName(), QStringLiteral("chartAgeing"));
}

// "ViewBill", what 查看 of a detail report or statement row runs: a bill in
// its kind's window, read-only; an opening balance in its own window, filled
// from the stored record; nothing for a number of no kind or one not stored.
TEST_P(BillReportWindowsTest, ViewBillOpensBillsAndOpeningBalances) {
    // A stored opening payable, which ViewBill must show in the opening-balance window filled from
    // this record.
    opening("YF.1", 2, "2026-01-25", "K00001", "99.5", "0", true);
    QStringList opened;
    TfrmBaseDataManager::RegisterBillWindow(BillKindId::SXCH, [&](const BillKind&, int mode, const QString& code, QWidget*) {
        opened << QString::number(mode) + u' ' + code;
        return true;
    });
    // Replaces the modal runner so that opening a window only records what the window shows. The
    // loop uses EXPECT checks alone, so the restore at the end is always reached.
    const auto savedRunner = TfrmBaseInput::modalRunner;
    TfrmBaseInput::modalRunner = [&](TfrmBaseInput* w) {
        // Any window other than the opening-balance editor is recorded as "another window".
        auto* d = qobject_cast<TfrmEditInitMoney*>(w);
        opened << (d ? QStringList{d->windowTitle(), d->edtCode->text(), d->edtCustomName->text(), d->edtEmp->text(),
                                   d->edtMoney->text(), d->dDate->date().toString(Qt::ISODate)}
                             .join(u'|')
                     : QStringLiteral("another window"));
        return 0;
    };
    // The first code has a trailing space, yet the sales window receives it without that space.
    // YS.9 is of a known prefix but not stored, and ZZ.1 belongs to no kind, so neither opens.
    const struct {
        const char* code;
        bool opens;
        const char* shown;
    } cases[] = {
        {"SX.20260101-0001 ", true, "2 SX.20260101-0001"},
        {"YF.1", true, "查看记录|YF.1|K00001)K00001|王五|99.5|2026-01-25"},
        {"YS.9", false, nullptr},
        {"ZZ.1", false, nullptr},
    };
    for (const auto& c : cases) {
        opened.clear();
        // What the command returns must match whether a window was shown.
        EXPECT_EQ(commands::open(QStringLiteral("ViewBill"), nullptr, {{QStringLiteral("code"), QString::fromUtf8(c.code)}}), c.opens)
            << c.code;
        EXPECT_EQ(opened, c.shown ? QStringList{QString::fromUtf8(c.shown)} : QStringList{}) << c.code;
    }
    // Puts back the runner saved above, so later tests use the normal modal run.
    TfrmBaseInput::modalRunner = savedRunner;
}

// Runs the window tests once per database engine.
JXC_INSTANTIATE_ENGINES(BillReportWindowsTest);

}  // namespace
