// Money bills through the core on both engines: settlement of purchases,
// returns and opening balances by payments and receipts, from a bank account
// or out of the advance balance; income and expense bills; advances;
// opening balances; bank accounts and their recompute; the refusals of each;
// and random sequences of saves, audits, un-audits and deletes that must
// keep every settled amount and balance equal to what the audited bills say.
#include "bills/BillLists.h"
#include "money/MoneyFixture.h"
#include "printing/ReportKinds.h"

#include <QRandomGenerator>

using bills::StateChange;

namespace {
// Empty for an Ok outcome, otherwise the refusal text, so EXPECT_EQ against QString() prints the
// reason when a save is refused.
QString saved(const Outcome& o) { return o.kind == Outcome::Ok ? QString() : o.text; }
}  // namespace

// A payment settles a purchase, a return and an opening payable; the picker
// offers what is open; the audit moves the bills and the account by the
// stored lines, once; the un-audit restores every amount exactly.
TEST_P(MoneyTest, PaymentSettlesPurchasesReturnsAndOpenings) {
    const QString jh1 = business("CKJH", QStringLiteral("JH.20261201-00001"), "K1", "100");
    // The discount of 10 goes into NotGetMoney, so this purchase is offered open 90, that is 100
    // less 10.
    const QString jh2 = business("CKJH", QStringLiteral("JH.20261201-00002"), "K1", "100", "10");
    // A return is offered with a negative open amount, -50.
    const QString th = business("CKTH", QStringLiteral("TH.20261201-00001"), "K1", "50");
    // Belongs to K2, so it must not appear among K1's offered bills.
    business("CKJH", QStringLiteral("JH.20261201-00003"), "K2", "70");  // another partner's
    const QString yf = opening(money::kOpeningPayable, "K1", "30");
    EXPECT_TRUE(yf.startsWith(QStringLiteral("YF.")));
    const QMap<QString, QString> before{{jh1, QStringLiteral("100")}, {jh2, QStringLiteral("90")},
                                        {th, QStringLiteral("-50")}, {yf, QStringLiteral("30")}};
    // Offered bills map number to open amount; the K2 purchase is absent.
    EXPECT_EQ(offered(BillKindId::JHFK, "K1"), before);

    const QString fk = save(settlement(BillKindId::JHFK, "K1", bank1, {{jh1, "60"}, {th, "-50"}, {yf, "30"}}));
    const Bill stored = *bills::LoadBill(db(), billKind(BillKindId::JHFK), fk);
    EXPECT_EQ(stored.value(QStringLiteral("GetedMoney")), QStringLiteral("40"));
    // Saving fills the partner's name from ZlCustom and the account's name from ZlBank.
    EXPECT_EQ(stored.value(QStringLiteral("TheUnit")), QStringLiteral("单位K1"));
    EXPECT_EQ(stored.value(QStringLiteral("BankName")), QStringLiteral("工行"));
    // Each line's BillType text is filled from the kind of the bill it settles.
    EXPECT_EQ(stored.lines[1].value(QStringLiteral("BillType")), QStringLiteral("采购退货单"));
    EXPECT_EQ(stored.lines[2].value(QStringLiteral("BillType")), QStringLiteral("期初应付款"));
    EXPECT_EQ(offered(BillKindId::JHFK, "K1"), before) << "saving settles nothing";

    // A second audit reports Unchanged and applies nothing again, which the amounts below confirm.
    ASSERT_EQ(bills::AuditBill(db(), billKind(BillKindId::JHFK), fk).result, StateChange::Done);
    EXPECT_EQ(bills::AuditBill(db(), billKind(BillKindId::JHFK), fk).result, StateChange::Unchanged);
    EXPECT_EQ(geted("CKJH", jh1), F("60"));
    // The return line of -50 is stored on the return as 50 settled.
    EXPECT_EQ(geted("CKTH", th), F("50"));
    EXPECT_EQ(geted("ZlInitMoney", yf), F("30"));
    // A payment lowers its account by the bill's total: 0 - 40 = -40.
    EXPECT_EQ(bankMoney(bank1), F("-40"));
    // jh1 stays open 100 - 60 = 40; the return and the opening, now fully settled, are no longer
    // offered.
    EXPECT_EQ(offered(BillKindId::JHFK, "K1"), (QMap<QString, QString>{{jh1, QStringLiteral("40")}, {jh2, QStringLiteral("90")}}));
    // The display query shows the bills' amounts as they stand now.
    const SqlText shown = bills::SettlementLinesQuery(billKind(BillKindId::JHFK), db().engine(), fk);
    // Columns 1, 5, 6 and 7 hold the number, the bill's amount, what is settled and what is still
    // open.
    QSqlQuery q = db().exec(shown.sql, shown.params);
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value(1).toString(), Fixed4::fromVariant(q.value(5))->toString(), Fixed4::fromVariant(q.value(6))->toString(),
                            Fixed4::fromVariant(q.value(7))->toString()}
                    .join(u' ');
    EXPECT_EQ(rows, (QStringList{jh1 + QStringLiteral(" 100 60 40"), th + QStringLiteral(" -50 -50 0"), yf + QStringLiteral(" 30 30 0")}));

    // Paying beyond what is due: the purchase is offered again, open −20.
    const QString fk2 = save(settlement(BillKindId::JHFK, "K1", bank2, {{jh1, "60"}}));
    ASSERT_EQ(bills::AuditBill(db(), billKind(BillKindId::JHFK), fk2).result, StateChange::Done);
    // An overpaid purchase stays on offer with a negative open amount: 100 - 120 = -20.
    EXPECT_EQ(offered(BillKindId::JHFK, "K1").value(jh1), QStringLiteral("-20"));
    EXPECT_EQ(inconsistency(), QString());

    // A purchase named by a payment line cannot be un-audited, draft or not.
    Bill purchase = makeBill(BillKindId::CKJH, ck1, {{QStringLiteral("P1"), "2", "10", {}}});
    purchase.header.insert(QStringLiteral("UnitCode"), QStringLiteral("K1"));
    const QString jh3 = saveAndAudit(purchase);
    EXPECT_EQ(offered(BillKindId::JHFK, "K1").value(jh3), QStringLiteral("20"));
    // The payment naming jh3 is only saved, never audited.
    save(settlement(BillKindId::JHFK, "K1", bank1, {{jh3, "1"}}));
    // Refused with Settled although the payment is a draft: a payment line naming the bill is
    // enough.
    const StateChange named = bills::UnauditBill(db(), billKind(BillKindId::CKJH), jh3);
    EXPECT_EQ(named.result, StateChange::Settled);
    EXPECT_EQ(bills::UnauditOutcome(billKind(BillKindId::CKJH), named).text, billKind(BillKindId::CKJH).texts.settled);

    // Un-audits fk2 before fk, the reverse of the audits.
    for (const QString& code : {fk2, fk}) ASSERT_EQ(bills::UnauditBill(db(), billKind(BillKindId::JHFK), code).result, StateChange::Done);
    EXPECT_EQ(geted("CKJH", jh1), Fixed4());
    EXPECT_EQ(geted("CKTH", th), Fixed4());
    EXPECT_EQ(geted("ZlInitMoney", yf), Fixed4());
    // Both accounts return to zero; the draft payment on jh3 never moved bank1.
    EXPECT_EQ(bankMoney(bank1), Fixed4());
    EXPECT_EQ(bankMoney(bank2), Fixed4());
    // The draft payment still exists, which the invariant ignores since only audited bills count.
    EXPECT_EQ(inconsistency(), QString());
}

