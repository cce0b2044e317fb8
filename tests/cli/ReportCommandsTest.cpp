// jxc-admin report through the real executable, on a local account set and
// on one on the throwaway PostgreSQL server.
#include "support/AdminRun.h"

#include <QFile>

namespace {

// Sets up one warehouse and three sales bills with four lines that every test reads. The tests
// then differ only in report kind and filter options.
class ReportCommandsTest : public AdminSetTest {
protected:
    void SetUp() override {
        AdminSetTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        db().exec(QStringLiteral("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')"));
        // ck holds the new warehouse's ID. The reports print it in their warehouse column, so the
        // expected rows are built with it.
        ck = db().scalar(QStringLiteral("SELECT MAX(ID) FROM ZlCKInfo")).toInt();
        const struct {
            const char *code, *date, *man;
            bool audited;
        } bills[] = {{"SX.1", "2026-03-01", "张三", true}, {"SX.2", "2026-03-31", "李四", false}, {"SX.3", "2026-04-01", "张三", true}};
        for (const auto& b : bills)
            db().exec(QStringLiteral("INSERT INTO SXCH (BillCode, dDate, UnitCode, TheUnit, SXMan, IsSH, CKid) "
                                     "VALUES (:c, :d, 'K1', '华丰', :m, :s, :k)"),
                      {{QStringLiteral(":c"), QLatin1String(b.code)}, {QStringLiteral(":d"), QLatin1String(b.date)},
                       {QStringLiteral(":m"), QString::fromUtf8(b.man)}, {QStringLiteral(":s"), b.audited}, {QStringLiteral(":k"), ck}});
        const struct {
            const char *bill, *code, *name, *qty, *money;
            int sh;
        } lines[] = {{"SX.1", "P1", "品一", "2", "20.5", 1},
                     {"SX.2", "P1", "品一", "1", "9.5", 1},
                     {"SX.2", "P2", "A \"B\", C", "3", "3.3", 2},
                     {"SX.3", "P1", "品一", "1", "1", 1}};
        for (const auto& l : lines)
            db().exec(QStringLiteral("INSERT INTO SXCH_2 (BillCode, SpCode, SpName, SpDw, SpQty, SpMoney, Sh) "
                                     "VALUES (:b, :c, :n, '个', :q, :m, :sh)"),
                      {{QStringLiteral(":b"), QLatin1String(l.bill)}, {QStringLiteral(":c"), QLatin1String(l.code)},
                       {QStringLiteral(":n"), QString::fromUtf8(l.name)}, {QStringLiteral(":q"), QLatin1String(l.qty)},
                       {QStringLiteral(":m"), QLatin1String(l.money)}, {QStringLiteral(":sh"), l.sh}});
    }
    QString out(const char* name) { return home_->path() + QLatin1String(name); }
    // Returns an empty array when the file cannot be opened, so a missing output fails the
    // comparison instead of stopping the test.
    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int ck = 0;
};

TEST_P(ReportCommandsTest, WritesTheWindowsRows) {
    const QString k = QString::number(ck);
    // There is no --state, so audited and unaudited bills both count. SX.1 and SX.2 fall in March
    // and SX.3 on April 1 does not, giving 3 rows, one per date and product.
    const AdminRun day = run({"report", "DaySale", name_, "--from", "2026-03-01", "--to", "2026-03-31", "--csv", out("day.csv")});
    ASSERT_EQ(day.code, 0) << day.err.toStdString();
    EXPECT_EQ(day.out, QStringLiteral("wrote 3 rows to %1\n").arg(out("day.csv")));
    // Rows end in CRLF and empty columns stay empty. The name A "B", C is written as "A ""B"", C",
    // with its inner quotes doubled.
    EXPECT_EQ(QString::fromUtf8(read(out("day.csv"))),
              "日期,总销售数量,总销售金额,商品编码,商品名称,规格型号,单位,仓库ID,颜色\r\n"
              "2026-03-01,2,20.5,P1,品一,,个," + k + ",\r\n"
              "2026-03-31,1,9.5,P1,品一,,个," + k + ",\r\n"
              "2026-03-31,3,3.3,P2,\"A \"\"B\"\", C\",,个," + k + ",\r\n");

    // The window's filter boxes: state, employee; months keep their year.
    const AdminRun month = run({"report", "MonthSale", name_, "--from", "2026-01-01", "--to", "2026-12-31", "--state", "audited",
                                "--employee", "张三", "--csv", out("month.csv")});
    ASSERT_EQ(month.code, 0) << month.err.toStdString();
    // Only the audited bills of the first employee remain: SX.1 in 2026-03 and SX.3 in 2026-04.
    // section(..., 1) drops the header line.
    EXPECT_EQ(QString::fromUtf8(read(out("month.csv"))).section(QStringLiteral("\r\n"), 1),
              "2026-03,2,20.5,P1,品一,,个," + k + ",\r\n2026-04,1,1,P1,品一,,个," + k + ",\r\n");

    // The stock view without dates, by warehouse.
    db().exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpState) VALUES ('P1', '品一', '启用')"));
    // The report shows SpMoney 1.1 as the average cost and 3 × 1.1 = 3.3 as the stock amount. The
    // warehouse is shown by name, found through ck.
    db().exec(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpDW, SpCount, SpMoney) VALUES (:k, 'P1', '品一', '个', 3, 1.1)"),
              {{QStringLiteral(":k"), ck}});
    // The kind is given in lower case and is still accepted, though help spells it ViewStock.
    const AdminRun stock = run({"report", "viewstock", name_, "--warehouse", k, "--csv", out("stock.csv")});
    ASSERT_EQ(stock.code, 0) << stock.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(read(out("stock.csv"))),
              "仓库名称,品牌,库存下限,库存上限,条码,编码,商品名称,规格型号,单位,库存数量,成本均价,库存金额,颜色,拼音简码\r\n"
              "总仓,,,,,P1,品一,,个,3,1.1,3.3,,\r\n");

    // .xlsx and PDF through the same query.
    EXPECT_EQ(run({"report", "CustomSale", name_, "--from", "2026-03-01", "--to", "2026-03-31", "--xlsx", out("r.xlsx")}).code, 0);
    // An .xlsx file is a ZIP archive, so it begins with PK.
    EXPECT_TRUE(read(out("r.xlsx")).startsWith("PK"));
    ASSERT_EQ(admin({"init"}, home_->path()).code, 0);  // the templates in the program folder (a server set too)
    const AdminRun pdf = run({"report", "DaySale", name_, "--from", "2026-03-01", "--to", "2026-03-31", "--pdf", out("d.pdf")});
    EXPECT_EQ(pdf.code, 0) << pdf.err.toStdString();
    // A PDF file begins with %PDF.
    EXPECT_TRUE(read(out("d.pdf")).startsWith("%PDF"));
}

