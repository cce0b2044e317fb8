// Money bills on a generated account set: the rows TfrmSelectBill offers a
// customer with 5 000 open sales (among 20 000 of other customers), the audit
// and un-audit of a 150-line receipt, and "更新余额" over 100 accounts and
// 100 000 audited money bills, on SQLite and, when
// JXC_TEST_PG_HOST/PORT/USER/PASSWORD are set, on PostgreSQL. Each reports
// the statements one operation sends ("stmts"; on the server each is a
// round trip).
#include "BenchFixtures.h"

#include "bills/BillStore.h"
#include "data/DataServices.h"
#include "data/Schema.h"
#include "money/BankAccounts.h"
#include "money/Settlement.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The session every fixture's database works under: set before the account set is filled, and set
// again in main on each fixture before any benchmark runs.
const Session kAdmin{QStringLiteral("admin"), QStringLiteral("超级管理员")};
// Code of the receipt that fill saves. The audit benchmarks find it by this code, so it must match
// the BillCode in the receipt's header.
const QString kReceipt = QStringLiteral("SK.20991231-00001");

// Called by openBenchFixtures once for each account set. Everything from the bank accounts to the
// receipt is written in one transaction, which is committed only after the receipt saves; any
// DbError thrown here reaches main.
void fill(const Database& db) {
    QElapsedTimer clock;
    clock.start();
    createAccountSet(db);
    db.setSession(kAdmin);
    Transaction tx(db);
    QList<QVariantList> rows;
    // The income and expense bills below point at BankID 1 + i % 100, which spans 1 to 100 across
    // these hundred accounts.
    for (int i = 1; i <= 100; ++i) rows.append({QStringLiteral("帐户%1").arg(i), QStringLiteral("6222-%1").arg(i), Fixed4().toVariant(), Fixed4().toVariant()});
    InsertRows(db, QStringLiteral("ZlBank"), {"BankName", "BankCode", "BankMoney", "BankInitMoney"}, rows);
    rows.clear();
    for (int i = 1; i <= 5; ++i) rows.append({QStringLiteral("K%1").arg(i), QStringLiteral("客户%1").arg(i), Fixed4().toVariant(), Fixed4().toVariant()});
    InsertRows(db, QStringLiteral("ZlCustom"), {"CusCode", "CusName", "YsMoney", "YfMoney"}, rows);
    // 25 000 audited sales: 5 000 of K1, the rest of four others.
    rows.clear();
    for (int i = 1; i <= 25000; ++i) {
        // Codes are unique because the pair (i / 500, i % 500) is unique. For example, i = 499
        // gives "SX.20241001-00500" and i = 500 gives "SX.20241002-00001". UnitCode is K1 exactly
        // when i % 5 == 0, which gives 5 000 bills.
        rows.append({QStringLiteral("SX.2024%1-%2").arg(1001 + i / 500).arg(i % 500 + 1, 5, 10, QLatin1Char('0')),
                     QDate(2024, 1, 1).addDays(i / 500).toString(Qt::ISODate), QStringLiteral("K%1").arg(1 + i % 5), QStringLiteral("客户"),
                     Fixed4::fromInt(100 + i % 900).toVariant(), Fixed4().toVariant(), Fixed4().toVariant(), true, false});
        // Rows go out in batches of 2 000: 25 000 sales make 12 full batches, and 1 000 rows are
        // left for the flush below.
        if (rows.size() == 2000) {
            InsertRows(db, QStringLiteral("SXCH"), {"BillCode", "dDate", "UnitCode", "TheUnit", "BillMoney", "NotGetMoney", "GetedMoney", "IsSH", "IsOver"}, rows);
            rows.clear();
        }
    }
    // Writes the 1 000 sales left over after the last full batch.
    InsertRows(db, QStringLiteral("SXCH"), {"BillCode", "dDate", "UnitCode", "TheUnit", "BillMoney", "NotGetMoney", "GetedMoney", "IsSH", "IsOver"}, rows);
    // 100 000 audited income and expense bills over the 100 accounts.
    for (const char* table : {"SRDJ", "ZCDJ"}) {
        rows.clear();
        for (int i = 1; i <= 50000; ++i) {
            // Codes are "SR.i" and "ZC.i". The raw amount is 10000 + (i*37 % 9000000), so i = 1
            // gives 10 037. 50 000 is a multiple of 2 000, so the batch step writes every row;
            // this loop has no trailing flush.
            rows.append({QStringLiteral("%1.%2").arg(QLatin1String(table).left(2)).arg(i), QStringLiteral("2024-06-01"), 1 + i % 100,
                         Fixed4::fromRaw(10000 + qint64(i) * 37 % 9000000).toVariant(), true});
            if (rows.size() == 2000) {
                InsertRows(db, QLatin1String(table), {"BillCode", "dDate", "BankID", "BillMoney", "IsSH"}, rows);
                rows.clear();
            }
        }
    }
    // The receipt the audit benchmarks post: 150 of K1's sales.
    Bill b;
    // A receipt from K1, paid through bank account 1. Its lines settle K1's sales by BillCode.
    b.kind = &billKind(BillKindId::SXSK);
    b.header = {{QStringLiteral("BillCode"), kReceipt}, {QStringLiteral("dDate"), QStringLiteral("2026-12-13")},
                {QStringLiteral("SKMan"), QStringLiteral("业务员")}, {QStringLiteral("UnitCode"), QStringLiteral("K1")},
                {QStringLiteral("BankID"), 1}, {QStringLiteral("IfYS"), false}};
    // Takes the first 150 of K1's sales in code order, at 12.34 each. If fewer exist, the loop
    // stops when the query runs out.
    QSqlQuery q = db.exec(QStringLiteral("SELECT BillCode FROM SXCH WHERE UnitCode = 'K1' ORDER BY BillCode"));
    for (int sh = 1; sh <= 150 && q.next(); ++sh)
        b.lines.append({sh, {{QStringLiteral("BusBillCode"), q.value(0).toString()}, {QStringLiteral("ThisGet"), QStringLiteral("12.34")}}});
    // A failed save throws before the commit, so fill ends without committing.
    const Outcome o = bills::SaveNewBill(db, b, nullptr, true);
    if (o.failed()) throw DbError(o.text);
    tx.commit();
    // Runs after the commit because PostgreSQL refuses VACUUM inside a transaction block. It
    // refreshes the planner's statistics for the new rows.
    db.exec(db.engine() == Engine::SQLite ? QStringLiteral("ANALYZE") : QStringLiteral("VACUUM ANALYZE"));
    std::fprintf(stderr, "%s: made in %.1f s\n", engineName(db.engine()).toUtf8().constData(), clock.elapsed() / 1000.0);
}

