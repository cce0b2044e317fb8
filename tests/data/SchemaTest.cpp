// The account-set schema on both engines: every table and column exists, the
// natural keys hold, text compares without letter case, amounts stay exact.
#include "data/Dialect.h"
#include "data/Fixed4.h"
#include "data/ModuleCatalogue.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "support/TestDb.h"

#include <QSqlRecord>

// Fixture that builds the whole account-set schema on the database of the engine under test, on
// top of EngineTest's setup.
class SchemaTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The schema is created only when the base setup neither skipped the test, for example
        // because the engine is unavailable, nor failed fatally, so createAccountSet never runs
        // without a usable db().
        if (!IsSkipped() && !HasFatalFailure()) createAccountSet(db());
    }
    // Builds a named-parameter map from short literal pairs so a query can bind ":c"-style
    // placeholders inline; if a key appears twice, QVariantMap::insert keeps the later value.
    QVariantMap p(std::initializer_list<std::pair<const char*, QVariant>> values) {
        QVariantMap m;
        for (const auto& [k, v] : values) m.insert(QString::fromLatin1(k), v);
        return m;
    }
};

TEST_P(SchemaTest, EveryTableHasItsColumns) {
    // The count pins the table list: adding or dropping a TableDef without updating this number
    // fails here before any column is checked.
    ASSERT_EQ(accountSetTables().size(), 47u);
    for (const TableDef& t : accountSetTables()) {
        // Table names in any letter case reach the same table.
        QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM %1 WHERE 1=2").arg(QString::fromLatin1(t.name).toUpper()));
        const QSqlRecord rec = q.record();
        // The column count must match exactly, so a column present in the database but missing
        // from the TableDef fails as well.
        ASSERT_EQ(rec.count(), int(t.columns.size())) << t.name;
        // indexOf returns -1 for an absent column, so each declared column must appear in the
        // record under its own name.
        for (const ColumnDef& c : t.columns) EXPECT_GE(rec.indexOf(QString::fromLatin1(c.name)), 0) << t.name << '.' << c.name;
    }
}

TEST_P(SchemaTest, TemplateRows) {
    const int modules = int(moduleCatalogue().size());
    // Each catalogue module is one ZlFunModule row, and the ADMIN user may open (CanPop=1) every
    // one of them.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM ZlFunModule")).toInt(), modules);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM ZlUserModule WHERE UserCode='ADMIN' AND CanPop=1")).toInt(), modules);
    // The user is looked up as "Admin" while the query above uses 'ADMIN'; both find the same row
    // only because text compares without letter case.
    QSqlQuery q = db().exec(QStringLiteral("SELECT UserName, UserPassWord, UseState FROM ZlUserInfo WHERE UserCode=:c"),
                            p({{":c", QStringLiteral("Admin")}}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("超级管理员"));
    // The stored value is checked through verifyPassword with an empty password, not by string
    // equality, so the admin's initial password is empty whatever the stored form.
    EXPECT_TRUE(verifyPassword(QString(), q.value(1).toString()));
    EXPECT_EQ(q.value(2).toInt(), 1);
    // Goods, purchase bills, stock, company and log tables start with no rows.
    for (const char* empty : {"ZlSpInfo", "CKJH", "StockInfo", "ZlCompany", "SysLog"})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(empty)).toInt(), 0) << empty;
}

// Each case inserts a row, then a second one that clashes on the natural key, either by differing
// only in letter case or only in a non-key column; the second insert must fail with a unique
// violation.
TEST_P(SchemaTest, NaturalKeysRefuseDuplicates) {
    struct Case {
        const char* sql;
        std::initializer_list<std::pair<const char*, QVariant>> first, clash;
    };
    // SpCode 'A01'/'a01' and CusCode 'K00001'/'k00001' clash through case-insensitive keys, the
    // CKJH bill repeats its number with another date, the SXCH_2 line repeats (BillCode, Sh), and
    // StockInfo repeats StockID 1 with 'S1' and 's1'.
    const Case cases[] = {
        {"INSERT INTO ZlSpInfo (SpCode, SpName) VALUES (:a, :b)", {{":a", "A01"}, {":b", "x"}}, {{":a", "a01"}, {":b", "y"}}},
        {"INSERT INTO ZlCustom (CusCode, CusName) VALUES (:a, :b)", {{":a", "K00001"}, {":b", "x"}}, {{":a", "k00001"}, {":b", "y"}}},
        {"INSERT INTO CKJH (BillCode, dDate) VALUES (:a, :b)", {{":a", "JH.20240315-00001"}, {":b", "2024-03-15"}},
         {{":a", "JH.20240315-00001"}, {":b", "2024-03-16"}}},
        {"INSERT INTO SXCH_2 (BillCode, Sh, SpCode) VALUES (:a, :b, 'S1')", {{":a", "SX.1"}, {":b", 1}}, {{":a", "SX.1"}, {":b", 1}}},
        {"INSERT INTO StockInfo (StockID, SpCode, SpCount) VALUES (:a, :b, 1)", {{":a", 1}, {":b", "S1"}}, {{":a", 1}, {":b", "s1"}}},
    };
    for (const Case& c : cases) {
        // The first insert must succeed; a DbError here escapes the loop and fails the test.
        db().exec(QString::fromLatin1(c.sql), p(c.first));
        try {
            db().exec(QString::fromLatin1(c.sql), p(c.clash));
            // Reached only when exec returned normally, that is when the duplicate was stored.
            ADD_FAILURE() << "accepted a duplicate: " << c.sql;
        } catch (const DbError& e) {
            // isUniqueViolation separates a key clash from other failures such as a missing
            // column, which would also throw DbError.
            EXPECT_TRUE(e.isUniqueViolation()) << c.sql << ": " << e.message().toStdString();
        }
    }
    // A second line number of the same bill is fine.
    db().exec(QStringLiteral("INSERT INTO SXCH_2 (BillCode, Sh, SpCode) VALUES ('SX.1', 2, 'S1')"));
}

