// The import window and the label window, offscreen, with message boxes
// recorded: opening a file and picking a sheet, the mapping boxes, the
// required choices with the box opened, the dry run's marks in the grid, a
// failed import keeping the window open and a good one closing it; labels
// added, counted and printed to a PDF whose barcodes a scanner reads back.
#include "basedata/Unit_ExcelToCustom.h"
#include "basedata/Unit_ExcelToSp.h"
#include "basedata/Unit_ExceltoEmp.h"
#include "basedata/Unit_PrintBarCode.h"
#include "basedata/Unit_ZlSp.h"
#include "data/Schema.h"
#include "printing/ReportKinds.h"
#include "printing/Unit_Report.h"
#include "session/Globals.h"
#include "session/UnitDm.h"
#include "shell/Messages.h"
#include "support/SheetFiles.h"
#include "support/TestDb.h"

#include <QComboBox>
#include <QLabel>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

using namespace testsheets;

namespace {

// Fixture on a SQLite scratch database. SetUp points the global dm at a Tdm whose connection is
// that database, so windows that read dm see the test data. It also adds the category 五金, which
// the class box shows as "1)五金".
class ImportWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        createAccountSet(scratch.db());
        gUserName = QStringLiteral("超级管理员");
        scratch.db().setSession({QStringLiteral("admin"), gUserName});
        data.ADOCon = scratch.db();
        dm = &data;
        scratch.db().exec(QStringLiteral("INSERT INTO ZlSpClass (ParentID, ClassName) VALUES (0, '五金')"));
    }
    // The global dm and the static hooks are reset. Lambdas set in a test capture its locals and
    // must not outlive it.
    void TearDown() override {
        dm = nullptr;
        data.ADOCon = Database();
        TfrmExcelImport::chooseFile = nullptr;
        TfrmExcelImport::openWithDesktop = nullptr;
        TfrmPrintBarCode::pickProducts = nullptr;
        TfrmPrintBarCode::onReport = nullptr;
    }
    int products() { return scratch.db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo")).toInt(); }

    TempHome home;
    ScratchDb scratch{Engine::SQLite};
    Tdm data;
    // Records message boxes instead of showing them; tests read rec.texts() and rec.messages and
    // clear them between steps.
    MessageRecorder rec;
};

PickedProduct product(const QString& code, const QString& name, const QString& sn) {
    PickedProduct p;
    p.spCode = code;
    p.spName = name;
    p.spSn = sn;
    // Dereferences the parse result directly, relying on "12.5" parsing.
    p.spOutPrice = *Fixed4::parse(QStringLiteral("12.5"));
    return p;
}

}  // namespace

