// The bill store on a demo account set of 100 000 products, 20 000 partners
// and 1 000 000 bill lines (made by the demo generator through the bill
// store, nine bills in ten audited): audit, un-audit and saving of a 150-line
// purchase bill, each against the raw SQL of the same work, on SQLite and,
// when JXC_TEST_PG_HOST/PORT/USER/PASSWORD are set, on PostgreSQL. Each
// benchmark reports the statements one operation sends ("stmts"; on the
// server each is a round trip); the end prints the peak memory.
//
// The account sets take minutes to make, so they are kept: the SQLite file in
// $JXC_BENCH_CACHE (default <temp>/jxc-bench-bills), the server database as
// jxc_bench_bills_<sizes>. Delete them to start afresh. Sizes:
// JXC_BENCH_PRODUCTS, JXC_BENCH_PARTNERS, JXC_BENCH_LINES.
#include "BenchFixtures.h"

#include "cli/DemoData.h"
#include "bills/BillStore.h"
#include "data/DataServices.h"
#include "data/Schema.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <sys/resource.h>

#include <cstdio>
#include <numeric>

namespace {

constexpr int kLines = 150;
const QString kAuditBill = QStringLiteral("JH.20991231-00001");  // a day no demo or saved bill uses
const Session kAdmin{QStringLiteral("admin"), QStringLiteral("超级管理员")};

DemoSize demoSize() {
    DemoSize size;
    size.products = envInt("JXC_BENCH_PRODUCTS", 100000);
    size.partners = envInt("JXC_BENCH_PARTNERS", 20000);
    size.employees = 200;
    size.warehouses = 3;
    size.billLines = envInt("JXC_BENCH_LINES", 1000000);
    return size;
}

QString sizeTag(const DemoSize& s) { return QStringLiteral("%1_%2_%3").arg(s.products).arg(s.partners).arg(s.billLines); }

long peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

void generate(const Database& db, const DemoSize& size, const QString& where) {
    QElapsedTimer clock;
    clock.start();
    createAccountSet(db);
    db.setSession(kAdmin);
    AddDemoData(db, size);
    db.exec(db.engine() == Engine::SQLite ? QStringLiteral("ANALYZE") : QStringLiteral("VACUUM ANALYZE"));
    std::fprintf(stderr, "%s: made %d products, %d partners, %d bill lines in %.1f s (peak memory %ld MB)\n",
                 where.toUtf8().constData(), size.products, size.partners, size.billLines, clock.elapsed() / 1000.0,
                 peakMegabytes());
}

// A new 150-line purchase bill over products spread through the account set,
// at price 12.5, into the first warehouse.
Bill purchaseBill(const Database& db, int products) {
    Bill b;
    b.kind = &billKind(BillKindId::CKJH);
    b.header = {{QStringLiteral("dDate"), QStringLiteral("2026-12-13")}, {QStringLiteral("JhMan"), QStringLiteral("业务员")},
                {QStringLiteral("UnitCode"), QStringLiteral("K00001")}, {QStringLiteral("TheUnit"), QStringLiteral("基准供应商")},
                {QStringLiteral("NotGetMoney"), QStringLiteral("0")},
                {QStringLiteral("CKid"), db.scalar(QStringLiteral("SELECT MIN(ID) FROM ZlCKInfo")).toInt()}};
    const int stride = std::gcd(653, products) == 1 ? 653 : 1;  // 150 different products
    for (int i = 0; i < kLines; ++i) {
        const QString code = QStringLiteral("S%1").arg(1 + qint64(i) * stride % products, 5, 10, QLatin1Char('0'));
        const QString qty = QString::number(1 + i % 20);
        b.lines.append({i + 1,
                        {{QStringLiteral("SpCode"), code}, {QStringLiteral("SpName"), QStringLiteral("基准商品") + code},
                         {QStringLiteral("SpDw"), QStringLiteral("个")}, {QStringLiteral("SpQty"), qty},
                         {QStringLiteral("SpPrice"), QStringLiteral("12.5")}, {QStringLiteral("JK"), QStringLiteral("1")},
                         {QStringLiteral("JKPrice"), QStringLiteral("12.5")},
                         {QStringLiteral("SpMoney"), (*Fixed4::parse(qty) * *Fixed4::parse(u"12.5")).toString()}}});
    }
    return b;
}

// The bill the audit benchmarks post, stored and not audited.
void prepareAuditBill(const Database& db, const DemoSize& size) {
    const BillKind& k = billKind(BillKindId::CKJH);
    if (!bills::LoadBill(db, k, kAuditBill)) {
        Bill b = purchaseBill(db, size.products);
        b.header.insert(QStringLiteral("BillCode"), kAuditBill);
        const Outcome o = bills::SaveNewBill(db, b, nullptr, true);
        if (o.failed()) throw DbError(o.text);
    }
    bills::UnauditBill(db, k, kAuditBill);  // left audited by an interrupted run
}

BenchFixture* sqliteFixture(const DemoSize& size) {
    const QString dir = qEnvironmentVariable("JXC_BENCH_CACHE",
                                             QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                                                 QStringLiteral("/jxc-bench-bills"));
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath(QStringLiteral("bills_%1.MDB").arg(sizeTag(size)));
    if (!QFile::exists(file)) {  // made under another name, so a broken run is not taken for a finished one
        const QString partial = file + QStringLiteral(".partial");
        QFile::remove(partial);
        Database db = Database::openSqlite(partial, QStringLiteral("bench-make"));
        generate(db, size, QStringLiteral("SQLite ") + file);
        db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        db.close();
        QFile::rename(partial, file);
    }
    auto f = std::make_unique<BenchFixture>(BenchFixture{Engine::SQLite, Database::openExistingSqlite(file, QStringLiteral("bench-sqlite")), {}});
    gFixtures.push_back(std::move(f));
    return gFixtures.back().get();
}

BenchFixture* postgresFixture(const DemoSize& size) {
    const auto server = benchServer();
    if (!server) return nullptr;
    const QString name = QStringLiteral("jxc_bench_bills_") + sizeTag(size);
    const QString ready = QStringLiteral("jxc bench data ready");
    Database admin = Database::openPostgres(*server, QStringLiteral("postgres"), QStringLiteral("bench-admin"));
    const QVariant note = admin.scalar(QStringLiteral("SELECT COALESCE(shobj_description(oid, 'pg_database'), '') FROM pg_database WHERE datname = :n"),
                                       {{QStringLiteral(":n"), name}});
    if (note.toString() != ready) {
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quoteIdentifier(name) + QStringLiteral(" WITH (FORCE)"));
        admin.exec(QStringLiteral("CREATE DATABASE ") + quoteIdentifier(name) + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'"));
        Database db = Database::openPostgres(*server, name, QStringLiteral("bench-make"));
        generate(db, size, QStringLiteral("PostgreSQL ") + name);
        db.close();
        admin.exec(QStringLiteral("COMMENT ON DATABASE %1 IS '%2'").arg(quoteIdentifier(name), ready));
    }
    admin.close();
    auto f = std::make_unique<BenchFixture>(BenchFixture{Engine::Postgres, Database::openPostgres(*server, name, QStringLiteral("bench-pg")), {}});
    gFixtures.push_back(std::move(f));
    return gFixtures.back().get();
}

// ------------------------------------------------------------ the raw SQL

// Audit (sign +1) or un-audit (-1) of the bench bill in plain SQL: the
// guarded flag, then one upsert that reads the lines inside the database
// and applies the cost rule there (the bill's products are all different
// and every amount is its quantity times its price, so quantity and price
// carry the whole rule).
void rawPost(const Database& db, int sign) {
    const bool sqlite = db.engine() == Engine::SQLite;
    Transaction tx(db);
    QSqlQuery h = db.execPositional(QStringLiteral("UPDATE CKJH SET IsSH = ?, SHMan = ? WHERE BillCode = ? AND IsSH = ? RETURNING CKid"),
                                    {sign > 0, kAdmin.userName, kAuditBill, sign < 0});
    if (!h.next()) throw DbError(QStringLiteral("the bench bill is not in the expected state"));
    const QString num = sqlite ? QStringLiteral("REAL") : QStringLiteral("NUMERIC");
    db.exec(QStringLiteral(
                "INSERT INTO StockInfo (StockID, SpCode, SpName, SpColor, SpKg, SpDW, SpCount, SpMoney) "
                "SELECT :ck, SpCode, SpName, SpColor, SpKg, SpDw, CAST(:sign AS %1) * SpQty, JKPrice FROM CKJH_2 "
                "WHERE BillCode = :c ORDER BY SpCode "
                "ON CONFLICT (StockID, SpCode) DO UPDATE SET "
                "SpMoney = CASE WHEN COALESCE(StockInfo.SpCount, 0) = 0 THEN excluded.SpMoney "
                "WHEN StockInfo.SpCount + excluded.SpCount = 0 THEN StockInfo.SpMoney "
                "ELSE ROUND((COALESCE(StockInfo.SpMoney, 0) * StockInfo.SpCount + excluded.SpCount * excluded.SpMoney) "
                "/ (StockInfo.SpCount + excluded.SpCount), 4) END, "
                "SpCount = %2, SpName = excluded.SpName, SpColor = excluded.SpColor, SpKg = excluded.SpKg, SpDW = excluded.SpDW")
                .arg(num, sqlite ? QStringLiteral("ROUND(StockInfo.SpCount + excluded.SpCount, 4)")
                                 : QStringLiteral("StockInfo.SpCount + excluded.SpCount")),
            {{QStringLiteral(":ck"), h.value(0)}, {QStringLiteral(":sign"), sign}, {QStringLiteral(":c"), kAuditBill}});
    tx.commit();
}

// Saving a new bill in plain SQL: the number drawn in the transaction, the
// header with its totals, the lines.
QString rawSave(const Database& db, const QList<QVariantList>& lines, const QVariantList& header) {
    QString code;
    Transaction tx(db);
    code = DrawBillCode(db, QStringLiteral("CKJH"), QStringLiteral("BillCode"), QStringLiteral("JH."));
    QVariantList h = header;
    h[0] = code;
    InsertRows(db, QStringLiteral("CKJH"),
               {"BillCode", "dDate", "JhMan", "UnitCode", "TheUnit", "BillMoney", "BillQty", "NotGetMoney", "GetedMoney",
                "IsSH", "IsOver", "IsFp", "OperMan", "InputDate", "LastDate", "CKid"},
               {h});
    QList<QVariantList> rows = lines;
    for (QVariantList& r : rows) r[0] = code;
    InsertRows(db, QStringLiteral("CKJH_2"), {"BillCode", "SpCode", "SpName", "SpDw", "SpQty", "SpPrice", "JK", "JKPrice", "SpMoney", "Sh"},
               rows);
    tx.commit();
    return code;
}

void deleteBill(const Database& db, const QString& code) {
    const Outcome o = bills::DeleteBill(db, billKind(BillKindId::CKJH), code);
    if (o.failed()) throw DbError(o.text);
}

// ------------------------------------------------------------ benchmarks

void label(benchmark::State& state, quint64 statements, qint64 operations) {
    state.counters["stmts"] = operations ? double(statements) / double(operations) : 0;
    state.SetLabel(engineOf(state).toStdString());
}

// `timed` and then `undo` (not timed) in every iteration.
template <typename Timed, typename Undo>
void cycle(benchmark::State& state, Timed timed, Undo undo) {
    const Database& db = dbOf(state);
    quint64 statements = 0;
    try {
        for (auto _ : state) {
            const quint64 before = db.statementCount();
            timed(db);
            statements += db.statementCount() - before;
            state.PauseTiming();
            undo(db);
            state.ResumeTiming();
        }
    } catch (const DbError& e) {
        state.SkipWithError(e.message().toUtf8().constData());
    }
    label(state, statements, state.iterations());
}

void must(const bills::StateChange& c) {
    if (c.result != bills::StateChange::Done) throw DbError(QStringLiteral("state change refused: ") + c.error);
}

const BillKind& purchase() { return billKind(BillKindId::CKJH); }

void BM_AuditCore(benchmark::State& s) {
    cycle(s, [](const Database& db) { must(bills::AuditBill(db, purchase(), kAuditBill)); },
          [](const Database& db) { must(bills::UnauditBill(db, purchase(), kAuditBill)); });
}
void BM_AuditRaw(benchmark::State& s) {
    cycle(s, [](const Database& db) { rawPost(db, 1); }, [](const Database& db) { rawPost(db, -1); });
}
void BM_UnauditCore(benchmark::State& s) {
    // the audit comes first, untimed: time the un-audit of an audited bill
    must(bills::AuditBill(dbOf(s), purchase(), kAuditBill));
    cycle(s, [](const Database& db) { must(bills::UnauditBill(db, purchase(), kAuditBill)); },
          [](const Database& db) { must(bills::AuditBill(db, purchase(), kAuditBill)); });
    bills::UnauditBill(dbOf(s), purchase(), kAuditBill);
}
void BM_UnauditRaw(benchmark::State& s) {
    rawPost(dbOf(s), 1);
    cycle(s, [](const Database& db) { rawPost(db, -1); }, [](const Database& db) { rawPost(db, 1); });
    rawPost(dbOf(s), -1);
}

const Bill* gNewBill = nullptr;

void BM_SaveCore(benchmark::State& s) {
    QString code;
    cycle(s,
          [&](const Database& db) {
              const Outcome o = bills::SaveNewBill(db, *gNewBill, &code);
              if (o.failed()) throw DbError(o.text);
          },
          [&](const Database& db) { deleteBill(db, code); });
}
void BM_SaveRaw(benchmark::State& s) {
    // The same bill as bound values, with its totals, made before the timing.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QList<QVariantList> lines;
    Fixed4 money, qty;
    for (const BillLine& l : gNewBill->lines) {
        const QVariantMap& v = l.values;
        lines.append({QString(), v.value("SpCode"), v.value("SpName"), v.value("SpDw"), v.value("SpQty"), v.value("SpPrice"),
                      v.value("JK"), v.value("JKPrice"), v.value("SpMoney"), l.sh});
        money += *Fixed4::parse(v.value("SpMoney").toString());
        qty += *Fixed4::parse(v.value("SpQty").toString());
    }
    const QVariantMap& h = gNewBill->header;
    const QVariantList header = {QString(), h.value("dDate"), h.value("JhMan"), h.value("UnitCode"), h.value("TheUnit"),
                                 money.toVariant(), qty.toVariant(), QStringLiteral("0"), QStringLiteral("0"), false, false,
                                 false, kAdmin.userName, now, now, h.value("CKid")};
    QString code;
    cycle(s, [&](const Database& db) { code = rawSave(db, lines, header); }, [&](const Database& db) { deleteBill(db, code); });
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const DemoSize size = demoSize();
    try {
        for (BenchFixture* f : {sqliteFixture(size), postgresFixture(size)}) {
            if (!f) continue;
            f->db.setSession(kAdmin);
            prepareAuditBill(f->db, size);
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "bench_bills: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    const Bill bill = purchaseBill(gFixtures.front()->db, size.products);
    gNewBill = &bill;
    std::fprintf(stderr, "data ready; peak memory so far %ld MB\n", peakMegabytes());

    benchmark::RegisterBenchmark("Audit150/core", BM_AuditCore)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Audit150/raw-sql", BM_AuditRaw)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Unaudit150/core", BM_UnauditCore)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Unaudit150/raw-sql", BM_UnauditRaw)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SaveNew150/core", BM_SaveCore)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SaveNew150/raw-sql", BM_SaveRaw)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fprintf(stderr, "peak memory %ld MB\n", peakMegabytes());
    closeBenchFixtures();
    return 0;
}
