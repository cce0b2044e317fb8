// jxc-admin bill for the money kinds, advances and opening balances, and
// jxc-admin bank, through the real executable on a local account set and on
// one on the throwaway PostgreSQL server.
#include "data/Fixed4.h"
#include "support/AdminRun.h"

#include <QSqlQuery>

// Unlike the import fixture, this one adds no SetUp rows. Each test inserts the partner, warehouse
// and bills it needs, or fills the set through the demo command.
class MoneyCommandsTest : public AdminSetTest {
protected:
    // Builds bill COMMAND KIND SET TARGET and adds the line number only when sh is given. TARGET
    // is a JSON file path for add and edit, and a bill code for the other commands.
    AdminRun bill(const char* command, const char* kind, const QString& target, const QString& sh = {}) {
        QStringList args{QStringLiteral("bill"), QLatin1String(command), QLatin1String(kind), name_, target};
        if (!sh.isEmpty()) args << sh;
        return run(args);
    }
    // Reads one value and prints it through Fixed4, so results compare as text such as 91.5 or
    // -90. A value Fixed4 cannot read, NULL included, becomes a default Fixed4 before printing.
    QString amount(const QString& sql) { return Fixed4::fromVariant(db().scalar(sql)).value_or(Fixed4()).toString(); }

};

