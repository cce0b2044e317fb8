// Printing speed:
//   - the preview of a 150-line purchase bill, from the action to its first
//     page painted (template read, bill read, pages laid out and recorded by
//     the print preview, the preview widget painted), against the bill's two
//     queries alone;
//   - a 1 000-row sales detail report rendered to a PDF file, against its
//     SELECT alone.
//
// SQLite always; PostgreSQL too when JXC_TEST_PG_HOST/PORT/USER/PASSWORD are
// set (a scratch database is created and dropped).
#include "BenchFixtures.h"
#include "cli/DemoData.h"
#include "data/Schema.h"
#include "printing/ReportData.h"
#include "printing/ReportKinds.h"
#include "session/Globals.h"

#include <QApplication>
#include <QImage>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// fill() inserts this bill and both bill benchmarks read it. kBillLines sets both the line count
// fill() inserts and the product codes it uses, S00001 to S00150.
const QString kBill = QStringLiteral("JH.20260301-00001");
constexpr int kBillLines = 150;

// The sales detail report's SELECT, with the column names its template prints.
const QString kDetailSql = QStringLiteral(
    "SELECT h.BillCode AS 单据编号, h.dDate AS 业务日期, h.TheUnit AS 客户编码, h.TheUnit AS 客户名称, "
    "l.SpCode AS 商品编码, l.SpName AS 商品名称, l.SpKg AS 规格型号, l.SpDW AS 单位, l.SpPrice AS 单价, "
    "l.JK AS 折扣, l.JKPrice AS 折后价, l.SpQty AS 销售数量, l.SpMoney AS 销售金额, h.SXMan AS 经手人, "
    "l.SpNote AS 备注 FROM SXCH h JOIN SXCH_2 l ON l.BillCode = h.BillCode ORDER BY h.BillCode, l.Sh LIMIT 1000");

// main points this at a temporary directory that lives for the whole run. BM_ReportPdf rewrites
// report.pdf inside it on every iteration.
QTemporaryDir* gDir = nullptr;

// Demo master data and bills (the sales lines feed the report), and one
// purchase bill of 150 lines.
void fill(const Database& db) {
    createAccountSet(db);
    DemoSize size;
    size.products = 2000;
    size.partners = 200;
    size.employees = 20;
    size.warehouses = 2;
    size.billLines = 20000;
    AddDemoData(db, size);
    // The header and all 150 line inserts commit together when t.commit() runs.
    Transaction t(db);
    db.exec(QStringLiteral("INSERT INTO CKJH (BillCode, dDate, JhMan, TheUnit, BillMoney, BillQty, CKid, OperMan) "
                           "VALUES (:b, :d, '张三', '华联商贸', 150000, 1500, 1, '管理员')"),
            {{":b", kBill}, {":d", QDate(2026, 3, 1)}});
    for (int i = 1; i <= kBillLines; ++i)
        db.exec(QStringLiteral("INSERT INTO CKJH_2 (BillCode, SpCode, SpName, SpQty, SpPrice, JK, JKPrice, SpMoney, Sh) "
                               "SELECT :b, SpCode, SpName, 10, 100, 1, 100, 1000, :sh FROM ZlSpInfo WHERE SpCode = :c"),
                {{":b", kBill}, {":sh", i}, {":c", QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'))}});
    t.commit();
    // Planner statistics are refreshed after the bulk load. SQLite uses ANALYZE, and PostgreSQL
    // gets VACUUM ANALYZE.
    db.exec(db.engine() == Engine::SQLite ? QStringLiteral("ANALYZE") : QStringLiteral("VACUUM ANALYZE"));
}

// Fetches every row and reads each column, so the driver does all the work being measured.
// DoNotOptimize keeps the reads from being dropped. Returns the row count.
int readAll(QSqlQuery q) {
    int rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(q.value(i));
        ++rows;
    }
    return rows;
}

// The engine name comes first in the label, so results for SQLite and PostgreSQL can be told
// apart.
void label(benchmark::State& state, const QString& what) {
    state.SetLabel(engineOf(state).toStdString() + " " + what.toStdString());
}

// Each iteration repeats the full path. It loads the template, reads the bill, builds a printer
// and preview widget, lays out the pages, and grabs the painted widget. The page count kept is the
// one from the last iteration.
void BM_BillPreviewFirstPage(benchmark::State& state) {
    int pages = 0;
    for (auto _ : state) {
        const report::ParseResult tpl = report::loadTemplate(templatePath(btCKJH));
        const report::ReportData data = readBillData(dbOf(state), btCKJH, kBill);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(tpl.tpl->pageLayout());
        QPrintPreviewWidget preview(&printer);
        preview.resize(900, 1000);
        // The lambda holds tpl and data by reference. Both are declared before the widget, so they
        // outlive it.
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, &preview,
                         [&](QPrinter* p) { report::renderReport(*tpl.tpl, data, *p); });
        preview.show();
        preview.updatePreview();
        const QImage painted = preview.grab().toImage();  // the first page on screen
        benchmark::DoNotOptimize(painted.constBits());
        pages = preview.pageCount();
    }
    label(state, QStringLiteral("lines=%1 pages=%2").arg(kBillLines).arg(pages));
}

// These are the same two reads the preview does: the header row, then the lines through
// billLineSql. Only the line count goes into the label.
void BM_BillPreviewRawSql(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        readAll(dbOf(state).exec(QStringLiteral("SELECT * FROM CKJH WHERE BillCode = :sCode"), {{":sCode", kBill}}));
        rows = readAll(dbOf(state).exec(billLineSql(btCKJH), {{":sCode", kBill}}));
    }
    label(state, QStringLiteral("lines=%1").arg(rows));
}

