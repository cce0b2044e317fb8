// The purchase list page over one month that holds 10 000 bills: from the
// search (SearchRecord) to the first rows painted, against the raw SQL of
// the same query (its first block of rows, and every row).
//
// The page: the header query (the first block of rows on SQLite, the whole
// result on PostgreSQL), the footer sums over the whole result, the lines of
// the current bill, and the page painted offscreen. The statements each
// search sends are counted (round trips on the server).
//
// SQLite always; PostgreSQL too when JXC_TEST_PG_HOST/PORT/USER/PASSWORD are
// set (a scratch database is created and dropped). Sizes:
// JXC_BENCH_BILL_LINES (demo purchase and sales lines over other months,
// default 1 000 000), JXC_BENCH_MONTH_BILLS (purchase bills in the month,
// default 10 000, three lines each).
#include "BenchFixtures.h"
#include "cli/DemoData.h"
#include "bills/BillLists.h"
#include "bills/Unit_CKJH.h"
#include "data/Fixed4.h"
#include "data/Schema.h"
#include "session/Globals.h"
#include "session/UnitDm.h"
#include "shell/DataGrid.h"

#include <QApplication>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kBlock = DataGridModel::kFetchBlock;
const QDate kBegin(2026, 3, 1), kEnd(2026, 3, 31);

// The month's purchase bills: spread over its days, three lines each, one in
// three audited, amounts with discounts and part payments.
void addMonthBills(const Database& db, int count) {
    const QStringList header = {"BillCode", "dDate", "JhMan", "UnitCode", "TheUnit", "DBillCode", "BillMoney", "NotGetMoney",
                                "GetedMoney", "JhNote", "IsSH", "IsOver", "IsPrint", "OperMan", "InputDate", "LastDate",
                                "CKid", "IsFp", "FpCode", "GetPay", "BillQty"};
    const QStringList lines = {"BillCode", "SpCode", "SpName", "SpKg", "SpDw", "SpQty", "SpPrice", "JK", "JKPrice", "SpMoney", "Sh"};
    QList<QVariantList> headers, lineRows;
    const int perDay = (count + kEnd.day() - 1) / kEnd.day();
    Transaction t(db);
    for (int i = 0; i < count; ++i) {
        const QDate day = kBegin.addDays(i / perDay);
        const QString code = QStringLiteral("JH.%1-%2").arg(day.toString(QStringLiteral("yyyyMMdd"))).arg(i % perDay + 1, 5, 10, QLatin1Char('0'));
        Fixed4 total, qty;
        for (int sh = 1; sh <= 3; ++sh) {
            const Fixed4 q = Fixed4::fromInt(1 + (i + sh) % 17), price = *Fixed4::parse(QStringLiteral("12.35"));
            total += q * price;
            qty += q;
            const QString sp = QStringLiteral("S%1").arg((i * 3 + sh) % 2000 + 1, 5, 10, QLatin1Char('0'));
            lineRows.append({code, sp, QStringLiteral("商品") + sp, QStringLiteral("规格"), QStringLiteral("个"), q.toVariant(),
                             price.toVariant(), 1, price.toVariant(), (q * price).toVariant(), sh});
        }
        const QString now = day.toString(QStringLiteral("yyyy-MM-dd 09:30:00"));
        headers.append({code, day.toString(Qt::ISODate), QStringLiteral("张三"), QStringLiteral("K%1").arg(i % 200 + 1, 5, 10, QLatin1Char('0')),
                        QStringLiteral("华联商贸%1").arg(i % 200), QString(), total.toVariant(), QStringLiteral("0.5"),
                        (i % 4 == 0 ? total : Fixed4()).toVariant(), QStringLiteral("月度进货"), i % 3 == 0, false, false,
                        QStringLiteral("管理员"), now, now, 1, false, QString(), QStringLiteral("现金"), qty.toVariant()});
        if (headers.size() >= 1000) {
            InsertRows(db, QStringLiteral("CKJH"), header, headers);
            InsertRows(db, QStringLiteral("CKJH_2"), lines, lineRows);
            headers.clear();
            lineRows.clear();
        }
    }
    InsertRows(db, QStringLiteral("CKJH"), header, headers);
    InsertRows(db, QStringLiteral("CKJH_2"), lines, lineRows);
    t.commit();
}