// A supplier's opening payable and purchase settled by a payment made,
// changed, cut down and audited through the commands; the refusals exit 1
// with the window's text and change nothing; the usage errors exit 2.
TEST_P(MoneyCommandsTest, SettlementThroughTheCommands) {
    db().exec(QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, YsMoney, YfMoney) VALUES ('K1', '华丰商贸', 0, 0)"));
    db().exec(QStringLiteral("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')"));
    // An audited purchase bill of 100 with GetedMoney 0, so nothing is settled yet. IsSH is bound
    // as a bool so the same statement serves both engines.
    db().exec(QStringLiteral("INSERT INTO CKJH (BillCode, dDate, UnitCode, TheUnit, BillMoney, NotGetMoney, GetedMoney, IsSH, CKid) "
                             "VALUES ('JH.20261201-00001', '2026-12-01', 'K1', '华丰商贸', 100, 0, 0, :t, (SELECT MAX(ID) FROM ZlCKInfo))"),
              {{QStringLiteral(":t"), true}});
    // Prints the new account's id on stdout. BankMoney in the file is a column the program keeps
    // itself, so it is only noted on stderr. The balance later reads -90 after a 90 payment, so
    // neither the 5 nor the 1000 shows in it.
    const AdminRun bank = run({QStringLiteral("bank"), QStringLiteral("add"), name_,
                               file(R"({"BankName": "工行", "BankCode": "6222-1", "BankInitMoney": "1000", "BankMoney": "5"})")});
    ASSERT_EQ(bank.code, 0) << bank.err.toStdString();
    const QString bankId = bank.out.trimmed();
    EXPECT_TRUE(bank.err.contains(QStringLiteral("BankMoney"))) << "a program column in the file is noted";

    // An opening payable (BillType 2) of 30, wrapped as header and lines, whose code starts YF.
    // After the 30 payment is audited, its GetedMoney reads 30, not 37.
    const AdminRun yf = bill("add", "INIT", file(R"({"header": {"BillType": 2, "UnitCode": "K1", "InMan": "张三", "BillMoney": "30",
                                                    "TheUnit": "别名", "GetedMoney": "7"}, "lines": []})"));
    ASSERT_EQ(yf.code, 0) << yf.err.toStdString();
    const QString yfCode = yf.out.trimmed();
    EXPECT_TRUE(yfCode.startsWith(QStringLiteral("YF.")));
    // A second opening amount for the same partner, given as a flat object with BillType as a
    // string, is refused even though its type differs. Only one opening amount is allowed per
    // partner.
    EXPECT_EQ(bill("add", "INIT", file(R"({"BillType": "1", "UnitCode": "K1", "InMan": "张三", "BillMoney": "5"})")).err.trimmed(),
              QStringLiteral("jxc-admin: 提示：此往来单位的期初金额已经录入，请选择其它的往来单位。"));

    // A payment of 60 against the purchase and 30 against the opening payable. The header's
    // GetedMoney 999, the TheUnit alias and the first line's BillType are not kept: show finds 90
    // = 60 + 30, the partner's own name and each settled bill's type.
    const AdminRun fk = bill("add", "JHFK", file(QStringLiteral(R"({"header": {"dDate": "2026-12-13", "FKMan": "张三", "UnitCode": "K1",
        "TheUnit": "别名", "BankID": "%1", "IFYF": 0, "GetedMoney": "999"},
        "lines": [{"BusBillCode": "JH.20261201-00001", "ThisGet": "60", "BillType": "别的"}, {"BusBillCode": "%2", "ThisGet": "30"}]})")
                                                     .arg(bankId, yfCode).toUtf8()));
    ASSERT_EQ(fk.code, 0) << fk.err.toStdString();
    const QString fkCode = fk.out.trimmed();
    const AdminRun shown = bill("show", "JHFK", fkCode);
    ASSERT_EQ(shown.code, 0);
    // IFYF given as 0 is shown as false, and BankID is shown as the account's name.
    for (const char* part : {R"("TheUnit": "华丰商贸")", R"("GetedMoney": "90")", R"("BankName": "工行")", R"("IFYF": false)",
                             R"("BillType": "采购入库单")", R"("BillType": "期初应付款")"})
        EXPECT_TRUE(shown.out.contains(QString::fromUtf8(part))) << part << "\n" << shown.out.toStdString();

    // edit: the note and a third line; the stored lines stay
    const AdminRun edited = bill("edit", "JHFK", file(QStringLiteral(R"({"header": {"BillCode": "%1", "FKNote": "补付"},
        "lines": [{"Sh": 3, "BusBillCode": "JH.20261201-00001", "ThisGet": "1.5"}]})").arg(fkCode).toUtf8()));
    ASSERT_EQ(edited.code, 0) << edited.err.toStdString();
    EXPECT_EQ(amount(QStringLiteral("SELECT GetedMoney FROM JHFK")), QStringLiteral("91.5"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JHFK_2")).toInt(), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FKNote FROM JHFK")).toString(), QStringLiteral("补付"));
    ASSERT_EQ(bill("delete-line", "JHFK", fkCode, QStringLiteral("3")).code, 0);
    EXPECT_EQ(amount(QStringLiteral("SELECT GetedMoney FROM JHFK")), QStringLiteral("90"));

    // Each run in this table executes while the array is built, in the order listed, before the
    // loop checks any of them. Exit 1 is a refusal carrying the window's message. Exit 2 is a
    // usage error with no message compared: INIT has no audit, YSYF has no delete-line, and XXXX
    // is no kind at all.
    const struct {
        AdminRun run;
        int code;
        QString err;
    } refusals[] = {
        {bill("edit", "INIT", file(QStringLiteral(R"({"BillCode": "%1", "BillMoney": "40"})").arg(yfCode).toUtf8())), 1,
         QStringLiteral("不能修改，原因：在采购付款单管理中已有本单据的付款记录")},
        {bill("delete", "INIT", yfCode), 1, QStringLiteral("不能删除，原因：在采购付款单管理中已有本单据的付款记录")},
        {bill("audit", "INIT", yfCode), 2, {}},
        {bill("delete-line", "YSYF", QStringLiteral("RS.1"), QStringLiteral("1")), 2, {}},
        {bill("audit", "XXXX", fkCode), 2, {}},
        {run({QStringLiteral("bank"), QStringLiteral("delete"), name_, bankId}), 1, QStringLiteral("该银行帐户已经开始在使用，不能删除，如不使用本帐户请修改为停止状态。")},
    };
    for (const auto& r : refusals) {
        EXPECT_EQ(r.run.code, r.code) << r.run.err.toStdString();
        if (!r.err.isEmpty()) EXPECT_EQ(r.run.err.trimmed(), QStringLiteral("jxc-admin: ") + r.err);
    }
    // The refused edit left the opening amount at 30, not 40.
    EXPECT_EQ(amount(QStringLiteral("SELECT BillMoney FROM ZlInitMoney")), QStringLiteral("30"));

    // Auditing is what moves the money: the account goes from 0 to -90, the purchase's GetedMoney
    // from its inserted 0 to 60, and the opening payable's to 30.
    ASSERT_EQ(bill("audit", "JHFK", fkCode).code, 0);
    EXPECT_EQ(amount(QStringLiteral("SELECT BankMoney FROM ZlBank")), QStringLiteral("-90"));
    EXPECT_EQ(amount(QStringLiteral("SELECT GetedMoney FROM CKJH")), QStringLiteral("60"));
    EXPECT_EQ(amount(QStringLiteral("SELECT GetedMoney FROM ZlInitMoney")), QStringLiteral("30"));
    // Once the payment is audited, changing its lines is refused with exit 1.
    const AdminRun audited = bill("delete-line", "JHFK", fkCode, QStringLiteral("1"));
    EXPECT_EQ(audited.code, 1);
    EXPECT_EQ(audited.err.trimmed(), QStringLiteral("jxc-admin: 已审核的单据不能修改，请去审后再修改。"));
    // The purchase cannot be un-audited while an audited payment settles it.
    EXPECT_EQ(bill("unaudit", "CKJH", QStringLiteral("JH.20261201-00001")).err.trimmed(),
              QStringLiteral("jxc-admin: 单据去审失败，已发生付款记录，此单据不能去审。"));

    // An advance payment of −5: audited and un-audited through the commands.
    const AdminRun rf = bill("add", "YSYF", file(QStringLiteral(R"({"BillType": 2, "CusCode": "K1", "yyMan": "张三", "yyMoney": "-5",
        "BankID": %1})").arg(bankId).toUtf8()));
    ASSERT_EQ(rf.code, 0) << rf.err.toStdString();
    EXPECT_TRUE(rf.out.startsWith(QStringLiteral("RF.")));
    // On audit, the -5 advance (prefix RF.) moves the account from -90 to -85 and the partner's
    // YfMoney from 0 to -5. Its BankID is a JSON number here, where the payment gave a string.
    ASSERT_EQ(bill("audit", "YSYF", rf.out.trimmed()).code, 0);
    EXPECT_EQ(amount(QStringLiteral("SELECT BankMoney FROM ZlBank")), QStringLiteral("-85"));
    EXPECT_EQ(amount(QStringLiteral("SELECT YfMoney FROM ZlCustom")), QStringLiteral("-5"));
    EXPECT_EQ(bill("delete", "YSYF", rf.out.trimmed()).err.trimmed(), QStringLiteral("jxc-admin: 本单据已审核不能删除，请作去审处理后再删除。"));

    // Sets a wrong balance by hand. Recompute must rebuild -85 from the audited payment and
    // advance, so the balance follows from the bills, not from the stored value.
    db().exec(QStringLiteral("UPDATE ZlBank SET BankMoney = 1"));
    const AdminRun recomputed = run({QStringLiteral("bank"), QStringLiteral("recompute"), name_});
    EXPECT_EQ(recomputed.code, 0) << recomputed.err.toStdString();
    EXPECT_EQ(amount(QStringLiteral("SELECT BankMoney FROM ZlBank")), QStringLiteral("-85"));
}

