// Stock posting: the cost rules as a table of single steps, then whole
// bills audited and un-audited on both engines: every kind's sign, the cost
// examples of the moving average, the same product twice in one bill, a
// count reaching 0, negative stock and a transfer between two warehouses.
#include "bills/Posting.h"
#include "bills/BillFixture.h"

using namespace posting;
using bills::StateChange;

TEST(Posting, CostRulesStepByStep) {
    struct Case {
        const char* what;
        const char *count, *cost;  // stored; "" cost = none yet
        const char* qty;           // signed
        CostMode mode;
        const char *amount, *price;
        const char *newCount, *newCost;  // "" = none
    };
    const Case cases[] = {
        {"first purchase takes the line price", "0", "", "10", CostMode::In, "80", "8", "10", "8"},
        {"second purchase averages", "10", "8", "10", CostMode::In, "100", "10", "20", "9"},
        {"a sale keeps the cost", "20", "9", "-5", CostMode::None, "0", "0", "15", "9"},
        {"cancelling a purchase uses the current count", "15", "9", "-10", CostMode::Out, "100", "10", "5", "7"},
        {"rounded once to four places", "3", "10", "4", CostMode::In, "45", "11.25", "7", "10.7143"},
        {"a count reaching 0 keeps the cost", "5", "7", "-5", CostMode::Out, "40", "8", "0", "7"},
        {"negative stock goes through the rule", "-5", "", "10", CostMode::In, "80", "8", "5", "16"},
        {"cost-out from zero stock takes the price", "0", "3", "-2", CostMode::Out, "10", "5", "-2", "5"},
        {"tie rounds to the even last place", "1", "0.0001", "1", CostMode::In, "0", "0", "2", "0"},
        {"tie upward to even", "1", "0.0003", "1", CostMode::In, "0", "0", "2", "0.0002"},
        {"a sale from no row leaves no cost", "0", "", "-3", CostMode::None, "0", "0", "-3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StockRow row{F(c.count), *c.cost ? std::optional<Fixed4>(F(c.cost)) : std::nullopt};
        apply(row, F(c.qty), c.mode, F(c.amount), F(c.price));
        EXPECT_EQ(row.count, F(c.newCount));
        if (*c.newCost) {
            ASSERT_TRUE(row.cost);
            EXPECT_EQ(*row.cost, F(c.newCost));
        } else {
            EXPECT_FALSE(row.cost);
        }
    }
}

// Which warehouse moves which way, with which rule, for each kind.
TEST(Posting, StepsOfEveryKind) {
    const Fixed4 q = F("3");
    struct Case {
        BillKindId id;
        const char* audit;    // "warehouse:qty:rule …"
        const char* unaudit;
    };
    const Case cases[] = {
        {BillKindId::CKJH, "1:3:in", "1:-3:out"},  {BillKindId::CKTH, "1:-3:out", "1:3:in"},
        {BillKindId::SXCH, "1:-3:-", "1:3:-"},     {BillKindId::SXTH, "1:3:-", "1:-3:-"},
        {BillKindId::SPRK, "1:3:in", "1:-3:out"},  {BillKindId::SPCK, "1:-3:-", "1:3:-"},
        {BillKindId::KCPD, "1:3:-", "1:-3:-"},     {BillKindId::CKDB, "1:3:in 2:-3:-", "1:-3:out 2:3:-"},
    };
    auto text = [](const QList<Step>& steps) {
        QStringList out;
        for (const Step& s : steps)
            out << QStringLiteral("%1:%2:%3").arg(s.warehouse).arg(s.qty.toString(),
                                                                 s.mode == CostMode::In ? "in" : s.mode == CostMode::Out ? "out" : "-");
        return out.join(u' ');
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(billKind(c.id).table);
        EXPECT_EQ(text(stepsOf(billKind(c.id), 1, 2, q, Direction::Audit)), QLatin1String(c.audit));
        EXPECT_EQ(text(stepsOf(billKind(c.id), 1, 2, q, Direction::Unaudit)), QLatin1String(c.unaudit));
    }
}

class PostingDbTest : public BillTest {};

// The moving-average example carried through stored bills.
TEST_P(PostingDbTest, MovingAverageThroughAuditsAndCancels) {
    const QString p = QStringLiteral("P1");
    saveAndAudit(makeBill(BillKindId::CKJH, ck1, {{p, "10", "8"}}));
    EXPECT_EQ(stock(ck1, p), QStringLiteral("10@8"));
    const QString second = saveAndAudit(makeBill(BillKindId::CKJH, ck1, {{p, "10", "10", "100"}}));
    EXPECT_EQ(stock(ck1, p), QStringLiteral("20@9"));
    saveAndAudit(makeBill(BillKindId::SXCH, ck1, {{p, "5", "15"}}));
    EXPECT_EQ(stock(ck1, p), QStringLiteral("15@9"));
    EXPECT_EQ(bills::UnauditBill(db(), billKind(BillKindId::CKJH), second).result, StateChange::Done);
    EXPECT_EQ(stock(ck1, p), QStringLiteral("5@7"));
    // A sale of a product never stocked there: a row without cost, then a purchase.
    saveAndAudit(makeBill(BillKindId::SXCH, ck2, {{p, "5", "15"}}));
    EXPECT_EQ(stock(ck2, p), QStringLiteral("-5@"));
    saveAndAudit(makeBill(BillKindId::CKJH, ck2, {{p, "10", "8"}}));
    EXPECT_EQ(stock(ck2, p), QStringLiteral("5@16"));
}

// The same product twice in one bill is two postings, in line order; every
// kind's sign; a stock-take adds its difference; a transfer moves between
// warehouses and recomputes only the receiving cost.
TEST_P(PostingDbTest, EveryKindPostsAndCancelsExactly) {
    setStock(ck1, QStringLiteral("P1"), "3", "10");
    const QString twice = saveAndAudit(makeBill(BillKindId::CKJH, ck1, {{QStringLiteral("P1"), "4", "11.25", "45"},
                                                                      {QStringLiteral("p1"), "3", "0", "0"}}));
    // 3@10 + 4 for 45 → 7@10.7143; + 3 for 0 → 10@7.5 (10.7143×7 = 75.0001 over 10)
    EXPECT_EQ(stock(ck1, QStringLiteral("P1")), QStringLiteral("10@7.5"));
    struct Case {
        BillKindId id;
        const char* qty;
        const char* after;  // stock of P2 in ck1 after the audit, starting from 10@5
    };
    const Case cases[] = {
        {BillKindId::CKJH, "2", "12@5"},  {BillKindId::CKTH, "2", "8@5"},  {BillKindId::SXCH, "2", "8@5"},
        {BillKindId::SXTH, "2", "12@5"},  {BillKindId::SPRK, "2", "12@5"}, {BillKindId::SPCK, "2", "8@5"},
        {BillKindId::KCPD, "-2", "8@5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(billKind(c.id).table);
        db().exec(QStringLiteral("DELETE FROM StockInfo WHERE SpCode = 'P2'"));
        setStock(ck1, QStringLiteral("P2"), "10", "5");
        const QString code = saveAndAudit(makeBill(c.id, ck1, {{QStringLiteral("P2"), c.qty, "5"}}));
        EXPECT_EQ(stock(ck1, QStringLiteral("P2")), QLatin1String(c.after));
        EXPECT_EQ(bills::UnauditBill(db(), billKind(c.id), code).result, StateChange::Done);
        EXPECT_EQ(stock(ck1, QStringLiteral("P2")), QStringLiteral("10@5"));
    }
    // Transfer of 5 priced 12 into a warehouse holding 5 at 10.
    setStock(ck1, QStringLiteral("P3"), "5", "10");
    setStock(ck2, QStringLiteral("P3"), "20", "12");
    const QString moved = saveAndAudit(makeBill(BillKindId::CKDB, ck1, {{QStringLiteral("P3"), "5", "12"}}, ck2));
    EXPECT_EQ(stock(ck1, QStringLiteral("P3")), QStringLiteral("10@11"));
    EXPECT_EQ(stock(ck2, QStringLiteral("P3")), QStringLiteral("15@12"));
    EXPECT_EQ(bills::UnauditBill(db(), billKind(BillKindId::CKDB), moved).result, StateChange::Done);
    EXPECT_EQ(stock(ck1, QStringLiteral("P3")), QStringLiteral("5@10"));
    EXPECT_EQ(stock(ck2, QStringLiteral("P3")), QStringLiteral("20@12"));
    EXPECT_EQ(bills::UnauditBill(db(), billKind(BillKindId::CKJH), twice).result, StateChange::Done);
    EXPECT_EQ(stock(ck1, QStringLiteral("P1")), QStringLiteral("3@10"));
}

// A 150-line bill posts in a handful of statements whatever its size.
TEST_P(PostingDbTest, AuditCostsAFewStatements) {
    QList<TestLine> lines;
    for (int i = 0; i < 150; ++i) lines.append({QStringLiteral("P%1").arg(i % 5 + 1), "1", "2"});
    const QString code = save(makeBill(BillKindId::CKJH, ck1, lines));
    const quint64 before = db().statementCount();
    EXPECT_EQ(bills::AuditBill(db(), billKind(BillKindId::CKJH), code).result, StateChange::Done);
    EXPECT_LE(db().statementCount() - before, 6u);
    EXPECT_EQ(stock(ck1, QStringLiteral("P1")), QStringLiteral("30@2"));
}

// A moving average over a count near 0 that leaves Fixed4's range refuses the
// audit with the line, and changes nothing (it threw through the caller).
TEST_P(PostingDbTest, CostOutOfRangeRefusesTheAudit) {
    setStock(ck1, QStringLiteral("P4"), "-1", "1");
    const QString code = save(makeBill(BillKindId::CKJH, ck1, {{QStringLiteral("P4"), "1.0001", "99990000000", "100000000000"}}));
    const StateChange c = bills::AuditBill(db(), billKind(BillKindId::CKJH), code);
    EXPECT_EQ(c.result, StateChange::Failed);
    EXPECT_TRUE(c.error.contains(QStringLiteral("超出可记录的范围"))) << c.error.toStdString();
    EXPECT_EQ(stock(ck1, QStringLiteral("P4")), QStringLiteral("-1@1"));
    EXPECT_EQ(bills::AuditBill(db(), billKind(BillKindId::CKJH), code).result, StateChange::Failed);  // still a draft
}

JXC_INSTANTIATE_ENGINES(PostingDbTest);
