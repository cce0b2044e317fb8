// Spreadsheet import speed: 100 000 products read from an .xlsx file (as
// Excel writes it, shared strings) and imported in one transaction, against
// inserting the same rows from a list already in memory; reading alone; the
// process's peak memory.
//
// SQLite always; PostgreSQL too when JXC_TEST_PG_HOST/PORT/USER/PASSWORD are
// set (a scratch database is created and dropped).
#include "BenchFixtures.h"
#include "basedata/SheetImport.h"
#include "data/Schema.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

namespace {

// Writes a spreadsheet with a title row and 100 000 product rows, then times three things: reading
// it alone, reading and importing it into the products table, and inserting equivalent rows
// already held in memory. fill creates the account set and a single product category, and records
// that category in gCategory; choices() hands it to every import. Before each timed import or
// insert, the products table is emptied with the timer paused. Each benchmark records the
// process's peak memory, measured with getrusage.
constexpr int kRows = 100000;
QString gFile;
QString gCategory;
// The titles are in column order. Column 0 is the code, and columns 10 and 11 are the stock upper
// and lower limits; choices() maps each title to itself.
const QStringList kTitles = {QStringLiteral("商品编码"), QStringLiteral("商品条码"), QStringLiteral("商品名称"),
                             QStringLiteral("规格型号"), QStringLiteral("商品品牌"), QStringLiteral("商品颜色"),
                             QStringLiteral("计量单位"), QStringLiteral("预设进价"), QStringLiteral("预设售价"),
                             QStringLiteral("备注说明"), QStringLiteral("库存上限"), QStringLiteral("库存下限")};

// Strings are written into the shared strings table, which the reader must resolve for every text
// cell.
void writeFile(const QString& path) {
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    for (int c = 0; c < kTitles.size(); ++c) worksheet_write_string(ws, 0, lxw_col_t(c), kTitles[c].toUtf8().constData(), nullptr);
    const char* brands[] = {"得力", "晨光", "齐心", "真彩"};
    const char* colors[] = {"红", "黑", "蓝"};
    for (int r = 1; r <= kRows; ++r) {
        worksheet_write_string(ws, lxw_row_t(r), 0, QStringLiteral("S%1").arg(r, 6, 10, QLatin1Char('0')).toUtf8().constData(), nullptr);
        // Barcodes are written as numbers, for example 6900000000001 for row 1; these values fit
        // exactly in a double.
        worksheet_write_number(ws, lxw_row_t(r), 1, 6900000000000.0 + r, nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 2, QStringLiteral("办公用品%1号").arg(r).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 3, QStringLiteral("%1*%2").arg(r % 50).arg(r % 7).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 4, brands[r % 4], nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 5, colors[r % 3], nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 6, "个", nullptr);
        // Prices cycle with the row number: row 150 gives a purchase price of 1.25 + 50 = 51.25
        // and a sale price of 52.5.
        worksheet_write_number(ws, lxw_row_t(r), 7, 1.25 + r % 100, nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 8, 2.5 + r % 100, nullptr);
        // Only every tenth row has a note, so column 9 is empty in the rest.
        if (r % 10 == 0) worksheet_write_string(ws, lxw_row_t(r), 9, "整箱出售", nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 10, 1000, nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 11, 10, nullptr);
    }
    workbook_close(wb);
}

// Each column maps to the field of the same title, and every imported product gets the category
// from fill and the state 启用.
sheetimport::Choices choices() {
    sheetimport::Choices c;
    for (const QString& t : kTitles) c.columns.insert(t, t);
    c.category = gCategory;
    c.state = QStringLiteral("启用");
    return c;
}

void fill(const Database& db) {
    createAccountSet(db);
    db.setSession({QStringLiteral("admin"), QStringLiteral("超级管理员")});
    db.exec(QStringLiteral("INSERT INTO ZlSpClass (ParentID, ClassName) VALUES (0, '办公')"));
    // The category reference has the form "<MainID>)办公", with MainID taken as the highest value
    // after the insert.
    gCategory = QStringLiteral("%1)办公").arg(db.scalar(QStringLiteral("SELECT MAX(MainID) FROM ZlSpClass")).toInt());
}

// Emptying the products table lets each iteration insert the same 100 000 codes again.
void clear(const Database& db) { db.exec(QStringLiteral("DELETE FROM ZlSpInfo")); }

double peakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // ru_maxrss is read as kilobytes and converted to megabytes. It is the process's high-water
    // mark, so it also covers writing the file and any benchmark that ran earlier.
    return double(u.ru_maxrss) / 1024.0;
}

