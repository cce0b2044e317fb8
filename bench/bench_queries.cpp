// The query reports on the demo account set: every report over the whole
// year of demo bills (all its rows read through the report's core query),
// against the plain SQL it wraps (the same statement with the plain SUM in
// place of the exact total); the first rows painted in their windows: a
// month's sales report and bill detail report, the stock view, and the
// statement of a customer with 5 000 bills over the year.
//
// SQLite always; PostgreSQL too when JXC_TEST_PG_HOST/PORT/USER/PASSWORD are
// set. Sizes: JXC_BENCH_BILL_LINES (demo purchase and sales lines, default
// 1 000 000, spread over 2024), JXC_BENCH_SETTLEMENTS (payments and receipts,
// default 20 000), JXC_BENCH_PRODUCTS (default 100 000; the demo's audits
// post stock, and every product gets a stock row in each of the two
// warehouses).
#include "BenchFixtures.h"
#include "cli/DemoData.h"
#include "data/BillKinds.h"
#include "data/Fixed4.h"
#include "data/Schema.h"
#include "reports/Unit_MonthSale.h"
#include "reports/Unit_SXCHDetail.h"
#include "reports/Unit_SXSKCount.h"
#include "reports/Unit_ViewStock.h"
#include "reports/Unit_YsGetCount.h"
#include "session/Globals.h"
#include "session/UnitDm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

const QDate kYearBegin(2024, 1, 1), kYearEnd(2024, 12, 31);
const QString kStatementPartner = QStringLiteral("KSTMT");
constexpr int kStatementBills = 5000;

// A customer with 5 000 audited sales over the year, part of each settled.
void addStatementPartner(const Database& db) {
    const BillKind& k = billKind(BillKindId::SXCH);
    QList<QVariantList> rows;
    for (int i = 0; i < kStatementBills; ++i) {
        const QDate day = kYearBegin.addDays(i % 366);
        rows.append({QLatin1String(k.prefix) + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("-9%1").arg(i, 4, 10, QLatin1Char('0')),
                     day.toString(Qt::ISODate), kStatementPartner, QStringLiteral("对帐客户"),
                     Fixed4::fromInt(100 + i % 50).toVariant(), Fixed4().toVariant(), Fixed4::fromInt(i % 3 * 20).toVariant(),
                     true, QStringLiteral("业务员"), QStringLiteral("admin")});
    }
    Transaction t(db);
    InsertRows(db, QStringLiteral("SXCH"),
               {"BillCode", "dDate", "UnitCode", "TheUnit", "BillMoney", "NotGetMoney", "GetedMoney", "IsSH", "SXMan", "OperMan"}, rows);
    t.commit();
}

void fill(const Database& db) {
    createAccountSet(db);
    DemoSize size;
    size.products = envInt("JXC_BENCH_PRODUCTS", 100000);
    size.partners = 200;
    size.employees = 20;
    size.warehouses = 2;
    size.billLines = envInt("JXC_BENCH_BILL_LINES", 1000000);
    size.settlements = envInt("JXC_BENCH_SETTLEMENTS", 20000);
    AddDemoData(db, size);
    addStatementPartner(db);
    db.exec(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpKg, SpDW, SpCount, SpMoney) "
                           "SELECT c.ID, p.SpCode, p.SpName, p.SpKg, p.SpDw, 10, 1.5 FROM ZlSpInfo p, ZlCKInfo c "
                           "WHERE NOT EXISTS (SELECT 1 FROM StockInfo s WHERE s.StockID = c.ID AND s.SpCode = p.SpCode)"));
    db.exec(db.engine() == Engine::SQLite ? QStringLiteral("ANALYZE") : QStringLiteral("VACUUM ANALYZE"));
}

// Every report but the stock view, which has no period.
QStringList gKinds;

SqlText yearQuery(const Database& db, int kind) {
    reports::ReportOptions o;
    o.from = kYearBegin;
    o.to = kYearEnd;
    return reports::queryReportByKind(gKinds[kind])->query(db.engine(), o);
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
    state.SetLabel(QStringLiteral("%1 %2 rows=%3").arg(engineOf(state), gKinds[int(state.range(1))]).arg(rows).toStdString());
}

// The same rows taken into the grid's model whole (as sorting or export does).
void BM_Grid(benchmark::State& state) {
    const Database& db = dbOf(state);
    const SqlText q = yearQuery(db, int(state.range(1)));
    int rows = 0;
    for (auto _ : state) {
        DataGridModel model;
        model.setColumns(reports::queryReportByKind(gKinds[int(state.range(1))])->columns);
        model.open(db, q.sql, q.params);
        model.fetchAll();
        rows = model.loadedRows();
    }
    state.SetLabel(QStringLiteral("%1 %2 rows=%3").arg(engineOf(state), gKinds[int(state.range(1))]).arg(rows).toStdString());
}