TEST_F(ImportWindowsTest, ProductImportChecksMarksRowsAndImports) {
    const QString bad = home.path() + QStringLiteral("商品.xlsx");
    const Rows titles = {{QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("售价")}};
    // The second data row's code s1 differs from S1 only in case, and the dry run reports it as a
    // repeat.
    ASSERT_TRUE(writeFile(bad, xlsxOf({{QStringLiteral("商品"), titles + Rows{{QStringLiteral("S1"), QStringLiteral("一"), 3},
                                                                              {QStringLiteral("s1"), QStringLiteral("二"), 4}}}})));
    QString chosen = bad;
    // The hook returns chosen, captured by reference. Reassigning chosen later makes btnOpen load
    // a different file.
    TfrmExcelImport::chooseFile = [&](QWidget*) { return chosen; };
    QStringList opened;
    // Records the path instead of launching an outside program, and reports success.
    TfrmExcelImport::openWithDesktop = [&](const QString& f) {
        opened << f;
        return true;
    };

    TfrmExcelToSp w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("商品资料导入"));
    EXPECT_EQ(w.cbbState->currentText(), QStringLiteral("启用"));
    EXPECT_EQ(w.cbbClass->count(), 1);
    EXPECT_EQ(w.cbbClass->itemText(0), QStringLiteral("1)五金"));
    QTest::mouseClick(w.btnOpen, Qt::LeftButton);
    ASSERT_TRUE(rec.messages.isEmpty()) << rec.texts().join(u' ').toStdString();
    EXPECT_EQ(w.cbbSheet->currentText(), QStringLiteral("商品"));
    EXPECT_EQ(w.DBGridExcel->model()->rowCount(), 2);
    // Titles that are captions are mapped; the others wait for a choice.
    EXPECT_EQ(w.mappingBox(QStringLiteral("商品编码"))->currentText(), QStringLiteral("商品编码"));
    // No title equals this caption ("售价" is not "预设售价"), so the box starts empty until it is set
    // by hand below.
    EXPECT_EQ(w.mappingBox(QStringLiteral("预设售价"))->currentText(), QString());
    EXPECT_EQ(w.mappingBox(QStringLiteral("预设售价"))->objectName(), QStringLiteral("cbbSpOutPrice"));
    // Typing into a drop-down changes nothing.
    QTest::keyClick(w.mappingBox(QStringLiteral("预设售价")), Qt::Key_S);
    EXPECT_EQ(w.mappingBox(QStringLiteral("预设售价"))->currentText(), QString());
    w.mappingBox(QStringLiteral("预设售价"))->setCurrentText(QStringLiteral("售价"));

    // The category is missing: its warning, and its box opens.
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("请选择商品类别，如果没有商品类别请在商品资料中新增。")});
    // The failing check opens the class box's popup. It is hidden and a class chosen before
    // retrying.
    EXPECT_TRUE(w.cbbClass->view()->isVisible());
    w.cbbClass->hidePopup();
    w.cbbClass->setCurrentIndex(0);
    rec.clear();

    // The dry run marks the repeated code, and the import refuses the file.
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(rec.messages[0].text.startsWith(QStringLiteral("导入商品资料失败：编码有重复")));
    QAbstractItemModel* m = w.DBGridExcel->model();
    ASSERT_EQ(m->columnCount(), 4);
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("检查结果"));
    // The mark sits in the added fourth column. Row index 1 (s1) is said to repeat sheet row 2,
    // the first data row below the title row.
    EXPECT_EQ(m->index(1, 3).data().toString(), QStringLiteral("编码与第2行重复"));
    // Vertical headers give sheet row numbers: grid row 1 is sheet row 3, because the title takes
    // row 1.
    EXPECT_EQ(m->headerData(1, Qt::Vertical).toInt(), 3);
    EXPECT_TRUE(w.isVisible());
    // The refused import wrote no products.
    EXPECT_EQ(products(), 0);
    rec.clear();

    // A corrected file: imported, the window closes.
    chosen = home.path() + QStringLiteral("good.csv");
    // A CSV file with the same titles is accepted by the same window.
    ASSERT_TRUE(writeFile(chosen, "商品编码,商品名称,售价\r\nS1,一,3\r\nS2,二,4.5\r\n"));
    QTest::mouseClick(w.btnOpen, Qt::LeftButton);
    // The hand-set mapping survives reopening because the new file has the same title.
    EXPECT_EQ(w.mappingBox(QStringLiteral("预设售价"))->currentText(), QStringLiteral("售价"));  // kept
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("导入商品资料成功。")});
    EXPECT_EQ(rec.messages.value(0).caption, QStringLiteral("友情提示"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(products(), 2);
    rec.clear();

    // A file that is no spreadsheet; the template; the help.
    w.show();
    chosen = home.path() + QStringLiteral("x.xlsx");
    // The file begins with a zip signature but is not a zip, and opening it reports a damaged
    // file.
    ASSERT_TRUE(writeFile(chosen, "PK\x03\x04 not a zip"));
    QTest::mouseClick(w.btnOpen, Qt::LeftButton);
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.messages[0].text.startsWith(QStringLiteral("错误，文件已损坏"))) << rec.messages[0].text.toStdString();
    rec.clear();
    // The template is copied under the home path's Excel folder, which is where btnTemplate looks
    // for it; the open hook then records that path.
    QDir().mkpath(home.path() + QStringLiteral("Excel"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(JXC_SOURCE_DIR "/resources/Excel/商品资料模板.xls"),
                            home.path() + QStringLiteral("Excel/商品资料模板.xls")));
    QTest::mouseClick(w.btnTemplate, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{home.path() + QStringLiteral("Excel/商品资料模板.xls")});
    QTest::mouseClick(w.btnHelp, Qt::LeftButton);
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.messages[0].text.startsWith(QStringLiteral("点打开要导入的EXCEL文件按钮选择要导入的商品文件")));
}

// The partner and employee windows: their captions and fixed-value boxes.
TEST_F(ImportWindowsTest, PartnerAndEmployeeWindowsStartWithTheirDefaults) {
    TfrmExcelToCustom partners;
    EXPECT_EQ(partners.windowTitle(), QStringLiteral("往来单位EXCEL文件导入"));
    EXPECT_EQ(partners.cbbState->currentIndex(), -1);  // no default state
    // The partner window has no sex box at all, while the employee window below has one set to 男性.
    EXPECT_EQ(partners.cbbSex, nullptr);
    EXPECT_EQ(partners.mappingBox(QStringLiteral("商品折扣"))->objectName(), QStringLiteral("cbbCusPrice"));
    TfrmExceltoEmp employees;
    EXPECT_EQ(employees.windowTitle(), QStringLiteral("职员信息EXCEL文件导入"));
    ASSERT_NE(employees.cbbSex, nullptr);
    EXPECT_EQ(employees.cbbSex->currentText(), QStringLiteral("男性"));
    EXPECT_EQ(employees.cbbState->currentText(), QStringLiteral("在职"));
}

