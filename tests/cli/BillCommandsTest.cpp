// jxc-admin bill … and the demo's bills, through the real executable on a
// local account set and on one on the throwaway PostgreSQL server.
#include "data/BillKinds.h"
#include "data/Fixed4.h"
#include "data/LookupLists.h"
#include "support/AdminRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace {

// Parses text known to be a valid amount; the result is dereferenced unchecked.
Fixed4 F4(const QString& s) { return *Fixed4::parse(s); }

}  // namespace

// Runs jxc-admin against the account set 单据 provided by AdminSetTest, once per engine from the
// instantiation at the end. db() reads the same set directly, so stored rows can be compared with
// command output.
class BillCommandsTest : public AdminSetTest {
protected:
    BillCommandsTest() : AdminSetTest(QStringLiteral("单据")) {}
    // Builds "bill <command> <kind> <set> <target>", where target is a file path for add and a
    // bill number otherwise.
    AdminRun bill(const QString& command, const char* kind, const QString& target) {
        return run({QStringLiteral("bill"), command, QLatin1String(kind), name_, target});
    }
    // Fills the set with demo data of the given sizes; a failure stops the test and shows stderr.
    void demo(const QStringList& sizes) {
        const AdminRun r = run(QStringList{QStringLiteral("demo"), name_} + sizes);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    // Returns a product's quantity in one warehouse as text, or "-" when no stock row exists,
    // which differs from a row holding 0.
    QString count(int ck, const QString& code) {
        QSqlQuery q = db().exec(QStringLiteral("SELECT SpCount FROM StockInfo WHERE StockID = :k AND SpCode = :c"),
                                {{QStringLiteral(":k"), ck}, {QStringLiteral(":c"), code}});
        return q.next() ? Fixed4::fromVariant(q.value(0))->toString() : QStringLiteral("-");
    }
    int scalar(const QString& sql) { return db().scalar(sql).toInt(); }
    // IDs come in ascending order, so value(0) is the first warehouse the demo made.
    QList<int> warehouses() {
        QList<int> out;
        QSqlQuery q = db().exec(QStringLiteral("SELECT ID FROM ZlCKInfo ORDER BY ID"));
        while (q.next()) out << q.value(0).toInt();
        return out;
    }
};

// A terminal file becomes a stock-take bill of the warehouse: known barcodes
// with a stock row counted (repeats merged), the others named on stderr.
TEST_P(BillCommandsTest, ImportTerminalMakesAStockTake) {
    // One warehouse and three products are all the import needs; 20 bill lines keep the demo
    // short.
    demo({QStringLiteral("--products"), QStringLiteral("3"), QStringLiteral("--partners"), QStringLiteral("1"),
          QStringLiteral("--warehouses"), QStringLiteral("1"), QStringLiteral("--bill-lines"), QStringLiteral("20")});
    const int ck = warehouses().value(0);
    // The demo's stock is replaced so the counts are known: S00001 holds 5, S00002 holds 1, and
    // S00003 has no row.
    db().exec(QStringLiteral("DELETE FROM StockInfo"));
    db().exec(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpCount) VALUES (:k, 'S00001', 5), (:k, 'S00002', 1)"),
              {{QStringLiteral(":k"), ck}});
    // The barcodes are read from the demo's products, so the file matches whatever the demo
    // generated.
    const QString sn1 = db().scalar(QStringLiteral("SELECT SpSN FROM ZlSpInfo WHERE SpCode = 'S00001'")).toString();
    const QString sn2 = db().scalar(QStringLiteral("SELECT SpSN FROM ZlSpInfo WHERE SpCode = 'S00002'")).toString();
    const QString sn3 = db().scalar(QStringLiteral("SELECT SpSN FROM ZlSpInfo WHERE SpCode = 'S00003'")).toString();
    // File order is S00001 3, S00003 1, S00001 4, S00002 1, tab-separated with CRLF endings.
    const QString path = file((sn1 + QStringLiteral("\t3\r\n") + sn3 + QStringLiteral("\t1\r\n") + sn1 + QStringLiteral("\t4\r\n") + sn2 +
                               QStringLiteral("\t1\r\n")).toUtf8());
    const QStringList args{QStringLiteral("import-terminal"), name_, path, QStringLiteral("--warehouse"), QString::number(ck),
                           QStringLiteral("--separator"), QStringLiteral("tab")};
    const AdminRun r = run(args);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // stdout carries only the new bill number, which uses the stock-take prefix PD.
    EXPECT_TRUE(r.out.trimmed().startsWith(QStringLiteral("PD."))) << r.out.toStdString();
    // S00003 has no stock row in the warehouse, so it gets no line and is named on stderr.
    EXPECT_TRUE(r.err.contains(sn3)) << r.err.toStdString();
    // In KCPD_2, Sh is the line number, SpPDQty the counted quantity, SpSysQty the system quantity
    // and SpQty their difference.
    QSqlQuery q = db().exec(QStringLiteral("SELECT SpCode, SpPDQty, SpSysQty, SpQty, Sh FROM KCPD_2 ORDER BY Sh"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("S00001"));
    EXPECT_EQ(Fixed4::fromVariant(q.value(1))->toString(), QStringLiteral("7"));  // 3 + 4
    EXPECT_EQ(Fixed4::fromVariant(q.value(3))->toString(), QStringLiteral("2"));  // 7 − 5
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("S00002"));
    // S00002 keeps the number of the file line it came from, not its position among the bill's
    // lines.
    EXPECT_EQ(q.value(4).toInt(), 4);  // the file's fourth line
    EXPECT_FALSE(q.next());
    // Without --warehouse the command is a usage error.
    EXPECT_EQ(run({QStringLiteral("import-terminal"), name_, path}).code, 2);  // no warehouse
}

