// The connection layer on both engines: what a statement costs on the
// server, nested transaction scopes, and the exact SQL helpers of Dialect.
#include "data/DataServices.h"
#include "data/Dialect.h"
#include "data/Fixed4.h"
#include "data/Schema.h"
#include "support/TestDb.h"

namespace {

QVariantMap p(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QVariantMap m;
    for (const auto& [k, v] : values) m.insert(QString::fromLatin1(k), v);
    return m;
}

}  // namespace

class DatabaseTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (GetParam() == Engine::Postgres) db().exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
        db().exec(QStringLiteral("CREATE TABLE t (code %1 PRIMARY KEY, grp INTEGER, amount %2)")
                      .arg(GetParam() == Engine::SQLite ? QStringLiteral("TEXT COLLATE NOCASE") : QStringLiteral("citext"),
                           GetParam() == Engine::SQLite ? QStringLiteral("REAL") : QStringLiteral("NUMERIC(19,4)")));
    }
    void insert(const QString& code, int grp = 0, const QVariant& amount = QVariant()) {
        db().exec(QStringLiteral("INSERT INTO t (code, grp, amount) VALUES (:c, :g, :a)"),
                  p({{":c", code}, {":g", grp}, {":a", amount}}));
    }
    QStringList codes() {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("SELECT code FROM t ORDER BY code"));
        while (q.next()) out << q.value(0).toString();
        return out;
    }
    QStringList column(const QString& sql, const QVariantMap& params = {}) {
        QStringList out;
        QSqlQuery q = db().exec(sql, params);
        while (q.next()) out << q.value(0).toString();
        return out;
    }
};

