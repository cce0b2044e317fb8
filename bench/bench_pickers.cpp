// The picker lists on a generated account set (100 000 products, 20 000
// partners): the first block of rows and a search, through the core queries
// and through the plain SQL they stand for, and the product and partner
// picker windows from creation to their first rows.
//
// SQLite always; PostgreSQL too when JXC_TEST_PG_HOST/PORT/USER/PASSWORD are
// set (a scratch database is created and dropped). Sizes:
// JXC_BENCH_PRODUCTS, JXC_BENCH_PARTNERS.
#include "BenchFixtures.h"
#include "cli/DemoData.h"
#include "basedata/Pickers.h"
#include "basedata/Unit_SelectCustom.h"
#include "basedata/Unit_SelectSp.h"
#include "data/Schema.h"
#include "shell/DataGrid.h"
#include "session/Globals.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// The raw and core reads stop at the same number of rows as a grid's first fetch.
constexpr int kBlock = DataGridModel::kFetchBlock;  // the rows a grid reads first

// Sizes come from the environment variables, with the defaults shown. Employees and warehouses are
// fixed.
void fill(const Database& db) {
    createAccountSet(db);
    DemoSize size;
    size.products = envInt("JXC_BENCH_PRODUCTS", 100000);
    size.partners = envInt("JXC_BENCH_PARTNERS", 20000);
    size.employees = 200;
    size.warehouses = 5;
    AddDemoData(db, size);
    // Some stock in warehouse 1 for every tenth product.
    db.exec(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpCount) "
                           "SELECT 1, SpCode, 10 FROM ZlSpInfo WHERE SpCode LIKE '%0'"));
    // Refreshes the planner's statistics after the bulk insert: ANALYZE on SQLite, VACUUM ANALYZE
    // on PostgreSQL.
    db.exec(db.engine() == Engine::SQLite ? QStringLiteral("ANALYZE") : QStringLiteral("VACUUM ANALYZE"));
}

// Reads up to `limit` rows of a statement, as a grid's first block does.
int readRows(const Database& db, const QString& sql, const QVariantMap& params, int limit) {
    // Stops at `limit` or at the end of the result, whichever comes first, so a code search may
    // return 1. DoNotOptimize on the first column keeps each row's read from being dropped.
    QSqlQuery q = db.exec(sql, params);
    int n = 0;
    while (n < limit && q.next()) {
        benchmark::DoNotOptimize(q.value(0));
        ++n;
    }
    return n;
}

// `rows` is the count from the last iteration.
void label(benchmark::State& state, int rows) {
    state.SetLabel(engineOf(state).toStdString() + " rows=" +
                   std::to_string(rows));
}

// ---- products

void BM_ProductFirstBlock_Core(benchmark::State& state) {
    // The query text is built outside the loop, so only running it and reading rows is timed.
    const SqlText q = productListQuery(1);
    int rows = 0;
    for (auto _ : state) rows = readRows(dbOf(state), q.sql, q.params, kBlock);
    label(state, rows);
}

void BM_ProductFirstBlock_Raw(benchmark::State& state) {
    // The hand-written counterpart: enabled products in code order, with no parameters.
    const QString sql = QStringLiteral("SELECT * FROM ZlSpInfo WHERE SpState='启用' ORDER BY SpCode");
    int rows = 0;
    for (auto _ : state) rows = readRows(dbOf(state), sql, {}, kBlock);
    label(state, rows);
}

// Pinyin initials that many rows have, a name that some have, a code that one has
// (partners: a city, a name, a code).
const char* const kKeys[] = {"lsd", "金鹰电钻", "099999"};
// Indexed by the same state.range(1) as kKeys. enginesAndKeys counts only kKeys, so both arrays
// must keep the same length.
const char* const kPartnerKeys[] = {"shsm", "上海五金", "K19999"};

void BM_ProductSearch_Core(benchmark::State& state) {
    // state.range(1) is the key index that enginesAndKeys supplies.
    const SqlText q = productSearchQuery(dbOf(state).engine(), 1, QString::fromUtf8(kKeys[state.range(1)]));
    int rows = 0;
    for (auto _ : state) rows = readRows(dbOf(state), q.sql, q.params, kBlock);
    label(state, rows);
}

void BM_ProductSearch_Raw(benchmark::State& state) {
    // Wraps the key in a quoted LIKE pattern, so "lsd" becomes '%lsd%'. The pattern is pasted into
    // all seven %1 places.
    const QString k = QStringLiteral("'%") + QString::fromUtf8(kKeys[state.range(1)]) + QStringLiteral("%'");
    const QString sql = QStringLiteral("SELECT * FROM ZlSpInfo WHERE SpState='启用' AND (SpCode LIKE %1 OR SpName LIKE %1 "
                                       "OR SpKg LIKE %1 OR SpSN LIKE %1 OR IMCode LIKE %1 OR SpPinPai LIKE %1 OR "
                                       "SpColor LIKE %1) ORDER BY SpCode")
                            .arg(k);
    int rows = 0;
    for (auto _ : state) rows = readRows(dbOf(state), sql, {}, kBlock);
    label(state, rows);
}