// Every stock kind is added, audited, un-audited and deleted through the
// commands, and its audit moves the stock its way.
TEST_P(BillCommandsTest, EveryStockKindThroughTheCommands) {
    // Two warehouses give the transfer a sending side distinct from the checked one.
    demo({QStringLiteral("--products"), QStringLiteral("3"), QStringLiteral("--partners"), QStringLiteral("2"),
          QStringLiteral("--warehouses"), QStringLiteral("2")});
    const QList<int> ck = warehouses();
    ASSERT_EQ(ck.size(), 2);
    // The change of the first warehouse's S00001 on audit, per 2.5 on the line.
    const std::pair<BillKindId, const char*> cases[] = {
        {BillKindId::CKJH, "2.5"}, {BillKindId::CKTH, "-2.5"}, {BillKindId::SXCH, "-2.5"}, {BillKindId::SXTH, "2.5"},
        {BillKindId::SPRK, "2.5"}, {BillKindId::SPCK, "-2.5"}, {BillKindId::KCPD, "2.5"}, {BillKindId::CKDB, "2.5"},
    };
    // Five kinds add 2.5 to the first warehouse and three take it away. The stock-take adds its
    // difference of 12.5 − 10, and the transfer adds because ck[0] is its receiving side.
    for (const auto& [id, change] : cases) {
        const BillKind& k = billKind(id);
        SCOPED_TRACE(k.table);
        QJsonObject header{{QStringLiteral("dDate"), QStringLiteral("2026-12-01")}, {k.manColumn, QStringLiteral("张三")}};
        // Only kinds that name a partner get one; K00001 is a demo partner code.
        if (!k.partnerColumn.isEmpty()) header.insert(k.partnerColumn, QStringLiteral("K00001"));
        // warehouseColumn gets ck[0], the warehouse whose stock is checked; a transfer's other
        // side gets ck[1].
        header.insert(k.warehouseColumn, ck[0]);
        if (!k.fromWarehouseColumn.isEmpty()) header.insert(k.fromWarehouseColumn, ck[1]);
        // Kinds with a missing-type message refuse a bill without InOutType, so only those get
        // one.
        if (!k.texts.noType.isEmpty()) header.insert(QStringLiteral("InOutType"), QStringLiteral("赠送"));
        QJsonObject line{{QStringLiteral("SpCode"), QStringLiteral("S00001")}, {QStringLiteral("SpName"), QStringLiteral("样品")}};
        // A stock-take line carries system 10, counted 12.5 and their difference 2.5. The other
        // kinds carry 2.5 at 4, which is money 10.
        if (k.shape == LineShape::StockTake) {
            line.insert(QStringLiteral("SpSysQty"), QStringLiteral("10"));
            line.insert(QStringLiteral("SpPDQty"), QStringLiteral("12.5"));
            line.insert(QStringLiteral("SpQty"), QStringLiteral("2.5"));
        } else {
            line.insert(QStringLiteral("SpQty"), QStringLiteral("2.5"));
            line.insert(QStringLiteral("SpPrice"), QStringLiteral("4"));
            line.insert(QStringLiteral("SpMoney"), QStringLiteral("10"));
            // Trade kinds also need JK and JKPrice on each line.
            if (k.isTrade()) {
                line.insert(QStringLiteral("JK"), QStringLiteral("1"));
                line.insert(QStringLiteral("JKPrice"), QStringLiteral("4"));
            }
        }
        // The bill file is the JSON object with "header" and "lines" that add reads.
        const QString path = file(QJsonDocument(QJsonObject{{QStringLiteral("header"), header},
                                                            {QStringLiteral("lines"), QJsonArray{line}}})
                                      .toJson());
        const AdminRun added = bill(QStringLiteral("add"), k.table, path);
        ASSERT_EQ(added.code, 0) << added.err.toStdString();
        const QString number = added.out.trimmed();
        // The number must start with the kind's prefix and then "2", the first digit of the header
        // date's year.
        EXPECT_TRUE(number.startsWith(QLatin1String(k.prefix) + QStringLiteral("2"))) << number.toStdString();
        // This is the stock before the audit; "-" (no row) counts as zero.
        const QString before = count(ck[0], QStringLiteral("S00001"));
        const Fixed4 start = before == u"-" ? Fixed4() : F4(before);
        ASSERT_EQ(bill(QStringLiteral("audit"), k.table, number).code, 0);
        EXPECT_EQ(count(ck[0], QStringLiteral("S00001")), (start + F4(QString::fromLatin1(change))).toString());
        // Un-auditing restores exactly the earlier count.
        ASSERT_EQ(bill(QStringLiteral("unaudit"), k.table, number).code, 0);
        EXPECT_EQ(count(ck[0], QStringLiteral("S00001")), start.toString());
        EXPECT_EQ(bill(QStringLiteral("delete"), k.table, number).code, 0);
        // After delete, show finds no bill and exits 1.
        EXPECT_EQ(bill(QStringLiteral("show"), k.table, number).code, 1);
    }
}

