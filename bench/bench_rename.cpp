// Renaming a product code on a generated SQLite account set with 1 000 000
// purchase and sales lines (100 000 products): the core rename (existence
// check, one transaction over the ten tables, log entry) against the raw
// UPDATE statements it wraps, for a typical product (about ten lines) and for
// a busy one (about 10 000 lines). Each iteration renames the code and the
// next one renames it back. Sizes: JXC_BENCH_PRODUCTS, JXC_BENCH_LINES.
#include "BenchFixtures.h"
#include "cli/DemoData.h"
#include "basedata/Products.h"
#include "data/Schema.h"
#include "session/Globals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

Database gDb;
QTemporaryDir* gDir = nullptr;
const QString kTypical = QStringLiteral("S00002");
const QString kBusy = QStringLiteral("S00001");

void prepare() {
    gDir = new QTemporaryDir;
    gDb = Database::openSqlite(gDir->filePath(QStringLiteral("bench.MDB")), QStringLiteral("bench"));
    createAccountSet(gDb);
    gUserName = QStringLiteral("超级管理员");
    DemoSize size;
    size.products = envInt("JXC_BENCH_PRODUCTS", 100000);
    size.partners = 2000;
    size.employees = 20;
    size.warehouses = 3;
    size.billLines = envInt("JXC_BENCH_LINES", 1000000);
    QElapsedTimer clock;
    clock.start();
    AddDemoData(gDb, size);
    // The last line of every tenth bill holds the busy product.
    for (const char* t : {"CKJH_2", "SXCH_2"})
        gDb.exec(QStringLiteral("UPDATE %1 SET SpCode=:c WHERE Sh = 10 AND substr(BillCode, -1) = '0'").arg(QLatin1String(t)),
                 {{QStringLiteral(":c"), kBusy}});
    gDb.exec(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode) VALUES (1, :a), (1, :b) ON CONFLICT DO NOTHING"),
             {{QStringLiteral(":a"), kBusy}, {QStringLiteral(":b"), kTypical}});
    gDb.exec(QStringLiteral("ANALYZE"));
    const int busy = gDb.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM CKJH_2 WHERE SpCode=:c) + "
                                               "(SELECT COUNT(*) FROM SXCH_2 WHERE SpCode=:c)"),
                                {{QStringLiteral(":c"), kBusy}}).toInt();
    std::fprintf(stderr, "generated %d products, %d lines (busy product: %d lines) in %lld ms\n", size.products,
                 size.billLines, busy, static_cast<long long>(clock.elapsed()));
}

// Whether a product's code carries the "X" now; kept across the runs the
// library makes of one benchmark.
QHash<QString, bool> gRenamed;

// The code now and the one to rename it to; flips the state.
std::pair<QString, QString> step(const QString& code) {
    const QString renamed = code + QStringLiteral("X");
    bool& back = gRenamed[code];
    const auto fromTo = back ? std::pair{renamed, code} : std::pair{code, renamed};
    back = !back;
    return fromTo;
}

void renameCore(benchmark::State& state, const QString& code) {
    const Confirm yes = [](const QString&, const QString&) { return true; };
    for (auto _ : state) {
        const auto [from, to] = step(code);
        const RenameResult r = products::Rename(gDb, from, to, yes);
        if (!r.renamed) state.SkipWithError(r.outcome.text.toStdString().c_str());
    }
}

// The statements the rename stands for, and nothing else.
void renameRaw(benchmark::State& state, const QString& code) {
    for (auto _ : state) {
        const auto [from, to] = step(code);
        Transaction tx(gDb);
        for (const auto& c : products::RenamedColumns())
            gDb.exec(QStringLiteral("UPDATE %1 SET %2=:sNew WHERE %2=:sOld").arg(QLatin1String(c.table), QLatin1String(c.column)),
                     {{QStringLiteral(":sNew"), to}, {QStringLiteral(":sOld"), from}});
        tx.commit();
    }
}

void BM_RenameTypical(benchmark::State& s) { renameCore(s, kTypical); }
void BM_RawUpdatesTypical(benchmark::State& s) { renameRaw(s, kTypical); }
void BM_RenameBusy(benchmark::State& s) { renameCore(s, kBusy); }
void BM_RawUpdatesBusy(benchmark::State& s) { renameRaw(s, kBusy); }

BENCHMARK(BM_RenameTypical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawUpdatesTypical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenameBusy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawUpdatesBusy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gDb.close();
    delete gDir;
    return 0;
}