TEST_P(ReportCommandsTest, RefusesWhatTheWindowDoesNotHave) {
    struct Case {
        QStringList args;
        const char* message;
    };
    // Every case is a usage error (exit 2) whose message ends stderr. The cases are an unknown
    // kind, an option the report lacks, a bad --state value, a PDF for a report with no template,
    // and no output file at all.
    const Case cases[] = {
        {{"report", "Nothing", name_, "--csv", out("x.csv")}, "jxc-admin: unknown report kind Nothing\n"},
        {{"report", "ViewStock", name_, "--from", "2026-01-01", "--csv", out("x.csv")}, "jxc-admin: report ViewStock does not take --from\n"},
        {{"report", "CustomSale", name_, "--employee", "张三", "--csv", out("x.csv")},
         "jxc-admin: report CustomSale does not take --employee\n"},
        {{"report", "DaySale", name_, "--state", "yes", "--csv", out("x.csv")},
         "jxc-admin: report DaySale: --state needs all, audited or unaudited\n"},
        {{"report", "CountSpCos", name_, "--pdf", out("x.pdf")},
         "jxc-admin: report CountSpCos has no print template; write --csv or --xlsx\n"},
        {{"report", "DaySale", name_}, "jxc-admin: report needs one of --csv FILE, --xlsx FILE or --pdf FILE\n"},
    };
    for (const Case& c : cases) {
        const AdminRun r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_TRUE(r.err.endsWith(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // None of the refused runs created x.csv, so the options are checked before anything is
    // written.
    EXPECT_FALSE(QFile::exists(out("x.csv")));
    const AdminRun help = admin({"help"});
    EXPECT_TRUE(help.out.contains(QStringLiteral("ViewStock, InOutDetail, InOutSum, DaySale, MonthSale, YearSale, CustomSale, "
                                                 "CountSpCos, CountCustomCos, CountEmpCos, OpenBills, BankDetail")));
}

TEST_P(ReportCommandsTest, BillReportsTakeTheirBoxes) {
    // Statistics by employee: the columns follow --group, the employee box applies.
    const AdminRun st = run({"report", "SXCHCount", name_, "--from", "2026-03-01", "--to", "2026-03-31", "--state", "all",
                             "--group", "employee", "--employee", "李四", "--csv", out("st.csv")});
    ASSERT_EQ(st.code, 0) << st.err.toStdString();
    // With --state all and the employee filter, only SX.2's two lines remain, one row each, and
    // the return columns read 0.
    EXPECT_EQ(QString::fromUtf8(read(out("st.csv"))),
              "经手人,货品编码,货品名称,规格型号,单位,颜色,品牌,销售数量,销售金额,销退数量,销退金额\r\n"
              "李四,P1,品一,,个,,,1,9.5,0,0\r\n"
              "李四,P2,\"A \"\"B\"\", C\",,个,,,3,3.3,0,0\r\n");
    // The detail of sales by category and state; the statement by settlement state.
    EXPECT_EQ(run({"report", "SXCHDetail", name_, "--from", "2026-03-01", "--to", "2026-03-31", "--state", "audited", "--class", "7",
                   "--csv", out("d.csv")})
                  .out,
              QStringLiteral("wrote 0 rows to %1\n").arg(out("d.csv")));
    // --product is the product code box, as --code is.
    const AdminRun byProduct = run({"report", "SXCHDetail", name_, "--from", "2026-03-01", "--to", "2026-03-31", "--product", "P2",
                                    "--csv", out("p.csv")});
    ASSERT_EQ(byProduct.code, 0) << byProduct.err.toStdString();
    // mid(1) drops the header, and SkipEmptyParts drops the empty piece after the final CRLF.
    // Every remaining row must carry P2 as a whole column.
    const QStringList productRows = QString::fromUtf8(read(out("p.csv"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1);
    ASSERT_FALSE(productRows.isEmpty());
    for (const QString& row : productRows) EXPECT_TRUE(row.contains(QStringLiteral(",P2,"))) << row.toStdString();
    // Only SX.1 gets its money fully settled (30 of 30). With --settlement settled it must be the
    // first data row, checked through its first four columns.
    db().exec(QStringLiteral("UPDATE SXCH SET BillMoney = 30, NotGetMoney = 0, GetedMoney = 30 WHERE BillCode = 'SX.1'"));
    const AdminRun open = run({"report", "YsGetCount", name_, "--from", "2026-03-01", "--to", "2026-04-30", "--settlement", "settled",
                               "--csv", out("s.csv")});
    ASSERT_EQ(open.code, 0) << open.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(read(out("s.csv"))).section(QStringLiteral("\r\n"), 1, 1).section(u',', 0, 3),
              QStringLiteral("SX.1,2026-03-01,张三,销售出货单"));
    // Boxes a window lacks are refused.
    struct Refused {
        QStringList args;
        const char* message;
    };
    // Each case must exit 2: a --group value the window lacks, a box the report does not have, a
    // bad --settlement value, or --code together with --product, which name one box.
    for (const Refused& r : {Refused{{"SPRKCount", "--group", "partner"}, "--group needs employee, product"},
                             Refused{{"SRDJDetail", "--state", "all"}, "does not take --state"},
                             Refused{{"YsSum", "--settlement", "half"}, "--settlement needs all, open or settled"},
                             Refused{{"CKDBDetail", "--class", "1"}, "does not take --class"},
                             Refused{{"SXCHDetail", "--code", "P1", "--product", "P2"}, "--code and --product name the same box"},
                             Refused{{"YsSum", "--product", "P1"}, "does not take --product"}}) {
        // Each case becomes report KIND SET OPTIONS --csv x.csv, so only the options differ from a
        // valid run.
        QStringList args = {"report", r.args.first(), name_};
        args << r.args.mid(1) << "--csv" << out("x.csv");
        const AdminRun res = run(args);
        EXPECT_EQ(res.code, 2) << r.message;
        EXPECT_TRUE(res.err.contains(QLatin1String(r.message))) << res.err.toStdString();
    }
}

JXC_INSTANTIATE_ENGINES(ReportCommandsTest);

}  // namespace
