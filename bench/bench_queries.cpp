// The query reports on the demo account set: every report over the whole
// year of demo bills (all its rows read through the report's core query),
// against the plain SQL it wraps (the same statement with the plain SUM in
// place of the exact total); the first rows of a month's sales report and of
// the stock view painted in their windows.
//
// SQLite always; PostgreSQL too when JXC_TEST_PG_HOST/PORT/USER/PASSWORD are
// set. Sizes: JXC_BENCH_BILL_LINES (demo purchase and sales lines, default
// 1 000 000), JXC_BENCH_PRODUCTS (default 100 000; the demo's audits post
// stock, and every product gets a stock row in each of the two warehouses).
#include "BenchFixtures.h"
#include "admin/DemoData.h"
#include "data/Schema.h"
#include "reports/QueryWindows.h"
#include "session/Globals.h"
#include "session/UnitDm.h"

#include <QApplication>
#include <QDateEdit>
#include <QImage>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

const QDate kYearBegin(2024, 1, 1), kYearEnd(2024, 12, 31);

void fill(const Database& db) {
    createAccountSet(db);
    DemoSize size;
    size.products = envInt("JXC_BENCH_PRODUCTS", 100000);
    size.partners = 200;
    size.employees = 20;
    size.warehouses = 2;
    size.billLines = envInt("JXC_BENCH_BILL_LINES", 1000000);
    AddDemoData(db, size);
    db.exec(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpKg, SpDW, SpCount, SpMoney) "
                           "SELECT c.ID, p.SpCode, p.SpName, p.SpKg, p.SpDw, 10, 1.5 FROM ZlSpInfo p, ZlCKInfo c "
                           "WHERE NOT EXISTS (SELECT 1 FROM StockInfo s WHERE s.StockID = c.ID AND s.SpCode = p.SpCode)"));
    db.exec(db.engine() == Engine::SQLite ? QStringLiteral("ANALYZE") : QStringLiteral("VACUUM ANALYZE"));
}

const char* const kKinds[] = {"InOutDetail", "InOutSum", "DaySale", "MonthSale", "YearSale",
                              "CustomSale", "CountSpCos", "CountCustomCos", "CountEmpCos"};

SqlText yearQuery(const Database& db, int kind) {
    reports::ReportOptions o;
    o.from = kYearBegin;
    o.to = kYearEnd;
    return reports::queryReportByKind(QLatin1String(kKinds[kind]))->query(db.engine(), o);
}

int readAll(const Database& db, const SqlText& q) {
    QSqlQuery r = db.exec(q.sql, q.params);
    const int columns = r.record().count();
    int rows = 0;
    while (r.next()) {
        for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(r.value(c));
        ++rows;
    }
    return rows;
}

// The report: its core query (exact totals), every row read.
void BM_Report(benchmark::State& state) {
    const Database& db = dbOf(state);
    const SqlText q = yearQuery(db, int(state.range(1)));
    int rows = 0;
    for (auto _ : state) rows = readAll(db, q);
    state.SetLabel(QStringLiteral("%1 %2 rows=%3").arg(engineOf(state), QLatin1String(kKinds[state.range(1)])).arg(rows).toStdString());
}

// The same rows taken into the grid's model whole (as sorting or export does).
void BM_Grid(benchmark::State& state) {
    const Database& db = dbOf(state);
    const SqlText q = yearQuery(db, int(state.range(1)));
    int rows = 0;
    for (auto _ : state) {
        DataGridModel model;
        model.setColumns(reports::queryReportByKind(QLatin1String(kKinds[state.range(1)]))->columns);
        model.open(db, q.sql, q.params);
        model.fetchAll();
        rows = model.loadedRows();
    }
    state.SetLabel(QStringLiteral("%1 %2 rows=%3").arg(engineOf(state), QLatin1String(kKinds[state.range(1)])).arg(rows).toStdString());
}

// The plain SQL it wraps: the plain SUM, every row read.
void BM_Raw(benchmark::State& state) {
    const Database& db = dbOf(state);
    SqlText q = yearQuery(db, int(state.range(1)));
    q.sql.replace(QStringLiteral("xsum("), QStringLiteral("SUM("));
    int rows = 0;
    for (auto _ : state) rows = readAll(db, q);
    state.SetLabel(QStringLiteral("%1 %2 rows=%3").arg(engineOf(state), QLatin1String(kKinds[state.range(1)])).arg(rows).toStdString());
}

void reportArgs(benchmark::internal::Benchmark* b) {
    for (size_t e = 0; e < gFixtures.size(); ++e)
        for (int k = 0; k < int(std::size(kKinds)); ++k) b->Args({int64_t(e), k});
}

// A window's first rows painted: the month's sales report, the stock view.
template <class W>
void BM_Window(benchmark::State& state) {
    const Database& db = dbOf(state);
    Tdm data;
    data.ADOCon = db;
    dm = &data;
    int rows = 0;
    {
        W w;
        w.resize(1280, 800);
        for (auto _ : state) {
            if constexpr (std::is_same_v<W, TfrmViewStock>) {
                w.RunQuery();
            } else {
                w.dtpBegin->setDate(QDate(2024, 1, 1));  // the demo's busiest month
                w.dtpEnd->setDate(QDate(2024, 1, 31));
                w.RunQuery();
            }
            const QImage painted = w.grab().toImage();
            benchmark::DoNotOptimize(painted.constBits());
            rows = w.DBGrid->rowCount();
        }
    }
    data.ADOCon = Database();
    dm = nullptr;
    state.SetLabel(QStringLiteral("%1 rows=%2").arg(engineOf(state)).arg(rows).toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    gAppPath = dir.path() + QLatin1Char('/');
    gUserCode = QStringLiteral("admin");
    openBenchFixtures(dir.path(), QStringLiteral("bench_queries"), fill);
    for (const auto& f : gFixtures)
        fprintf(stderr, "%s: %lld bill lines, %lld stock rows\n", qPrintable(engineName(f->engine)),
                f->db.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM CKJH_2) + (SELECT COUNT(*) FROM SXCH_2)")).toLongLong(),
                f->db.scalar(QStringLiteral("SELECT COUNT(*) FROM StockInfo")).toLongLong());

    benchmark::RegisterBenchmark("Queries/report-year", BM_Report)->Apply(reportArgs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Queries/grid-all-rows-year", BM_Grid)->Apply(reportArgs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Queries/raw-sql-year", BM_Raw)->Apply(reportArgs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Queries/month-sales-first-rows", BM_Window<TfrmMonthSale>)
        ->Apply(benchEngines)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Queries/stock-view-first-rows", BM_Window<TfrmViewStock>)
        ->Apply(benchEngines)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    closeBenchFixtures();
    return 0;
}
