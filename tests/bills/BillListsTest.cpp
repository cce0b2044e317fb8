// The bill lists' queries on both engines: the period, the audit state, a
// text field searched by contains and exactly (a quote is text, a typed % a
// wildcard), the calculated amounts of the trade lists exact and with
// missing amounts as 0, every kind's list and lines; and the periods of the
// year and month choices.
#include "bills/BillFixture.h"
#include "bills/BillLists.h"

#include <QSqlRecord>

namespace {

// One stored header row. The customer/supplier name and invoice number default to blank, and the
// row is unaudited unless set.
struct Header {
    const char* code;
    const char* date;
    const char* unit = "";
    const char* fp = "";
    bool audited = false;
};

class BillListsTest : public BillTest {
protected:
    // Writes the header row directly, skipping saving, so any number, date and audit state can be
    // stored.
    void add(const BillKind& k, const Header& h) {
        // Only trade kinds have a name and an invoice number column, so only their insert names
        // TheUnit and FpCode.
        const bool trade = k.isTrade();
        db().exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, IsSH%2) VALUES (:c, :d, :sh%3)")
                      .arg(QLatin1String(k.table), trade ? QStringLiteral(", TheUnit, FpCode") : QString(),
                           trade ? QStringLiteral(", :u, :fp") : QString()),
                  {{QStringLiteral(":c"), QLatin1String(h.code)},
                   {QStringLiteral(":d"), QLatin1String(h.date)},
                   {QStringLiteral(":sh"), h.audited},
                   {QStringLiteral(":u"), QString::fromUtf8(h.unit)},
                   {QStringLiteral(":fp"), QLatin1String(h.fp)}});
    }
    // The numbers the query lists, in its order.
    QStringList codes(const BillKind& k, const TSearchObj& s) {
        // The query's text and parameters depend on the engine the fixture runs on.
        const SqlText q = bills::BillListQuery(k, db().engine(), s);
        QSqlQuery r = db().exec(q.sql, q.params);
        QStringList out;
        while (r.next()) out << r.value(QStringLiteral("BillCode")).toString();
        return out;
    }
    // The whole month from its first to its last day, in the given audit state (all by default).
    static TSearchObj march(TBillState state = TBillState::bsAll) {
        TSearchObj s;
        s.FBeginDate = QDate(2026, 3, 1);
        s.FEndDate = QDate(2026, 3, 31);
        s.FBs = state;
        return s;
    }
    const BillKind& purchase = billKind(BillKindId::CKJH);
};

}  // namespace

TEST_P(BillListsTest, PeriodStateAndOrder) {
    // Rows are inserted out of order, with one day before the period and one after it.
    add(purchase, {"JH.20260228-00001", "2026-02-28"});
    add(purchase, {"JH.20260331-00002", "2026-03-31", "", "", true});
    add(purchase, {"JH.20260331-00001", "2026-03-31"});
    add(purchase, {"JH.20260301-00001", "2026-03-01", "", "", true});
    add(purchase, {"JH.20260401-00001", "2026-04-01"});
    // Both ends of the period count; date, then number.
    EXPECT_EQ(codes(purchase, march()),
              (QStringList{"JH.20260301-00001", "JH.20260331-00001", "JH.20260331-00002"}));
    // The audited state keeps only audited bills, and the cancel state keeps only unaudited ones.
    EXPECT_EQ(codes(purchase, march(TBillState::bsComfir)), (QStringList{"JH.20260301-00001", "JH.20260331-00002"}));
    EXPECT_EQ(codes(purchase, march(TBillState::bsCancel)), QStringList{"JH.20260331-00001"});
    TSearchObj oneDay = march();
    // A period of one day still finds that day's bill, so the end date is compared as a whole day.
    oneDay.FEndDate = oneDay.FBeginDate;
    EXPECT_EQ(codes(purchase, oneDay), QStringList{"JH.20260301-00001"});
}

