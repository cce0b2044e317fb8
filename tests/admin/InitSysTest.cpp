// Data initialisation on both engines: what each choice clears, bills with
// their lines, and a failing row that leaves its bills whole.
#include "cli/DemoData.h"
#include "admin/InitSys.h"
#include "data/Schema.h"
#include "support/TestDb.h"

#include <QSet>

namespace {

// Table names are joined straight into the SQL; only fixed names from the tests are passed.
int rows(const Database& db, const QString& table) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

// One flag per InitTableRows entry, in the same order as the results ClearTables returns, set only
// for business rows.
QList<bool> businessRows() {
    QList<bool> checked;
    for (const InitTableRow& r : InitTableRows()) checked << r.business;
    return checked;
}

}  // namespace

class InitSysTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Without a scratch database the account set and demo data are not created.
        if (!scratch_) return;
        createAccountSet(db());
        db().setSession({QStringLiteral("admin"), QStringLiteral("超级管理员")});
        DemoSize size;
        size.products = 20;
        size.partners = 5;
        size.employees = 3;
        size.warehouses = 2;
        size.billLines = 60;
        size.settlements = 6;
        AddDemoData(db(), size);
        // A log row that no choice of rows may delete.
        db().exec(QStringLiteral("INSERT INTO SysLog (dDate, sUserName, sNote) VALUES ('2026-01-02 10:00:00', 'x', 'kept')"));
    }
};

TEST_P(InitSysTest, BusinessDataClearsBillsWithTheirLinesAndKeepsMasterData) {
    // Every table the fixture filled, so that "kept" and "cleared" both mean something.
    const QStringList filled = {"CKJH", "CKJH_2", "SXCH", "SXCH_2", "SXSK", "SXSK_2", "JHFK", "JHFK_2", "StockInfo"};
    // Each of these tables must hold rows before the clear, or "cleared" would prove nothing.
    for (const QString& t : filled) ASSERT_GT(rows(db(), t), 0) << t.toStdString();
    const QStringList kept = {"ZlSpInfo", "ZlCustom", "ZlEmployee", "ZlCKInfo", "ZlSpClass", "ZlBank",
                              "ZlUserInfo", "ZlCompany", "SysLog"};
    QMap<QString, int> before;
    for (const QString& t : kept) before[t] = rows(db(), t);
    // Clearing bills must leave the bank balances as they were.
    const QVariant bankBalance = db().scalar(QStringLiteral("SELECT sum(BankMoney) FROM ZlBank"));

    QStringList errors;
    const QList<InitRowResult> results = ClearTables(db(), businessRows(), &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_EQ(results.size(), qsizetype(InitTableRows().size()));
    int cleared = 0;
    for (size_t i = 0; i < InitTableRows().size(); ++i) {
        const InitTableRow& r = InitTableRows()[i];
        // Business rows report Cleared and all others NotChecked, position by position.
        EXPECT_EQ(results[qsizetype(i)], r.business ? InitRowResult::Cleared : InitRowResult::NotChecked) << r.table;
        if (!r.business) continue;
        ++cleared;
        // Every table the row stands for, lines included, must be empty afterwards.
        for (const QString& t : TablesClearedBy(QLatin1String(r.table))) EXPECT_EQ(rows(db(), t), 0) << t.toStdString();
    }
    // Fifteen business rows are expected in InitTableRows.
    EXPECT_EQ(cleared, 15);
    for (const QString& t : kept) EXPECT_EQ(rows(db(), t), before[t]) << t.toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT sum(BankMoney) FROM ZlBank")), bankBalance);
}

TEST_P(InitSysTest, EverythingKeepsOperatorsCompanyAndLog) {
    const int operators = rows(db(), QStringLiteral("ZlUserInfo"));
    // Every row checked.
    const QList<bool> all(qsizetype(InitTableRows().size()), true);
    const QList<InitRowResult> results = ClearTables(db(), all);
    for (const InitRowResult r : results) EXPECT_EQ(r, InitRowResult::Cleared);
    QSet<QString> touched;
    for (const InitTableRow& r : InitTableRows())
        for (const QString& t : TablesClearedBy(QLatin1String(r.table))) touched << t.toLower();
    for (const TableDef& t : accountSetTables())
        if (touched.contains(QString::fromLatin1(t.name).toLower()))
            EXPECT_EQ(rows(db(), QLatin1String(t.name)), 0) << t.name;
    EXPECT_EQ(rows(db(), QStringLiteral("ZlUserInfo")), operators);
    EXPECT_EQ(rows(db(), QStringLiteral("SysLog")), 1);
    // ZlFunModule is left with rows even when everything is cleared.
    EXPECT_GT(rows(db(), QStringLiteral("ZlFunModule")), 0);
}

// A row whose lines cannot be deleted fails whole: its headers keep their
// lines (nothing for a reused number to inherit) and the rows after it go on.
TEST_P(InitSysTest, AFailingRowKeepsItsBillsWholeAndTheRestGoOn) {
    // SQLite raises from the trigger body; PostgreSQL needs a plpgsql function that a row trigger
    // calls.
    if (GetParam() == Engine::SQLite) {
        db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON SXCH_2 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    } else {
        db().exec(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$BEGIN RAISE EXCEPTION 'refused'; END$$"));
        db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON SXCH_2 FOR EACH ROW EXECUTE FUNCTION refuse()"));
    }
    const int headers = rows(db(), QStringLiteral("SXCH"));
    const int lines = rows(db(), QStringLiteral("SXCH_2"));
    QStringList errors;
    const QList<InitRowResult> results = ClearTables(db(), businessRows(), &errors);
    // Only the SXCH row reports an error, and its text carries the trigger's message.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("refused"))) << errors[0].toStdString();
    for (size_t i = 0; i < InitTableRows().size(); ++i) {
        const InitTableRow& r = InitTableRows()[i];
        if (!r.business) continue;
        const bool sales = QLatin1String(r.table) == QLatin1String("SXCH");
        // The failure stays with SXCH; every other business row is still Cleared.
        EXPECT_EQ(results[qsizetype(i)], sales ? InitRowResult::Failed : InitRowResult::Cleared) << r.table;
    }
    EXPECT_EQ(rows(db(), QStringLiteral("SXCH")), headers);
    EXPECT_EQ(rows(db(), QStringLiteral("SXCH_2")), lines);
    // Tables of other rows, including ones after SXCH, end up empty; two non-negative counts add
    // up to zero only if both are zero.
    EXPECT_EQ(rows(db(), QStringLiteral("SXTH")) + rows(db(), QStringLiteral("JHFK_2")), 0);
    // No line is left without its header.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM SXCH_2 l WHERE NOT EXISTS "
                                         "(SELECT 1 FROM SXCH h WHERE h.BillCode = l.BillCode)"))
                  .toInt(),
              0);
}

// Every test runs once per engine.
JXC_INSTANTIATE_ENGINES(InitSysTest);