// A sale settled partly from the account and partly out of the advance: the
// advance receipt raises the balance and the account, the settlement out of
// the advance lowers the balance only; the check allows exactly the balance.
TEST_P(MoneyTest, ReceiptOutOfTheAdvance) {
    const QString sx = business("SXCH", QStringLiteral("SX.20261201-00001"), "K2", "800");
    const QString st = business("SXTH", QStringLiteral("ST.20261201-00001"), "K2", "20");
    // Auditing the advance receipt raises both K2's YsMoney and bank2 by 500.
    const QString rs = advance(money::kAdvanceReceipt, "K2", bank2, "500");
    EXPECT_TRUE(rs.startsWith(QStringLiteral("RS.")));
    EXPECT_EQ(balance("YsMoney", "K2"), F("500"));
    EXPECT_EQ(bankMoney(bank2), F("500"));

    // From the account: 300 on the sale and -20 on the return make a total of 280.
    const Bill fromBank = settlement(BillKindId::SXSK, "K2", bank1, {{sx, "300"}, {st, "-20"}});
    // 500.01 exceeds the advance balance of 500 by 0.0001 and is refused with the kind's
    // advanceShort text; exactly 500 passes.
    const Bill tooMuch = settlement(BillKindId::SXSK, "K2", bank2, {{sx, "500.01"}}, true);
    const Bill exact = settlement(BillKindId::SXSK, "K2", bank2, {{sx, "500"}}, true);
    EXPECT_EQ(bills::CheckBill(db(), tooMuch, {}).text, billKind(BillKindId::SXSK).texts.advanceShort);
    EXPECT_EQ(bills::CheckBill(db(), exact, {}).kind, Outcome::Ok);
    // The over-long settlement is never saved; only the two checked bills are.
    const QString sk1 = save(fromBank), sk2 = save(exact);
    for (const QString& code : {sk1, sk2}) ASSERT_EQ(bills::AuditBill(db(), billKind(BillKindId::SXSK), code).result, StateChange::Done);
    // The sale is settled 300 + 500 = 800, its whole amount.
    EXPECT_EQ(geted("SXCH", sx), F("800"));
    EXPECT_EQ(geted("SXTH", st), F("20"));
    // The settlement out of the advance lowers YsMoney from 500 to 0.
    EXPECT_EQ(balance("YsMoney", "K2"), Fixed4());
    EXPECT_EQ(bankMoney(bank1), F("280"));
    EXPECT_EQ(bankMoney(bank2), F("500")) << "out of the advance: the account stays";
    // Everything K2 owed is settled, so nothing is offered.
    EXPECT_TRUE(offered(BillKindId::SXSK, "K2").isEmpty());

    // The advance's un-audit checks nothing: the balance goes negative.
    ASSERT_EQ(money::UnauditAdvance(db(), rs).result, StateChange::Done);
    EXPECT_EQ(balance("YsMoney", "K2"), F("-500"));
    EXPECT_EQ(bankMoney(bank2), Fixed4());
    // A negative advance balance still matches the audited bills, so the invariant holds.
    EXPECT_EQ(inconsistency(), QString());
    // Un-auditing the settlement out of the advance gives the 500 back: -500 + 500 = 0.
    ASSERT_EQ(bills::UnauditBill(db(), billKind(BillKindId::SXSK), sk2).result, StateChange::Done);
    EXPECT_EQ(balance("YsMoney", "K2"), Fixed4());
    EXPECT_EQ(inconsistency(), QString());
}