void fill(const Database& db) {
    createAccountSet(db);
    DemoSize size;
    size.products = 2000;
    size.partners = 200;
    size.employees = 20;
    size.warehouses = 2;
    size.billLines = envInt("JXC_BENCH_BILL_LINES", 1000000);  // purchases and sales from 2024 on
    AddDemoData(db, size);
    addMonthBills(db, envInt("JXC_BENCH_MONTH_BILLS", 10000));
    db.exec(db.engine() == Engine::SQLite ? QStringLiteral("ANALYZE") : QStringLiteral("VACUUM ANALYZE"));
}

TSearchObj month() {
    TSearchObj s;
    s.FBeginDate = kBegin;
    s.FEndDate = kEnd;
    return s;
}

void BM_ListPage(benchmark::State& state) {
    const Database& db = dbOf(state);
    Tdm data;
    data.ADOCon = db;
    dm = &data;
    int rows = 0;
    quint64 statements = 0;
    {
        TfrmCKJH page;
        page.setWindowState(Qt::WindowNoState);  // a page is maximised; the offscreen screen is small
        page.resize(1280, 800);
        page.show();
        QApplication::processEvents();
        for (auto _ : state) {
            const quint64 before = db.statementCount();
            page.SearchRecord(kBegin, kEnd, TBillState::bsAll, false, QString(), QString());
            const QImage painted = page.grab().toImage();  // the rows, the footer sums and the lines on screen
            benchmark::DoNotOptimize(painted.constBits());
            statements = db.statementCount() - before;
            rows = page.DBGrid->rowCount();
        }
        page.close();
    }
    data.ADOCon = Database();
    dm = nullptr;
    state.SetLabel(QStringLiteral("%1 bills=%2 statements=%3").arg(engineOf(state)).arg(rows).arg(statements).toStdString());
}

void BM_RawSql(benchmark::State& state, bool allRows) {
    const Database& db = dbOf(state);
    const SqlText q = bills::BillListQuery(billKind(BillKindId::CKJH), db.engine(), month());
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery r = db.exec(q.sql, q.params);
        const int columns = r.record().count();
        rows = 0;
        while ((allRows || rows < kBlock) && r.next()) {
            for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(r.value(c));
            ++rows;
        }
    }
    state.SetLabel(QStringLiteral("%1 rows=%2").arg(engineOf(state)).arg(rows).toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    gAppPath = dir.path() + QLatin1Char('/');  // layouts are not kept (no GridDB folder)
    gUserCode = QStringLiteral("admin");
    TfrmBaseDataLeftManager::today = [] { return QDate(2026, 3, 15); };
    openBenchFixtures(dir.path(), QStringLiteral("bench_billlist"), fill);
    for (const auto& f : gFixtures)
        fprintf(stderr, "%s: %lld bill lines, %lld purchase bills in the month\n", qPrintable(engineName(f->engine)),
                f->db.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM CKJH_2) + (SELECT COUNT(*) FROM SXCH_2)")).toLongLong(),
                f->db.scalar(QStringLiteral("SELECT COUNT(*) FROM CKJH WHERE dDate BETWEEN '2026-03-01' AND '2026-03-31'")).toLongLong());

    benchmark::RegisterBenchmark("BillList/page-first-rows", BM_ListPage)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BillList/raw-sql-first-block", BM_RawSql, false)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BillList/raw-sql-all-rows", BM_RawSql, true)->Apply(benchEngines)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    closeBenchFixtures();
    return 0;
}
