// Report kinds: every template file that exists and parses, the data a bill
// template sees on both engines, and a purchase bill printed to PDF.
#include "printing/ReportData.h"
#include "printing/ReportKinds.h"
#include "printing/ReportTemplate.h"

#include "data/Fixed4.h"
#include "data/Schema.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks the report-kind table against the shipped templates, which every test here loads from
// kSourceReports in the source tree. The tests without a database walk each TBillType, parse each
// listed template, check that the template editor's output round-trips, and print the label
// template to PDF so external tools can scan its barcodes. ReportKindsDbTest is a parameterised
// fixture instantiated through JXC_INSTANTIATE_ENGINES. Its tests build one purchase bill with
// insertPurchase, read it back through readBillData or readReportData, and render it. The last
// test drives the admin executable through runAdmin and checks its exit codes.
const QString kSourceReports = QStringLiteral(JXC_SOURCE_DIR "/resources/Reports/");

// Walks the enum by index. reportKind must return the entry whose type is that value, and
// reportKindByName must map the entry's name back to the same value. Every listed file must end in
// .fr3 and parse without error.
TEST(ReportKinds, TableIsInEnumOrderAndEveryTemplateParses) {
    int files = 0;
    for (int i = 0; i < kBillTypeCount; ++i) {
        const auto type = static_cast<TBillType>(i);
        const ReportKind& k = reportKind(type);
        EXPECT_EQ(k.type, type) << k.name;
        TBillType back{};
        ASSERT_TRUE(reportKindByName(QString::fromLatin1(k.name), &back)) << k.name;
        EXPECT_EQ(back, type);
        for (const QString& file : k.files) {
            EXPECT_TRUE(file.endsWith(QLatin1String(".fr3"))) << file.toStdString();
            const report::ParseResult r = report::loadTemplate(kSourceReports + file);
            EXPECT_TRUE(r.ok()) << file.toStdString() << ": " << r.error.text().toStdString();
            ++files;
        }
    }
    // The total ties the table to the template files, so adding or dropping a file in any kind's
    // list must change this number too.
    EXPECT_EQ(files, 39);  // 37 kinds with a file, the sales bill with three layouts
    EXPECT_EQ(reportKind(btSXCH).files.size(), 3);
    // Kinds without a template, such as btSpCos and btJHFKCount, have an empty files list, and
    // templatePath then returns an empty string, as the btCusCos check shows.
    EXPECT_TRUE(reportKind(btSpCos).files.isEmpty());
    EXPECT_TRUE(reportKind(btJHFKCount).files.isEmpty());
    // lineTable names the table a kind's lines are read from; for btCKFK it is JHFK_2.
    EXPECT_EQ(reportKind(btCKFK).lineTable, QStringLiteral("JHFK_2"));
    // templatePath is expected to be gAppPath followed directly by Reports/ and the file, so
    // gAppPath carries its own trailing slash. The optional second argument picks a layout by
    // index, so 2 gives the third sales layout.
    gAppPath = QStringLiteral("/prog/");
    EXPECT_EQ(templatePath(btCKJH), QStringLiteral("/prog/Reports/采购进货.fr3"));
    EXPECT_EQ(templatePath(btSXCH, 2), QStringLiteral("/prog/Reports/销售出货单三.fr3"));
    EXPECT_TRUE(templatePath(btCusCos).isEmpty());
}