// ---- partners

void BM_PartnerFirstBlock_Core(benchmark::State& state) {
    const SqlText q = partnerListQuery();
    int rows = 0;
    for (auto _ : state) rows = readRows(dbOf(state), q.sql, q.params, kBlock);
    label(state, rows);
}

void BM_PartnerSearch_Core(benchmark::State& state) {
    const SqlText q = partnerSearchQuery(QString::fromUtf8(kPartnerKeys[state.range(1)]));
    int rows = 0;
    for (auto _ : state) rows = readRows(dbOf(state), q.sql, q.params, kBlock);
    label(state, rows);
}

void BM_PartnerSearch_Raw(benchmark::State& state) {
    const QString k = QStringLiteral("'%") + QString::fromUtf8(kPartnerKeys[state.range(1)]) + QStringLiteral("%'");
    // The list of columns limits what each row carries.
    const QString sql = QStringLiteral("SELECT CusCode,CusName,CusMan,CusAddr,CusPhone,CusEmail,CusUrl,CusFax,YsMoney,"
                                       "YfMoney,CusPrice FROM ZlCustom WHERE CusState='启用' AND (CusCode LIKE %1 OR "
                                       "CusName LIKE %1 OR CusMan LIKE %1 OR CusPhone LIKE %1 OR CusAddr LIKE %1 OR "
                                       "IMCode LIKE %1)")
                            .arg(k);
    int rows = 0;
    for (auto _ : state) rows = readRows(dbOf(state), sql, {}, kBlock);
    label(state, rows);
}

// ---- windows: created, shown (offscreen) and the first rows in the grid

void BM_ProductPickerWindow(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        // The window is built, shown and rejected inside the loop, and destroyed at the end of
        // each pass. Every iteration therefore pays for creation through to the first rows.
        TfrmSelectSp frm(dbOf(state), QStringLiteral("JH"), 1);
        frm.show();
        rows = frm.DBGrid->loadedRowCount();
        frm.reject();
    }
    label(state, rows);
}

void BM_ProductPickerWindowSearch(benchmark::State& state) {
    // Created and shown once, so only setting the key and the search are timed.
    TfrmSelectSp frm(dbOf(state), QStringLiteral("JH"), 1);
    frm.show();
    int rows = 0;
    for (auto _ : state) {
        // The same key is set on every pass, so each search does the same work.
        frm.edtKey->setText(QString::fromUtf8(kKeys[state.range(1)]));
        frm.runSearch();
        rows = frm.DBGrid->loadedRowCount();
    }
    frm.reject();
    label(state, rows);
}

void BM_PartnerPickerWindow(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        TfrmSelectCustom frm(dbOf(state));
        frm.show();
        rows = frm.DBGrid->loadedRowCount();
        frm.reject();
    }
    label(state, rows);
}

// Adds one argument pair {fixture, key} for each account set and key: two sets and three keys make
// six runs. It reads gFixtures, so the fixtures must be open before registration.
void enginesAndKeys(benchmark::internal::Benchmark* b) {
    for (size_t e = 0; e < gFixtures.size(); ++e)
        for (int k = 0; k < int(std::size(kKeys)); ++k) b->Args({int64_t(e), k});
}

}  // namespace

int main(int argc, char** argv) {
    // Uses the offscreen platform unless one is already set, so the windows can show without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    gAppPath = dir.path() + QLatin1Char('/');  // layouts are not kept (no GridDB folder)
    // Must come before registration, because enginesAndKeys reads gFixtures when Apply runs.
    openBenchFixtures(dir.path(), QStringLiteral("bench_pickers"), fill);

    benchmark::RegisterBenchmark("ProductFirstBlock/core", BM_ProductFirstBlock_Core)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProductFirstBlock/raw", BM_ProductFirstBlock_Raw)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProductSearch/core", BM_ProductSearch_Core)->Apply(enginesAndKeys)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProductSearch/raw", BM_ProductSearch_Raw)->Apply(enginesAndKeys)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PartnerFirstBlock/core", BM_PartnerFirstBlock_Core)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PartnerSearch/core", BM_PartnerSearch_Core)->Apply(enginesAndKeys)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PartnerSearch/raw", BM_PartnerSearch_Raw)->Apply(enginesAndKeys)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProductPickerWindow/first", BM_ProductPickerWindow)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProductPickerWindow/search", BM_ProductPickerWindowSearch)->Apply(enginesAndKeys)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PartnerPickerWindow/first", BM_PartnerPickerWindow)->Apply(benchEngines)->Unit(benchmark::kMillisecond);

    // Initialize parses the benchmark flags after every benchmark is registered.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Closed only after the benchmark library has shut down.
    closeBenchFixtures();
    return 0;
}
