// The bill grid's arithmetic and product filling on cell texts: the worked
// examples of the purchase, goods and stock-take windows, the amount-driven
// recalculation, zero discounts, unreadable numbers, and each kind's price rule.
#include "bills/BillEntry.h"

#include <gtest/gtest.h>

using namespace billentry;

namespace {

// Builds a row whose first cell is the line number 1, followed by the given cells. For trade
// kinds, quantity, price, discount, discounted price, amount and note sit at 6 to 11. For goods
// kinds, quantity, price and amount sit at 6 to 8. Stock-take puts the counted, system and
// difference figures at 6 to 8.
Row row(std::initializer_list<const char*> cells) {
    Row r{QStringLiteral("1")};
    for (const char* c : cells) r << QString::fromUtf8(c);
    return r;
}

}  // namespace

TEST(BillEntry, RecalculationExamples) {
    const Formats f;  // 0.00 everywhere
    struct Case {
        const char* what;
        BillKindId kind;
        Row before;
        int column;  // where the operator typed
        Row after;
    };
    // Worked numbers: 12.5 × 0.9 = 11.25, and 10 × 11.25 = 112.50. 3.333 × 0.9 = 2.9997 shows as
    // 3.00, so the amount is 3 × 3.00 = 9.00 rather than 8.9991. A typed 90 over quantity 8 gives
    // 11.25, and 11.25 / 0.8 = 14.0625 shows as 14.06.
    const Case cases[] = {
        {"price × discount, then quantity × the rounded discounted price", BillKindId::CKJH,
         row({"P1", "品", "", "", "个", "10", "12.5", "0.9", "", "", ""}), 6,
         row({"P1", "品", "", "", "个", "10", "12.5", "0.9", "11.25", "112.50", ""})},
        {"the amount uses the discounted price as shown", BillKindId::CKJH,
         row({"P1", "品", "", "", "个", "3", "3.333", "0.9", "", "", ""}), 7,
         row({"P1", "品", "", "", "个", "3", "3.333", "0.9", "3.00", "9.00", ""})},
        {"a typed amount gives the prices back", BillKindId::CKJH,
         row({"P1", "品", "", "", "个", "8", "12", "0.8", "", "90", ""}), 10,
         row({"P1", "品", "", "", "个", "8", "14.06", "0.8", "11.25", "90", ""})},
        {"a typed amount on quantity 0 makes it 1", BillKindId::SXCH,
         row({"P1", "品", "", "", "个", "0", "12", "1", "", "50", ""}), 10,
         row({"P1", "品", "", "", "个", "1.00", "50.00", "1", "50.00", "50", ""})},
        {"a zero discount with a typed amount becomes 1 and divides nothing", BillKindId::CKJH,
         row({"P1", "品", "", "", "个", "2", "7", "0", "", "20", ""}), 10,
         row({"P1", "品", "", "", "个", "2", "10.00", "1", "10.00", "20", ""})},
        {"goods: quantity × price", BillKindId::SPRK, row({"P1", "品", "", "", "个", "4", "2.5", "", ""}), 6,
         row({"P1", "品", "", "", "个", "4", "2.5", "10.00", ""})},
        {"goods: a typed amount gives the price", BillKindId::SPCK, row({"P1", "品", "", "", "个", "4", "2.5", "9", ""}), 8,
         row({"P1", "品", "", "", "个", "4", "2.25", "9", ""})},
        {"stock-take: counted − system", BillKindId::KCPD, row({"P1", "品", "", "", "个", "8", "10", "", ""}), 6,
         row({"P1", "品", "", "", "个", "8", "10", "-2.00", ""})},
        {"lenient: an unreadable price counts as 0", BillKindId::CKJH,
         row({"P1", "品", "", "", "个", "2", "x", "1", "", "", ""}), 6,
         row({"P1", "品", "", "", "个", "2", "x", "1", "0.00", "0.00", ""})},
    };
    // Each case recalculates row 0 after an edit at the given column and compares the whole row. A
    // typed amount of 50 on quantity 0 sets the quantity to 1.00, and a zero discount is replaced
    // by 1 before 20 / 2 = 10.00. Typed cells such as the amount or the price "x" stay as typed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<Row> rows{c.before};
        EXPECT_TRUE(Recalculate(billKind(c.kind), rows, 0, c.column, f));
        EXPECT_EQ(rows[0], c.after);
    }
    // A quantity that cannot be read while the amount drives stops the recalculation.
    QList<Row> rows{row({"P1", "品", "", "", "个", "2x", "7", "1", "", "20", ""})};
    const QList<Row> typed = rows;
    EXPECT_FALSE(Recalculate(billKind(BillKindId::CKJH), rows, 0, 10, f));
    EXPECT_EQ(rows, typed);
}

TEST(BillEntry, TotalsAreExact) {
    QList<Row> rows;
    // Ten quantities of 0.1 must add up to exactly 1 in Fixed4.
    for (int i = 0; i < 10; ++i) rows << row({"P1", "品", "", "", "个", "0.1", "1", "1", "1", "0.1", ""});
    // This row's amount of 5 is left out as well, so the money total is 1 and not 6.
    rows << row({"P2", "品", "", "", "个", "", "1", "1", "1", "5", ""});  // no quantity: not counted
    const Totals t = TotalsOf(billKind(BillKindId::CKJH), rows);
    EXPECT_EQ(t.qty, Fixed4::fromInt(1));
    EXPECT_EQ(t.money, Fixed4::fromInt(1));
}