void BM_ReadXlsx(benchmark::State& state) {
    for (auto _ : state) {
        sheets::Sheet s;
        QString error;
        if (!sheets::readSheetOf(gFile, QString(), s, error)) state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(s.rows.size());
    }
    state.counters["peak_MB"] = peakMb();
}

void BM_ImportXlsx(benchmark::State& state) {
    const Database& db = dbOf(state);
    for (auto _ : state) {
        state.PauseTiming();
        clear(db);
        state.ResumeTiming();
        sheets::Sheet s;
        QString error;
        // The file is read inside the timed region, so the import time includes parsing the
        // spreadsheet.
        if (!sheets::readSheetOf(gFile, QString(), s, error)) state.SkipWithError(error.toStdString().c_str());
        const sheetimport::ImportResult r =
            sheetimport::Import(db, sheetimport::specOf(sheetimport::Target::Products), s, choices());
        // A run that imports anything other than all 100 000 rows is reported as skipped, with the
        // outcome text as the reason.
        if (r.imported != kRows) state.SkipWithError(r.outcome.text.toStdString().c_str());
    }
    state.counters["peak_MB"] = peakMb();
    state.SetLabel(engineOf(state).toStdString());
}

// The same rows, already in memory as the import binds them.
void BM_InsertPreparedList(benchmark::State& state) {
    const Database& db = dbOf(state);
    // The same 19 columns the product import binds, in the order the row values below follow.
    QStringList columns = {QStringLiteral("SpCode"), QStringLiteral("SpSN"), QStringLiteral("SpName"),
                           QStringLiteral("SpKg"), QStringLiteral("SpPinPai"), QStringLiteral("SpColor"),
                           QStringLiteral("SpDw"), QStringLiteral("SpPrice"), QStringLiteral("SpOutPrice"),
                           QStringLiteral("SpNote"), QStringLiteral("SpHi"), QStringLiteral("SpLow"),
                           QStringLiteral("ClassID"), QStringLiteral("SpState"), QStringLiteral("InputDate"),
                           QStringLiteral("LastModDate"), QStringLiteral("OperMan"), QStringLiteral("IMCode"),
                           QStringLiteral("SpCount")};
    QList<QVariantList> rows;
    rows.reserve(kRows);
    const QString now = QStringLiteral("2026-12-13 10:00:00");
    // The rows are built once, outside the timing. All values are text except ClassID 1, with one
    // fixed brand, color and prices.
    for (int r = 1; r <= kRows; ++r)
        rows.append({QStringLiteral("S%1").arg(r, 6, 10, QLatin1Char('0')), QString::number(6900000000000LL + r),
                     QStringLiteral("办公用品%1号").arg(r), QStringLiteral("%1*%2").arg(r % 50).arg(r % 7),
                     QStringLiteral("得力"), QStringLiteral("红"), QStringLiteral("个"), QStringLiteral("3.25"),
                     QStringLiteral("4.5"), QString(), QStringLiteral("1000"), QStringLiteral("10"), 1,
                     QStringLiteral("启用"), now, now, QStringLiteral("超级管理员"), QString(), QStringLiteral("0")});
    for (auto _ : state) {
        state.PauseTiming();
        clear(db);
        state.ResumeTiming();
        // One transaction per iteration matches the single transaction the import uses.
        Transaction t(db);
        InsertRows(db, QStringLiteral("ZlSpInfo"), columns, rows);
        t.commit();
    }
    state.SetLabel(engineOf(state).toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    gFile = dir.filePath(QStringLiteral("products.xlsx"));
    writeFile(gFile);
    openBenchFixtures(dir.path(), QStringLiteral("import"), fill);
    // Reading needs no database, so this benchmark is not run per fixture. Every benchmark here is
    // limited to two iterations, since each pass handles 100 000 rows.
    benchmark::RegisterBenchmark("ReadXlsx100k", BM_ReadXlsx)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("ImportXlsx100kProducts", BM_ImportXlsx)->Apply(benchEngines)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("InsertPreparedList100k", BM_InsertPreparedList)->Apply(benchEngines)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeBenchFixtures();
    return 0;
}