TEST(ReportKinds, EveryTemplateSurvivesTheEditorsSave) {
    // What the template editor writes reads back as the same template, for
    // every shipped file (page, bands, columns and every item attribute).
    for (const QString& file : QDir(kSourceReports).entryList({QStringLiteral("*.fr3")})) {
        // Each shipped file is parsed, written with writeTemplate, parsed again, and then written
        // a second time.
        const report::ParseResult a = report::loadTemplate(kSourceReports + file);
        ASSERT_TRUE(a.ok()) << a.error.text().toStdString();
        const QByteArray written = report::writeTemplate(*a.tpl);
        const report::ParseResult b = report::parseTemplate(written, file);
        ASSERT_TRUE(b.ok()) << b.error.text().toStdString() << "\n" << written.toStdString();
        // The second write must match the first byte for byte, so writing is deterministic and
        // parsing keeps everything that writing emits.
        EXPECT_EQ(report::writeTemplate(*b.tpl), written) << file.toStdString();
        EXPECT_EQ(b.tpl->name, a.tpl->name);
        EXPECT_TRUE(b.tpl->pageLayout().isEquivalentTo(a.tpl->pageLayout())) << file.toStdString();
        ASSERT_EQ(b.tpl->bands.size(), a.tpl->bands.size()) << file.toStdString();
        for (int i = 0; i < a.tpl->bands.size(); ++i) {
            const report::Band &x = a.tpl->bands[i], &y = b.tpl->bands[i];
            EXPECT_EQ(int(x.kind), int(y.kind));
            EXPECT_DOUBLE_EQ(x.height, y.height);
            EXPECT_EQ(x.columns, y.columns);
            ASSERT_EQ(x.items.size(), y.items.size()) << file.toStdString();
            for (int j = 0; j < x.items.size(); ++j) {
                const report::Item &p = x.items[j], &q = y.items[j];
                // Each mismatch is reported with the file and the item's source line from the
                // first parse.
                const std::string at = file.toStdString() + " line " + std::to_string(p.line);
                EXPECT_EQ(int(p.kind), int(q.kind)) << at;
                // Geometry is compared within 1e-9 rather than exactly, to allow for the decimal
                // text the values pass through.
                EXPECT_NEAR(p.x, q.x, 1e-9) << at;
                EXPECT_NEAR(p.y, q.y, 1e-9) << at;
                EXPECT_NEAR(p.w, q.w, 1e-9) << at;
                EXPECT_NEAR(p.h, q.h, 1e-9) << at;
                EXPECT_EQ(p.source, q.source) << at;
                EXPECT_EQ(p.format, q.format) << at;
                EXPECT_EQ(p.fontFamily, q.fontFamily) << at;
                EXPECT_DOUBLE_EQ(p.fontSize, q.fontSize) << at;
                EXPECT_EQ(p.bold, q.bold) << at;
                EXPECT_EQ(p.frame, q.frame) << at;
                EXPECT_EQ(int(p.align), int(q.align)) << at;
                EXPECT_DOUBLE_EQ(p.penWidth, q.penWidth) << at;
                EXPECT_EQ(p.symbology, q.symbology) << at;
            }
        }
    }
}

TEST(ReportKinds, BarcodeLabelSheetScansBackToTheBarcodes) {
    // The label template printed to PDF, rasterised and read by a barcode
    // scanner: every label of both pages carries its own readable barcode.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "no zbarimg or pdftoppm";
    // The first file of btBarCodeBySn is the label template used here.
    const report::ParseResult tpl = report::loadTemplate(kSourceReports + reportKind(btBarCodeBySn).files.first());
    ASSERT_TRUE(tpl.ok()) << tpl.error.text().toStdString();
    report::ReportData data;
    data.variables.insert(QStringLiteral("CompanyName"), QStringLiteral("恒拓商贸"));
    QStringList expected;
    // For i from 1 to 25 the serial is 69010000 followed by i padded to five digits, so i = 1
    // gives 6901000000001. The 26th serial contains letters, a hyphen and a slash, so a
    // non-numeric barcode is covered as well.
    for (int i = 1; i <= 26; ++i) {  // a full sheet of 24 and two labels on the next
        const QString sn = i == 26 ? QStringLiteral("ABC-12/x") : QStringLiteral("69010000%1").arg(i, 5, 10, QLatin1Char('0'));
        data.detail.append({{QStringLiteral("SpName"), QStringLiteral("商品%1").arg(i)}, {QStringLiteral("SpSN"), sn},
                            {QStringLiteral("SpOutPrice"), QStringLiteral("12.5")}});
        expected << sn;
    }
    // The temporary folder and the PDF and page images inside it are removed when the test ends.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    {
        // The writer lives in its own scope, so it is destroyed and the PDF is complete before
        // pdftoppm reads it.
        QPdfWriter writer(pdf);
        const report::RenderResult r = report::renderReport(*tpl.tpl, data, writer);
        ASSERT_TRUE(r.ok) << r.error.text().toStdString();
        // r.pages counts the rendered pages. 26 labels at 24 per sheet need 2 pages.
        EXPECT_EQ(r.pages, 2);
    }
    QProcess raster;
    // pdftoppm renders each page in grayscale at 300 dpi into its own image file whose name starts
    // with the "page" prefix, and the loop below finds these files by that prefix.
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                              pdf, dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(raster.waitForFinished(60000));
    QStringList scanned;
    for (const QString& page : QDir(dir.path()).entryList({QStringLiteral("page*")}, QDir::Files, QDir::Name)) {
        QProcess scan;
        // With -q and --raw, zbarimg prints only the decoded data, one symbol per line, so
        // splitting its output gives one serial per readable barcode.
        scan.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), dir.filePath(page)});
        ASSERT_TRUE(scan.waitForFinished(60000));
        scanned += QString::fromUtf8(scan.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Sorting both lists removes any dependence on label placement and scan order. A missing,
    // unreadable or duplicated barcode still makes the lists differ.
    scanned.sort();
    expected.sort();
    EXPECT_EQ(scanned, expected);
}