// A bill read back by "show" is the stored bill; added again under its own
// number it shows the same. Refusals of the store come back with the kind's
// own text and exit code 1.
TEST_P(BillCommandsTest, ShowAndTheStoresRefusals) {
    demo({QStringLiteral("--products"), QStringLiteral("3"), QStringLiteral("--partners"), QStringLiteral("2")});
    const int ck = warehouses().value(0);
    // The file names its own number and includes a quoted note, an IsSH flag and a BillMoney of 1,
    // which add must not take as given. Its first line has Sh 7 and its second has none.
    const QString path = file(QStringLiteral(R"({"header": {"BillCode": "SX.20261201-00042", "dDate": "2026-12-01",
        "SXMan": "李四", "UnitCode": "K00002", "TheUnit": "客户乙", "CKid": %1, "NotGetMoney": "0.5", "SxNote": "说明 \"引号\"",
        "IsSH": true, "BillMoney": "1"},
      "lines": [{"SpCode": "S00002", "SpName": "乙", "SpQty": "0.0001", "SpPrice": "3", "JK": "1", "JKPrice": "3", "SpMoney": "0.0003", "Sh": 7},
                {"SpCode": "S00003", "SpName": "丙", "SpQty": "2", "SpPrice": "1.25", "JK": "0.8", "JKPrice": "1", "SpMoney": "2"}]})")
                                  .arg(ck)
                                  .toUtf8());
    AdminRun r = bill(QStringLiteral("add"), "SXCH", path);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The number given in the file is kept and printed back.
    EXPECT_EQ(r.out, QStringLiteral("SX.20261201-00042\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("IsSH"))) << "the file's state is not taken, and it says so";
    const QString number = QStringLiteral("SX.20261201-00042");

    const AdminRun shown = bill(QStringLiteral("show"), "SXCH", number);
    ASSERT_EQ(shown.code, 0) << shown.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(shown.out.toUtf8()).object();
    const QJsonObject header = doc.value(QStringLiteral("header")).toObject();
    // Totals are recomputed from the lines: 0.0003 + 2 = 2.0003 in money and 0.0001 + 2 = 2.0001
    // in quantity, so the file's 1 is ignored.
    EXPECT_EQ(header.value(QStringLiteral("BillMoney")).toString(), QStringLiteral("2.0003"));
    EXPECT_EQ(header.value(QStringLiteral("BillQty")).toString(), QStringLiteral("2.0001"));
    // Text amounts keep their decimals exactly, so 0.5 and 0.0001 survive the round trip.
    EXPECT_EQ(header.value(QStringLiteral("NotGetMoney")).toString(), QStringLiteral("0.5"));
    EXPECT_EQ(header.value(QStringLiteral("SxNote")).toString(), QStringLiteral("说明 \"引号\""));
    EXPECT_EQ(header.value(QStringLiteral("CKid")).toInt(), ck);
    // The bill is stored unaudited despite the file's IsSH true.
    EXPECT_FALSE(header.value(QStringLiteral("IsSH")).toBool());
    // OperMan is the session user, not a value from the file.
    EXPECT_EQ(header.value(QStringLiteral("OperMan")).toString(), QStringLiteral("超级管理员"));
    const QJsonArray lines = doc.value(QStringLiteral("lines")).toArray();
    ASSERT_EQ(lines.size(), 2);  // ascending Sh: the unnumbered second line is 2, the first one 7
    EXPECT_EQ(lines[0].toObject().value(QStringLiteral("Sh")).toInt(), 2);
    EXPECT_EQ(lines[1].toObject().value(QStringLiteral("Sh")).toInt(), 7);
    EXPECT_EQ(lines[1].toObject().value(QStringLiteral("SpQty")).toString(), QStringLiteral("0.0001"));

    // The shown JSON is a bill file: deleted and added again, it shows the same.
    ASSERT_EQ(bill(QStringLiteral("delete"), "SXCH", number).code, 0);
    // The shown output is fed back as a bill file.
    r = bill(QStringLiteral("add"), "SXCH", file(shown.out.toUtf8()));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // InputDate and LastDate are cut from both texts before comparing, since they are the only
    // parts allowed to differ between the two saves.
    const auto withoutMoments = [](QString s) {
        static const QRegularExpression moments(QStringLiteral("\"(InputDate|LastDate)\": \"[^\"]*\""));
        return s.replace(moments, QString());
    };
    EXPECT_EQ(withoutMoments(bill(QStringLiteral("show"), "SXCH", number).out), withoutMoments(shown.out));

    // The store's refusals, each with the kind's text.
    const struct {
        const char* command;
        const char* number;
        int code;
        const char* text;
    } steps[] = {
        {"unaudit", "SX.20261201-00042", 1, "单据已经处于未审核状态，不需执行此操作。"},
        {"audit", "SX.20261201-00042", 0, "单据审核成功。"},
        {"audit", "SX.20261201-00042", 1, "单据已经处于审核状态，不需执行此操作。"},
        {"delete", "SX.20261201-00042", 1, "单据已审核不能删除，请去审后再删除。"},
        {"settle", "", 0, ""},  // a receipt line names the bill
        {"unaudit", "SX.20261201-00042", 1, "单据去审失败，已有收款记录，不能去审。"},
        {"audit", "SX.NO-SUCH", 1, "当前没有销售出货单据。"},
        {"unaudit", "SX.NO-SUCH", 1, "当前没有销售出货单据。"},
        {"delete", "SX.NO-SUCH", 1, "当前没有销售出货单记录。"},
        {"show", "SX.NO-SUCH", 1, "当前没有销售出货单记录。"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.command) + " " + s.number);
        // settle runs no command; it writes a receipt line naming the bill straight into SXSK_2.
        if (QLatin1String(s.command) == u"settle") {
            db().exec(QStringLiteral("INSERT INTO SXSK_2 (BillCode, BusBillCode, Sh) VALUES ('SK.1', :c, 1)"), {{QStringLiteral(":c"), number}});
            continue;
        }
        r = bill(QLatin1String(s.command), "SXCH", QLatin1String(s.number));
        EXPECT_EQ(r.code, s.code) << r.err.toStdString();
        // Refusals exit 1 with "jxc-admin: " and the text on stderr; a success prints its text on
        // stdout.
        EXPECT_EQ((s.code ? r.err : r.out).trimmed(),
                  s.code ? QStringLiteral("jxc-admin: ") + QString::fromUtf8(s.text) : QString::fromUtf8(s.text));
    }
    EXPECT_EQ(count(ck, QStringLiteral("S00003")), QStringLiteral("-2"));  // posted once
}

