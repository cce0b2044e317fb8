// The bill store on both engines: the input check with each kind's texts,
// saving new and edited bills, guarded state changes, deleting bills and
// lines, the invoice number, and a random walk of saves, audits, un-audits
// and deletes after which the stock always equals what the audited bills say.
#include "bills/BillFixture.h"
#include "bills/Posting.h"

#include <QRandomGenerator>

using bills::StateChange;

namespace {

// Answers the shortage question from a script and remembers what it was asked.
struct Asked {
    // The reply the shortage callback gives: true lets the save go on, false makes the check fail.
    bool answer = true;
    // Each question text the check asked, in the order asked; an empty list proves no question
    // came.
    QStringList questions;
    // The callback captures this, so the Asked must outlive the CheckBill call that uses the
    // options; tests keep it on the stack for exactly that call.
    bills::CheckOptions options(bool noOutStock) {
        return {noOutStock, [this](const QString& q) {
                    questions << q;
                    return answer;
                }};
    }
};

}  // namespace

// Every test here is instantiated once per engine, so SQL issued directly must work on each engine
// unless it is guarded by GetParam().
class BillStoreTest : public BillTest {
protected:
    void SetUp() override {
        BillTest::SetUp();
        // A skipped engine or a failed base setup has no usable database, so the partner row must
        // not be inserted.
        if (IsSkipped() || HasFatalFailure()) return;
        // The partner makeBill names: the check refuses a bill naming a missing one.
        db().exec(QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName) VALUES ('K00001', '上海华丰')"));
    }
};

// Each case spoils one field of an otherwise valid bill and expects the warning text and focus
// control that belong to that bill kind; kinds word the same fault differently, as the two
// UnitCode cases and the three grid texts show.
TEST_P(BillStoreTest, CheckUsesTheKindsTexts) {
    const QString p = QStringLiteral("P1");
    struct Case {
        BillKindId id;
        std::function<void(Bill&)> spoil;
        const char* text;
        const char* focus;
    };
    // The table mixes header faults with line faults (no lines, a quantity that does not parse, a
    // blank amount, an unreadable JK value), all focusing strGrid.
    const Case cases[] = {
        {BillKindId::CKJH, [](Bill& b) { b.header[QStringLiteral("BillCode")] = QString(); }, "单据编号不能为空。", "edtCode"},
        {BillKindId::CKJH, [](Bill& b) { b.header.remove(QStringLiteral("JhMan")); }, "请选择经手人。", "edtEmp"},
        {BillKindId::CKJH, [](Bill& b) { b.header[QStringLiteral("UnitCode")] = QString(); }, "请选择供应商。", "edtCustomName"},
        {BillKindId::CKTH, [](Bill& b) { b.header[QStringLiteral("UnitCode")] = QString(); }, "请选择待退货的供应商名称。", "edtCustomName"},
        {BillKindId::SXCH, [](Bill& b) { b.header.remove(QStringLiteral("CKid")); }, "请选择出库仓库。", "cbbInStock"},
        {BillKindId::SPRK, [](Bill& b) { b.header.remove(QStringLiteral("InOutType")); }, "请选择入库类型。", "cbbRKType"},
        {BillKindId::CKDB, [](Bill& b) { b.header[QStringLiteral("OutCK")] = 0; }, "请选择调出的仓库。", "cbbOutCK"},
        {BillKindId::CKDB, [](Bill& b) { b.header[QStringLiteral("OutCK")] = b.header[QStringLiteral("InCK")]; },
         "调出与调入仓库相同，不能执行操作，请重新选择。", "cbbInCK"},
        {BillKindId::KCPD, [](Bill& b) { b.header.remove(QStringLiteral("CKid")); }, "请选择盘点的仓库。", "cbbInStock"},
        // lines: none, an unreadable quantity, a blank amount
        {BillKindId::CKJH, [](Bill& b) { b.lines.clear(); }, "表格中的商品资料填写不完整。如，数量，单价等", "strGrid"},
        {BillKindId::SXCH, [](Bill& b) { b.lines[0].values[QStringLiteral("SpQty")] = QStringLiteral("3x"); },
         "表格中的商品资料填写不完整。如数量，单价等", "strGrid"},
        {BillKindId::SPCK, [](Bill& b) { b.lines[0].values[QStringLiteral("SpMoney")] = QString(); },
         "表格中的商品资料填写不完整。", "strGrid"},
        {BillKindId::CKJH, [](Bill& b) { b.lines[0].values[QStringLiteral("JK")] = QStringLiteral("abc"); },
         "表格中的商品资料填写不完整。如，数量，单价等", "strGrid"},
    };
    // The untouched bill is checked first, so a warning can only come from the spoil and not from
    // the bill makeBill produced.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The fourth argument gives transfers a second, different warehouse; the CKDB
        // same-warehouse case copies InCK into OutCK to create the clash.
        Bill b = makeBill(c.id, ck1, {{p, "2", "5"}}, ck2);
        // A bill code is required by the check, so it is set here; the first case then blanks it
        // again.
        b.header.insert(QStringLiteral("BillCode"), QStringLiteral("X"));
        Asked asked;
        // noOutStock is true but the callback answers yes by default, so any shortage question
        // cannot turn this baseline into a failure.
        EXPECT_EQ(bills::CheckBill(db(), b, asked.options(true)).kind, Outcome::Ok);
        c.spoil(b);
        const Outcome o = bills::CheckBill(db(), b, asked.options(true));
        EXPECT_EQ(o.kind, Outcome::Warning);
        EXPECT_EQ(o.text, QString::fromUtf8(c.text));
        EXPECT_EQ(o.focus, QLatin1String(c.focus));
    }
}