// Fixture whose db() comes from EngineTest. ckId keeps the warehouse ID that insertPurchase read
// back, so tests can compare master fields and GetCKName against it.
class ReportKindsDbTest : public EngineTest {
protected:
    // A purchase bill of two lines and a third whose product was removed,
    // in warehouse "一号仓".
    void insertPurchase() {
        // createAccountSet creates the schema in db(). Every insert below needs its tables.
        createAccountSet(db());
        db().exec(QStringLiteral("INSERT INTO ZlCKInfo (CKName) VALUES (:n)"), {{":n", QStringLiteral("一号仓")}});
        // insertPurchase adds only one warehouse, so this unfiltered SELECT returns that
        // warehouse's ID.
        ckId = db().scalar(QStringLiteral("SELECT ID FROM ZlCKInfo")).toInt();
        const struct { const char* code; const char* name; const char* sn; } products[] = {
            {"SP001", "无线鼠标", "6901234567892"}, {"SP002", "机械键盘'[Line]", "6909876543210"}};
        for (const auto& p : products)
            db().exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpSN, SpPinPai) VALUES (:c, :n, :s, :b)"),
                      {{":c", QString::fromUtf8(p.code)}, {":n", QString::fromUtf8(p.name)},
                       {":s", QString::fromUtf8(p.sn)}, {":b", QStringLiteral("达利")}});
        // The header's BillMoney of 1250.5 is the amount that SmallToBig and the PDF's 1,250.50
        // are later checked against.
        db().exec(QStringLiteral("INSERT INTO CKJH (BillCode, dDate, JhMan, TheUnit, BillMoney, GetedMoney, "
                                 "NotGetMoney, BillQty, CKid, OperMan) "
                                 "VALUES (:b, :d, :m, :u, :money, :geted, :notget, :qty, :ck, :op)"),
                  {{":b", QStringLiteral("JH.20260301-00001")}, {":d", QDate(2026, 3, 1)},
                   {":m", QStringLiteral("张三")}, {":u", QStringLiteral("华联商贸")},
                   {":money", QStringLiteral("1250.5")}, {":geted", QStringLiteral("200")},
                   {":notget", QStringLiteral("50.5")}, {":qty", QStringLiteral("12")}, {":ck", ckId},
                   {":op", QStringLiteral("管理员")}});
        // Inserted out of order: the lines come back by their number.
        const struct { int sh; const char* code; const char* name; const char* qty; const char* money; } lines[] = {
            {2, "SP002", "机械键盘'[Line]", "2", "450.5"}, {1, "SP001", "无线鼠标", "10", "800"},
            {3, "SP404", "已删除商品", "1", "0"}};
        // Each line binds :p twice, so SpPrice and JKPrice are both 80. SP404 has no ZlSpInfo row,
        // which makes it the removed product's line.
        for (const auto& l : lines)
            db().exec(QStringLiteral("INSERT INTO CKJH_2 (BillCode, SpCode, SpName, SpQty, SpPrice, JK, JKPrice, "
                                     "SpMoney, Sh) VALUES (:b, :c, :n, :q, :p, :jk, :p, :m, :sh)"),
                      {{":b", QStringLiteral("JH.20260301-00001")}, {":c", QString::fromUtf8(l.code)},
                       {":n", QString::fromUtf8(l.name)}, {":q", QString::fromUtf8(l.qty)},
                       {":p", QStringLiteral("80")}, {":jk", QStringLiteral("1")},
                       {":m", QString::fromUtf8(l.money)}, {":sh", l.sh}});
    }
    // Stays 0 until insertPurchase sets it.
    int ckId = 0;
};