// A file that cannot be a bill of the kind is refused with a clear message
// and nothing is stored; wrong words are usage errors.
TEST_P(BillCommandsTest, BadFilesAndUsageChangeNothing) {
    demo({QStringLiteral("--products"), QStringLiteral("2"), QStringLiteral("--partners"), QStringLiteral("1")});
    const int ck = warehouses().value(0);
    // A valid header and line; each case below breaks exactly one thing in them.
    const QString head = QStringLiteral(R"("JhMan": "张三", "UnitCode": "K00001", "CKid": %1)").arg(ck);
    const QString line = QStringLiteral(R"("SpCode": "S00001", "SpName": "甲", "SpQty": "2", "SpPrice": "3", "JK": "1", "JKPrice": "3", "SpMoney": "6")");
    auto billFile = [&](const QString& header, const QString& lines) {
        return file(QStringLiteral(R"({"header": {%1}, "lines": [%2]})").arg(header, lines).toUtf8());
    };
    // One good bill is stored first. Its number serves the taken-number case, and the final counts
    // include it.
    QString taken;
    {
        const AdminRun first = bill(QStringLiteral("add"), "CKJH", billFile(head, QLatin1Char('{') + line + QLatin1Char('}')));
        ASSERT_EQ(first.code, 0) << first.err.toStdString();
        taken = first.out.trimmed();
    }
    // The cases cover JSON shape, unknown header and line columns, bad amounts, dates and IDs,
    // repeated line numbers, missing fields, the kind's own refusals, unknown codes, taken or
    // wrongly prefixed numbers, and a missing file.
    const struct {
        QString path;
        const char* message;
    } cases[] = {
        {file("{\"header\": {"), "not valid JSON"},
        {file("[1, 2]"), "expected {\"header\""},
        {file("{\"header\": {}, \"lines\": [], \"extra\": 1}"), "unknown key \"extra\""},
        {billFile(head + QStringLiteral(R"(, "Colour": "红")"), QLatin1Char('{') + line + QLatin1Char('}')), "CKJH has no column \"Colour\""},
        {billFile(head, QLatin1Char('{') + line + QStringLiteral(R"(, "Discount": "1"})")), "line 1: CKJH_2 has no column \"Discount\""},
        {billFile(head, QStringLiteral(R"({"SpCode": "S00001", "SpName": "甲", "SpQty": "2x", "SpPrice": "3", "JK": "1", "JKPrice": "3", "SpMoney": "6"})")),
         "line 1, SpQty: \"2x\" is not a number"},
        {billFile(head, QStringLiteral(R"({"SpCode": "S00001", "SpName": "甲", "SpQty": 2, "SpPrice": "3", "JK": "1", "JKPrice": "3", "SpMoney": "6"})")),
         "line 1, SpQty: amounts are decimal text in quotes"},
        {billFile(head + QStringLiteral(R"(, "dDate": "2026-13-01")"), QLatin1Char('{') + line + QLatin1Char('}')), "dDate: expected a date"},
        {billFile(head + QStringLiteral(R"(, "CKid": "first")"), QLatin1Char('{') + line + QLatin1Char('}')), "CKid: expected a whole number"},
        {billFile(head, QStringLiteral(R"({%1, "Sh": 2}, {%1})").arg(line)), "line 2: line number 2 is used twice"},
        {billFile(head, QStringLiteral(R"({"SpName": "甲", "SpQty": "1"})")), "line 1: no SpCode"},
        {billFile(head, QStringLiteral(R"({%1, "BillCode": "X"})").arg(line)), "leave BillCode out of the lines"},
        {billFile(head, QString()), "表格中的商品资料填写不完整。如，数量，单价等"},
        {billFile(head, QStringLiteral(R"({"SpCode": "S00001", "SpName": "甲", "SpQty": "2", "SpPrice": "", "JK": "1", "JKPrice": "3", "SpMoney": "6"})")),
         "表格中的商品资料填写不完整。如，数量，单价等"},
        {billFile(QStringLiteral(R"("UnitCode": "K00001", "CKid": %1)").arg(ck), QLatin1Char('{') + line + QLatin1Char('}')), "请选择经手人。"},
        {billFile(head, QStringLiteral(R"({"SpCode": "NOPE", "SpName": "甲", "SpQty": "2", "SpPrice": "3", "JK": "1", "JKPrice": "3", "SpMoney": "6"})")),
         "no product with code NOPE"},
        {billFile(QStringLiteral(R"("JhMan": "张三", "UnitCode": "K00009", "CKid": %1)").arg(ck), QLatin1Char('{') + line + QLatin1Char('}')),
         "no partner with code K00009"},
        {billFile(QStringLiteral(R"("JhMan": "张三", "UnitCode": "K00001", "CKid": 99)"), QLatin1Char('{') + line + QLatin1Char('}')),
         "no warehouse with ID 99"},
        {billFile(head + QStringLiteral(R"(, "BillCode": "%1")").arg(taken), QLatin1Char('{') + line + QLatin1Char('}')), "is already taken"},
        {billFile(head + QStringLiteral(R"(, "BillCode": "SX.20261201-00001")"), QLatin1Char('{') + line + QLatin1Char('}')),
         "does not start with JH."},
        {home_->path() + QStringLiteral("missing.json"), "missing.json"},
    };
    // Each bad file exits 1 with its message on stderr and prints no number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const AdminRun r = bill(QStringLiteral("add"), "CKJH", c.path);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Only the first good bill is stored: one header and one line.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CKJH")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CKJH_2")), 1);

    // A missing word, an unknown command or kind, or an extra word each make a usage error.
    const QStringList usage[] = {
        {QStringLiteral("bill")},
        {QStringLiteral("bill"), QStringLiteral("post"), QStringLiteral("CKJH"), name_, taken},
        {QStringLiteral("bill"), QStringLiteral("audit"), QStringLiteral("CKJH"), name_},
        {QStringLiteral("bill"), QStringLiteral("audit"), QStringLiteral("KCXX"), name_, taken},
        {QStringLiteral("bill"), QStringLiteral("show"), QStringLiteral("CKJH"), name_, taken, QStringLiteral("more")},
    };
    for (const QStringList& args : usage) {
        const AdminRun r = run(args);
        EXPECT_EQ(r.code, 2) << args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    // An unknown account set is a failure of the command (exit 1), not a usage error.
    EXPECT_EQ(run({QStringLiteral("bill"), QStringLiteral("show"), QStringLiteral("CKJH"), QStringLiteral("没有的账套"), taken}).code, 1);
}

// The demo's bills are saved and mostly audited through the bill store: the
// stock is exactly what the audited bills say, and every total is its lines'.
TEST_P(BillCommandsTest, DemoStockIsWhatItsBillsSay) {
    demo({QStringLiteral("--products"), QStringLiteral("12"), QStringLiteral("--partners"), QStringLiteral("3"),
          QStringLiteral("--warehouses"), QStringLiteral("2"), QStringLiteral("--bill-lines"), QStringLiteral("400")});
    // Keys are "warehouse/product". expected sums the audited lines, and stored is read from
    // StockInfo.
    QMap<QString, Fixed4> expected, stored;
    int audited = 0, bills = 0;
    // CKJH lines add their quantity and SXCH lines subtract it.
    for (const auto& [table, sign] : {std::pair{"CKJH", 1}, std::pair{"SXCH", -1}}) {
        QSqlQuery q = db().exec(QStringLiteral("SELECT h.BillCode, h.IsSH, h.CKid, h.BillMoney, l.SpCode, l.SpQty, l.SpMoney "
                                               "FROM %1 h JOIN %2 l ON l.BillCode = h.BillCode ORDER BY h.BillCode")
                                    .arg(QLatin1String(table), QLatin1String(table) + QStringLiteral("_2")));
        QMap<QString, Fixed4> totals, headers;
        QSet<QString> seen;
        while (q.next()) {
            const QString code = q.value(0).toString();
            // The join yields one row per line, so each bill is counted once, on its first row.
            if (!seen.contains(code)) {
                seen.insert(code);
                ++bills;
                // The bool adds 1 for each audited bill.
                audited += q.value(1).toBool();
            }
            totals[code] += *Fixed4::fromVariant(q.value(6));
            // Every row repeats the header's BillMoney, so overwriting it on each row keeps the
            // same value.
            headers[code] = *Fixed4::fromVariant(q.value(3));
            // Only audited bills move stock.
            if (q.value(1).toBool())
                expected[QStringLiteral("%1/%2").arg(q.value(2).toInt()).arg(q.value(4).toString())] +=
                    sign > 0 ? *Fixed4::fromVariant(q.value(5)) : -*Fixed4::fromVariant(q.value(5));
        }
        // Each bill's header money must equal the sum of its lines' money.
        EXPECT_EQ(totals, headers) << table;
    }
    QSqlQuery q = db().exec(QStringLiteral("SELECT StockID, SpCode, SpCount FROM StockInfo"));
    while (q.next()) stored[QStringLiteral("%1/%2").arg(q.value(0).toInt()).arg(q.value(1).toString())] = *Fixed4::fromVariant(q.value(2));
    EXPECT_EQ(bills, 40);
    EXPECT_EQ(audited, 36);  // nine in ten of each kind
    // Stock rows must match the audited bills exactly; an extra row or a differing amount fails
    // this check.
    EXPECT_EQ(stored, expected);
    // The demo's bills use both warehouses.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT CKid) FROM CKJH")), 2);
    // The seven lookup lists are filled, and the products use their values.
    for (int type = 1; type <= 7; ++type) EXPECT_GE(LookupValues(db(), type).size(), 5) << type;
    // All 12 products carry SpColor, SpPinPai and SpDw values that exist in ZlSpColor, ZlSpPinPai
    // and ZlDW.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo WHERE SpColor IN (SELECT SpColor FROM ZlSpColor) "
                                    "AND SpPinPai IN (SELECT SpPinPai FROM ZlSpPinPai) AND SpDw IN (SELECT DWName FROM ZlDW)")),
              12);
}

// Each test runs on SQLite and PostgreSQL, and engineName labels the two runs in the test names.
INSTANTIATE_TEST_SUITE_P(Engines, BillCommandsTest, ::testing::Values(Engine::SQLite, Engine::Postgres),
                         [](const auto& info) { return engineName(info.param).toStdString(); });
