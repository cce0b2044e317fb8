// jxc-admin import products|partners|employees through the real executable,
// on a local account set and on one on the throwaway PostgreSQL server: files
// of each format, what it prints, a refusal storing nothing, bad arguments.
#include "support/AdminRun.h"
#include "support/SheetFiles.h"
#include "support/TestDb.h"

#include <QDate>
#include <QStringEncoder>

using namespace testsheets;

// Each test runs once per engine parameter. The base supplies db(), run(), name_ and home_, and
// this fixture adds one category per kind plus two helpers, one for files and one for row counts.
class ImportCommandsTest : public AdminSetTest {
protected:
    ImportCommandsTest() : AdminSetTest(QStringLiteral("导入")) {}
    void SetUp() override {
        AdminSetTest::SetUp();
        // Stops when the base skipped the test or failed fatally, so no insert runs against a set
        // the base did not prepare.
        if (IsSkipped() || HasFatalFailure()) return;
        // Adds one top-level row (ParentID 0) to each kind's class table. Every successful import
        // below passes --class 1, while --class 99 is refused with exit 1.
        for (const char* table : {"ZlSpClass", "ZlCustomClass", "ZlEmployeeClass"})
            db().exec(QStringLiteral("INSERT INTO %1 (ParentID, ClassName) VALUES (0, '默认')").arg(QLatin1String(table)));
    }
    // The path is home_'s path and name joined by plain concatenation. A failed write is only a
    // non-fatal expectation, so the path is still returned and the test goes on.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = home_->path() + name;
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    // The table name is spliced into the SQL as text, so only the literal names used here belong
    // in it.
    int count(const char* table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(); }
};

TEST_P(ImportCommandsTest, ImportsEachKindFromEachFormat) {
    // A header row, then three rows. The null code in the second row is skipped, and S002's empty
    // price does not stop its import, which gives the expected 2 imported and 1 skipped.
    const Rows products = {{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("售价")},
                           {QStringLiteral("S001"), QStringLiteral("螺丝刀"), 12.5},
                           {QVariant(), QStringLiteral("无编码"), 1},
                           {QStringLiteral("S002"), QStringLiteral("扳手"), QVariant()}};
    // The workbook's first sheet is empty, so --sheet must pick the second sheet by name.
    const QString xlsx = file(QStringLiteral("商品.xlsx"), xlsxOf({{QStringLiteral("其他"), {}}, {QStringLiteral("商品"), products}}));
    // Each --map pairs a program column, left of the =, with a file header, right of it. Code,
    // name and price are all mapped here.
    AdminRun r = run({QStringLiteral("import"), QStringLiteral("products"), name_, xlsx, QStringLiteral("--sheet"),
                      QStringLiteral("商品"), QStringLiteral("--map"), QStringLiteral("商品编码=编码"), QStringLiteral("--map"),
                      QStringLiteral("商品名称=名称"), QStringLiteral("--map"), QStringLiteral("预设售价=售价"),
                      QStringLiteral("--class"), QStringLiteral("1")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("导入商品资料成功。 imported 2 rows, skipped 1 without a code\n"));
    // The state was never mapped, yet S002 is stored with one: products get a default state,
    // unlike partners below.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SpState FROM ZlSpInfo WHERE SpCode='S002'")).toString(), QStringLiteral("启用"));

    // The same file again: every code is taken, nothing more is stored.
    const QStringList again = {QStringLiteral("import"), QStringLiteral("products"), name_, xlsx, QStringLiteral("--sheet"),
                               QStringLiteral("商品"), QStringLiteral("--map"), QStringLiteral("商品编码=编码"),
                               QStringLiteral("--map"), QStringLiteral("商品名称=名称"), QStringLiteral("--class"), QStringLiteral("1")};
    // The same rows, this time without the price map. Both codes now exist, so the run exits 1 and
    // ZlSpInfo still holds 2 rows, not 3: a refused import stores none of its rows.
    r = run(again);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("导入商品资料失败：编码有重复"))) << r.err.toStdString();
    EXPECT_EQ(count("ZlSpInfo"), 2);

    // Partners from a GBK .csv; the state has no default and must be given.
    const QString csv = file(QStringLiteral("单位.csv"),
                             QStringEncoder("GBK").encode(QStringLiteral("编号,单位名称,电话\r\nK1,\"华丰, 上海\",021-1\r\n")));
    // The CSV is GBK-encoded with CRLF line ends and a quoted field holding a comma, which must
    // come back as one name.
    QStringList partner = {QStringLiteral("import"), QStringLiteral("partners"), name_, csv, QStringLiteral("--map"),
                           QStringLiteral("编码=编号"), QStringLiteral("--map"), QStringLiteral("名称=单位名称"),
                           QStringLiteral("--map"), QStringLiteral("联系电话=电话"), QStringLiteral("--class"), QStringLiteral("1")};
    r = run(partner);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("请选择往来单位的使用状态。"))) << r.err.toStdString();
    // operator<< appends to partner itself, so the retried argument list is the first one plus
    // --state.
    r = run(partner << QStringLiteral("--state") << QStringLiteral("停用"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CusName FROM ZlCustom WHERE CusCode='K1'")).toString(), QStringLiteral("华丰, 上海"));

    // Employees from an .xls, with the sex.
    const QString xls = file(QStringLiteral("职员.xls"), xlsOf({{QStringLiteral("Sheet1"),
                                                                {{QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("入职")},
                                                                 {QStringLiteral("E1"), QStringLiteral("张三"), QDate(2025, 6, 1)}}}}));
    r = run({QStringLiteral("import"), QStringLiteral("employees"), name_, xls, QStringLiteral("--map"), QStringLiteral("工号=工号"),
             QStringLiteral("--map"), QStringLiteral("姓名=姓名"), QStringLiteral("--map"), QStringLiteral("入职日期=入职"),
             QStringLiteral("--class"), QStringLiteral("1"), QStringLiteral("--sex"), QStringLiteral("女性")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The .xls date cell is stored as a date and read back as the same day.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT EmpInDate FROM ZlEmployee WHERE EmpCode='E1'")).toDate(), QDate(2025, 6, 1));

    // Words the command does not take.
    for (const QStringList& bad : {QStringList{QStringLiteral("import"), QStringLiteral("goods"), name_, xls},
                                   QStringList{QStringLiteral("import"), QStringLiteral("products"), name_, xls, QStringLiteral("--map"),
                                               QStringLiteral("价格=售价"), QStringLiteral("--class"), QStringLiteral("1")},
                                   QStringList{QStringLiteral("import"), QStringLiteral("products"), name_, xls}})
        EXPECT_EQ(run(bad).code, 2) << bad.join(u' ').toStdString();
    // A known kind with a category that does not exist is a refusal (exit 1). The three cases
    // above are usage errors (exit 2): an unknown kind, an unknown target column, and a run with
    // no --map or --class.
    r = run({QStringLiteral("import"), QStringLiteral("products"), name_, xls, QStringLiteral("--map"),
             QStringLiteral("商品编码=编码"), QStringLiteral("--class"), QStringLiteral("99")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("no category 99"))) << r.err.toStdString();
}

JXC_INSTANTIATE_ENGINES(ImportCommandsTest);