TEST_P(ReportKindsDbTest, PurchaseBillMasterAndLines) {
    insertPurchase();
    bool found = false;
    // The bill code is passed with spaces around it, and the lookup is still expected to find the
    // bill.
    const report::ReportData data = readBillData(db(), btCKJH, QStringLiteral("  JH.20260301-00001 "), &found);
    ASSERT_TRUE(found);
    const QVariantMap& m = data.master;
    // Keys that insertPurchase does not write, such as YMoney, NoPay and IsSH, still appear in the
    // master map with the values the bill query produces.
    const struct { const char* key; QVariant value; } masterCases[] = {
        {"BillCode", QStringLiteral("JH.20260301-00001")}, {"dDate", QDate(2026, 3, 1)},
        {"TheUnit", QStringLiteral("华联商贸")}, {"BillMoney", QStringLiteral("1250.5")},
        {"YMoney", QStringLiteral("1200")}, {"NoPay", QStringLiteral("1000")}, {"CKid", ckId},
        {"IsSH", false}};
    for (const auto& c : masterCases)
        EXPECT_EQ(m.value(QString::fromLatin1(c.key)), c.value) << c.key;

    // The removed product's line is left out.
    ASSERT_EQ(data.detail.size(), 2);
    // Lines come back ordered by Sh, so row 0 is the SP001 line, with Sh 1, even though it was
    // inserted second. Its brand comes from the product row, not from the line.
    EXPECT_EQ(data.detail[0].value(QStringLiteral("序号")).toInt(), 1);
    EXPECT_EQ(data.detail[0].value(QStringLiteral("商品名称")).toString(), QStringLiteral("无线鼠标"));
    EXPECT_EQ(data.detail[0].value(QStringLiteral("条码")).toString(), QStringLiteral("6901234567892"));
    EXPECT_EQ(data.detail[0].value(QStringLiteral("品牌")).toString(), QStringLiteral("达利"));
    EXPECT_EQ(data.detail[1].value(QStringLiteral("金额")).toString(), QStringLiteral("450.5"));
    EXPECT_EQ(data.detail[1].value(QStringLiteral("数量")).toString(), QStringLiteral("2"));
    // Each detail row has 14 keys, the same number as the btCKJH alias list in
    // EveryBillKindsQueriesRun.
    EXPECT_EQ(data.detail[0].size(), 14);

    EXPECT_EQ(data.variables.value(QStringLiteral("RecordCount")).toInt(), 2);
    EXPECT_EQ(data.variables.value(QStringLiteral("SumRow")).toInt(), 10);
    // SmallToBig turns an amount string into the capital-numeral form expected here.
    EXPECT_EQ(data.functions.value(QStringLiteral("SmallToBig"))(QStringLiteral("1250.5")),
              QStringLiteral("壹仟贰佰伍拾零元伍角零分"));
    // GetCKName maps a warehouse ID to the warehouse's name.
    EXPECT_EQ(data.functions.value(QStringLiteral("GetCKName"))(ckId), QStringLiteral("一号仓"));

    // An unknown code gives an empty detail list and sets found to false.
    EXPECT_FALSE(readBillData(db(), btCKJH, QStringLiteral("JH.none"), &found).detail.size());
    EXPECT_FALSE(found);
}