// The price each kind gives a new line, from the picker and from a scan.
TEST(BillEntry, FillRulesOfEveryKindCode) {
    // The product has purchase price 10 and sale price 20; the discount fjk is 0.95 and the cost
    // is 8.5. The cases show which of these each kind code writes.
    PickedProduct p;
    p.spCode = QStringLiteral("P1");
    p.spName = QStringLiteral("扳手");
    p.spNote = QStringLiteral("备注");
    p.spPrice = *Fixed4::parse(u"10");
    p.spOutPrice = *Fixed4::parse(u"20");
    const Fixed4 fjk = *Fixed4::parse(u"0.95");
    const Fixed4 cost = *Fixed4::parse(u"8.5");
    struct Case {
        const char* code;
        FillSource source;
        const char* price;
        const char* col8;   // discount (trade) or "" when not written
        const char* note;   // the note column's text
    };
    // JH, RK and DB take the cost, TH takes the purchase price, and SX and ST take the sale price.
    // CK takes the purchase price from the picker but the sale price from a scan. A scan never
    // copies the note, and RK and CK scans leave column 8 empty.
    const Case cases[] = {
        {"JH", FillSource::Picker, "8.5", "0.95", "备注"}, {"JH", FillSource::Scan, "8.5", "0.95", ""},
        {"TH", FillSource::Picker, "10", "0.95", "备注"},
        {"SX", FillSource::Picker, "20", "0.95", "备注"},  {"SX", FillSource::Scan, "20", "0.95", ""},
        {"ST", FillSource::Picker, "20", "0.95", "备注"},  {"ST", FillSource::Scan, "20", "0.95", ""},
        {"RK", FillSource::Picker, "8.5", "0.95", "备注"}, {"RK", FillSource::Scan, "8.5", "", ""},
        {"CK", FillSource::Picker, "10", "0.95", "备注"},  {"CK", FillSource::Scan, "20", "", ""},
        {"DB", FillSource::Picker, "8.5", "0.95", "备注"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.source == FillSource::Picker ? " picker" : " scan"));
        const bool trade = billKindByCode(QLatin1String(c.code))->isTrade();
        // Trade kinds get 12 cells and the others 10, so the note sits at 11 or 9. Every fill puts
        // the code at 1 and a quantity of 1 at 6.
        Row r(trade ? 12 : 10);
        ASSERT_TRUE(FillRow(r, QLatin1String(c.code), c.source, p, fjk, cost));
        EXPECT_EQ(r[1], QStringLiteral("P1"));
        EXPECT_EQ(r[6], QStringLiteral("1"));
        EXPECT_EQ(r[7], QLatin1String(c.price));
        EXPECT_EQ(r[8], QLatin1String(c.col8));
        EXPECT_EQ(r[trade ? 11 : 9], QString::fromUtf8(c.note));
    }
    Row r(12);
    EXPECT_TRUE(FillRow(r, QStringLiteral("JH"), FillSource::Picker, p, fjk, std::nullopt));
    EXPECT_EQ(r[7], QStringLiteral("10"));  // without IfCosPrice: the purchase price
    // Both PD and an unknown code make FillRow return false.
    EXPECT_FALSE(FillRow(r, QStringLiteral("PD"), FillSource::Picker, p, fjk, cost));  // the stock-take fills its own way
    EXPECT_FALSE(FillRow(r, QStringLiteral("XX"), FillSource::Picker, p, fjk, cost));
}

// Grid rows ↔ stored lines: numbers kept, blanks skipped, formats applied.
TEST(BillEntry, RowsAndLines) {
    const BillKind& k = billKind(BillKindId::CKJH);
    // Five empty 12-cell rows receive three stored lines numbered 1, 3 and 4.
    QList<Row> rows(5, Row(12));
    QList<BillLine> stored;
    for (int sh : {1, 3, 4}) {
        BillLine l;
        l.sh = sh;
        l.values = {{QStringLiteral("SpCode"), QStringLiteral("P%1").arg(sh)}, {QStringLiteral("SpQty"), QStringLiteral("2.5")},
                    {QStringLiteral("SpPrice"), QStringLiteral("3")}, {QStringLiteral("JK"), QStringLiteral("0.9")},
                    {QStringLiteral("SpMoney"), QStringLiteral("6.75")}};
        stored << l;
    }
    const Formats f;
    ShowLines(k, stored, rows, f);
    // The lines fill the grid from row 0 and keep their own numbers. The quantity is formatted to
    // 2.50, and the discount is shown as stored.
    EXPECT_EQ(rows[1][0], QStringLiteral("3"));
    EXPECT_EQ(rows[1][6], QStringLiteral("2.50"));
    EXPECT_EQ(rows[1][8], QStringLiteral("0.9"));
    EXPECT_EQ(rows[3][0], QStringLiteral("5"));  // numbered on from the last line
    EXPECT_EQ(rows[4][0], QStringLiteral("6"));
    // Rows holding only a line number are left out, so three lines come back, each with its stored
    // number and amount.
    const QList<BillLine> back = LinesOf(k, rows);
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[2].sh, 4);
    EXPECT_EQ(back[2].value(QStringLiteral("SpMoney")), QStringLiteral("6.75"));
}
