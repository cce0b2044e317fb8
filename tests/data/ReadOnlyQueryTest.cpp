// An operator's query can only read, on both engines: a second statement,
// writes hidden in any form, files touched by SQLite's own commands, a query
// without end. After each refusal the connection works as before.
#include "data/ReadOnlyQuery.h"
#include "data/Schema.h"
#include "support/TestDb.h"

#include <QFileInfo>
#include <QTemporaryDir>

// Runs once per engine. SetUp builds a full account set so that ZlUserInfo, ZlSpInfo and
// ZlFunModule exist. It stops early when the base SetUp skipped the engine or failed.
class ReadOnlyQueryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        createAccountSet(db());
    }
    // The user count is the check that a hidden DELETE did not get through.
    int users() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZlUserInfo")).toInt(); }
};

// Each case must throw DbError. After each refusal the rows, the table, the outside file and the
// transaction depth are checked, so a write that ran before the refusal would still show up.
TEST_P(ReadOnlyQueryTest, HostileTextIsRefusedAndChangesNothing) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("any.db"));
    const QString second = QStringLiteral("一次只能执行一条查询语句（SELECT），请删去第二条语句。");
    struct Case {
        QString sql;
        // An empty message accepts any refusal text; the multi-statement cases must give the exact
        // message in second.
        QString message;  // empty: any refusal
    };
    const QList<Case> cases = {
        {QStringLiteral("COMMIT; DELETE FROM ZlUserInfo; SELECT 1 AS a"), second},
        {QStringLiteral("ROLLBACK; DROP TABLE ZlSpInfo; SELECT 1 AS a"), second},
        {QStringLiteral("SELECT 1 AS a; DELETE FROM ZlUserInfo"), second},
        {QStringLiteral("SELECT 1 AS a /* ; */ ; DELETE FROM ZlUserInfo -- ;"), second},
        {QStringLiteral("DELETE FROM ZlUserInfo"), {}},
        {QStringLiteral("UPDATE ZlUserInfo SET UserName = 'x'"), {}},
        {QStringLiteral("WITH d AS (DELETE FROM ZlUserInfo RETURNING *) SELECT * FROM d"), {}},
        {QStringLiteral("PRAGMA journal_mode=DELETE"), {}},
        {QStringLiteral("PRAGMA auto_vacuum=FULL"), {}},
        {QStringLiteral("ATTACH DATABASE '%1' AS x").arg(file), {}},
        {QStringLiteral("VACUUM INTO '%1'").arg(file), {}},
        {QStringLiteral("SELECT * FROM pragma_journal_mode('delete')"), {}},
        {QStringLiteral("  ;  "), QStringLiteral("没有要执行的查询语句。")},
    };
    const int before = users();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        try {
            RunReadOnlyQuery(db(), c.sql);
            ADD_FAILURE() << "not refused";
        } catch (const DbError& e) {
            if (!c.message.isEmpty()) EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(users(), before);
        EXPECT_TRUE(db().tableExists(QStringLiteral("ZlSpInfo")));
        EXPECT_FALSE(QFileInfo::exists(file));
        // A refusal that leaves a transaction open would hold later writes, which is why the depth
        // must return to 0.
        EXPECT_EQ(db().transactionDepth(), 0);
    }
    if (GetParam() == Engine::SQLite)
        EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    // The connection writes again once the query is over.
    db().exec(QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('箱')"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZlDW")).toInt(), 1);
}

TEST_P(ReadOnlyQueryTest, ReadsOneSelectAndCapsItsRows) {
    // A semicolon inside quotes and a trailing comment after the only statement do not count as a
    // second statement.
    QueryRows r = RunReadOnlyQuery(db(), QStringLiteral("SELECT UserCode AS c, ';' AS semi FROM ZlUserInfo; -- done"));
    EXPECT_EQ(r.columns, (QStringList{QStringLiteral("c"), QStringLiteral("semi")}));
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral(";"));
    EXPECT_FALSE(r.truncated);
    // A query without end stops at the cap.
    r = RunReadOnlyQuery(db(), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n"), 1000);
    EXPECT_EQ(r.rows.size(), 1000);
    EXPECT_TRUE(r.truncated);
    // Five rows are returned and truncated is set, because ZlFunModule holds more than five
    // entries.
    r = RunReadOnlyQuery(db(), QStringLiteral("SELECT MainKey FROM ZlFunModule ORDER BY MainKey"), 5);
    EXPECT_EQ(r.rows.size(), 5);
    EXPECT_TRUE(r.truncated);
}

// Creates the test instances for both engines.
JXC_INSTANTIATE_ENGINES(ReadOnlyQueryTest);