TEST_P(ReportKindsDbTest, EveryBillKindsQueriesRun) {
    // Every bill kind's header and line query is valid SQL on this engine and
    // gives the columns in the order the templates use.
    createAccountSet(db());
    // The expected aliases for each kind, in the order that kind's templates use.
    const struct { TBillType type; const char* columns; } cases[] = {
        {btCKJH, "商品编码,商品名称,规格型号,单位,单价,颜色,条码,品牌,数量,折扣,折后价,金额,备注,序号"},
        {btSXTH, "商品编码,商品名称,规格型号,单位,颜色,条码,品牌,单价,数量,折扣,折后价,金额,备注,序号"},
        {btCKDB, "商品编码,商品名称,规格型号,单位,颜色,条码,品牌,数量,单价,金额,备注,序号"},
        {btKCPD, "商品编码,商品名称,规格型号,颜色,条码,品牌,实际库存,系统库存,单位,损溢数量,备注,序号"},
        {btZCDJ, "费用项目,支出金额,备注,序号"},
        {btCKFK, "业务单据号,单据类型,单据金额,已付金额,未付金额,本次付款,备注,序号"},
    };
    for (const auto& c : cases) {
        QStringList aliases;
        // billLineColumns returns the kind's PrintColumn list, and its aliases are joined in that
        // order.
        for (const PrintColumn& col : billLineColumns(c.type)) aliases << col.alias;
        EXPECT_EQ(aliases.join(u','), QString::fromUtf8(c.columns)) << reportKind(c.type).name;
    }
    // Only kinds marked isBill have header and line queries. Code "X" matches no bill, so the
    // calls only prove that both queries run without throwing.
    for (int i = 0; i < kBillTypeCount; ++i) {
        const auto type = static_cast<TBillType>(i);
        if (!reportKind(type).isBill) continue;
        EXPECT_NO_THROW(readBillMaster(db(), type, QStringLiteral("X")));
        EXPECT_NO_THROW(readBillLines(db(), type, QStringLiteral("X")));
    }
}