// Every statement is one message to the server and back: a bound statement
// costs one round trip however often it runs, and a transaction with one
// update costs three (BEGIN, UPDATE, COMMIT). The count comes from the
// connection; the server's own count of statements agrees with it.
TEST_P(DatabaseTest, OneRoundTripPerStatement) {
    insert(QStringLiteral("a"), 1, QStringLiteral("1"));
    const quint64 before = db().statementCount();
    {
        Transaction tx(db());
        db().exec(QStringLiteral("UPDATE t SET grp = :g WHERE code = :c"), p({{":g", 2}, {":c", "a"}}));
        tx.commit();
    }
    EXPECT_EQ(db().statementCount() - before, 3u);
    for (int i = 0; i < 5; ++i)
        db().scalar(QStringLiteral("SELECT grp FROM t WHERE code = :c AND grp = :g"), p({{":c", "a"}, {":g", 2}}));
    EXPECT_EQ(db().statementCount() - before, 8u);
    if (GetParam() == Engine::Postgres) {
        // The server counts the transactions it finished for this database:
        // five single statements and the one above, nothing prepared or freed around them.
        const auto commits = [&] {
            return db().scalar(QStringLiteral("SELECT xact_commit FROM pg_stat_database WHERE datname = current_database()"))
                .toLongLong();
        };
        db().exec(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
        const qint64 start = commits();
        for (int i = 0; i < 4; ++i) db().scalar(QStringLiteral("SELECT :x"), p({{":x", i}}));
        db().exec(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
        // four statements, the two snapshot clears and the reading itself: each one transaction
        EXPECT_LE(commits() - start, 7);
        // One statement per call: a second one after ";" is refused, and nothing of it runs.
        EXPECT_THROW(db().exec(QStringLiteral("UPDATE t SET grp = 9; DELETE FROM t")), DbError);
        EXPECT_EQ(codes(), QStringList{QStringLiteral("a")});
    }
    // Placeholders inside literals, quoted names and casts are left alone; a
    // name used twice binds one value.
    EXPECT_EQ(column(QStringLiteral("SELECT ':c' || CAST(:c AS text) || '?' || CAST(:c AS text) AS \"x:c\""), p({{":c", "v"}})),
              QStringList{QStringLiteral(":cv?v")});
}

// A scope inside another is a savepoint: committing it does not commit the
// outer work, rolling it back undoes only its own part, and a failed
// statement inside it leaves the outer transaction usable on PostgreSQL too.
TEST_P(DatabaseTest, NestedScopesNeverCommitTheCallersWork) {
    {
        Transaction outer(db());
        insert(QStringLiteral("a"));
        {
            Transaction inner(db());
            insert(QStringLiteral("b"));
            inner.commit();
        }
        EXPECT_EQ(db().transactionDepth(), 1);
        // the outer scope ends without commit
    }
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_TRUE(codes().isEmpty());

    {
        Transaction outer(db());
        insert(QStringLiteral("a"));
        try {
            Transaction inner(db());
            insert(QStringLiteral("b"));
            insert(QStringLiteral("A"));  // the key compares without case: a duplicate
            inner.commit();
        } catch (const DbError& e) {
            EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
        }
        insert(QStringLiteral("c"));
        outer.commit();
    }
    EXPECT_EQ(codes(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));

    // A bill number drawn inside the caller's transaction: no retry of its
    // own, and the caller's rollback takes the bill away.
    createAccountSet(db());
    {
        Transaction outer(db());
        const QString code = SaveWithNewBillCode(db(), QStringLiteral("CKJH"), QStringLiteral("BillCode"), QStringLiteral("JH."),
                                                 [&](const QString& c) {
                                                     db().exec(QStringLiteral("INSERT INTO CKJH (BillCode, dDate) VALUES (:c, :d)"),
                                                               p({{":c", c}, {":d", "2026-12-13"}}));
                                                 });
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM CKJH")).toInt(), 1);
        EXPECT_FALSE(code.isEmpty());
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM CKJH")).toInt(), 0);
    EXPECT_THROW(DrawBillCode(db(), QStringLiteral("CKJH"), QStringLiteral("BillCode"), QStringLiteral("JH.")),
                 std::logic_error);
}

// The exact total is a number: it sorts, filters in HAVING and compares with
// a bound amount as a number on both engines.
TEST_P(DatabaseTest, ExactTotalsSortAndCompareAsNumbers) {
    const Dialect d(GetParam());
    // group 1: 19; group 2: 1000; group 3: 0 (0.1 + 0.2 - 0.3); group 4: 0.3
    const struct { const char* code; int grp; const char* amount; } rows[] = {
        {"a", 1, "9.5"}, {"b", 1, "9.5"}, {"c", 2, "999.9999"}, {"d", 2, "0.0001"},
        {"e", 3, "0.1"}, {"f", 3, "0.2"}, {"g", 3, "-0.3"}, {"h", 4, "0.1"}, {"i", 4, "0.2"}};
    for (const auto& r : rows) insert(QLatin1String(r.code), r.grp, QLatin1String(r.amount));
    const QString total = d.sum(QStringLiteral("amount"));
    EXPECT_EQ(column(QStringLiteral("SELECT grp FROM t GROUP BY grp ORDER BY %1 DESC").arg(total)),
              (QStringList{"2", "1", "4", "3"}));
    EXPECT_EQ(column(QStringLiteral("SELECT grp FROM t GROUP BY grp HAVING %1 <> 0 ORDER BY grp").arg(total)),
              (QStringList{"1", "2", "4"}));
    EXPECT_EQ(column(QStringLiteral("SELECT grp FROM t GROUP BY grp HAVING %1 = %2").arg(total, d.amountParam(":p")),
                     p({{":p", Fixed4::parse(u"0.3")->toVariant()}})),
              QStringList{"4"});
    const QVariant thousand = db().scalar(QStringLiteral("SELECT %1 FROM t WHERE grp = 2").arg(total));
    EXPECT_EQ(Fixed4::fromVariant(thousand), Fixed4::fromInt(1000));

    // A stored amount against a bound one: 10 is not below 9 (as text it would be).
    insert(QStringLiteral("j"), 5, QStringLiteral("10"));
    EXPECT_TRUE(column(QStringLiteral("SELECT code FROM t WHERE %1 < %2 AND grp = 5")
                           .arg(d.amount(QStringLiteral("amount")), d.amountParam(":p")),
                       p({{":p", Fixed4::fromInt(9).toVariant()}}))
                    .isEmpty());
    EXPECT_EQ(column(QStringLiteral("SELECT code FROM t WHERE %1 = %2").arg(d.amount(QStringLiteral("amount")), d.amountParam(":p")),
                     p({{":p", Fixed4::parse(u"999.9999")->toVariant()}})),
              QStringList{"c"});
}

// Relative updates stay exact: two thousand additions of 0.1 store exactly
// 200 (on SQLite's REAL the sum would drift in the last bits without rounding).
TEST_P(DatabaseTest, RelativeUpdatesStayExact) {
    const Dialect d(GetParam());
    insert(QStringLiteral("a"), 0, 0);
    const QString sql = QStringLiteral("UPDATE t SET amount = %1 WHERE code = :c")
                            .arg(d.addTo(QStringLiteral("amount"), d.amountParam(QStringLiteral(":d"))));
    inTransaction(db(), [&] {
        for (int i = 0; i < 2000; ++i) db().exec(sql, p({{":c", "a"}, {":d", QStringLiteral("0.1")}}));
    });
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE amount = 200")).toInt(), 1);
    // NULL counts as 0
    insert(QStringLiteral("b"));
    db().exec(sql, p({{":c", "b"}, {":d", QStringLiteral("-2.5")}}));
    EXPECT_EQ(Fixed4::fromVariant(db().scalar(QStringLiteral("SELECT amount FROM t WHERE code = 'b'"))), Fixed4::parse(u"-2.5"));
}

// One statement updates many rows from a VALUES table, codes matched without
// letter case, on both engines.
TEST_P(DatabaseTest, ValuesTableFeedsSetBasedWrites) {
    const Dialect d(GetParam());
    insert(QStringLiteral("a1"), 1, 1);
    insert(QStringLiteral("B2"), 2, 2);
    insert(QStringLiteral("c3"), 3, 3);
    const QString with = d.valuesTable(QStringLiteral("v"), {{QStringLiteral("code"), Dialect::ValueKind::Code},
                                                             {QStringLiteral("g"), Dialect::ValueKind::Int},
                                                             {QStringLiteral("m"), Dialect::ValueKind::Amount}},
                                       2);
    const quint64 before = db().statementCount();
    const int changed = db().execPositional(with + QStringLiteral("UPDATE t SET grp = v.g, amount = %1 FROM v WHERE t.code = v.code")
                                                       .arg(d.addTo(QStringLiteral("t.amount"), QStringLiteral("v.m"))),
                                            {QStringLiteral("A1"), 10, QStringLiteral("0.5"), QStringLiteral("b2"), 20, QStringLiteral("-0.25")})
                            .numRowsAffected();
    EXPECT_EQ(db().statementCount() - before, 1u);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(column(QStringLiteral("SELECT grp FROM t ORDER BY code")), (QStringList{"10", "20", "3"}));
    EXPECT_EQ(Fixed4::fromVariant(db().scalar(QStringLiteral("SELECT amount FROM t WHERE code = 'B2'"))), Fixed4::parse(u"1.75"));
    // and feeds an INSERT … SELECT
    db().execPositional(d.valuesTable(QStringLiteral("v"), {{QStringLiteral("code"), Dialect::ValueKind::Code},
                                                            {QStringLiteral("m"), Dialect::ValueKind::Amount}},
                                      2) +
                            QStringLiteral("INSERT INTO t (code, amount) SELECT code, m FROM v"),
                        {QStringLiteral("x"), QStringLiteral("1.0001"), QStringLiteral("y"), QStringLiteral("2")});
    EXPECT_EQ(codes().size(), 5);
}

// Positional statements: a result read earlier stays whole when the same
// text runs again (SQLite keeps the statement prepared), RETURNING rows and
// changed-row counts come back, a failed run leaves the statement usable,
// and nothing half-read keeps an old state of the file: another connection's
// commit is seen, and after close the file is no longer open.
TEST_P(DatabaseTest, PositionalStatementsKeepTheirResults) {
    for (const char* c : {"a", "b", "c"}) insert(QString::fromLatin1(c), 1);
    const QString select = QStringLiteral("SELECT code FROM t WHERE grp = ? ORDER BY code");
    QSqlQuery first = db().execPositional(select, {1});
    ASSERT_TRUE(first.next());  // half read
    EXPECT_FALSE(db().execPositional(select, {2}).next());
    QStringList rest{first.value(0).toString()};
    while (first.next()) rest << first.value(0).toString();
    EXPECT_EQ(rest, (QStringList{"a", "b", "c"}));

    QSqlQuery changed = db().execPositional(QStringLiteral("UPDATE t SET grp = ? WHERE code <> ? RETURNING code"), {2, QStringLiteral("a")});
    EXPECT_EQ(changed.numRowsAffected(), 2);
    QStringList returned;
    while (changed.next()) returned << changed.value(0).toString();
    returned.sort();
    EXPECT_EQ(returned, (QStringList{"b", "c"}));

    Database::Repeated add = db().repeated(QStringLiteral("INSERT INTO t (code, grp) VALUES (?, ?)"));
    add.run({QStringLiteral("d"), 3});
    try {
        add.run({QStringLiteral("D"), 3});
        ADD_FAILURE() << "a duplicate key was stored";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
    }
    add.run({QStringLiteral("e"), 3});
    EXPECT_EQ(column(QStringLiteral("SELECT code FROM t WHERE grp = 3 ORDER BY code")), (QStringList{"d", "e"}));
    EXPECT_THROW(db().execPositional(select, {}), DbError);  // too few values

    if (GetParam() != Engine::SQLite) return;
    QSqlQuery open = db().execPositional(select, {2});
    ASSERT_TRUE(open.next());
    const QString file = scratch_->name();
    {
        Database other = Database::openSqlite(file, uniqueName(QStringLiteral("other")));
        Transaction tx(other);  // takes the write lock: no reader may pin an older state
        other.exec(QStringLiteral("INSERT INTO t (code, grp) VALUES ('f', 2)"));
        tx.commit();
        other.close();
    }
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM t WHERE grp = 2")), QStringList{QStringLiteral("3")});
    const auto handlesOnFile = [&] {
        int n = 0;
        for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
            n += fd.symLinkTarget() == QFileInfo(file).canonicalFilePath();
        return n;
    };
    EXPECT_GE(handlesOnFile(), 1);
    db().close();
    EXPECT_EQ(handlesOnFile(), 0) << "the connection stayed open behind kept statements";
}

// A load of rows reads each value as a bound parameter would be read, for a
// few rows (statements) and for thousands (COPY on the server): texts with
// tabs, line ends, backslashes and quotes, NULL apart from an empty text,
// exact amounts, dates, truth values. A failing load leaves nothing behind
// and the connection ready for the next statement.
TEST_P(DatabaseTest, InsertRowsLoadsEveryValueAsBound) {
    const bool lite = GetParam() == Engine::SQLite;
    db().exec(QStringLiteral("CREATE TABLE u (code %1 PRIMARY KEY, note TEXT, amount %2, d %3, b %4)")
                  .arg(lite ? QStringLiteral("TEXT COLLATE NOCASE") : QStringLiteral("citext"),
                       lite ? QStringLiteral("REAL") : QStringLiteral("NUMERIC(19,4)"), lite ? QStringLiteral("TEXT") : QStringLiteral("DATE"),
                       lite ? QStringLiteral("INTEGER") : QStringLiteral("BOOLEAN")));
    const QStringList columns = {QStringLiteral("code"), QStringLiteral("note"), QStringLiteral("amount"), QStringLiteral("d"),
                                 QStringLiteral("b")};
    const QVariant notes[] = {QStringLiteral("tab\there"), QStringLiteral("line\nend"), QStringLiteral("cr\rx"),
                              QStringLiteral("back\\slash\\N"), QStringLiteral("引号'\"；"), QString(""), QVariant(), QStringLiteral("\\N")};
    const auto rowOf = [&](int i) {
        return QVariantList{QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')), notes[i % 8],
                            Fixed4::fromRaw(123456789012345LL * (i % 2 ? -1 : 1) + i).toVariant(), QDate(2024, 2, 29).addDays(i % 400),
                            i % 3 == 0};
    };
    for (const int count : {3, 3000}) {
        SCOPED_TRACE(count);
        db().exec(QStringLiteral("DELETE FROM u"));
        QList<QVariantList> rows;
        for (int i = 0; i < count; ++i) rows << rowOf(i);
        InsertRows(db(), QStringLiteral("u"), columns, rows);
        QSqlQuery q = db().exec(QStringLiteral("SELECT code, note, amount, d, b FROM u ORDER BY code"));
        int i = 0;
        for (; q.next(); ++i) {
            const QVariantList want = rowOf(i);
            ASSERT_EQ(q.value(0).toString(), want[0].toString());
            EXPECT_EQ(q.value(1).isNull(), want[1].isNull()) << i;
            EXPECT_EQ(q.value(1).toString(), want[1].toString()) << i;
            EXPECT_EQ(Fixed4::fromVariant(q.value(2)), Fixed4::fromVariant(want[2])) << i;
            EXPECT_EQ(q.value(3).toDate(), want[3].toDate()) << i;
            EXPECT_EQ(q.value(4).toBool(), want[4].toBool()) << i;
        }
        EXPECT_EQ(i, count);

        // A repeated key (letter case ignored) far into the load, and a text
        // with a NUL, which the server's texts cannot hold.
        QList<QVariantList> clash = rows;
        for (QVariantList& r : clash) r[0] = QStringLiteral("N") + r[0].toString().mid(1);
        clash[count - 1][0] = QStringLiteral("n00000");
        QList<QVariantList> nul = rows;
        for (QVariantList& r : nul) r[0] = QStringLiteral("Z") + r[0].toString().mid(1);
        nul[count - 1][1] = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        for (const auto& [load, unique] : {std::pair{clash, true}, std::pair{nul, false}}) {
            if (lite && !unique) continue;
            try {
                Transaction tx(db());
                InsertRows(db(), QStringLiteral("u"), columns, load);
                tx.commit();
                ADD_FAILURE() << "the load went in";
            } catch (const DbError& e) {
                EXPECT_EQ(e.isUniqueViolation(), unique) << e.message().toStdString();
            }
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM u")).toInt(), count);
        }
    }
}

TEST(DbErrorTest, TransientErrorsAreTheOnesAnotherTryMayNotMeet) {
    const std::pair<const char*, bool> cases[] = {
        {"40P01", true}, {"40001", true},                   // deadlock, serialization failure
        {"5", true}, {"517", true}, {"6", true}, {"262", true},  // SQLite busy (snapshot), locked
        {"23505", false}, {"2067", false}, {"1", false}, {"19", false}, {"", false}, {"42P01", false},
    };
    for (const auto& [code, transient] : cases)
        EXPECT_EQ(DbError(QStringLiteral("x"), QString::fromLatin1(code)).isTransient(), transient) << code;
}

JXC_INSTANTIATE_ENGINES(DatabaseTest);