// The demo's settlements: what each purchase and sale settled and what each
// account moved are what the audited payments and receipts say.
TEST_P(MoneyCommandsTest, DemoSettlementsAreWhatTheirBillsSay) {
    // A demo set with 20 products, 3 partners, 400 bill lines and 60 settlement bills.
    const AdminRun r = run({QStringLiteral("demo"), name_, QStringLiteral("--products"), QStringLiteral("20"), QStringLiteral("--partners"),
                            QStringLiteral("3"), QStringLiteral("--bill-lines"), QStringLiteral("400"), QStringLiteral("--settlements"),
                            QStringLiteral("60")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The 60 settlements may be split in any proportion between purchase payments and sales
    // receipts; only their sum is fixed.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JHFK")).toInt() + db().scalar(QStringLiteral("SELECT COUNT(*) FROM SXSK")).toInt(), 60);
    for (const auto& [table, lines] : {std::pair{"CKJH", "JHFK"}, std::pair{"SXCH", "SXSK"}}) {
        // For each bill, compares the stored GetedMoney with the sum of ThisGet over lines of
        // audited settlement bills that name it. A bill nobody settled gives a NULL sum, which
        // value_or turns into a default Fixed4 compared against the stored amount.
        QSqlQuery q = db().exec(QStringLiteral("SELECT b.BillCode, b.GetedMoney, (SELECT SUM(l.ThisGet) FROM %2_2 l JOIN %2 h ON h.BillCode = l.BillCode "
                                               "WHERE l.BusBillCode = b.BillCode AND h.IsSH = :t) FROM %1 b")
                                    .arg(QLatin1String(table), QLatin1String(lines)),
                                {{QStringLiteral(":t"), true}});
        int settled = 0;
        while (q.next()) {
            const Fixed4 stored = Fixed4::fromVariant(q.value(1)).value_or(Fixed4()), lines = Fixed4::fromVariant(q.value(2)).value_or(Fixed4());
            EXPECT_EQ(stored, lines) << q.value(0).toString().toStdString();
            // Counts bills with a nonzero settlement. More than 5 of each kind must be settled, so
            // the loop checks real settlements and not only zeros.
            settled += !stored.isZero();
        }
        EXPECT_GT(settled, 5) << table;
    }
    QSqlQuery banks = db().exec(QStringLiteral("SELECT iID, BankMoney FROM ZlBank ORDER BY iID"));
    QList<std::pair<int, Fixed4>> before;
    while (banks.next()) before.append({banks.value(0).toInt(), *Fixed4::fromVariant(banks.value(1))});
    EXPECT_EQ(before.size(), 10);
    // Recompute must leave each of the ten balances as the demo stored it, so the demo's balances
    // equal what its audited bills give.
    ASSERT_EQ(run({QStringLiteral("bank"), QStringLiteral("recompute"), name_}).code, 0);
    for (const auto& [id, money] : before)
        EXPECT_EQ(Fixed4::fromVariant(db().scalar(QStringLiteral("SELECT BankMoney FROM ZlBank WHERE iID = :i"), {{QStringLiteral(":i"), id}})), money);
}

// Each test runs on SQLite and on PostgreSQL, with the engine's name as the test-name suffix.
INSTANTIATE_TEST_SUITE_P(Engines, MoneyCommandsTest, ::testing::Values(Engine::SQLite, Engine::Postgres),
                         [](const auto& info) { return engineName(info.param).toStdString(); });