// Reports statements per iteration; for example, 300 statements over 2 iterations gives 150. Zero
// iterations gives 0 instead of a division by zero.
void label(benchmark::State& state, quint64 statements, qint64 operations) {
    state.counters["stmts"] = operations ? double(statements) / double(operations) : 0;
    state.SetLabel(engineOf(state).toStdString());
}

// Turns a refused audit or un-audit into a DbError, which the benchmark's catch reports with
// SkipWithError.
void must(const bills::StateChange& c) {
    if (c.result != bills::StateChange::Done) throw DbError(QStringLiteral("state change refused: ") + c.error);
}

// The picker's rows for the customer with 5 000 open sales, read to the end.
void BM_SelectBillRows(benchmark::State& state) {
    const Database& db = dbOf(state);
    // Built once, outside the loop, so only running the statement and reading its rows is timed.
    const SqlText query = money::OpenBillsQuery(billKind(BillKindId::SXSK), db.engine(), QStringLiteral("K1"));
    quint64 statements = 0;
    int rows = 0;
    for (auto _ : state) {
        const quint64 before = db.statementCount();
        QSqlQuery q = db.exec(query.sql, query.params);
        // Rows are counted again on each pass, so the counter reports the last pass.
        rows = 0;
        while (q.next()) ++rows;
        statements += db.statementCount() - before;
    }
    state.counters["rows"] = rows;
    label(state, statements, state.iterations());
}

void BM_AuditReceipt150(benchmark::State& state) {
    const Database& db = dbOf(state);
    const BillKind& k = billKind(BillKindId::SXSK);
    quint64 statements = 0;
    try {
        for (auto _ : state) {
            const quint64 before = db.statementCount();
            // Only the audit is timed and counted. The untimed un-audit that follows puts the
            // receipt back, so every audit starts from the same state.
            must(bills::AuditBill(db, k, kReceipt));
            statements += db.statementCount() - before;
            state.PauseTiming();
            must(bills::UnauditBill(db, k, kReceipt));
            state.ResumeTiming();
        }
    } catch (const DbError& e) {
        state.SkipWithError(e.message().toUtf8().constData());
    }
    label(state, statements, state.iterations());
}

void BM_UnauditReceipt150(benchmark::State& state) {
    const Database& db = dbOf(state);
    const BillKind& k = billKind(BillKindId::SXSK);
    quint64 statements = 0;
    try {
        for (auto _ : state) {
            // The audit is untimed setup, so that each un-audit has an audited receipt to reverse.
            state.PauseTiming();
            must(bills::AuditBill(db, k, kReceipt));
            state.ResumeTiming();
            const quint64 before = db.statementCount();
            must(bills::UnauditBill(db, k, kReceipt));
            statements += db.statementCount() - before;
        }
    } catch (const DbError& e) {
        state.SkipWithError(e.message().toUtf8().constData());
    }
    label(state, statements, state.iterations());
}

void BM_RecomputeBalances(benchmark::State& state) {
    const Database& db = dbOf(state);
    quint64 statements = 0;
    for (auto _ : state) {
        const quint64 before = db.statementCount();
        const Outcome o = money::RecomputeBankBalances(db);
        // A failure marks the run as skipped, but this pass's statements are still added.
        if (o.failed()) state.SkipWithError(o.text.toUtf8().constData());
        statements += db.statementCount() - before;
    }
    label(state, statements, state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Flags left over after Initialize are unknown to the benchmark library, and the program exits
    // with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    QTemporaryDir dir;
    try {
        // Builds each account set in the temporary directory with fill. A DbError from any of them
        // ends the program before anything is registered.
        openBenchFixtures(dir.path(), QStringLiteral("jxc_bench_money"), fill);
    } catch (const DbError& e) {
        std::fprintf(stderr, "could not make the account sets: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    for (auto& f : gFixtures) f->db.setSession(kAdmin);
    for (auto* b : {benchmark::RegisterBenchmark("SelectBillRows", BM_SelectBillRows),
                    benchmark::RegisterBenchmark("AuditReceipt150", BM_AuditReceipt150),
                    benchmark::RegisterBenchmark("UnauditReceipt150", BM_UnauditReceipt150),
                    benchmark::RegisterBenchmark("RecomputeBalances", BM_RecomputeBalances)})
        b->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    closeBenchFixtures();
    return 0;
}