// The plain SQL it wraps: the plain SUM, every row read.
void BM_Raw(benchmark::State& state) {
    const Database& db = dbOf(state);
    SqlText q = yearQuery(db, int(state.range(1)));
    q.sql.replace(QStringLiteral("xsum("), QStringLiteral("SUM("));
    int rows = 0;
    for (auto _ : state) rows = readAll(db, q);
    state.SetLabel(QStringLiteral("%1 %2 rows=%3").arg(engineOf(state), gKinds[int(state.range(1))]).arg(rows).toStdString());
}

// The statement of the customer with 5 000 bills over the year, every row
// read through its core query.
void BM_Statement(benchmark::State& state) {
    const Database& db = dbOf(state);
    reports::ReportOptions o;
    o.from = kYearBegin;
    o.to = kYearEnd;
    o.partner = kStatementPartner;
    const SqlText q = reports::queryReportByKind(QStringLiteral("YsGetCount"))->query(db.engine(), o);
    int rows = 0;
    for (auto _ : state) rows = readAll(db, q);
    state.SetLabel(QStringLiteral("%1 rows=%2").arg(engineOf(state)).arg(rows).toStdString());
}

void reportArgs(benchmark::internal::Benchmark* b) {
    for (size_t e = 0; e < gFixtures.size(); ++e)
        for (int k = 0; k < int(gKinds.size()); ++k) b->Args({int64_t(e), k});
}

// A window's first rows painted: the stock view; a month of a report (the
// demo's first); the statement of the customer with 5 000 bills, for the year.
template <class W>
void BM_Window(benchmark::State& state) {
    const Database& db = dbOf(state);
    Tdm data;
    data.ADOCon = db;
    dm = &data;
    int rows = 0;
    qint64 afterMs = 0;
    {
        W w;
        w.resize(1280, 800);
        for (auto _ : state) {
            if constexpr (std::is_same_v<W, TfrmViewStock>) {
                w.RunQuery();
            } else if constexpr (std::is_same_v<W, TfrmYsGetCount>) {
                w.dtpBegin->setDate(kYearBegin);
                w.dtpEnd->setDate(kYearEnd);
                w.fltPartner.check->setChecked(true);
                if (w.fltPartner.combo->count() == 0) w.fltPartner.combo->addItem(kStatementPartner + QStringLiteral(")对帐客户"));
                w.RunQuery();
            } else {
                w.dtpBegin->setDate(QDate(2024, 1, 1));
                w.dtpEnd->setDate(QDate(2024, 1, 31));
                w.RunQuery();
            }
            const QImage painted = w.grab().toImage();
            benchmark::DoNotOptimize(painted.constBits());
            // What follows the first paint (footer sums, the chart) is not
            // part of the figure; it runs here, outside the timing.
            state.PauseTiming();
            QElapsedTimer after;
            after.start();
            QCoreApplication::processEvents();
            afterMs = after.elapsed();
            rows = w.DBGrid->rowCount();
            state.ResumeTiming();
        }
    }
    data.ADOCon = Database();
    dm = nullptr;
    state.SetLabel(QStringLiteral("%1 rows=%2 then sums and chart %3 ms").arg(engineOf(state)).arg(rows).arg(afterMs).toStdString());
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

    for (const reports::QueryReport& r : reports::queryReports())
        if (r.kind != u"ViewStock") gKinds << r.kind;
    // Each report right before its plain SQL, so both meet the same load.
    for (size_t e = 0; e < gFixtures.size(); ++e)
        for (int k = 0; k < int(gKinds.size()); ++k) {
            benchmark::RegisterBenchmark("Queries/report-year", BM_Report)->Args({int64_t(e), k})->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("Queries/raw-sql-year", BM_Raw)->Args({int64_t(e), k})->Unit(benchmark::kMillisecond);
        }
    benchmark::RegisterBenchmark("Queries/grid-all-rows-year", BM_Grid)->Apply(reportArgs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Queries/month-sales-first-rows", BM_Window<TfrmMonthSale>)
        ->Apply(benchEngines)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Queries/stock-view-first-rows", BM_Window<TfrmViewStock>)
        ->Apply(benchEngines)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Queries/sales-detail-month-first-rows", BM_Window<TfrmSXCHDetail>)
        ->Apply(benchEngines)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Queries/receipts-statistics-month-first-rows", BM_Window<TfrmSXSKCount>)
        ->Apply(benchEngines)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Queries/statement-5000-bills-first-rows", BM_Window<TfrmYsGetCount>)
        ->Apply(benchEngines)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Queries/statement-5000-bills-all-rows", BM_Statement)
        ->Apply(benchEngines)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    closeBenchFixtures();
    return 0;
}
