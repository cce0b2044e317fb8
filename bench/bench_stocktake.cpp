// Stock-take and transfer speed on 100 000 products:
//   - a 1000-line terminal file read and turned into the bill's count lines
//     in one warehouse, against the plain SELECT of those products' stock;
//   - auditing and un-auditing a 150-line stock-take and a 150-line
//     transfer, with the statements each sends (each one a round trip on the
//     server), against the raw UPDATEs of the same stock rows.
//
// SQLite always; PostgreSQL too when JXC_TEST_PG_HOST/PORT/USER/PASSWORD are
// set (a scratch database is created and dropped).
#include "BenchFixtures.h"
#include "cli/DemoData.h"
#include "bills/BillStore.h"
#include "bills/StockTake.h"
#include "data/Schema.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// main builds gFile before the fixtures open. SaveNewBill in fill writes the numbers it assigns
// into gStockTake and gTransfer.
QByteArray gFile;
QString gStockTake, gTransfer;

// The number is 1000000000 + i, zero-padded to 11 digits after "69". For example, i = 5 gives
// "6901000000005".
QString barcode(int i) { return QStringLiteral("69%1").arg(qint64(1000000000) + i, 11, 10, QLatin1Char('0')); }
QString code(int i) { return QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')); }

// Builds a 150-line bill of the given kind, stocked from warehouse 1. A kind with a from-warehouse
// column (a transfer) instead moves goods from warehouse 1 to warehouse 2. Every line is S00001
// onward with quantity 2 at 3.5 for 7, counted 102 against 100 on record.
Bill bill(BillKindId id) {
    Bill b;
    b.kind = &billKind(id);
    b.header = {{QStringLiteral("dDate"), QStringLiteral("2026-12-13")}, {b.kind->manColumn, QStringLiteral("张三")},
                {b.kind->warehouseColumn, 1}};
    if (!b.kind->fromWarehouseColumn.isEmpty()) {
        b.header[b.kind->warehouseColumn] = 2;
        b.header[b.kind->fromWarehouseColumn] = 1;
    }
    for (int i = 1; i <= 150; ++i) {
        BillLine l;
        l.sh = i;
        l.values = {{QStringLiteral("SpCode"), code(i)}, {QStringLiteral("SpName"), QStringLiteral("商品")},
                    {QStringLiteral("SpQty"), QStringLiteral("2")}, {QStringLiteral("SpPrice"), QStringLiteral("3.5")},
                    {QStringLiteral("SpMoney"), QStringLiteral("7")}, {QStringLiteral("SpPDQty"), QStringLiteral("102")},
                    {QStringLiteral("SpSysQty"), QStringLiteral("100")}};
        b.lines << l;
    }
    return b;
}

void fill(const Database& db) {
    createAccountSet(db);
    db.setSession({QStringLiteral("admin"), QStringLiteral("超级管理员")});
    DemoSize size;
    size.products = 100000;
    size.partners = 100;
    size.employees = 5;
    size.warehouses = 2;
    AddDemoData(db, size);
    QList<QVariantList> rows;
    // Warehouse 1 gets 100 of each code S00001 to S02000, which covers the 150 codes both bills
    // use.
    for (int i = 1; i <= 2000; ++i) rows.append({1, code(i), 100, QStringLiteral("3")});
    InsertRows(db, QStringLiteral("StockInfo"),
               {QStringLiteral("StockID"), QStringLiteral("SpCode"), QStringLiteral("SpCount"), QStringLiteral("SpMoney")}, rows);
    bills::SaveNewBill(db, bill(BillKindId::KCPD), &gStockTake);
    bills::SaveNewBill(db, bill(BillKindId::CKDB), &gTransfer);
}

// Each iteration parses the whole file again and turns its rows into count lines for warehouse 1.
void BM_TerminalFile(benchmark::State& state) {
    const Database& db = dbOf(state);
    for (auto _ : state) {
        const stocktake::TerminalFile f = stocktake::ReadTerminalFile(gFile, stocktake::Separator::Comma);
        const stocktake::CountLines lines = stocktake::CountLinesFromTerminal(db, 1, f.rows);
        benchmark::DoNotOptimize(lines.lines.size());
    }
    state.SetLabel(engineOf(state).toStdString());
}

void BM_TerminalRawSelect(benchmark::State& state) {
    const Database& db = dbOf(state);
    // values[0] binds StockID = ?, and the next 150 entries fill the IN list. The list is built as
    // 150 "?" joined by commas.
    QVariantList values{1};
    for (int i = 1; i <= 150; ++i) values << barcode(i);
    const QString sql = QStringLiteral("SELECT a.SpSN, a.SpCode, b.SpCount FROM ZlSpInfo a, StockInfo b WHERE a.SpCode = b.SpCode "
                                       "AND b.StockID = ? AND a.SpSN IN (%1)")
                            .arg(QStringList(150, QStringLiteral("?")).join(u','));
    for (auto _ : state) {
        QSqlQuery q = db.execPositional(sql, values);
        while (q.next()) benchmark::DoNotOptimize(q.value(0));
    }
    state.SetLabel(engineOf(state).toStdString());
}

// statementCount is sampled around AuditBill only, so the counter reports the audit's statements
// from the last iteration. UnauditBill then reverses the audit so the next iteration can audit
// again.
void auditAndCancel(benchmark::State& state, BillKindId id, const QString& number) {
    const Database& db = dbOf(state);
    quint64 statements = 0;
    for (auto _ : state) {
        const quint64 before = db.statementCount();
        bills::AuditBill(db, billKind(id), number);
        statements = db.statementCount() - before;
        bills::UnauditBill(db, billKind(id), number);
    }
    state.counters["statements_per_audit"] = double(statements);
    state.SetLabel(engineOf(state).toStdString());
}

void BM_AuditStockTake(benchmark::State& state) { auditAndCancel(state, BillKindId::KCPD, gStockTake); }
void BM_AuditTransfer(benchmark::State& state) { auditAndCancel(state, BillKindId::CKDB, gTransfer); }

// The raw work of one audit and its reverse: the flag and 150 stock rows, twice.
void BM_RawStockUpdates(benchmark::State& state) {
    const Database& db = dbOf(state);
    for (auto _ : state) {
        // Round 0 sets IsSH and adds 2 to each stock row, and round 1 clears it and subtracts 2.
        // Each round runs in its own transaction, so every count is back at 100 after the
        // iteration.
        for (int round = 0; round < 2; ++round) {
            Transaction tx(db);
            db.exec(QStringLiteral("UPDATE KCPD SET IsSH = :v WHERE BillCode = :c"),
                    {{QStringLiteral(":v"), round == 0}, {QStringLiteral(":c"), gStockTake}});
            for (int i = 1; i <= 150; ++i)
                db.execPositional(QStringLiteral("UPDATE StockInfo SET SpCount = SpCount + ? WHERE StockID = 1 AND SpCode = ?"),
                                  {round == 0 ? 2 : -2, code(i)});
            tx.commit();
        }
    }
    state.SetLabel(engineOf(state).toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Because i never reaches 1200, i % 1200 + 1 gives barcodes 2 to 1001, each once, with
    // quantities cycling 2 to 9 and then 1. For example, i = 1 gives "6901000000002,2\r\n".
    for (int i = 1; i <= 1000; ++i) gFile += barcode(i % 1200 + 1).toLatin1() + "," + QByteArray::number(i % 9 + 1) + "\r\n";
    openBenchFixtures(dir.path(), QStringLiteral("stocktake"), fill);
    benchmark::RegisterBenchmark("TerminalFile1000Lines", BM_TerminalFile)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RawStockSelect150", BM_TerminalRawSelect)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("AuditAndCancelStockTake150", BM_AuditStockTake)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("AuditAndCancelTransfer150", BM_AuditTransfer)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RawStockUpdates150x2", BM_RawStockUpdates)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The fixtures are closed before dir is destroyed on return, since their files live inside it.
    closeBenchFixtures();
    return 0;
}