TEST_P(ReportKindsDbTest, ReportRowsComeFromAReadOnlySelect) {
    insertPurchase();
    // readReportData runs the caller's SELECT and takes the two dates as the report period.
    const report::ReportData data = readReportData(
        db(), QStringLiteral("SELECT SpCode AS 编码, SpQty * 0.1 AS 数量, Sh FROM CKJH_2 ORDER BY Sh"),
        QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(data.detail.size(), 3);
    // The master map is filled from the first row, which is SP001 here because of ORDER BY Sh.
    EXPECT_EQ(data.master.value(QStringLiteral("编码")).toString(), QStringLiteral("SP001"));  // the first row
    // 10 × 0.1 has no exact binary value; it prints as the decimal it stands for.
    EXPECT_EQ(Fixed4::fromVariant(data.detail[0].value(QStringLiteral("数量")))->toString(), QStringLiteral("1"));
    EXPECT_EQ(data.variables.value(QStringLiteral("RecordCount")).toInt(), 3);
    // The period's end date is available to templates as the variable htEndDate.
    EXPECT_EQ(data.variables.value(QStringLiteral("htEndDate")).toDate(), QDate(2026, 3, 31));

    // A statement that is not a SELECT throws DbError, and the following count shows that it did
    // not delete anything.
    EXPECT_THROW(readReportData(db(), QStringLiteral("DELETE FROM CKJH_2")), DbError);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM CKJH_2")).toInt(), 3);
    // The connection is writable again afterwards.
    EXPECT_EQ(db().execCount(QStringLiteral("DELETE FROM CKJH_2 WHERE Sh = 3")), 1);
}

TEST_P(ReportKindsDbTest, PurchaseBillPrintsToPdf) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "no pdftotext";
    insertPurchase();
    // The session is copied, renamed and written back, so the company name printed on the bill
    // contains a quote and a bracketed word.
    Session session = db().session();
    session.company.name = QStringLiteral("恒达'[Page]商行");
    db().setSession(session);
    const report::ReportData data = readBillData(db(), btCKJH, QStringLiteral("JH.20260301-00001"));
    const report::ParseResult tpl = report::loadTemplate(kSourceReports + reportKind(btCKJH).files.first());
    ASSERT_TRUE(tpl.ok()) << tpl.error.text().toStdString();
    QTemporaryDir dir;
    // Setting JXC_KEEP_PDF writes the bill to that path instead of the temporary folder, so the
    // PDF can be kept for inspection.
    const QString pdf = qEnvironmentVariableIsSet("JXC_KEEP_PDF") ? qEnvironmentVariable("JXC_KEEP_PDF")
                                                                  : dir.filePath(QStringLiteral("bill.pdf"));
    {
        QPdfWriter writer(pdf);
        const report::RenderResult r = report::renderReport(*tpl.tpl, data, writer);
        ASSERT_TRUE(r.ok) << r.error.text().toStdString();
        // With 2 printed lines, the purchase bill fits on 1 page.
        EXPECT_EQ(r.pages, 1);
    }
    QProcess p;
    // -layout keeps the column positions, and "-" sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    // The text layer gives the ideographs themselves (金, not the radical ⾦),
    // so a PDF can be searched and its names copied.
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // BillMoney 1250.5 is expected to print as 1,250.50, with a thousands separator and two
    // decimals.
    for (const char* expected : {"JH.20260301-00001", "无线鼠标", "机械键盘'[Line]", "壹仟贰佰伍拾零元伍角零分",
                                 "一号仓", "恒达'[Page]商行", "1,250.50", "采购进货单", "张三", "管理员", "金额"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // Every template prints with the variables and functions on offer (an
    // unknown variable or function would fail the print).
    for (int i = 0; i < kBillTypeCount; ++i)
        for (const QString& file : reportKind(static_cast<TBillType>(i)).files) {
            const report::ParseResult t = report::loadTemplate(kSourceReports + file);
            ASSERT_TRUE(t.ok()) << file.toStdString();
            // JXC_KEEP_DIR keeps every printout, for looking at the layouts.
            const QString keep = qEnvironmentVariable("JXC_KEEP_DIR");
            // Without JXC_KEEP_DIR, every template overwrites the same all.pdf, because only
            // whether the render succeeds matters.
            QPdfWriter writer(keep.isEmpty() ? dir.filePath(QStringLiteral("all.pdf"))
                                             : keep + QLatin1Char('/') + file + QStringLiteral(".pdf"));
            // Every template, including the sales and label ones, gets the purchase bill's data.
            const report::RenderResult r = report::renderReport(*t.tpl, data, writer);
            EXPECT_TRUE(r.ok) << file.toStdString() << ": " << r.error.text().toStdString();
        }
}

// Runs each ReportKindsDbTest test once for every engine that the macro supplies.
JXC_INSTANTIATE_ENGINES(ReportKindsDbTest);

// Starts the admin executable with args, waits up to 60 seconds, stores the exit code through
// code, and returns stdout followed by stderr for failure messages.
QString runAdmin(const QStringList& args, int* code) {
    QProcess p;
    p.start(QStringLiteral(JXC_ADMIN_EXE), args);
    p.waitForFinished(60000);
    *code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

TEST(ReportKindsAdmin, PrintsABillOrTheRowsOfASelectToPdf) {
    // "init" puts the templates into a fresh program folder; "print" renders
    // without a display.
    QTemporaryDir home;
    // Every call gets --home, so init, create, demo and print all work on this temporary program
    // folder.
    const QStringList at = {QStringLiteral("--home"), home.path()};
    int code = -1;
    // The calls must run in this order: init installs the templates, create makes the account set,
    // and demo fills it with 5 products and bills of up to 40 lines.
    runAdmin(QStringList{QStringLiteral("init")} + at, &code);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("Reports/采购进货.fr3"))));
    runAdmin(QStringList{QStringLiteral("create"), QStringLiteral("样例")} + at, &code);
    ASSERT_EQ(code, 0);
    runAdmin(QStringList{QStringLiteral("demo"), QStringLiteral("样例"), QStringLiteral("--products"),
                         QStringLiteral("5"), QStringLiteral("--bill-lines"), QStringLiteral("40")} + at, &code);
    ASSERT_EQ(code, 0);
    QString bill, sale;
    {
        // The account set's SQLite file is opened directly and closed again before the print runs.
        Database db = Database::openExistingSqlite(home.filePath(QStringLiteral("data/样例.MDB")),
                                                   QStringLiteral("rk-admin"));
        // min(BillCode) picks an existing purchase bill and an existing sales bill that demo
        // created.
        bill = db.scalar(QStringLiteral("SELECT min(BillCode) FROM CKJH")).toString();
        sale = db.scalar(QStringLiteral("SELECT min(BillCode) FROM SXCH")).toString();
        db.close();
    }
    ASSERT_FALSE(bill.isEmpty());
    ASSERT_FALSE(sale.isEmpty());
    const QString pdf = home.filePath(QStringLiteral("bill.pdf"));
    // Exit code 0 is a printed PDF. Code 1 covers a bill that is not found, a refused DELETE and a
    // kind without a template. Code 2 covers an unknown kind, a missing --bill, an out-of-range
    // --template and a --from date that is not year-month-day. Template 3 prints and template 4
    // does not, because the sales kind has three layouts.
    const struct { QStringList args; int code; } cases[] = {
        {{QStringLiteral("CKJH"), QStringLiteral("样例"), QStringLiteral("--bill"), bill, QStringLiteral("--pdf"), pdf}, 0},
        {{QStringLiteral("CKJH"), QStringLiteral("样例"), QStringLiteral("--bill"), QStringLiteral("none"),
          QStringLiteral("--pdf"), pdf}, 1},
        {{QStringLiteral("NotGet"), QStringLiteral("样例"), QStringLiteral("--bill"), bill, QStringLiteral("--pdf"), pdf}, 2},
        {{QStringLiteral("CKJH"), QStringLiteral("样例"), QStringLiteral("--pdf"), pdf}, 2},
        {{QStringLiteral("SXCH"), QStringLiteral("样例"), QStringLiteral("--bill"), sale, QStringLiteral("--template"),
          QStringLiteral("3"), QStringLiteral("--pdf"), pdf}, 0},
        {{QStringLiteral("SXCH"), QStringLiteral("样例"), QStringLiteral("--bill"), sale, QStringLiteral("--template"),
          QStringLiteral("4"), QStringLiteral("--pdf"), pdf}, 2},
        {{QStringLiteral("StockView"), QStringLiteral("样例"), QStringLiteral("--sql"),
          QStringLiteral("SELECT SpCode AS 编码, SpName AS 商品名称 FROM ZlSpInfo"), QStringLiteral("--from"),
          QStringLiteral("2026-01-01"), QStringLiteral("--pdf"), pdf}, 0},
        {{QStringLiteral("StockView"), QStringLiteral("样例"), QStringLiteral("--sql"),
          QStringLiteral("DELETE FROM ZlSpInfo"), QStringLiteral("--pdf"), pdf}, 1},
        {{QStringLiteral("StockView"), QStringLiteral("样例"), QStringLiteral("--sql"), QStringLiteral("SELECT 1"),
          QStringLiteral("--from"), QStringLiteral("1.1.2026"), QStringLiteral("--pdf"), pdf}, 2},
        {{QStringLiteral("SpCos"), QStringLiteral("样例"), QStringLiteral("--sql"), QStringLiteral("SELECT 1"),
          QStringLiteral("--pdf"), pdf}, 1},
    };
    for (const auto& c : cases) {
        const QString output = runAdmin(QStringList{QStringLiteral("print")} + c.args + at, &code);
        EXPECT_EQ(code, c.code) << c.args.join(u' ').toStdString() << ": " << output.toStdString();
    }
    // All cases write to the same pdf, and its size shows that a successful print produced real
    // content.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    {
        Database db = Database::openExistingSqlite(home.filePath(QStringLiteral("data/样例.MDB")),
                                                   QStringLiteral("rk-admin"));
        // Still 5 products, the number demo created.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM ZlSpInfo")).toInt(), 5) << "the DELETE was refused";
        db.close();
    }
}

}  // namespace