TEST_P(BillListsTest, TextFieldContainsExactQuoteAndWildcard) {
    add(purchase, {"JH.1", "2026-03-02", "上海华丰", "FP001"});
    add(purchase, {"JH.2", "2026-03-03", "北京华丰", "FP0012"});
    add(purchase, {"JH.3", "2026-03-04", "O'Brien 商行"});
    add(purchase, {"JH.4", "2026-03-05", "100%纯棉"});
    add(purchase, {"JH.5", "2026-03-06", "100x纯棉"});
    struct Case {
        const char* field;
        const char* value;
        bool like;
        QStringList found;
    };
    const Case cases[] = {
        {"TheUnit", "华丰", true, {"JH.1", "JH.2"}},
        {"TheUnit", "华丰", false, {}},
        {"TheUnit", "上海华丰", false, {"JH.1"}},
        {"TheUnit", "O'Brien", true, {"JH.3"}},          // a quote is just text
        {"TheUnit", "O'Brien 商行", false, {"JH.3"}},
        {"TheUnit", "100%纯", true, {"JH.4", "JH.5"}},   // a typed % matches anything
        {"TheUnit", "100%纯棉", false, {"JH.4"}},        // but not in an exact search
        {"FPCode", "FP001", false, {"JH.1"}},             // 发票号码 exactly
        {"FPCode", "fp001", false, {"JH.1"}},             // without letter case
        {"FPCode", "FP001", true, {"JH.1", "JH.2"}},
        {"TheUnit", "  ", true, {"JH.1", "JH.2", "JH.3", "JH.4", "JH.5"}},  // no text: no condition
    };
    // The trace names the field, the value and the match mode of a failing case.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value + (c.like ? " like" : " exact"));
        TSearchObj s = march();
        s.FFieldName = QLatin1String(c.field);
        s.FFieldValue = QString::fromUtf8(c.value);
        s.FLike = c.like;
        EXPECT_EQ(codes(purchase, s), c.found);
    }
    // Only the kind's search fields; anything else is refused before any SQL.
    for (const char* bad : {"IsSH", "BillMoney", "TheUnit; DROP TABLE CKJH", "RKMan"}) {
        TSearchObj s = march();
        s.FFieldName = QLatin1String(bad);
        s.FFieldValue = QStringLiteral("x");
        // Each name is rejected by BillListQuery itself with std::invalid_argument, so no SQL is
        // built from it.
        EXPECT_THROW(bills::BillListQuery(purchase, db().engine(), s), std::invalid_argument) << bad;
    }
}

TEST_P(BillListsTest, DueAndOpenAmountsAreExact) {
    add(purchase, {"JH.1", "2026-03-02"});
    add(purchase, {"JH.2", "2026-03-03"});
    add(purchase, {"JH.3", "2026-03-04"});
    // Due amount = BillMoney − NotGetMoney, and the open amount = due − GetedMoney. For this bill
    // that is 0.3 − 0.1 = 0.2 due and 0.2 − 0.1 = 0.1 open.
    db().exec(QStringLiteral("UPDATE CKJH SET BillMoney = 0.3, NotGetMoney = 0.1, GetedMoney = 0.1 WHERE BillCode = 'JH.1'"));
    // 1234567.8901 − 0.0001 = 1234567.89 due, and minus 1000 paid leaves 1233567.89 open.
    db().exec(QStringLiteral("UPDATE CKJH SET BillMoney = 1234567.8901, NotGetMoney = 0.0001, GetedMoney = 1000 WHERE BillCode = 'JH.2'"));
    // The NULL amounts count as 0, so both the due and the open amount are 50.
    db().exec(QStringLiteral("UPDATE CKJH SET BillMoney = 50, NotGetMoney = NULL, GetedMoney = NULL WHERE BillCode = 'JH.3'"));
    const SqlText q = bills::BillListQuery(purchase, db().engine(), march());
    QSqlQuery r = db().exec(q.sql, q.params);
    const char* expected[][2] = {{"0.2", "0.1"}, {"1234567.89", "1233567.89"}, {"50", "50"}};
    for (const auto& [due, open] : expected) {
        ASSERT_TRUE(r.next());
        SCOPED_TRACE(r.value(QStringLiteral("BillCode")).toString().toStdString());
        EXPECT_EQ(Fixed4::fromVariant(r.value(QStringLiteral("YMoney"))), F(due));
        EXPECT_EQ(Fixed4::fromVariant(r.value(QStringLiteral("NoPay"))), F(open));
        // On SQLite the value must be the double nearest the exact decimal, not the result of
        // subtracting two doubles.
        if (db().engine() == Engine::SQLite) {  // the nearest double, not 0.19999999999999998
            EXPECT_EQ(r.value(QStringLiteral("YMoney")).toDouble(), F(due).toDouble());
        }
    }
    // Kinds without a due amount do not compute one.
    const SqlText stockIn = bills::BillListQuery(billKind(BillKindId::SPRK), db().engine(), march());
    // The stock-in kind's query does not name the due column at all.
    EXPECT_FALSE(stockIn.sql.contains(QStringLiteral("YMoney")));
}