// The template and data are reloaded on every iteration. Each new QPdfWriter rewrites the same
// file, and renderReport reports how many pages it produced.
void BM_ReportPdf(benchmark::State& state) {
    const QString pdf = gDir->filePath(QStringLiteral("report.pdf"));
    int pages = 0;
    int rows = 0;
    for (auto _ : state) {
        const report::ParseResult tpl = report::loadTemplate(templatePath(btSXDetail));
        const report::ReportData data = readReportData(dbOf(state), kDetailSql, QDate(2024, 1, 1), QDate(2026, 12, 31));
        QPdfWriter writer(pdf);
        pages = report::renderReport(*tpl.tpl, data, writer).pages;
        rows = int(data.detail.size());
    }
    label(state, QStringLiteral("rows=%1 pages=%2").arg(rows).arg(pages));
}

void BM_ReportRawSql(benchmark::State& state) {
    int rows = 0;
    // No date values are bound here; the LIMIT 1000 caps the rows fetched.
    for (auto _ : state) rows = readAll(dbOf(state).exec(kDetailSql));
    label(state, QStringLiteral("rows=%1").arg(rows));
}

}  // namespace

int main(int argc, char** argv) {
    // Selects Qt's offscreen platform unless the caller chose one. It must be set before
    // QApplication is built so the preview widget works without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    gDir = &dir;
    gAppPath = QStringLiteral(JXC_SOURCE_DIR "/resources/");  // templatePath() reads Reports/ beneath it

    // fill builds each fixture database. Afterwards each session gets a company name; setSession
    // stores the modified copy back.
    openBenchFixtures(dir.path(), QStringLiteral("bench_report"), fill);
    for (auto& f : gFixtures) {
        Session s = f->db.session();
        s.company.name = QStringLiteral("恒拓商贸有限公司");
        f->db.setSession(s);
    }
    // Every benchmark gets benchEngines applied, and dbOf and engineOf read the engine from its
    // state.
    benchmark::RegisterBenchmark("BillPreview/first-page", BM_BillPreviewFirstPage)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BillPreview/raw-sql", BM_BillPreviewRawSql)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReportPdf/1000-rows", BM_ReportPdf)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReportPdf/raw-sql", BM_ReportRawSql)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The fixtures are closed before dir goes out of scope and deletes the directory holding their
    // files.
    closeBenchFixtures();
    return 0;
}