// Income and expenses move their account by the total of their lines;
// "更新余额" puts back what was changed by hand and leaves accounts without
// audited movements as they are; the movement report lists the audited bills.
TEST_P(MoneyTest, FeeBillsAndTheRecompute) {
    const QString sr = save(feeBill(BillKindId::SRDJ, bank1, {QStringLiteral("100"), QStringLiteral("-30")}));
    const QString zc = save(feeBill(BillKindId::ZCDJ, bank1, {QStringLiteral("12.3456")}));
    EXPECT_EQ(bills::LoadBill(db(), billKind(BillKindId::SRDJ), sr)->value(QStringLiteral("BillMoney")), QStringLiteral("70"));
    ASSERT_EQ(bills::AuditBill(db(), billKind(BillKindId::SRDJ), sr).result, StateChange::Done);
    ASSERT_EQ(bills::AuditBill(db(), billKind(BillKindId::ZCDJ), zc).result, StateChange::Done);
    // Income raises and expense lowers the account: 70 - 12.3456 = 57.6544.
    EXPECT_EQ(bankMoney(bank1), F("57.6544"));
    // An advance payment of -7.5 lowers YfMoney to -7.5 and raises bank1 by 7.5 to 65.1544.
    advance(money::kAdvancePayment, "K1", bank1, "-7.5");  // negative: the account rises
    EXPECT_EQ(bankMoney(bank1), F("65.1544"));
    EXPECT_EQ(balance("YfMoney", "K1"), F("-7.5"));

    // Overwrites every account's balance by hand.
    db().exec(QStringLiteral("UPDATE ZlBank SET BankMoney = 999"));
    // The recompute reports through an Info outcome, not Ok.
    EXPECT_EQ(money::RecomputeBankBalances(db()).kind, Outcome::Info);
    // bank1 is rebuilt from its audited movements, 65.1544.
    EXPECT_EQ(bankMoney(bank1), F("65.1544"));
    EXPECT_EQ(bankMoney(bank2), F("999")) << "no audited movement: kept";

    const SqlText detail = money::BankDetailQuery(db().engine(), QDate(2026, 12, 1), QDate(2026, 12, 31), bank1);
    QSqlQuery q = db().exec(detail.sql, detail.params);
    QStringList rows;
    while (q.next()) rows << q.value(2).toString() + u' ' + Fixed4::fromVariant(q.value(7))->toString();
    // Sorted so the comparison does not depend on the query's row order.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("日常支出 -12.3456"), QStringLiteral("日常收入 70"), QStringLiteral("预付款项 7.5")}));
    // From the 13th on, the advance dated the 12th falls outside the range while the fee bills
    // dated the 13th stay in.
    const SqlText before = money::BankDetailQuery(db().engine(), QDate(2026, 12, 13), QDate(2026, 12, 31), bank1);
    QSqlQuery q2 = db().exec(before.sql, before.params);
    int later = 0;
    while (q2.next()) ++later;
    EXPECT_EQ(later, 2) << "the advance of the 12th is outside the period";

    ASSERT_EQ(bills::UnauditBill(db(), billKind(BillKindId::SRDJ), sr).result, StateChange::Done);
    ASSERT_EQ(bills::UnauditBill(db(), billKind(BillKindId::ZCDJ), zc).result, StateChange::Done);
    // After both fee bills are un-audited, only the advance's 7.5 remains: 65.1544 - 70 + 12.3456
    // = 7.5.
    EXPECT_EQ(bankMoney(bank1), F("7.5"));
}