TEST_P(SchemaTest, TextComparesWithoutLetterCase) {
    db().exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpState) VALUES ('A01', 'Apple', '启用')"));
    // Table and column names are lower-cased and the code is 'a01', yet the row stored as 'A01' is
    // found.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SpName FROM zlspinfo WHERE spcode=:c"), p({{":c", "a01"}})).toString(),
              QStringLiteral("Apple"));
    // LIKE with the upper-case pattern '%PPL%' matches 'Apple', so pattern matching also ignores
    // letter case.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM ZLSPINFO WHERE SpName LIKE :n"), p({{":n", "%PPL%"}})).toInt(), 1);
    // Non-Latin text compares by plain equality through a bound parameter.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM ZlSpInfo WHERE SpState=:s"), p({{":s", "启用"}})).toInt(), 1);
}

TEST_P(SchemaTest, AmountsAndDatesAreExact) {
    // Values as a user types them come back as typed, and a total of many
    // lines equals decimal arithmetic.
    db().exec(QStringLiteral("INSERT INTO CKJH (BillCode, dDate, BillMoney, InputDate) VALUES ('JH.1', :d, :m, :t)"),
              p({{":d", QDate(2024, 2, 29)}, {":m", Fixed4::parse(u"12.5")->toVariant()},
                 {":t", QStringLiteral("2024-02-29 23:59:59")}}));
    QSqlQuery q = db().exec(QStringLiteral("SELECT BillMoney, dDate, IsSH, GetedMoney FROM CKJH"));
    ASSERT_TRUE(q.next());
    // The amount is bound from Fixed4::parse and read back through Fixed4::fromVariant; the
    // expected string "12.5" carries no trailing zeros, so any rounding or float drift on either
    // engine shows up here.
    EXPECT_EQ(Fixed4::fromVariant(q.value(0))->toString(), QStringLiteral("12.5"));
    EXPECT_EQ(q.value(1).toDate(), QDate(2024, 2, 29));
    // IsSH defaults to false on insert.
    EXPECT_FALSE(q.value(2).toBool());  // yes/no columns start as "no"
    // GetedMoney has no default, so an untouched settled amount reads back as NULL, not zero.
    EXPECT_TRUE(q.value(3).isNull());
    // Releases the active result set so the connection is free for the statements that follow.
    q.finish();

    // Dates compare as dates: the last day of a range is inside it.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM CKJH WHERE dDate BETWEEN :a AND :b"),
                          p({{":a", QDate(2024, 2, 1)}, {":b", QDate(2024, 2, 29)}})).toInt(), 1);

    // One transaction around the 3000 inserts, committed after the loop.
    Transaction tx(db());
    // Prepared once and rebound for each line.
    QSqlQuery ins(db().qdb());
    ins.prepare(QStringLiteral("INSERT INTO CKJH_2 (BillCode, Sh, SpCode, SpMoney) VALUES ('JH.1', :sh, 'S1', :m)"));
    Fixed4 expected;
    for (int i = 1; i <= 3000; ++i) {
        // Raw values are in ten-thousandths: (i*7919) % 99991 lies in 0..99990, so raw lies in
        // 1000..100990; for i=1 raw is 8919, that is 0.8919.
        const Fixed4 m = Fixed4::fromRaw(1000 + (i * 7919) % 99991);  // 0.1000 … 10.0990
        // The expected total is summed in exact fixed point, the reference the database's SUM must
        // match to the last digit.
        expected = expected + m;
        ins.bindValue(QStringLiteral(":sh"), i);
        ins.bindValue(QStringLiteral(":m"), m.toVariant());
        ASSERT_TRUE(ins.exec());
    }
    tx.commit();
    // Dialect supplies the engine-specific form of SUM so that the total converts back to Fixed4
    // without loss.
    const Dialect d(GetParam());
    const QVariant total = db().scalar(QStringLiteral("SELECT ") + d.sum(QStringLiteral("SpMoney")) + QStringLiteral(" FROM CKJH_2"));
    // Compared as strings so a difference in the fourth decimal shows in the failure message.
    EXPECT_EQ(Fixed4::fromVariant(total)->toString(), expected.toString());
}

// Runs every test of this fixture once for each engine.
JXC_INSTANTIATE_ENGINES(SchemaTest);