// Every kind's list query runs and holds every listed column; its lines come
// in line order with the kind's detail columns. The sales list is not cut to
// its first rows.
TEST_P(BillListsTest, EveryKindListsItsColumnsAndLines) {
    for (int i = 0; i < kStockKindCount; ++i) {
        const BillKind& k = *billKinds()[i];
        SCOPED_TRACE(k.table);
        // The sales kind gets 25 bills, so a list cut to its first rows would fail the row count.
        const int bills = k.id == BillKindId::SXCH ? 25 : 2;
        for (int b = 1; b <= bills; ++b) {
            // Numbers are the kind's prefix followed by a three-digit zero-padded counter,
            // starting at "001".
            const QByteArray code = QStringLiteral("%1%2").arg(QLatin1String(k.prefix)).arg(b, 3, 10, QLatin1Char('0')).toLatin1();
            add(k, {code.constData(), "2026-03-10"});
        }
        const SqlText q = bills::BillListQuery(k, db().engine(), march());
        QSqlQuery r = db().exec(q.sql, q.params);
        const QSqlRecord rec = r.record();
        for (const GridColumn& c : k.listColumns) EXPECT_GE(rec.indexOf(c.field), 0) << c.field.toStdString();
        int rows = 0;
        while (r.next()) ++rows;
        EXPECT_EQ(rows, bills);

        const QString bill = QLatin1String(k.prefix) + QStringLiteral("001");
        // Lines are inserted in the order 3, 1, 2, so the ordering checked below must come from
        // the line number.
        for (int sh : {3, 1, 2})
            db().exec(QStringLiteral("INSERT INTO %1 (BillCode, SpCode, SpName, Sh) VALUES (:b, :c, '品', :sh)")
                          .arg(QLatin1String(k.lineTable)),
                      {{QStringLiteral(":b"), bill}, {QStringLiteral(":c"), QStringLiteral("P%1").arg(sh)}, {QStringLiteral(":sh"), sh}});
        // The number is passed with spaces on both sides, and the detail query still finds the
        // bill's lines.
        const SqlText d = bills::BillDetailQuery(k, GetParam(), QStringLiteral(" ") + bill + QStringLiteral(" "));
        QSqlQuery lines = db().exec(d.sql, d.params);
        for (const GridColumn& c : k.detailColumns) EXPECT_GE(lines.record().indexOf(c.field), 0) << c.field.toStdString();
        QStringList order;
        while (lines.next()) order << lines.value(QStringLiteral("SpCode")).toString();
        EXPECT_EQ(order, (QStringList{"P1", "P2", "P3"}));
        // A stored unaudited bill reads as false, and an unknown number reads as no value at all.
        EXPECT_EQ(bills::StoredAuditState(db(), k, bill), std::optional<bool>(false));
        EXPECT_EQ(bills::StoredAuditState(db(), k, QStringLiteral("none")), std::nullopt);
    }
}

JXC_INSTANTIATE_ENGINES(BillListsTest);