// "删除选中行" deletes the stored line and rewrites the total at once, so the
// audit moves the account by what the lines still say.
TEST_P(MoneyTest, DeletingALineRewritesTheTotal) {
    const QString sx = business("SXCH", QStringLiteral("SX.20261201-00001"), "K1", "100");
    const QString ys = opening(money::kOpeningReceivable, "K1", "40");
    // Lines of 25.5 and 40 make a total of 65.5.
    const QString sk = save(settlement(BillKindId::SXSK, "K1", bank1, {{sx, "25.5"}, {ys, "40"}}));
    const BillKind& k = billKind(BillKindId::SXSK);
    EXPECT_EQ(bills::DeleteBillLine(db(), k, sk, 2).kind, Outcome::Ok);
    EXPECT_EQ(bills::LoadBill(db(), k, sk)->value(QStringLiteral("GetedMoney")), QStringLiteral("25.5"));
    // The printout's amount is the bill's total.
    EXPECT_EQ(Fixed4::fromVariant(readBillMaster(db(), btSXSK, sk).value(QStringLiteral("SKMoney"))), F("25.5"));
    ASSERT_EQ(bills::AuditBill(db(), k, sk).result, StateChange::Done);
    // The audit moves the account by the remaining line only.
    EXPECT_EQ(bankMoney(bank1), F("25.5"));
    // The opening named by the deleted line is left unsettled.
    EXPECT_EQ(geted("ZlInitMoney", ys), Fixed4());
    const Outcome refused = bills::DeleteBillLine(db(), k, sk, 1);
    EXPECT_EQ(refused.text, QStringLiteral("已审核的单据不能修改，请去审后再修改。"));
    EXPECT_EQ(bills::LoadBill(db(), k, sk)->lines.size(), 1);
    EXPECT_EQ(inconsistency(), QString());
}

