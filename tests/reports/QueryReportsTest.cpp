// The report queries against a small set of bills whose rows were worked out
// by hand, on both engines.
#include "bills/StockMaintenance.h"
#include "reports/ReportFixture.h"

using namespace reports;

namespace {

// Each movement is one signed row per warehouse, so the audited transfer B5 gives two rows: −4 at
// ck1, the sending 总仓, and +4 at ck3, the receiving one.
TEST_P(ReportsTest, MovementDetail) {
    // These fields are compared in this order, and each expected row joins them with '|'.
    const QStringList f = {"业务日期", "单据类型", "审核状态", "仓库名称", "仓库ID", "商品编码", "库存变动"};
    // The warehouse ids as text, so the expected rows can name ck1, ck2 and ck3 directly.
    const QString a = QString::number(ck1), b = QString::number(ck2), c = QString::number(ck3);
    MovementFilter all = january();
    EXPECT_EQ(rows(InOutDetailQuery(db().engine(), all), InOutDetailColumns(), f),
              (QStringList{"2026-01-01|销售出货单|已审核|总仓|" + a + "|P1|-3",
                           "2026-01-05|其它入库单|未审核|分仓|" + b + "|P3|7",
                           "2026-01-10|仓库调拨单|已审核|总仓|" + a + "|P2|-4",
                           "2026-01-10|仓库调拨单|已审核|总仓|" + c + "|P2|4",
                           "2026-01-15|销售退货单|已审核|总仓|" + a + "|P1|1",
                           "2026-01-20|库存盘点单|已审核|总仓|" + a + "|P1|2",
                           "2026-01-31|销售出货单|未审核|总仓|" + a + "|P1|-2"}));
    // −3 + 7 − 4 + 4 + 1 + 2 − 2 = 5. The default state takes drafts and audited bills alike.
    EXPECT_EQ(total(InOutDetailQuery(db().engine(), all), "库存变动"), F("5"));

    MovementFilter audited = january();
    audited.state = StateFilter::Audited;
    // Without the drafts, the +7 of B7 and the −2 of B3 leave: 5 − 7 + 2 = 0.
    EXPECT_EQ(total(InOutDetailQuery(db().engine(), audited), "库存变动"), F("0"));
    // The same filter reused: only the two drafts B7 and B3 remain.
    audited.state = StateFilter::Unaudited;
    EXPECT_EQ(rows(InOutDetailQuery(db().engine(), audited), InOutDetailColumns(), {"单据类型", "库存变动"}),
              (QStringList{"其它入库单|7", "销售出货单|-2"}));

    // The second 总仓 by its id: only the transfer into it, nothing of the first.
    MovementFilter one = january();
    // A filter by id, not by name, is the only way to tell the two 总仓 apart.
    one.warehouse = ck3;
    EXPECT_EQ(rows(InOutDetailQuery(db().engine(), one), InOutDetailColumns(), {"单据类型", "库存变动"}),
              QStringList{"仓库调拨单|4"});

    // Period edges: the first and the last day count; a quote is just text.
    MovementFilter edge;
    // A default filter narrowed to one day, 2025-12-31, which holds only B1's purchase lines of P1
    // and P2.
    edge.from = edge.to = QDate(2025, 12, 31);
    EXPECT_EQ(rows(InOutDetailQuery(db().engine(), edge), InOutDetailColumns(), {"商品编码", "库存变动"}),
              (QStringList{"P1|10", "P2|5"}));
    // Pasted into the SQL, the OR clause would match every row. The empty result means the text is
    // compared as a plain code.
    edge.code = QStringLiteral("P1' OR '1'='1");
    EXPECT_TRUE(rows(InOutDetailQuery(db().engine(), edge), InOutDetailColumns(), {"商品编码"}).isEmpty());
}

// Rows are per product and warehouse over January. Drafts B3 and B7 add nothing; the last column
// is the stock row's current count.
TEST_P(ReportsTest, InOutSummaryCountsAuditedBillsWithAStockRow) {
    // The field order of each expected row below.
    const QStringList f = {"商品编码", "仓库ID", "销售出库数量", "销售出库金额", "销售退货数量", "销售退货金额",
                           "调拨入库数量", "调拨入库金额", "调拨出库数量", "调拨出库金额", "盘点盈亏",
                           "入库总数量", "入库总金额", "出库总数量", "出库总金额", "本期库存量", "现有库存量"};
    const QString a = QString::number(ck1), c = QString::number(ck3);
    // In P1's row, 入库总数量 3 is the return 1 plus the count gain 2, with only the return carrying
    // money (10). 本期库存量 is 3 in less 3 out, so 0.
    const MovementFilter jan = january();
    // P1 in 总仓: 5 + 10 − 1 − 3 + 1 + 2 on hand (the draft sale is not posted).
    EXPECT_EQ(rows(InOutSumQuery(db().engine(), jan), InOutSumColumns(), f),
              (QStringList{"P1|" + a + "|3|30.1|1|10|0|0|0|0|2|3|10|3|30.1|0|14",
                           "P2|" + a + "|0|0|0|0|0|0|4|8|0|0|0|4|8|-4|1",
                           "P2|" + c + "|0|0|0|0|4|8|0|0|0|4|8|0|0|4|4"}));
    // Movements without a stock row do not show.
    db().exec(QStringLiteral("DELETE FROM StockInfo WHERE StockID = :k AND SpCode = 'P2'"), {{QStringLiteral(":k"), ck3}});
    // Deleting ck3's P2 stock row drops the transfer-in row at ck3. The transfer-out at ck1 still
    // has its stock row, so it stays.
    EXPECT_EQ(rows(InOutSumQuery(db().engine(), jan), InOutSumColumns(), {"商品编码", "仓库ID"}),
              (QStringList{"P1|" + a, "P2|" + a}));
}

// The same sales are grouped by day, by month and by year, and then summed under one filter at a
// time.
TEST_P(ReportsTest, SalesPeriodsGroupMonthsWithTheirYear) {
    // One engine value reused for every query in this test.
    const Engine e = db().engine();
    // The shared tail of the expected rows. Each period query puts its own period field in front.
    const QStringList f = {"总销售数量", "总销售金额", "商品编码"};
    SalesFilter jan = sales(QDate(2026, 1, 1), QDate(2026, 1, 31));
    // The default state takes the draft B3 too: B2 is 3 for 30.1 on the 1st, and B3 is 2 × 12 = 24
    // on the 31st.
    EXPECT_EQ(rows(SalesPeriodQuery(e, SalesPeriod::Day, jan), SalesPeriodColumns(SalesPeriod::Day), QStringList{"日期"} + f),
              (QStringList{"2026-01-01|3|30.1|P1", "2026-01-31|2|24|P1"}));
    jan.state = StateFilter::Audited;
    // Only audited bills count, so B3's 24 drops out and B2's 30.1 is left.
    EXPECT_EQ(total(SalesPeriodQuery(e, SalesPeriod::Day, jan), "总销售金额"), F("30.1"));
    jan.state = StateFilter::All;
    // Returns instead of sales, signed negative: B4's 1 for 10 becomes −1 and −10.
    jan.returns = true;
    EXPECT_EQ(rows(SalesPeriodQuery(e, SalesPeriod::Day, jan), SalesPeriodColumns(SalesPeriod::Day), QStringList{"日期"} + f),
              QStringList{"2026-01-15|-1|-10|P1"});

    // Two years, so B8 of 2025 gets a group of its own.
    const SalesFilter twoYears = sales(QDate(2025, 1, 1), QDate(2026, 12, 31));
    // 2026-01 is B2 plus B3, 3 + 2 for 30.1 + 24. Return B4 is not deducted, and B10 in February
    // is a return, not a sale.
    EXPECT_EQ(rows(SalesPeriodQuery(e, SalesPeriod::Month, twoYears), SalesPeriodColumns(SalesPeriod::Month),
                   QStringList{"月份"} + f),
              (QStringList{"2025-01|1|10|P1", "2026-01|5|54.1|P1"}));
    // The years hold the same sums as the months here, since each year has sales in January only.
    EXPECT_EQ(rows(SalesPeriodQuery(e, SalesPeriod::Year, twoYears), SalesPeriodColumns(SalesPeriod::Year),
                   QStringList{"年份"} + f),
              (QStringList{"2025|1|10|P1", "2026|5|54.1|P1"}));

    // The filters of the left panel, each alone.
    struct Case {
        // Names the case in a failure message.
        const char* what;
        // Changes one field of a copy of the two-year filter.
        std::function<void(SalesFilter&)> set;
        // The expected 总销售金额 total over both years.
        const char* amount;
    };
    // Only B3 is K00002's, 24. 张三 sold B8 and B2, 10 + 30.1. Lower-case "p1" and the name text
    // each match all three P1 sales, 64.1. ck2 has no sale, and only B3 is unaudited.
    const Case cases[] = {
        {"partner", [](SalesFilter& s) { s.partner = QStringLiteral("K00002"); }, "24"},
        {"employee", [](SalesFilter& s) { s.employee = QStringLiteral("张三"); }, "40.1"},
        {"code", [](SalesFilter& s) { s.code = QStringLiteral("p1"); }, "64.1"},
        {"name", [](SalesFilter& s) { s.name = QStringLiteral("品P1"); }, "64.1"},
        {"warehouse", [this](SalesFilter& s) { s.warehouse = ck2; }, "0"},
        {"unaudited", [](SalesFilter& s) { s.state = StateFilter::Unaudited; }, "24"},
        {"quote", [](SalesFilter& s) { s.partner = QStringLiteral("K'1"); }, "0"},
    };
    // Each case starts from a fresh copy of twoYears, so one case's filter never leaks into the
    // next.
    for (const Case& c : cases) {
        SalesFilter s = twoYears;
        c.set(s);
        EXPECT_EQ(total(SalesPeriodQuery(e, SalesPeriod::Year, s), "总销售金额"), F(c.amount)) << c.what;
    }
}

// What the windows read besides report rows: the home page's sales per day
// (bills of any state, returns not deducted) and the detail reports' fee
// items in the order they were entered.
TEST_P(ReportsTest, DailySalesAndFeeItems) {
    // Each pair of day and amount is turned into "date|amount" text for one comparison.
    QStringList days;
    for (const auto& [day, amount] : DailySales(db(), QDate(2026, 1, 1), QDate(2026, 1, 31)))
        days << day.toString(Qt::ISODate) + u'|' + amount.toString();
    // Draft B3 on the 31st is counted, alongside the audited B2 on the 1st.
    EXPECT_EQ(days, (QStringList{"2026-01-01|30.1", "2026-01-31|24"}));
    // A period with no bills gives an empty list, not zero rows per day.
    EXPECT_TRUE(DailySales(db(), QDate(2020, 1, 1), QDate(2020, 1, 31)).isEmpty());

    // The names already present form the prefix. The three inserted below must follow them in the
    // order they are inserted.
    QStringList fees = FeeItemNames(db());
    for (const char* name : {"运费", "包装费", "装卸费"}) {
        // Inserts through a bound parameter, so the UTF-8 names reach the table unchanged.
        db().exec(QStringLiteral("INSERT INTO ZlFeeClass (FeeName) VALUES (:n)"), {{QStringLiteral(":n"), QString::fromUtf8(name)}});
        fees << QString::fromUtf8(name);
    }
    // The re-read list must be the prefix plus the inserts, in insertion order.
    EXPECT_EQ(FeeItemNames(db()), fees);
}

// One row per customer and audit state, returns deducted. K00001 has 3 − 1 = 2 for 30.1 − 10 =
// 20.1, and K00002's draft B3 has 2 for 24, shown first here.
TEST_P(ReportsTest, CustomerRankingSplitsByAuditState) {
    const SalesFilter jan = sales(QDate(2026, 1, 1), QDate(2026, 1, 31));
    const QStringList f = {"客户简码", "客户名称", "审核状态", "销售量", "销售额"};
    EXPECT_EQ(rows(CustomSaleQuery(db().engine(), jan), CustomSaleColumns(), f),
              (QStringList{"K00002|北京远东|未审核|2|24", "K00001|上海华丰|已审核|2|20.1"}));
    SalesFilter audited = jan;
    audited.state = StateFilter::Audited;
    // Audited only: B3 goes, and with it K00002.
    EXPECT_EQ(rows(CustomSaleQuery(db().engine(), audited), CustomSaleColumns(), {"客户简码"}), QStringList{"K00001"});
    SalesFilter one = jan;
    one.partner = QStringLiteral("K00002");
    // The partner filter keeps K00002's row in whatever state it is.
    EXPECT_EQ(rows(CustomSaleQuery(db().engine(), one), CustomSaleColumns(), {"客户简码"}), QStringList{"K00002"});
}

// Profit is the net sold amount less the net quantity times the stock row's current cost.
TEST_P(ReportsTest, ProfitAtTodaysAverageCost) {
    const Engine e = db().engine();
    // Sets the cost the profit reads for P1 in ck1: 4.5.
    db().exec(QStringLiteral("UPDATE StockInfo SET SpMoney = 4.5 WHERE StockID = :k AND SpCode = 'P1'"), {{QStringLiteral(":k"), ck1}});
    // The return of P5 has no sale and, its stock row gone, costs 0.
    db().exec(QStringLiteral("DELETE FROM StockInfo WHERE StockID = :k AND SpCode = 'P5'"), {{QStringLiteral(":k"), ck2}});
    // January and February together, so B10's return of P5 on 2026-02-03 counts. Draft B3 still
    // does not.
    const SalesFilter period = sales(QDate(2026, 1, 1), QDate(2026, 2, 28));
    const QString a = QString::number(ck1), b = QString::number(ck2);
    // P1: 3 sold for 30.1, 1 returned for 10 → 2 for 20.1, less 2 × 4.5.
    EXPECT_EQ(rows(ProfitQuery(e, ProfitKey::Product, period), ProfitColumns(ProfitKey::Product),
                   {"CKID", "SpCode", "SXSumQty", "SXSumMoney", "AvgPrice", "SpLr"}),
              (QStringList{a + "|P1|2|20.1|4.5|11.1", b + "|P5|-1|-7|0|-7"}));
    // 11.1 + (−7) = 4.1, summed exactly in Fixed4.
    EXPECT_EQ(total(ProfitQuery(e, ProfitKey::Product, period), "SpLr"), F("4.1"));
    // Both rows fall under K00001, because K00002's only bill, B3, is a draft.
    EXPECT_EQ(rows(ProfitQuery(e, ProfitKey::Customer, period), ProfitColumns(ProfitKey::Customer),
                   {"CusCode", "CusName", "SpCode", "SpLr"}),
              (QStringList{"K00001|上海华丰|P1|11.1", "K00001|上海华丰|P5|-7"}));
    SalesFilter byEmployee = period;
    byEmployee.employee = QStringLiteral("张三");
    // The warehouse ck1 drops P5, which B10 returned into ck2.
    byEmployee.warehouse = ck1;
    EXPECT_EQ(rows(ProfitQuery(e, ProfitKey::Employee, byEmployee), ProfitColumns(ProfitKey::Employee),
                   {"EmpName", "SpCode", "SpLr"}),
              QStringList{"张三|P1|11.1"});
}

// The recompute resets counts from audited movements and keeps each row's cost.
TEST_P(ReportsTest, RecomputeSetsAuditedMovementsOnly) {
    // The count 999 must be rebuilt to 14, while the cost 3.3 must survive.
    db().exec(QStringLiteral("UPDATE StockInfo SET SpCount = 999, SpMoney = 3.3 WHERE StockID = :k AND SpCode = 'P1'"),
              {{QStringLiteral(":k"), ck1}});
    setStock(ck2, QStringLiteral("P3"), "3", "1");   // only a draft moves it
    setStock(ck2, QStringLiteral("P4"), "50", "1");  // nothing moves it
    // Counted before and after, so the recompute neither adds nor removes stock rows.
    const int before = db().scalar(QStringLiteral("SELECT COUNT(*) FROM StockInfo")).toInt();
    // Success is reported as Info, with a fixed message telling the user to refresh.
    const Outcome o = bills::RecomputeStock(db());
    EXPECT_EQ(o.kind, Outcome::Info);
    EXPECT_EQ(o.text, QStringLiteral("计算完成，请点击本窗口的刷新按钮查看最新库存状态。"));
    // 5 + 10 − 1 − 3 + 1 + 2 = 14 on hand, at the untouched cost 3.3.
    EXPECT_EQ(stock(ck1, QStringLiteral("P1")), QStringLiteral("14@3.3"));
    EXPECT_EQ(stock(ck2, QStringLiteral("P3")), QStringLiteral("3@1"));
    // No movement touches P4, so its set count 50 is kept rather than zeroed.
    EXPECT_EQ(stock(ck2, QStringLiteral("P4")), QStringLiteral("50@1"));
    // Only the count is compared here: the 4 that transfer B5 brought in.
    EXPECT_EQ(stock(ck3, QStringLiteral("P2")).section(u'@', 0, 0), QStringLiteral("4"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM StockInfo")).toInt(), before);
}

TEST_P(ReportsTest, CostActionsAndDelete) {
    // One handle, shared by all the stock actions below.
    const Database& d = db();
    // Text that is not a number is refused with a message, and nothing is written.
    EXPECT_EQ(bills::SetStockCost(d, ck1, QStringLiteral("P1"), QStringLiteral("1;DROP")).text, QStringLiteral("请输入合法数字。"));
    EXPECT_EQ(bills::SetStockCost(d, ck1, QStringLiteral("P1"), QStringLiteral("4.25")).text,
              QStringLiteral("商品编码： P1 的商品成本价修改成功，点刷新按钮获取最新数据。"));
    // stock() gives "count@cost", so section 1 is the cost alone.
    EXPECT_EQ(stock(ck1, QStringLiteral("P1")).section(u'@', 1), QStringLiteral("4.25"));
    // The later of the two purchases, by when it was entered.
    EXPECT_EQ(bills::SetStockCostToLastPurchase(d, ck1, QStringLiteral("P1")).kind, Outcome::Info);
    // The fixture gives B1 the later InputDate, so its 6 wins over B0's 4.
    EXPECT_EQ(stock(ck1, QStringLiteral("P1")).section(u'@', 1), QStringLiteral("6"));
    setStock(ck2, QStringLiteral("P3"), "3", "1.5");
    // P3 in ck2 has no purchase, so the cost stays at 1.5.
    EXPECT_EQ(bills::SetStockCostToLastPurchase(d, ck2, QStringLiteral("P3")).text, QStringLiteral("没有采购进货记录"));
    EXPECT_EQ(stock(ck2, QStringLiteral("P3")), QStringLiteral("3@1.5"));
    EXPECT_EQ(bills::SetStockCostToPresetPrice(d, ck2, QStringLiteral("P3")).kind, Outcome::Info);
    // The count 3 is kept; only the cost takes the product's preset price, 10 here.
    EXPECT_EQ(stock(ck2, QStringLiteral("P3")), QStringLiteral("3@10"));

    // Batch: the preset price goes to every warehouse of the product; the
    // last purchase per warehouse, rows without one unchanged.
    db().exec(QStringLiteral("UPDATE StockInfo SET SpMoney = 1.5 WHERE SpCode = 'P3'"));
    // The batch lists only (ck1, P2), yet ck3's P2 row gets the preset price too.
    EXPECT_EQ(bills::BatchStockCostToPresetPrice(d, {{ck1, QStringLiteral("P2")}}).kind, Outcome::Info);
    EXPECT_EQ(stock(ck1, QStringLiteral("P2")).section(u'@', 1), QStringLiteral("10"));
    EXPECT_EQ(stock(ck3, QStringLiteral("P2")).section(u'@', 1), QStringLiteral("10"));
    // Every cost is set to 7 first, so a row left unchanged reads 7.
    db().exec(QStringLiteral("UPDATE StockInfo SET SpMoney = 7"));
    EXPECT_EQ(bills::BatchStockCostToLastPurchase(d, {{ck1, QStringLiteral("P1")}, {ck2, QStringLiteral("P3")}, {ck3, QStringLiteral("P2")}}).kind,
              Outcome::Info);
    // ck1's P1 takes B1's 6. ck2's P3 and ck3's P2 have no purchase in their warehouse, so they
    // keep 7.
    EXPECT_EQ(stock(ck1, QStringLiteral("P1")).section(u'@', 1), QStringLiteral("6"));
    EXPECT_EQ(stock(ck2, QStringLiteral("P3")).section(u'@', 1), QStringLiteral("7"));
    EXPECT_EQ(stock(ck3, QStringLiteral("P2")).section(u'@', 1), QStringLiteral("7"));
    EXPECT_EQ(stock(ck1, QStringLiteral("P2")).section(u'@', 1), QStringLiteral("7"));  // not in the rows

    // Delete: a transfer names only its receiving warehouse.
    setStock(ck2, QStringLiteral("P4"), "1", "1");
    // Transfer B9 goes from ck2 into ck1, so ck1's P4 is referenced and ck2's is not.
    setStock(ck1, QStringLiteral("P4"), "1", "1");
    const QString refused = QStringLiteral("已有单据在引用了此件商品，不能删除。");
    int asked = 0;
    // Counts the confirmation questions and always answers yes.
    auto yes = [&](const QString&) { ++asked; return true; };
    EXPECT_EQ(bills::DeleteStockRow(d, ck1, QStringLiteral("P1"), yes).text, refused);
    EXPECT_EQ(bills::DeleteStockRow(d, ck1, QStringLiteral("P4"), yes).text, refused);
    // Both refusals come before any question is asked.
    EXPECT_EQ(asked, 0);
    // Declining the question returns Ok and deletes nothing.
    EXPECT_EQ(bills::DeleteStockRow(d, ck2, QStringLiteral("P4"), [](const QString&) { return false; }).kind, Outcome::Ok);
    EXPECT_EQ(stock(ck2, QStringLiteral("P4")), QStringLiteral("1@1"));
    EXPECT_EQ(bills::DeleteStockRow(d, ck2, QStringLiteral("P4"), yes).text,
              QStringLiteral("此库存记录已删除，请点击刷新按钮查看最新库存状况。"));
    // "-" is what stock() reports when the row no longer exists.
    EXPECT_EQ(stock(ck2, QStringLiteral("P4")), QStringLiteral("-"));
}

TEST_P(ReportsTest, StockViewFilters) {
    const Engine e = db().engine();
    // A count of 0 for P3 and −2 for P4, both in ck2.
    setStock(ck2, QStringLiteral("P3"), "0", "1");
    setStock(ck2, QStringLiteral("P4"), "-2", "1");
    // P4 becomes class 7 and disabled, with a name holding a quote and a %.
    db().exec(QStringLiteral("UPDATE ZlSpInfo SET SpName = 'O''Neil 50% 棉', ClassID = 7, SpState = '停用' WHERE SpCode = 'P4'"));
    db().exec(QStringLiteral("UPDATE StockInfo SET SpName = 'O''Neil 50% 棉' WHERE SpCode = 'P4'"));
    const QList<GridColumn> cols = StockViewColumns();
    // Each view is reduced to "warehouse|code" rows for comparison.
    auto codes = [&](const StockViewFilter& f) { return rows(StockViewQuery(e, f), cols, {"仓库ID", "编码"}); };
    const QString a = QString::number(ck1), b = QString::number(ck2), c = QString::number(ck3);
    // The empty filter shows all six stock rows, ordered by warehouse id and then code.
    EXPECT_EQ(codes({}), (QStringList{a + "|P1", a + "|P2", b + "|P3", b + "|P4", b + "|P5", c + "|P2"}));
    StockViewFilter f;
    f.hideZero = true;  // a negative count stays
    EXPECT_EQ(codes(f), (QStringList{a + "|P1", a + "|P2", b + "|P4", b + "|P5", c + "|P2"}));
    f.hideDisabled = true;
    EXPECT_EQ(codes(f), (QStringList{a + "|P1", a + "|P2", b + "|P5", c + "|P2"}));
    // Resets every filter field before the next group of checks.
    f = {};
    f.field = QStringLiteral("商品名称");
    // Matching ignores case, and the quote is taken as part of the text.
    f.text = QStringLiteral("o'neil");
    EXPECT_EQ(codes(f), QStringList{b + "|P4"});
    f.text = QStringLiteral("O'Neil%棉");  // a typed % is a wildcard
    EXPECT_EQ(codes(f), QStringList{b + "|P4"});
    // An exact match needs the whole name equal to the text, and this text is not.
    f.exact = true;
    EXPECT_TRUE(codes(f).isEmpty());
    f = {};
    f.field = QStringLiteral("商品编码");
    // Lower-case "p2" finds P2 in both warehouses.
    f.text = QStringLiteral("p2");
    EXPECT_EQ(codes(f), (QStringList{a + "|P2", c + "|P2"}));
    f.warehouse = ck3;
    EXPECT_EQ(codes(f), QStringList{c + "|P2"});
    f = {};
    f.text = QStringLiteral("P2");  // no field chosen: the text is ignored
    // All six rows, as with the empty filter.
    EXPECT_EQ(codes(f).size(), 6);
    f = {};
    // Only P4 was put in class 7, and no product in class 9 shows.
    f.classIds = QList<int>{7, 9};
    EXPECT_EQ(codes(f), QStringList{b + "|P4"});
    // 库存金额 is count × cost to four places, so its total is exact.
    db().exec(QStringLiteral("UPDATE StockInfo SET SpCount = 3, SpMoney = 0.1 WHERE SpCode = 'P2'"));
    f = {};
    f.field = QStringLiteral("商品编码");
    f.text = QStringLiteral("P2");
    f.exact = true;
    // Each P2 row is 3 × 0.1 = 0.3, so the two add to exactly 0.6.
    EXPECT_EQ(total(StockViewQuery(e, f), "库存金额"), F("0.6"));
}

// Runs every ReportsTest case once per engine.
JXC_INSTANTIATE_ENGINES(ReportsTest);

TEST(StockColours, RulesInOrder) {
    struct Case {
        // Kept as text, as the grid holds them.
        const char *count, *low, *high;
        // An alarm level that is absent or empty never colours a row red.
        std::optional<QString> alarm;
        bool blue, green;
        // The colour expected for these inputs.
        StockColour want;
    };
    // Red means below the alarm, and a count equal to it stays Normal. Blue means above a nonzero
    // upper limit, with its flag set. Green means below a nonzero lower limit, with its flag set.
    // Green beats blue, and both beat red.
    const Case cases[] = {
        {"10", "0", "0", QStringLiteral("10"), false, false, StockColour::Normal},
        {"9.5", "0", "0", QStringLiteral("10"), false, false, StockColour::Red},
        {"9.5", "0", "0", QStringLiteral(""), false, false, StockColour::Normal},
        {"9.5", "0", "0", std::nullopt, false, false, StockColour::Normal},
        {"20", "0", "0", std::nullopt, true, true, StockColour::Normal},   // limits of 0 are ignored
        {"-1", "0", "0", std::nullopt, true, true, StockColour::Normal},
        {"20", "0", "15", QStringLiteral("30"), true, false, StockColour::Blue},  // blue over red
        {"20", "0", "15", QStringLiteral("30"), false, false, StockColour::Red},
        {"2", "5", "15", QStringLiteral("30"), true, true, StockColour::Green},
        {"2", "5", "1", std::nullopt, true, true, StockColour::Green},     // green over blue
        {"2", "5", "15", std::nullopt, true, false, StockColour::Normal},
    };
    // Each case is converted to QString. A failure prints count, low and high to show which case
    // it was.
    for (const Case& c : cases)
        EXPECT_EQ(stockRowColour(QString::fromLatin1(c.count), QString::fromLatin1(c.low), QString::fromLatin1(c.high), c.alarm,
                                 c.blue, c.green),
                  c.want)
            << c.count << " " << c.low << " " << c.high;
}

TEST(ReportPresets, StepFromTheEndDateAndCrossYearEnds) {
    // Used both as today and as the end date in most cases.
    const QDate jan15(2026, 1, 15);
    struct Case {
        const char* preset;
        QDate today, end, from, to;
    };
    // Presets step from the end date, not from today. 近N月 ends with the end's month, and 下月 from
    // 2024-01-31 lands on leap February. The half years are today's year.
    const Case cases[] = {
        {"本月", jan15, jan15, QDate(2026, 1, 1), QDate(2026, 1, 31)},
        {"近2月", jan15, jan15, QDate(2025, 12, 1), QDate(2026, 1, 31)},
        {"近6月", QDate(2026, 5, 3), QDate(2026, 5, 3), QDate(2025, 12, 1), QDate(2026, 5, 31)},
        {"上月", jan15, QDate(2025, 12, 31), QDate(2025, 11, 1), QDate(2025, 11, 30)},
        {"下月", jan15, QDate(2025, 12, 31), QDate(2026, 1, 1), QDate(2026, 1, 31)},
        {"下月", jan15, QDate(2024, 1, 31), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {"上半年", jan15, jan15, QDate(2026, 1, 1), QDate(2026, 6, 30)},
        {"下半年", jan15, jan15, QDate(2026, 7, 1), QDate(2026, 12, 31)},
    };
    for (const Case& c : cases) {
        // Returns an optional-like value, with nothing for an unknown preset.
        const auto p = monthPreset(QString::fromUtf8(c.preset), c.today, c.end);
        // Stops this test before p is dereferenced below if the preset was not recognised.
        ASSERT_TRUE(p) << c.preset;
        EXPECT_EQ(p->from, c.from) << c.preset;
        EXPECT_EQ(p->to, c.to) << c.preset;
    }
    // Year presets count from today's year.
    EXPECT_EQ(yearPreset(QStringLiteral("去年"), jan15)->from, QDate(2025, 1, 1));
    EXPECT_EQ(yearPreset(QStringLiteral("近3年"), jan15)->from, QDate(2024, 1, 1));
    // 近3年 runs through the end of today's year, not just up to today.
    EXPECT_EQ(yearPreset(QStringLiteral("近3年"), jan15)->to, QDate(2026, 12, 31));
    // 近11年 is not a recognised preset, so the result is empty.
    EXPECT_FALSE(yearPreset(QStringLiteral("近11年"), jan15));
}

}  // namespace