TEST(BillPeriods, YearAndMonthChoices) {
    // The index of each year choice is its position here, from 0 to 4.
    EXPECT_EQ(YearChoices(), (QStringList{"上一年", "下一年", "前年", "去年", "今年"}));
    EXPECT_EQ(MonthChoices().size(), 15);
    EXPECT_EQ(MonthChoices().first(), QStringLiteral("1月份"));
    EXPECT_EQ(MonthChoices().last(), QStringLiteral("下半年"));

    const QDate today(2026, 5, 20);
    EXPECT_EQ(MonthOf(today), (BillPeriod{QDate(2026, 5, 1), QDate(2026, 5, 31)}));
    auto year = [](int y) { return BillPeriod{QDate(y, 1, 1), QDate(y, 12, 31)}; };
    EXPECT_EQ(YearChoicePeriod(4, today, QDate(2020, 3, 1)), year(2026));  // 今年
    EXPECT_EQ(YearChoicePeriod(3, today, QDate(2020, 3, 1)), year(2025));  // 去年
    EXPECT_EQ(YearChoicePeriod(2, today, QDate(2020, 3, 1)), year(2024));  // 前年
    // Relative choices move from the year shown, passed third. Here that is one year before the
    // year shown, not before today's year.
    EXPECT_EQ(YearChoicePeriod(0, today, QDate(2020, 3, 1)), year(2019));  // 上一年: of the year shown
    // "下一年" twice: two years after the year shown.
    BillPeriod shown = MonthOf(today);
    shown = *YearChoicePeriod(1, today, shown.begin);
    shown = *YearChoicePeriod(1, today, shown.begin);
    EXPECT_EQ(shown, year(2028));
    // Index 5 is past the five choices and yields no period.
    EXPECT_EQ(YearChoicePeriod(5, today, today), std::nullopt);

    EXPECT_EQ(MonthChoicePeriod(1, 2024), (BillPeriod{QDate(2024, 2, 1), QDate(2024, 2, 29)}));  // leap year
    EXPECT_EQ(MonthChoicePeriod(1, 2026), (BillPeriod{QDate(2026, 2, 1), QDate(2026, 2, 28)}));
    // 2000 is a leap year by the 400 rule, while 1900 (next line) is not, being a century year.
    EXPECT_EQ(MonthChoicePeriod(1, 2000), (BillPeriod{QDate(2000, 2, 1), QDate(2000, 2, 29)}));
    EXPECT_EQ(MonthChoicePeriod(1, 1900), (BillPeriod{QDate(1900, 2, 1), QDate(1900, 2, 28)}));
    EXPECT_EQ(MonthChoicePeriod(11, 2026), (BillPeriod{QDate(2026, 12, 1), QDate(2026, 12, 31)}));
    // Indexes 0 to 11 are the months. Index 12 is the whole year, and 13 and 14 are the two
    // halves.
    EXPECT_EQ(MonthChoicePeriod(12, 2026), year(2026));
    EXPECT_EQ(MonthChoicePeriod(13, 2026), (BillPeriod{QDate(2026, 1, 1), QDate(2026, 6, 30)}));
    EXPECT_EQ(MonthChoicePeriod(14, 2026), (BillPeriod{QDate(2026, 7, 1), QDate(2026, 12, 31)}));
    EXPECT_EQ(MonthChoicePeriod(15, 2026), std::nullopt);
    EXPECT_EQ(MonthChoicePeriod(-1, 2026), std::nullopt);
}

// What the lists show, kind by kind: the captions of the lines grid, the
// visible header captions of the purchase list and the footers.
TEST(BillListColumns, CaptionsOfTheKinds) {
    // Joins the captions with commas, keeping only visible columns when asked.
    auto captions = [](const QList<GridColumn>& columns, bool visibleOnly) {
        QStringList out;
        for (const GridColumn& c : columns)
            if (!visibleOnly || c.visible) out << c.caption;
        return out.join(u',');
    };
    const QString trade = QStringLiteral("序号,商品编码,商品名称,规格型号,颜色,单位,数量,单价,折扣,折后价,金额,备注");
    const QString goods = QStringLiteral("序号,商品编码,商品名称,规格型号,颜色,单位,数量,单价,金额,备注");
    // The four trade kinds show discount and discounted price columns in their lines. The three
    // goods kinds after them do not.
    for (BillKindId id : {BillKindId::CKJH, BillKindId::CKTH, BillKindId::SXCH, BillKindId::SXTH})
        EXPECT_EQ(captions(billKind(id).detailColumns, false), trade) << billKind(id).table;
    for (BillKindId id : {BillKindId::SPRK, BillKindId::SPCK, BillKindId::CKDB})
        EXPECT_EQ(captions(billKind(id).detailColumns, false), goods) << billKind(id).table;
    EXPECT_EQ(captions(billKind(BillKindId::KCPD).detailColumns, false),
              QStringLiteral("序号,商品编码,商品名称,规格型号,颜色,单位,实际数量,库存数量,损溢数量,备注"));
    EXPECT_EQ(captions(billKind(BillKindId::CKJH).listColumns, true),
              QStringLiteral("单据编号,业务日期,经手人,供应商编码,供应商名称,订单号码,单据金额,优惠金额,本单应付,已付金额,"
                             "摘要说明,审核状态,操作员,录入时间,最后修改时间,开票状态,发票号码,审核人,结算方式,单据数量,仓库ID"));
    EXPECT_EQ(captions(billKind(BillKindId::CKDB).listColumns, true),
              QStringLiteral("单据编号,业务日期,经手人,摘要说明,审核状态,操作员,录入时间,最后修改时间,审核人,调入仓库,调出仓库,"
                             "单据金额,单据数量"));
    EXPECT_TRUE(billKind(BillKindId::KCPD).footerColumns.isEmpty());
    EXPECT_EQ(billKind(BillKindId::SPCK).footerColumns, (QStringList{"BillMoney", "BillQty"}));
    EXPECT_EQ(billKind(BillKindId::CKDB).texts.noRecordDelete, QStringLiteral("当前没有仓库调拨记录。"));
    EXPECT_EQ(billKind(BillKindId::CKJH).texts.noRecordDelete, QStringLiteral("当前没有采购进货单记录。"));
}