// The refusals of the money records, each with its own text, changing nothing.
TEST_P(MoneyTest, Refusals) {
    const QString sx = business("SXCH", QStringLiteral("SX.20261201-00001"), "K1", "100");
    // K1's opening receivable of 40, settled below by a draft receipt.
    const QString ys = opening(money::kOpeningReceivable, "K1", "40");
    const QString rf = advance(money::kAdvancePayment, "K2", bank2, "10");
    // The fifth argument false saves this advance without auditing it.
    const QString draftRf = advance(money::kAdvancePayment, "K2", bank2, "5", false);
    // A draft receipt settling 10 of the opening from bank1; it keeps both the opening and bank1
    // in use.
    const QString sk = save(settlement(BillKindId::SXSK, "K1", bank1, {{ys, "10"}}));
    const QVariantMap editedOpening{{QStringLiteral("BillCode"), ys}, {QStringLiteral("BillMoney"), QStringLiteral("50")}};
    Bill zeroIncome = feeBill(BillKindId::SRDJ, bank1, {QStringLiteral("10"), QStringLiteral("-10")});
    Bill zeroExpense = feeBill(BillKindId::ZCDJ, bank1, {QStringLiteral("0")});
    // Account 0 stands for no account chosen.
    Bill noAccount = settlement(BillKindId::JHFK, "K1", 0, {{QStringLiteral("JH.1"), "1"}});
    // An empty amount makes the line incomplete.
    Bill incomplete = settlement(BillKindId::JHFK, "K1", bank1, {{QStringLiteral("JH.1"), ""}});
    // An empty partner code.
    Bill noPartner = settlement(BillKindId::SXSK, "", bank1, {{sx, "1"}});

    // Each case names the refusal, performs it and gives the exact text it must fail with.
    const struct {
        const char* what;
        std::function<Outcome()> act;
        QString text;
    } cases[] = {
        {"second opening of the other type",
         [&] {
             // K1 already has a receivable opening, so a second opening of either type is refused
             // for that partner.
             return money::SaveNewOpening(db(), {{QStringLiteral("BillType"), money::kOpeningPayable},
                                                 {QStringLiteral("UnitCode"), QStringLiteral("K1")},
                                                 {QStringLiteral("InMan"), QStringLiteral("张三")},
                                                 {QStringLiteral("BillMoney"), QStringLiteral("5")}});
         },
         QStringLiteral("提示：此往来单位的期初金额已经录入，请选择其它的往来单位。")},
        {"opening of 0", [&] { return money::CheckOpening(db(), {{QStringLiteral("UnitCode"), QStringLiteral("K2")}, {QStringLiteral("InMan"), QStringLiteral("张三")}, {QStringLiteral("BillMoney"), QStringLiteral("0")}}, true); },
         QStringLiteral("请输入期初金额。")},
        {"edit a settled opening", [&] { return money::SaveEditedOpening(db(), editedOpening); },
         QStringLiteral("不能修改，原因：在销售收款单管理中已有本单据的收款记录")},
        {"delete a settled opening", [&] { return money::DeleteOpening(db(), ys); },
         QStringLiteral("不能删除，原因：在销售收款单管理中已有本单据的收款记录")},
        {"delete an account a receipt uses", [&] { return money::DeleteBank(db(), bank1, {}); }, money::kBankInUse},
        {"advance of 0", [&] { return money::CheckAdvance(db(), {{QStringLiteral("BankID"), bank1}, {QStringLiteral("yyMan"), QStringLiteral("张三")}, {QStringLiteral("yyMoney"), QStringLiteral("0")}, {QStringLiteral("CusCode"), QStringLiteral("K1")}}, true); },
         QStringLiteral("请输入本次金额。")},
        {"edit an audited advance", [&] { return money::SaveEditedAdvance(db(), {{QStringLiteral("BillCode"), rf}, {QStringLiteral("yyMoney"), QStringLiteral("99")}}); },
         money::kAdvanceCannotEdit},
        {"delete an audited advance", [&] { return money::DeleteAdvance(db(), rf); }, money::kAdvanceCannotDelete},
        {"income of 0", [&] { return bills::CheckBill(db(), zeroIncome, {}); }, QStringLiteral("本次发生的单据金额为0,请正确填好本次金额。")},
        {"expense of 0", [&] { return bills::CheckBill(db(), zeroExpense, {}); }, QStringLiteral("本次发生的单据金额为0,请正确填好金额。")},
        {"payment without account", [&] { return bills::CheckBill(db(), noAccount, {}); }, QStringLiteral("请选择付款帐户。")},
        {"payment line without amount", [&] { return bills::CheckBill(db(), incomplete, {}); }, QStringLiteral("表格中的业务单据信息填写不完整。")},
        {"receipt without customer", [&] { return bills::CheckBill(db(), noPartner, {}); }, QStringLiteral("请选择待收款的客户名称。")},
    };
    for (const auto& c : cases) {
        const Outcome o = c.act();
        EXPECT_TRUE(o.failed()) << c.what;
        EXPECT_EQ(o.text, c.text) << c.what;
    }
    // The refused edit left the opening's amount at 40.
    EXPECT_EQ(money::LoadOpening(db(), ys)->value(QStringLiteral("BillMoney")).toString(), QStringLiteral("40"));
    // The refused delete left the audited advance in place.
    EXPECT_TRUE(money::LoadAdvance(db(), rf).has_value());

    // Once the receipt is gone the opening may change and go; editing keeps
    // what was settled. An account used only by advances may go.
    ASSERT_EQ(bills::DeleteBill(db(), billKind(BillKindId::SXSK), sk).kind, Outcome::Ok);
    // A hand-set settled amount on every opening shows whether editing resets it; it stays 3.
    db().exec(QStringLiteral("UPDATE ZlInitMoney SET GetedMoney = 3"));
    EXPECT_EQ(saved(money::SaveEditedOpening(db(), editedOpening)), QString());
    EXPECT_EQ(money::LoadOpening(db(), ys)->value(QStringLiteral("GetedMoney")).toString(), QStringLiteral("3"));
    EXPECT_EQ(saved(money::DeleteOpening(db(), ys)), QString());
    EXPECT_EQ(saved(money::DeleteAdvance(db(), draftRf)), QString());
    bool deleted = false;
    // bank2 is now used only by the audited advance rf, and deletion goes ahead, reported through
    // the out flag.
    EXPECT_EQ(saved(money::DeleteBank(db(), bank2, {}, &deleted)), QString());
    EXPECT_TRUE(deleted);
    // bank1 is no longer used by any saved bill once the receipt is gone.
    EXPECT_EQ(saved(money::DeleteBank(db(), bank1, {}, &deleted)), QString());
}