// The check refuses a bill that names a warehouse, partner, bank account or
// product the account set does not hold, with the control to focus; a
// product code in another letter case is the product.
TEST_P(BillStoreTest, CheckRefusesWhatTheAccountSetLacks) {
    // A bank account is added so the payment bills below have a BankID that exists.
    db().exec(QStringLiteral("INSERT INTO ZlBank (BankName, BankCode) VALUES ('工行', '6222')"));
    // MAX(iID) picks the row just inserted, since the account set starts with no other bank
    // accounts here.
    const int bank = db().scalar(QStringLiteral("SELECT MAX(iID) FROM ZlBank")).toInt();
    // Payment bills are built by hand: header with the kind's man column, the known partner, the
    // bank and the advance flag off, plus one line naming a business bill and an amount.
    auto payment = [&](BillKindId id) {
        const BillKind& k = billKind(id);
        Bill b;
        b.kind = &k;
        b.header = {{k.manColumn, QStringLiteral("张三")}, {QStringLiteral("UnitCode"), QStringLiteral("K00001")},
                    {QStringLiteral("BankID"), bank}, {k.advanceColumn, false}};
        BillLine l;
        l.sh = 1;
        // Purchase payments (JHFK) point at a purchase code and receipts at a sale code; the Ok
        // baseline shows the check accepts these codes without a stored bill behind them.
        l.values = {{QStringLiteral("BusBillCode"), id == BillKindId::JHFK ? QStringLiteral("JH.1") : QStringLiteral("SX.1")},
                    {QStringLiteral("ThisGet"), QStringLiteral("5")}};
        b.lines << l;
        return b;
    };
    struct Case {
        std::function<Bill()> bill;
        std::function<void(Bill&)> spoil;
        const char* text;
        const char* focus;
    };
    // The first line's code is lower case "p1"; the Ok baseline shows the lookup treats it as
    // product P1.
    auto goods = [&](BillKindId id) { return [this, id] { return makeBill(id, ck1, {{QStringLiteral("p1"), "2", "5"}, {QStringLiteral("P2"), "1"}}, ck2); }; };
    // Builds a spoil that overwrites one header column with a value that names nothing in the
    // account set, such as warehouse 999.
    auto set = [](const char* column, QVariant value) {
        return [column, value](Bill& b) { b.header[QLatin1String(column)] = value; };
    };
    const Case cases[] = {
        {goods(BillKindId::SXCH), set("CKid", 999), "no warehouse with ID 999 (CKid)", "cbbInStock"},
        {goods(BillKindId::CKDB), set("InCK", 999), "no warehouse with ID 999 (InCK)", "cbbInCK"},
        {goods(BillKindId::CKDB), set("OutCK", 999), "no warehouse with ID 999 (OutCK)", "cbbOutCK"},
        {goods(BillKindId::CKJH), set("UnitCode", QStringLiteral("K00009")), "no partner with code K00009", "edtCustomName"},
        {goods(BillKindId::SPCK), [](Bill& b) { b.lines[1].values[QStringLiteral("SpCode")] = QStringLiteral("NOPE"); },
         "no product with code NOPE", "strGrid"},
        {goods(BillKindId::KCPD), [](Bill& b) { b.lines[0].values[QStringLiteral("SpCode")] = QStringLiteral("P9"); },
         "no product with code P9", "strGrid"},
        {[&] { return payment(BillKindId::SXSK); }, set("UnitCode", QStringLiteral("K00009")), "no partner with code K00009", "edtCustomName"},
        {[&] { return payment(BillKindId::JHFK); }, set("BankID", 999), "no bank account with iID 999", "cbbBank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Bill b = c.bill();
        // Default options ask no shortage question, so only existence and input rules can fail
        // here.
        const Outcome whole = bills::CheckBill(db(), b, {});
        EXPECT_EQ(whole.kind, Outcome::Ok) << whole.text.toStdString();
        c.spoil(b);
        const Outcome o = bills::CheckBill(db(), b, {});
        EXPECT_EQ(o.kind, Outcome::Warning);
        EXPECT_EQ(o.text, QString::fromUtf8(c.text));
        EXPECT_EQ(o.focus, QLatin1String(c.focus));
    }
}

// The shortage question: sales, purchase returns, stock-outs and transfers
// ask with NoOutStock; a sales return never; no row in the warehouse asks nothing.
TEST_P(BillStoreTest, ShortageQuestion) {
    // Only warehouse ck1 holds P1 (3 units); P2 has no stock row anywhere.
    setStock(ck1, QStringLiteral("P1"), "3", "10");
    const QString question = QStringLiteral("商品【P1】的当前出库数量大于该商品的库存数量，是否继续保存该单据？");
    for (BillKindId id : {BillKindId::SXCH, BillKindId::CKTH, BillKindId::SPCK, BillKindId::SXTH, BillKindId::CKDB}) {
        SCOPED_TRACE(billKind(id).table);
        // The transfer swaps its warehouses so that, as the expected question shows, every kind
        // takes from ck1: 5 of P1 exceeds the 3 held and asks, while P2 has no row and asks
        // nothing.
        const Bill b = makeBill(id, id == BillKindId::CKDB ? ck2 : ck1, {{QStringLiteral("P1"), "5", "1"}, {QStringLiteral("P2"), "9", "1"}}, ck1);
        Asked no;
        no.answer = false;
        const Outcome o = bills::CheckBill(db(), b, no.options(true));
        // asksStock on the kind decides whether the question is raised at all; kinds without it
        // pass even with a no answer.
        if (billKind(id).asksStock) {
            EXPECT_EQ(no.questions, QStringList{question});
            // A no answer fails the check with an empty text, so the caller shows no second
            // message after the question.
            EXPECT_TRUE(o.failed());
            EXPECT_TRUE(o.text.isEmpty());
        } else {
            EXPECT_TRUE(no.questions.isEmpty());
            EXPECT_FALSE(o.failed());
        }
        // With noOutStock off the callback is never consulted, whatever its answer.
        Asked off;
        EXPECT_FALSE(bills::CheckBill(db(), b, off.options(false)).failed());
        EXPECT_TRUE(off.questions.isEmpty());
    }
}

// A new bill draws its number, stores the totals of its lines exactly, the
// operator, the flags; an edit keeps stored lines the bill does not hold.
TEST_P(BillStoreTest, SaveNewAndEdited) {
    // Lines: 3 × 0.1 = 0.3 and 7 × 0.2 = 1.4, plus a line with no product code; the stored totals
    // are 0.3 + 1.4 = 1.7 and 3 + 7 = 10, so the productless line counts for nothing.
    Bill b = makeBill(BillKindId::CKJH, ck1, {{QStringLiteral("P1"), "3", "0.1"}, {QStringLiteral("P2"), "7", "0.2"},
                                              {QString(), "1", "1"}});
    b.header.insert(QStringLiteral("NotGetMoney"), QStringLiteral("abc"));  // an unreadable discount stores 0
    b.header.insert(QStringLiteral("FpCode"), QStringLiteral(" FP-1 "));
    // The stored BillMoney is recomputed from the lines (1.7), not this 999.
    b.header.insert(QStringLiteral("BillMoney"), QStringLiteral("999"));   // the window's total is not trusted
    const QString code = save(b);
    // The number is the kind's prefix, today's date as yyyyMMdd and a five-digit sequence, 00001
    // being the first bill of the day in a fresh account set.
    EXPECT_EQ(code, QStringLiteral("JH.%1-00001").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    std::optional<Bill> stored = bills::LoadBill(db(), billKind(BillKindId::CKJH), code);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value(QStringLiteral("BillMoney")), QStringLiteral("1.7"));
    EXPECT_EQ(stored->value(QStringLiteral("BillQty")), QStringLiteral("10"));
    EXPECT_EQ(stored->value(QStringLiteral("NotGetMoney")), QStringLiteral("0"));
    EXPECT_EQ(stored->value(QStringLiteral("GetedMoney")), QStringLiteral("0"));
    // Surrounding spaces are trimmed; a non-blank invoice number also sets IsFp, as the next check
    // shows.
    EXPECT_EQ(stored->value(QStringLiteral("FpCode")), QStringLiteral("FP-1"));
    EXPECT_TRUE(stored->header.value(QStringLiteral("IsFp")).toBool());
    EXPECT_FALSE(stored->header.value(QStringLiteral("IsSH")).toBool());
    EXPECT_EQ(stored->value(QStringLiteral("OperMan")), QStringLiteral("超级管理员"));
    EXPECT_EQ(stored->value(QStringLiteral("dDate")), QStringLiteral("2026-12-13"));
    ASSERT_EQ(stored->lines.size(), 2);  // the line without a product is not stored
    // The surviving lines keep their numbers, so the second stored line is still Sh 2 after the
    // productless third was dropped.
    EXPECT_EQ(stored->lines[1].sh, 2);
    EXPECT_EQ(stored->lines[1].value(QStringLiteral("SpMoney")), QStringLiteral("1.4"));

    // Edit: line 1 changes, a new line 5, line 2 is not in the bill and stays.
    Bill edit = *stored;
    edit.lines = {stored->lines[0]};
    edit.lines[0].values[QStringLiteral("SpQty")] = QStringLiteral("4");
    edit.lines[0].values[QStringLiteral("SpMoney")] = QStringLiteral("0.4");
    BillLine added = stored->lines[1];
    added.sh = 5;
    edit.lines << added;
    edit.header[QStringLiteral("JhNote")] = QStringLiteral("改过");
    EXPECT_EQ(bills::SaveEditedBill(db(), edit).kind, Outcome::Ok);
    stored = bills::LoadBill(db(), billKind(BillKindId::CKJH), code);
    ASSERT_EQ(stored->lines.size(), 3);
    EXPECT_EQ(stored->value(QStringLiteral("BillMoney")), QStringLiteral("3.2"));  // 0.4 + 1.4 + 1.4
    // Quantities 4 + 7 + 7.
    EXPECT_EQ(stored->value(QStringLiteral("BillQty")), QStringLiteral("18"));
    EXPECT_EQ(stored->value(QStringLiteral("JhNote")), QStringLiteral("改过"));

    // Deleting a line rewrites the totals; an audited bill keeps its lines and refuses edits.
    EXPECT_EQ(bills::DeleteBillLine(db(), billKind(BillKindId::CKJH), code, 5).kind, Outcome::Ok);
    stored = bills::LoadBill(db(), billKind(BillKindId::CKJH), code);
    EXPECT_EQ(stored->lines.size(), 2);
    EXPECT_EQ(stored->value(QStringLiteral("BillMoney")), QStringLiteral("1.8"));
    // Deleting a line of a bill that was never stored is not an error.
    EXPECT_EQ(bills::DeleteBillLine(db(), billKind(BillKindId::CKJH), QStringLiteral("JH.NOT-STORED"), 1).kind, Outcome::Ok);
    EXPECT_EQ(bills::AuditBill(db(), billKind(BillKindId::CKJH), code).result, StateChange::Done);
    // Once audited, deleting a line fails; the stored bill keeps both lines.
    EXPECT_TRUE(bills::DeleteBillLine(db(), billKind(BillKindId::CKJH), code, 1).failed());
    // The same edit that succeeded before is now refused, and the stored lines stay at two.
    const Outcome refused = bills::SaveEditedBill(db(), edit);
    EXPECT_EQ(refused.text, QStringLiteral("已审核单据不能修改，请去审后再修改。"));
    EXPECT_EQ(bills::LoadBill(db(), billKind(BillKindId::CKJH), code)->lines.size(), 2);
    // The invoice number may still change on an audited bill.
    EXPECT_EQ(bills::SetInvoiceNumber(db(), billKind(BillKindId::CKJH), code, QString()).text, QStringLiteral("更新发票号码成功。"));
    // An empty invoice number clears IsFp while the audit flag is untouched.
    stored = bills::LoadBill(db(), billKind(BillKindId::CKJH), code);
    EXPECT_FALSE(stored->header.value(QStringLiteral("IsFp")).toBool());
    EXPECT_TRUE(stored->header.value(QStringLiteral("IsSH")).toBool());
}

// Audit and un-audit move the flag only from the other state; un-audit waits
// for no settlement line; delete needs a bill that is not audited and takes
// its lines along.
TEST_P(BillStoreTest, GuardedStateChangesAndDeletes) {
    const BillKind& sale = billKind(BillKindId::SXCH);
    // A sale of 2 P1 out of ck1, saved but not audited.
    const QString code = save(makeBill(BillKindId::SXCH, ck1, {{QStringLiteral("P1"), "2", "5"}}));
    // Un-auditing an unaudited bill changes nothing and says so.
    EXPECT_EQ(bills::UnauditOutcome(sale, bills::UnauditBill(db(), sale, code)).text,
              QStringLiteral("单据已经处于未审核状态，不需执行此操作。"));
    EXPECT_EQ(bills::AuditOutcome(sale, bills::AuditBill(db(), sale, code)).text, QStringLiteral("单据审核成功。"));
    EXPECT_EQ(bills::AuditOutcome(sale, bills::AuditBill(db(), sale, code)).text,
              QStringLiteral("单据已经处于审核状态，不需执行此操作。"));
    // Stock went down by 2 only once: the second audit was refused before posting.
    EXPECT_EQ(stock(ck1, QStringLiteral("P1")), QStringLiteral("-2@"));  // posted once
    EXPECT_EQ(bills::DeleteBill(db(), sale, code).text, QStringLiteral("单据已审核不能删除，请去审后再删除。"));
    // A receipt line names the sale, even unaudited: no un-audit.
    db().exec(QStringLiteral("INSERT INTO SXSK_2 (BillCode, BusBillCode, Sh) VALUES ('SK.1', :c, 1)"), {{QStringLiteral(":c"), code}});
    // Any SXSK_2 line naming the sale blocks the un-audit, whether or not its receipt is audited.
    EXPECT_EQ(bills::UnauditOutcome(sale, bills::UnauditBill(db(), sale, code)).text,
              QStringLiteral("单据去审失败，已有收款记录，不能去审。"));
    // With the receipt line removed the un-audit goes through and the 2 units come back.
    db().exec(QStringLiteral("DELETE FROM SXSK_2"));
    EXPECT_EQ(bills::UnauditOutcome(sale, bills::UnauditBill(db(), sale, code)).text, QStringLiteral("单据去审成功。"));
    EXPECT_EQ(stock(ck1, QStringLiteral("P1")), QStringLiteral("0@"));
    EXPECT_EQ(bills::DeleteBill(db(), sale, code).kind, Outcome::Ok);
    // Deleting the bill also removed its SXCH_2 lines.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SXCH_2")).toInt(), 0);
    // A second delete or an audit of the deleted code reports that there is no such sale.
    EXPECT_EQ(bills::DeleteBill(db(), sale, code).text, QStringLiteral("当前没有销售出货单记录。"));
    EXPECT_EQ(bills::AuditOutcome(sale, bills::AuditBill(db(), sale, code)).text, QStringLiteral("当前没有销售出货单据。"));
    // A failure rolls everything back: an unreadable stored quantity.
    const QString bad = save(makeBill(BillKindId::SXCH, ck1, {{QStringLiteral("P1"), "2", "5"}, {QStringLiteral("P2"), "1", "5"}}));
    // Only SQLite lets a text value be stored in the quantity column, so the failing audit can
    // only be staged there.
    if (GetParam() == Engine::SQLite) {
        db().exec(QStringLiteral("UPDATE SXCH_2 SET SpQty = 'x' WHERE Sh = 2"));
        const Outcome o = bills::AuditOutcome(sale, bills::AuditBill(db(), sale, bad));
        EXPECT_EQ(o.kind, Outcome::Error);
        EXPECT_TRUE(o.text.startsWith(QStringLiteral("单据审核失败。")));
        EXPECT_EQ(stock(ck1, QStringLiteral("P1")), QStringLiteral("0@"));
        EXPECT_FALSE(bills::LoadBill(db(), sale, bad)->header.value(QStringLiteral("IsSH")).toBool());
    }
}

// A stock bill's warehouses must exist when it is saved and when it is
// audited, and a transfer's two must differ, whatever happened meanwhile.
TEST_P(BillStoreTest, WarehousesAreCheckedAtSaveAndAudit) {
    const BillKind& transfer = billKind(BillKindId::CKDB);
    // Saving a transfer from and to the same warehouse is refused before anything is stored.
    EXPECT_EQ(bills::SaveNewBill(db(), makeBill(BillKindId::CKDB, ck1, {{QStringLiteral("P1"), "1", "1"}}, ck1)).text,
              QStringLiteral("调出与调入仓库相同，不能执行操作，请重新选择。"));
    const QString code = save(makeBill(BillKindId::CKDB, ck1, {{QStringLiteral("P1"), "1", "1"}}, ck2));
    // Direct SQL makes the stored transfer invalid after saving, so the audit has to check it
    // again itself.
    db().exec(QStringLiteral("UPDATE CKDB SET OutCK = InCK"));
    bills::StateChange c = bills::AuditBill(db(), transfer, code);
    EXPECT_EQ(c.result, bills::StateChange::Failed);
    EXPECT_EQ(c.error, QStringLiteral("调出与调入仓库相同，不能执行操作，请重新选择。"));
    // A warehouse is created, assigned as the transfer's source and then deleted, leaving the bill
    // pointing at a missing ID.
    const int gone = addWarehouse(QStringLiteral("临时仓"));
    db().exec(QStringLiteral("UPDATE CKDB SET OutCK = :k"), {{QStringLiteral(":k"), gone}});
    db().exec(QStringLiteral("DELETE FROM ZlCKInfo WHERE ID = :k"), {{QStringLiteral(":k"), gone}});
    c = bills::AuditBill(db(), transfer, code);
    // The message names the missing warehouse's ID.
    EXPECT_EQ(c.error, QStringLiteral("仓库（编号%1）已不存在，请重新选择。").arg(gone));
    // The refused audit left the bill unaudited.
    EXPECT_FALSE(bills::LoadBill(db(), transfer, code)->header.value(QStringLiteral("IsSH")).toBool());
    // A new sale naming the deleted warehouse is refused when saved.
    EXPECT_EQ(bills::SaveNewBill(db(), makeBill(BillKindId::SXCH, gone, {{QStringLiteral("P1"), "1", "1"}})).text,
              QStringLiteral("仓库（编号%1）已不存在，请重新选择。").arg(gone));
    // None of the refused saves or audits left a stock row behind.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM StockInfo")).toInt(), 0);
}

// Random saves, audits, un-audits and deletes over a few products and two
// warehouses: after every step each stock count is the sum of the audited
// bills' signed quantities, and an audit followed by its un-audit restores
// every count exactly.
TEST_P(BillStoreTest, StockAlwaysEqualsTheAuditedBills) {
    // A fixed seed makes the walk repeat identically, so a failing step can be found again.
    QRandomGenerator rng(20261213);
    const QList<BillKindId> kinds = {BillKindId::CKJH, BillKindId::CKTH, BillKindId::SXCH, BillKindId::SXTH,
                                     BillKindId::SPRK, BillKindId::SPCK, BillKindId::KCPD, BillKindId::CKDB};
    // The bill as submitted is kept next to its code, so the expected stock can be computed
    // without reading it back.
    struct Saved {
        BillKindId id;
        QString code;
        Bill bill;
        bool audited = false;
    };
    QList<Saved> saved;
    // Reads actual stock keyed "warehouse/CODE" with the code upper-cased; zero counts are left
    // out so a row at zero equals no row.
    auto counts = [&] {
        QMap<QString, Fixed4> out;
        QSqlQuery q = db().exec(QStringLiteral("SELECT StockID, SpCode, SpCount FROM StockInfo"));
        while (q.next())
            if (!Fixed4::fromVariant(q.value(2))->isZero())
                out[QStringLiteral("%1/%2").arg(q.value(0).toInt()).arg(q.value(1).toString().toUpper())] = *Fixed4::fromVariant(q.value(2));
        return out;
    };
    // For each audited bill and line, posting::stepsOf in the Audit direction gives the signed
    // per-warehouse quantities (two for a transfer), summed under the same keys as counts.
    auto expected = [&] {
        QMap<QString, Fixed4> out;
        for (const Saved& s : saved) {
            if (!s.audited) continue;
            const BillKind& k = billKind(s.id);
            for (const BillLine& l : s.bill.lines)
                for (const posting::Step& st : posting::stepsOf(k, s.bill.header.value(k.warehouseColumn).toInt(),
                                                                s.bill.header.value(k.fromWarehouseColumn).toInt(),
                                                                F(l.value(k.qtyColumn)), posting::Direction::Audit))
                    out[QStringLiteral("%1/%2").arg(st.warehouse).arg(l.value(QStringLiteral("SpCode")).toUpper())] += st.qty;
        }
        // Zero sums are dropped to match counts, e.g. +5 and −5 for one key leave no entry.
        for (auto it = out.begin(); it != out.end();) it = it->isZero() ? out.erase(it) : std::next(it);
        return out;
    };
    // 60 steps; the comparison after each one catches the first step that breaks the rule.
    for (int step = 0; step < 60; ++step) {
        // With nothing saved yet only a save makes sense, so action 0 is forced.
        const int action = saved.isEmpty() ? 0 : int(rng.bounded(4u));
        if (action == 0) {
            const BillKindId id = kinds[int(rng.bounded(quint32(kinds.size())))];
            QList<TestLine> lines;
            // 1 to 4 lines per bill, each naming P1, P2 or P3, so products repeat within and
            // across bills.
            const int n = 1 + int(rng.bounded(4u));
            for (int i = 0; i < n; ++i) {
                const QString code = QStringLiteral("P%1").arg(1 + rng.bounded(3u));
                // Raw quantities run from 1 to 90000; only stock counts (KCPD) may be negative, on
                // about half their lines.
                const QString qty = Fixed4::fromRaw(qint64(1 + rng.bounded(90000u)) * (id == BillKindId::KCPD && rng.bounded(2u) ? -1 : 1)).toString();
                // Odd-numbered lines use lower-case codes, so stock must merge "p2" with "P2".
                lines.append({i % 2 ? code.toLower() : code, qty, Fixed4::fromRaw(qint64(rng.bounded(200000u))).toString()});
            }
            // Half the bills swap the two warehouses, so transfers run in both directions.
            const bool first = rng.bounded(2u);
            Bill b = makeBill(id, first ? ck1 : ck2, lines, first ? ck2 : ck1);
            saved.append({id, save(b), b});
        } else {
            Saved& s = saved[int(rng.bounded(quint32(saved.size())))];
            const BillKind& k = billKind(s.id);
            // An unaudited bill is audited, un-audited and compared with the counts taken before,
            // then audited for good; any other mismatch of action and state does nothing this
            // step.
            if (action == 1 && !s.audited) {
                const auto before = counts();
                ASSERT_EQ(bills::AuditBill(db(), k, s.code).result, StateChange::Done);
                ASSERT_EQ(bills::UnauditBill(db(), k, s.code).result, StateChange::Done);
                ASSERT_EQ(counts(), before) << "audit then un-audit of " << s.code.toStdString();
                ASSERT_EQ(bills::AuditBill(db(), k, s.code).result, StateChange::Done);
                s.audited = true;
            } else if (action == 2 && s.audited) {
                ASSERT_EQ(bills::UnauditBill(db(), k, s.code).result, StateChange::Done);
                s.audited = false;
            } else if (action == 3) {
                const Outcome o = bills::DeleteBill(db(), k, s.code);
                // Delete fails exactly when the bill is audited; a deleted bill leaves saved, so
                // it no longer adds to the expected stock.
                EXPECT_EQ(o.failed(), s.audited);
                if (!s.audited) saved.removeIf([&](const Saved& x) { return x.code == s.code; });
            }
        }
        ASSERT_EQ(counts(), expected()) << "after step " << step;
    }
}

// Runs every BillStoreTest case once for each engine.
JXC_INSTANTIATE_ENGINES(BillStoreTest);
