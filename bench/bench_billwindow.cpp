// Opening a 150-line purchase bill in its window: from EditRecord to the
// window painted (the bill read through the store, its lines formatted into
// the grid, totals recalculated, the window laid out and painted), against
// the bill's two SELECTs alone.
//
// SQLite always; PostgreSQL too when JXC_TEST_PG_HOST/PORT/USER/PASSWORD are
// set (a scratch database is created and dropped).
#include "BenchFixtures.h"
#include "cli/DemoData.h"
#include "bills/BillStore.h"
#include "bills/Unit_CKJHBill.h"
#include "data/Schema.h"
#include "session/Globals.h"
#include "session/UnitDm.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds an account set with demo data for 100 000 products and 20 000 partners, then saves one
// 150-line purchase bill and keeps its code in gBill. BM_OpenBillWindow times opening that bill in
// its window, and BM_BillSelects times only the bill's header and line queries. main prepares an
// offscreen application and a temporary home folder before opening the fixtures, and registers
// each benchmark once per fixture.
QTemporaryDir* gDir = nullptr;
QString gBill;

void fill(const Database& db) {
    createAccountSet(db);
    db.setSession({QStringLiteral("admin"), QStringLiteral("超级管理员")});
    DemoSize size;
    size.products = 100000;
    size.partners = 20000;
    size.employees = 20;
    size.warehouses = 2;
    AddDemoData(db, size);
    Bill b;
    b.kind = &billKind(BillKindId::CKJH);
    // Only the header fields set here are supplied; SaveNewBill fills in the rest and draws the
    // bill code.
    b.header = {{QStringLiteral("dDate"), QStringLiteral("2026-12-13")}, {QStringLiteral("JhMan"), QStringLiteral("张三")},
                {QStringLiteral("UnitCode"), QStringLiteral("K00001")}, {QStringLiteral("TheUnit"), QStringLiteral("华联商贸")},
                {QStringLiteral("CKid"), 1}};
    for (int i = 1; i <= 150; ++i) {
        BillLine l;
        l.sh = i;
        l.values = {{QStringLiteral("SpCode"), QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'))},
                    {QStringLiteral("SpName"), QStringLiteral("商品%1").arg(i)}, {QStringLiteral("SpDw"), QStringLiteral("个")},
                    {QStringLiteral("SpQty"), QStringLiteral("3")}, {QStringLiteral("SpPrice"), QStringLiteral("12.5")},
                    {QStringLiteral("JK"), QStringLiteral("0.9")}, {QStringLiteral("JKPrice"), QStringLiteral("11.25")},
                    {QStringLiteral("SpMoney"), QStringLiteral("33.75")}};
        b.lines << l;
    }
    // The drawn code is written into gBill. A failure stops the process, because both benchmarks
    // need the bill.
    const Outcome o = bills::SaveNewBill(db, b, &gBill);
    if (o.failed()) qFatal("saving the bill failed: %s", qPrintable(o.text));
}

void BM_OpenBillWindow(benchmark::State& state) {
    const Database& db = dbOf(state);
    Tdm data;
    data.ADOCon = db;
    dm = &data;
    // While this is set, the window's modal run shows the window, grabs it so it lays out and
    // paints, and returns Rejected at once. EditRecord therefore returns without waiting for
    // input.
    TfrmBaseInput::modalRunner = [](TfrmBaseInput* w) {
        w->show();
        w->grab();  // every child painted
        return int(QDialog::Rejected);
    };
    for (auto _ : state) {
        // A new window is built each iteration, so each timing includes building and destroying
        // the window as well as loading the bill.
        TfrmCKJHBill w;
        w.EditRecord(gBill);
    }
    // The runner and dm are cleared only after the loop, because every iteration depends on both.
    TfrmBaseInput::modalRunner = nullptr;
    dm = nullptr;
    data.ADOCon = Database();  // the fixture keeps the connection open
    state.SetLabel(engineOf(state).toStdString());
}

void BM_BillSelects(benchmark::State& state) {
    const Database& db = dbOf(state);
    for (auto _ : state) {
        // The header query is stepped once. The lines are read in Sh order, and column 0 of each
        // row is touched so every row is fetched.
        QSqlQuery h = db.exec(QStringLiteral("SELECT * FROM CKJH WHERE BillCode = :c"), {{QStringLiteral(":c"), gBill}});
        h.next();
        QSqlQuery l = db.exec(QStringLiteral("SELECT * FROM CKJH_2 WHERE BillCode = :c ORDER BY Sh"), {{QStringLiteral(":c"), gBill}});
        while (l.next()) benchmark::DoNotOptimize(l.value(0));
    }
    state.SetLabel(engineOf(state).toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    // Runs on the offscreen platform unless the caller chose one, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    gDir = &dir;
    // JXC_HOME and gAppPath both point into the temporary folder, which is removed when dir goes
    // out of scope at the end of main.
    qputenv("JXC_HOME", dir.path().toUtf8());
    gAppPath = dir.path() + QLatin1Char('/');
    openBenchFixtures(dir.path(), QStringLiteral("billwindow"), fill);
    benchmark::RegisterBenchmark("OpenBillWindow150Lines", BM_OpenBillWindow)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RawBillSelects", BM_BillSelects)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeBenchFixtures();
    return 0;
}