// Random saves, edits, line deletes, audits, un-audits and deletes of
// payments, receipts, fee bills and advances: after every step each settled
// amount, account and advance balance is what the audited bills say; the
// recompute then changes nothing, and un-auditing everything restores every
// amount to zero.
TEST_P(MoneyTest, RandomSequencesKeepTheInvariants) {
    QStringList purchases, sales;
    for (int i = 1; i <= 4; ++i) {
        // Odd i makes a purchase and even i a return, for example i=2 gives "TH.20261201-00002",
        // each of 100 for K1.
        purchases << business(i % 2 ? "CKJH" : "CKTH", QStringLiteral("%1.20261201-%2").arg(i % 2 ? "JH" : "TH").arg(i, 5, 10, QChar(u'0')), "K1", "100");
        // Sales and sale returns of 80 for K2, each with a discount of 5.
        sales << business(i % 2 ? "SXCH" : "SXTH", QStringLiteral("%1.20261201-%2").arg(i % 2 ? "SX" : "ST").arg(i, 5, 10, QChar(u'0')), "K2", "80", "5");
    }
    purchases << opening(money::kOpeningPayable, "K1", "60");
    sales << opening(money::kOpeningReceivable, "K2", "45");
    // A fixed seed makes every run take the same sequence, so a failing step number can be
    // reproduced.
    QRandomGenerator rng(20261213);
    // bounded(200000) yields 0..199999, so raw amounts run from -50000 to 149999, that is -5.0000
    // to 14.9999, negative and zero included.
    auto randomAmount = [&] { return Fixed4::fromRaw(qint64(rng.bounded(200000u)) - 50000).toString(); };
    // Money bills saved so far, with their kind, for later audits, un-audits and deletes.
    QList<std::pair<const BillKind*, QString>> made;  // money bills
    QStringList advances;
    for (int step = 0; step < 120; ++step) {
        // op 0 adds a money bill, as does any step while fewer than 3 exist; 1 adds a draft
        // advance; 2 audits or un-audits an advance; 3 and 4 audit, 5 un-audits, 6 deletes a line
        // or a bill.
        const int op = int(rng.bounded(7u));
        if (op == 0 || made.size() < 3) {
            const int which = int(rng.bounded(3u));
            Bill b;
            // which 2 builds a fee bill, 0 a payment, 1 a receipt.
            if (which == 2) {
                b = feeBill(rng.bounded(2u) ? BillKindId::SRDJ : BillKindId::ZCDJ, rng.bounded(2u) ? bank1 : bank2,
                            {randomAmount(), randomAmount()});
            } else {
                const bool pay = which == 0;
                QList<SettleLine> lines;
                const QStringList& pool = pay ? purchases : sales;
                // One to three lines, drawn from the partner's pool; the same bill may appear more
                // than once.
                for (int n = 1 + int(rng.bounded(3u)); n > 0; --n)
                    lines.append({pool[int(rng.bounded(quint32(pool.size())))], randomAmount()});
                b = settlement(pay ? BillKindId::JHFK : BillKindId::SXSK, pay ? "K1" : "K2", rng.bounded(2u) ? bank1 : bank2, lines,
                               rng.bounded(3u) == 0);
            }
            QString code;
            // Only saves that return Ok are tracked; a refused save leaves nothing behind.
            if (bills::SaveNewBill(db(), b, &code).kind == Outcome::Ok) made.append({b.kind, code});
        } else if (op == 1) {
            advances << advance(rng.bounded(2u) ? money::kAdvanceReceipt : money::kAdvancePayment, rng.bounded(2u) ? "K1" : "K2",
                                rng.bounded(2u) ? bank1 : bank2, "33.3333", false);
        } else if (op == 2 && !advances.isEmpty()) {
            const QString& a = advances[int(rng.bounded(quint32(advances.size())))];
            // The outcome is ignored: refusals are allowed, and only the invariant checked below
            // counts.
            rng.bounded(2u) ? money::AuditAdvance(db(), a) : money::UnauditAdvance(db(), a);
        } else {
            // made holds at least 3 bills here, since the first branch runs whenever it holds
            // fewer.
            const auto& [kind, code] = made[int(rng.bounded(quint32(made.size())))];
            if (op == 3 || op == 4) bills::AuditBill(db(), *kind, code);
            else if (op == 5) bills::UnauditBill(db(), *kind, code);
            else if (rng.bounded(2u)) bills::DeleteBillLine(db(), *kind, code, 1 + int(rng.bounded(2u)));
            else if (bills::DeleteBill(db(), *kind, code).kind == Outcome::Ok) made.removeOne({kind, code});
        }
        // Checked after every step, refused ones included, since a refusal must change nothing.
        const QString wrong = inconsistency();
        ASSERT_TRUE(wrong.isEmpty()) << "step " << step << ": " << wrong.toStdString();
    }
    const Fixed4 b1 = bankMoney(bank1), b2 = bankMoney(bank2);
    // With balances already equal to the bills, the recompute must leave both accounts unchanged.
    ASSERT_EQ(money::RecomputeBankBalances(db()).kind, Outcome::Info);
    EXPECT_EQ(bankMoney(bank1), b1);
    EXPECT_EQ(bankMoney(bank2), b2);
    // Un-audits every remaining bill, then every advance; refused or already-draft ones return
    // without effect.
    for (const auto& [kind, code] : made) bills::UnauditBill(db(), *kind, code);
    for (const QString& a : advances) money::UnauditAdvance(db(), a);
    EXPECT_EQ(inconsistency(), QString());
    EXPECT_EQ(bankMoney(bank1), Fixed4());
    EXPECT_EQ(balance("YsMoney", "K2"), Fixed4());
    for (const QString& code : purchases + sales) {
        // The table follows the number's prefix, "J" for purchases, "TH", "SX" and "ST" for the
        // others; anything else is an opening in ZlInitMoney.
        const char* table = code.startsWith(u'J') ? "CKJH" : code.startsWith(QStringLiteral("TH")) ? "CKTH"
                          : code.startsWith(QStringLiteral("SX")) ? "SXCH" : code.startsWith(QStringLiteral("ST")) ? "SXTH" : "ZlInitMoney";
        EXPECT_EQ(geted(table, code), Fixed4()) << code.toStdString();
    }
}

// Runs every money test once for each engine.
JXC_INSTANTIATE_ENGINES(MoneyTest);