TEST_F(ImportWindowsTest, LabelsAddedCountedAndPrintedAsScannableBarcodes) {
    TfrmZlSp list;
    EXPECT_TRUE(list.btnBarCode->isEnabled());

    TfrmPrintBarCode w;
    w.show();
    EXPECT_TRUE(w.lblEmpty->isVisible());
    EXPECT_EQ(w.lblEmpty->text(), QStringLiteral("暂无商品信息，请点击\"添加商品\"按钮选择"));
    QTest::mouseClick(w.btnPrint, Qt::LeftButton);
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("没有数据可打印，请点击上面的【添加商品】按钮加入需要打印的商品。")});
    EXPECT_EQ(rec.messages.value(0).caption, QStringLiteral("系统警告"));
    rec.clear();

    // The name is 22 characters long; the stored label keeps the first 20.
    const QString longName = QStringLiteral("一二三四五六七八九十一二三四五六七八九十超出");
    TfrmPrintBarCode::pickProducts = [&](QWidget*) {
        return QList<PickedProduct>{product(QStringLiteral("S1"), longName, QStringLiteral("6901234567892")),
                                    product(QStringLiteral("S2"), QStringLiteral("无条码"), QStringLiteral("  ")),
                                    product(QStringLiteral("S3"), QStringLiteral("三"), QStringLiteral("ABC-123"))};
    };
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    // Each click picks three products, but S2's blank barcode keeps it out. Two clicks give four
    // rows in order S1, S3, S1, S3, which is why rows[1] is S3.
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);  // a product may be added again
    QList<labels::LabelRow> rows = w.WorkingRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_FALSE(w.lblEmpty->isVisible());
    EXPECT_EQ(rows[0].spName, longName.left(20));
    EXPECT_EQ(rows[1].spCode, QStringLiteral("S3"));
    QAbstractItemModel* m = w.DBGridEh1->model();
    EXPECT_EQ(m->headerData(10, Qt::Horizontal).toString(), QStringLiteral("打印份数"));
    // Copies per row: row 0 gets 3, row 1 gets 0 and row 2 gets -2, so rows 1 and 2 print nothing.
    // Row 3 keeps its one copy, giving the four print rows checked below.
    m->setData(m->index(0, 10), 3);
    m->setData(m->index(1, 10), 0);
    m->setData(m->index(2, 10), -2);

    QDir().mkpath(gAppPath + QStringLiteral("Reports"));
    // Installs the barcode report template where templatePath expects it, so the report window
    // finds a layout.
    QFile::copy(QStringLiteral(JXC_SOURCE_DIR "/resources/Reports/") + reportKind(btBarCodeBySn).files.first(),
                templatePath(btBarCodeBySn, 0));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    // The hook replaces the report window's printer list and print action with rendering to a PDF.
    // Print is scheduled through a zero timer so it runs once the window's event loop is going.
    // reject closes the window if printing left it open.
    TfrmPrintBarCode::onReport = [&](TfrmReport& frm) {
        frm.printerNames = [] { return QStringList{QStringLiteral("PDF")}; };
        frm.printAction = [&](const report::ReportTemplate& tpl, const report::ReportData& data, const QString&, bool) {
            QPdfWriter writer(pdf);
            const report::RenderResult r = report::renderReport(tpl, data, writer);
            return r.ok ? QString() : r.error.text();
        };
        QTimer::singleShot(0, &frm, [&frm] {
            frm.runAction(TfrmReport::Action::Print);
            if (frm.isVisible()) frm.reject();
        });
    };
    QTest::mouseClick(w.btnPrint, Qt::LeftButton);
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.texts().join(u' ').toStdString();
    ASSERT_EQ(w.PrintRows().size(), 4);  // three of the first, none of the second and third, one of the fourth
    EXPECT_EQ(w.PrintRows()[3].spCode, QStringLiteral("S3"));

    // The barcode read-back needs both outside tools; without them the test stops here after the
    // printing checks.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "no zbarimg or pdftoppm";
    QProcess raster;
    // pdftoppm writes 300 dpi grey pages named page-1.pgm and so on; the scanner reads the first
    // page.
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), pdf,
                                              dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(raster.waitForFinished(60000));
    QProcess scan;
    scan.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), dir.filePath(QStringLiteral("page-1.pgm"))});
    ASSERT_TRUE(scan.waitForFinished(60000));
    QStringList scanned = QString::fromUtf8(scan.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The scanner reports a symbol once however often the page shows it.
    scanned.removeDuplicates();
    scanned.sort();
    // Only two distinct symbols appear. S2 had no barcode, and S1 and S3 repeat on the page.
    EXPECT_EQ(scanned, (QStringList{QStringLiteral("6901234567892"), QStringLiteral("ABC-123")}));

    // Clearing empties the working rows and brings back the empty-list label.
    QTest::mouseClick(w.btnClear, Qt::LeftButton);
    EXPECT_TRUE(w.WorkingRows().isEmpty());
    EXPECT_TRUE(w.lblEmpty->isVisible());
}
