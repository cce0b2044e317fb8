// The shared data services on both engines: numbers and codes, existence and
// stock checks, warehouse and category texts, the stock-limit warning, and
// saving a bill under a number another workstation took meanwhile.
#include "data/DataServices.h"
#include "data/Schema.h"
#include "session/Globals.h"
#include "support/TestDb.h"

#include <stdexcept>

namespace {

// Builds the named bind values for a statement from key/value pairs such as {":c", code}; the keys
// are Latin-1 literals, and if a key is given twice, QVariantMap::insert keeps the last value.
QVariantMap p(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QVariantMap m;
    for (const auto& [k, v] : values) m.insert(QString::fromLatin1(k), v);
    return m;
}

// A fixed day, so every drawn bill code has the stem "20240315", for example "JH.20240315-00001".
const QDate kToday(2024, 3, 15);

}  // namespace

class DataServicesTest : public EngineTest {
protected:
    // The account set is created only when the base setup neither skipped the engine nor failed
    // fatally, because otherwise db() cannot be used.
    void SetUp() override {
        EngineTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) createAccountSet(db());
    }
    // Takes the connection as an argument so that a bill can also be written through a second
    // connection, as the PostgreSQL test does with `other`.
    void insertBill(const Database& d, const QString& code) {
        d.exec(QStringLiteral("INSERT INTO CKJH (BillCode, dDate) VALUES (:c, :d)"), p({{":c", code}, {":d", "2024-03-15"}}));
    }
    // Low and high limits default to 0, which StockWarning treats as no limit (row S5 is never
    // warned).
    void insertProduct(const QString& code, const QVariant& low = 0, const QVariant& hi = 0) {
        db().exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpLow, SpHi) VALUES (:c, :n, :l, :h)"),
                  p({{":c", code}, {":n", QStringLiteral("品") + code}, {":l", low}, {":h", hi}}));
    }
    // Money is left empty by default; AverageCost relies on this for its warehouse 2 row, which
    // has a count but no money.
    void insertStock(int ck, const QString& code, const QVariant& count, const QVariant& money = QVariant()) {
        db().exec(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney) VALUES (:k, :c, :n, :m)"),
                  p({{":k", ck}, {":c", code}, {":n", count}, {":m", money}}));
    }
    // Returns the new row's ID as MAX(ID) right after the insert, which holds only while no other
    // writer adds warehouses in between.
    int insertWarehouse(const QString& name) {
        db().exec(QStringLiteral("INSERT INTO ZlCKInfo (CKName) VALUES (:n)"), p({{":n", name}}));
        return db().scalar(QStringLiteral("SELECT MAX(ID) FROM ZlCKInfo")).toInt();
    }
    // Sorted by code, so that comparisons against an expected list do not depend on insertion
    // order.
    QStringList billCodes(const Database& d) {
        QStringList out;
        QSqlQuery q = d.exec(QStringLiteral("SELECT BillCode FROM CKJH ORDER BY BillCode"));
        while (q.next()) out << q.value(0).toString();
        return out;
    }
};

// Codes are prefix + yyyyMMdd + "-" + five-digit serial, and the next one is the day's highest
// serial plus one: with 00041, 00007 and 20240314-00099 present, the result is 00042, because the
// other day's 99 is ignored.
TEST_P(DataServicesTest, BillCodes) {
    struct Case {
        const char* name;
        QStringList existing;
        const char* prefix;
        const char* expected;
    };
    // The "J_." case would match "JH." rows if the prefix went into LIKE unescaped, so the
    // expected 00001 shows the prefix is matched literally. " JH. " is trimmed to "JH." before
    // both matching and building the code.
    const Case cases[] = {
        {"first of the day", {}, "JH.", "JH.20240315-00001"},
        {"after 41", {"JH.20240315-00041", "JH.20240315-00007", "JH.20240314-00099"}, "JH.", "JH.20240315-00042"},
        {"earlier days do not count", {"JH.20240314-00099", "JH.20230315-00005"}, "JH.", "JH.20240315-00001"},
        {"letter case of the prefix", {"jh.20240315-00003"}, "JH.", "JH.20240315-00004"},
        {"wildcards in the prefix are plain text", {"JH.20240315-00041"}, "J_.", "J_.20240315-00001"},
        {"prefix is trimmed", {"JH.20240315-00008"}, " JH. ", "JH.20240315-00009"},
    };
    // Each case starts from an empty bill table, so serials from one case never leak into the
    // next.
    for (const Case& c : cases) {
        db().exec(QStringLiteral("DELETE FROM CKJH"));
        for (const QString& code : c.existing) insertBill(db(), code);
        EXPECT_EQ(GetBillCode(db(), QStringLiteral("CKJH"), QStringLiteral("BillCode"), QString::fromLatin1(c.prefix), kToday),
                  QLatin1String(c.expected))
            << c.name;
    }
}

// An empty table name, a blank field or a blank prefix gives an empty code instead of an
// exception.
TEST_P(DataServicesTest, BillCodeArguments) {
    const QString t = QStringLiteral("CKJH"), f = QStringLiteral("BillCode"), jh = QStringLiteral("JH.");
    EXPECT_EQ(GetBillCode(db(), QString(), f, jh, kToday), QString());
    EXPECT_EQ(GetBillCode(db(), t, QStringLiteral("  "), jh, kToday), QString());
    EXPECT_EQ(GetBillCode(db(), t, f, QStringLiteral(" "), kToday), QString());
    // Names are schema names in any letter case; anything else is refused.
    EXPECT_EQ(GetBillCode(db(), QStringLiteral("ckjh"), QStringLiteral("billcode"), jh, kToday), QStringLiteral("JH.20240315-00001"));
    // Table and field names must be schema names (any letter case is accepted). Text with SQL
    // appended is rejected with invalid_argument before any statement runs.
    EXPECT_THROW(GetBillCode(db(), QStringLiteral("CKJH; DROP TABLE CKJH"), f, jh, kToday), std::invalid_argument);
    EXPECT_THROW(GetBillCode(db(), t, QStringLiteral("BillCode FROM CKJH --"), jh, kToday), std::invalid_argument);
    // A serial that is no number, or the last one of the day, is an error for the caller.
    insertBill(db(), QStringLiteral("JH.20240315-0004X"));
    // Serial "0004X" cannot be read as a number, so the draw fails with DbError instead of
    // starting again at 00001.
    EXPECT_THROW(GetBillCode(db(), t, f, jh, kToday), DbError);
    db().exec(QStringLiteral("DELETE FROM CKJH"));
    insertBill(db(), QStringLiteral("JH.20240315-99999"));
    // 99999 is the highest five-digit serial, so a day that has used it has no next number.
    EXPECT_THROW(GetBillCode(db(), t, f, jh, kToday), DbError);
}

// Auto codes are prefix + five digits, with no date. Codes under another prefix (K00009) are
// ignored.
TEST_P(DataServicesTest, AutoCodes) {
    struct Case {
        const char* name;
        QStringList existing;
        std::optional<QString> expected;
    };
    // The greatest code is taken as text: "S9" sorts above "S00005", and its digits 9 give 10. In
    // the next case 10 and 11 already exist, so the search steps over them and returns S00012
    // before it reaches 13. "SP-01" has no number and S99999 has no successor, so both give
    // nullopt.
    const Case cases[] = {
        {"first product", {}, QStringLiteral("S00001")},
        {"next after the greatest", {"S00005", "S00002", "K00009"}, QStringLiteral("S00006")},
        // "S9" is the text maximum; its digits give 10.
        {"hand-typed short code", {"S00005", "S9"}, QStringLiteral("S00010")},
        {"codes made after a short code are stepped over", {"S00005", "S9", "S00010", "S00011", "S00013"},
         QStringLiteral("S00012")},
        {"hand-typed code that is no number", {"S00005", "SP-01"}, std::nullopt},
        {"no sixth digit", {"S99999"}, std::nullopt},
    };
    for (const Case& c : cases) {
        db().exec(QStringLiteral("DELETE FROM ZlSpInfo"));
        for (const QString& code : c.existing) insertProduct(code);
        EXPECT_EQ(GetAutoCode(db(), QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), QStringLiteral("S")), c.expected)
            << c.name;
    }
    // A blank prefix or a missing table name gives an empty code, which differs from the nullopt
    // of the failing cases above.
    EXPECT_EQ(GetAutoCode(db(), QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), QStringLiteral(" ")), QString());
    EXPECT_EQ(GetAutoCode(db(), QString(), QStringLiteral("SpCode"), QStringLiteral("S")), QString());
    // Works on tables other than products. The customer table is created empty by
    // createAccountSet, so the first code there is K00001.
    EXPECT_EQ(GetAutoCode(db(), QStringLiteral("ZlCustom"), QStringLiteral("CusCode"), QStringLiteral("K")), QStringLiteral("K00001"));
    // An unknown column is a bad argument, not a missing value.
    EXPECT_THROW(GetAutoCode(db(), QStringLiteral("ZlSpInfo"), QStringLiteral("NoSuchColumn"), QStringLiteral("S")),
                 std::invalid_argument);
}

TEST_P(DataServicesTest, HaveValue) {
    insertProduct(QStringLiteral("A01"));
    EXPECT_TRUE(HaveValue(db(), QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), QStringLiteral("A01")));
    // The value is trimmed and compared without letter case, so " a01 " finds "A01".
    EXPECT_TRUE(HaveValue(db(), QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), QStringLiteral(" a01 ")));
    EXPECT_FALSE(HaveValue(db(), QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), QStringLiteral("A02")));
    // A value is data, never SQL.
    EXPECT_FALSE(HaveValue(db(), QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), QStringLiteral("x' OR '1'='1")));
    // A table name with extra words is rejected instead of being pasted into SQL.
    EXPECT_THROW(HaveValue(db(), QStringLiteral("ZlSpInfo x"), QStringLiteral("SpCode"), QStringLiteral("A01")),
                 std::invalid_argument);
}

// CheckStock returns true when the requested quantity exceeds the count in that warehouse. A
// missing row, in another warehouse or for a never-posted code, reports no shortage.
TEST_P(DataServicesTest, StockShortage) {
    insertStock(1, QStringLiteral("S1"), Fixed4::fromInt(5).toVariant());
    insertStock(1, QStringLiteral("S2"), QStringLiteral("9.5"));
    insertStock(1, QStringLiteral("S3"), QStringLiteral("10"));
    insertStock(1, QStringLiteral("S4"), QVariant());
    // A count reached by adding in SQL (0.7 + 0.1 is a little below 0.8 in binary).
    insertStock(1, QStringLiteral("S5"), QStringLiteral("0.7"));
    // The addition happens in SQL, so on SQLite's REAL column the stored value is the binary sum
    // just under 0.8. The cases below expect 0.8 to pass and 0.8001 to fail, so the comparison
    // treats that sum as 0.8 exactly.
    db().exec(QStringLiteral("UPDATE StockInfo SET SpCount = SpCount + 0.1 WHERE SpCode = 'S5'"));
    struct Case {
        const char* code;
        int ck;
        const char* qty;
        bool shortage;
    };
    // S2 holds "9.5": as text "10" would sort before "9.5", so the expected shortage for 10 shows
    // the values are compared as numbers. S4 has no count and is treated as 0, so any positive
    // quantity is short and 0 is not.
    const Case cases[] = {
        {"S1", 1, "5", false},      {"S1", 1, "5.0001", true}, {"S1", 1, "4.9999", false},
        {"s1", 1, "6", true},       // codes compare without letter case
        {"S1", 2, "1000", false},   // no stock row in that warehouse
        {"S9", 1, "1000", false},   // never posted
        {"S2", 1, "10", true},      // compared as numbers, not as text
        {"S3", 1, "9", false},
        {"S4", 1, "0.0001", true},  // a row without a count holds nothing
        {"S4", 1, "0", false},
        {"S5", 1, "0.8", false},    {"S5", 1, "0.8001", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckStock(db(), QString::fromLatin1(c.code), c.ck, *Fixed4::parse(QString::fromLatin1(c.qty))), c.shortage)
            << c.code << " in " << c.ck << " qty " << c.qty;
}

// For warehouse 1 the result equals the stored money 12.3456, not money divided by the count 3. A
// row without money, a warehouse without a row, and an unknown code all give a default Fixed4.
TEST_P(DataServicesTest, AverageCost) {
    insertStock(1, QStringLiteral("S1"), QStringLiteral("3"), QStringLiteral("12.3456"));
    insertStock(2, QStringLiteral("S1"), QStringLiteral("3"));
    EXPECT_EQ(GetCosPrice(db(), QStringLiteral("S1"), 1), *Fixed4::parse(u"12.3456"));
    EXPECT_EQ(GetCosPrice(db(), QStringLiteral("S1"), 2), Fixed4());
    EXPECT_EQ(GetCosPrice(db(), QStringLiteral("S1"), 3), Fixed4());
    EXPECT_EQ(GetCosPrice(db(), QStringLiteral("S2"), 1), Fixed4());
}

// Texts have the form "ID)Name" with the name trimmed, so "二号库 " becomes "二号库". The global default
// name is saved here and restored at the end, because the test changes it.
TEST_P(DataServicesTest, WarehouseTexts) {
    const int main = insertWarehouse(QStringLiteral("主仓库"));
    const int other = insertWarehouse(QStringLiteral("二号库 "));
    const QString oldDefault = gDefaultCK;
    gDefaultCK = QStringLiteral(" 主仓库");
    // The default name " 主仓库" is matched after trimming against the stored "主仓库".
    EXPECT_EQ(GetDefaultCK(db(), gDefaultCK), QStringLiteral("%1)主仓库").arg(main));
    EXPECT_EQ(GetCKInfo(db(), other), QStringLiteral("%1)二号库").arg(other));
    EXPECT_EQ(GetCKName(db(), other), QStringLiteral("二号库"));
    EXPECT_EQ(GetCKInfo(db(), 999), QString());
    EXPECT_EQ(GetCKName(db(), 999), QString());
    // Renamed: the setting names no warehouse any more.
    db().exec(QStringLiteral("UPDATE ZlCKInfo SET CKName = '总库' WHERE ID = :i"), p({{":i", main}}));
    EXPECT_EQ(GetDefaultCK(db(), gDefaultCK), QString());
    gDefaultCK.clear();
    EXPECT_EQ(GetDefaultCK(db(), gDefaultCK), QString());
    gDefaultCK = oldDefault;
}

// The stored class name " 饮料 " comes back trimmed as "id)饮料". The same ID in the customer class
// table gives nothing, and ZlSpColor is not accepted as a class table.
TEST_P(DataServicesTest, CategoryText) {
    db().exec(QStringLiteral("INSERT INTO ZlSpClass (ParentID, ClassName) VALUES (0, :n)"), p({{":n", QStringLiteral(" 饮料 ")}}));
    const int id = db().scalar(QStringLiteral("SELECT MAX(MainID) FROM ZlSpClass")).toInt();
    EXPECT_EQ(GetZlClassCodeAndName(db(), QStringLiteral("ZlSpClass"), id), QStringLiteral("%1)饮料").arg(id));
    EXPECT_EQ(GetZlClassCodeAndName(db(), QStringLiteral("ZlCustomClass"), id), QString());
    EXPECT_EQ(GetZlClassCodeAndName(db(), QStringLiteral("ZlSpClass"), id + 1), QString());
    EXPECT_THROW(GetZlClassCodeAndName(db(), QStringLiteral("ZlSpColor"), id), std::invalid_argument);
}

TEST_P(DataServicesTest, StockWarning) {
    // With no products or stock yet, there is nothing to warn about.
    EXPECT_FALSE(IfShowStockWarning(db()));
    const int ck = insertWarehouse(QStringLiteral("主仓库"));
    struct Row {
        const char* code;
        const char *low, *hi, *count;
        bool warned;
    };
    // A row is warned when its count is below a non-zero low limit or above a non-zero high limit.
    // Reaching a limit exactly (S2 at 5, S4 at 10) is not warned. S6, with limits 2 and 8 and a
    // count of 1, is under its low limit.
    const Row rows[] = {
        {"S1", "5", "0", "4.9999", true},  // below the low limit
        {"S2", "5", "0", "5", false},
        {"S3", "0", "10", "10.5", true},   // above the high limit
        {"S4", "0", "10", "10", false},
        {"S5", "0", "0", "-3", false},     // no limits
        {"S6", "2", "8", "1", true},
    };
    QStringList expected;
    for (const Row& r : rows) {
        insertProduct(QString::fromLatin1(r.code), QString::fromLatin1(r.low), QString::fromLatin1(r.hi));
        insertStock(ck, QString::fromLatin1(r.code), QString::fromLatin1(r.count));
        if (r.warned) expected << QString::fromLatin1(r.code);
    }
    EXPECT_TRUE(IfShowStockWarning(db()));
    QSqlQuery q = db().exec(StockWarningSql());
    QStringList warned;
    while (q.next()) {
        warned << q.value(QStringLiteral("SpCode")).toString();
        EXPECT_EQ(q.value(QStringLiteral("CKName")).toString(), QStringLiteral("主仓库"));
    }
    // The lists are compared in order, so the query must return S1, S3, S6 in insertion order,
    // which here is also code order.
    EXPECT_EQ(warned, expected);
}

TEST_P(DataServicesTest, SaveRetriesWhenTheNumberWasTaken) {
    // The save draws its number for the real current day, not for kToday, so the expected stem is
    // built from the clock.
    const QString stem = QStringLiteral("JH.") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    int calls = 0;
    // The clashing row is written inside the save itself, before the bill,
    // on the first attempt only; the rollback takes it away again.
    const QString code = SaveWithNewBillCode(db(), QStringLiteral("CKJH"), QStringLiteral("BillCode"), QStringLiteral("JH."),
                                             [&](const QString& billCode) {
                                                 // On the first attempt the same code is inserted
                                                 // twice, which raises a unique violation. The
                                                 // rollback removes both rows, so the retry draws
                                                 // 00001 again and stores it once.
                                                 if (++calls == 1) insertBill(db(), billCode);
                                                 insertBill(db(), billCode);
                                             });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(code, stem + QStringLiteral("-00001"));
    EXPECT_EQ(billCodes(db()), QStringList{code});
}

TEST_P(DataServicesTest, SaveGivesUpOrRollsBack) {
    const QString t = QStringLiteral("CKJH"), f = QStringLiteral("BillCode"), jh = QStringLiteral("JH.");
    // Taken on every attempt: a bounded number of tries, then the error.
    int calls = 0;
    // Every attempt clashes, and the expected count of calls shows the save gives up after five
    // tries.
    EXPECT_THROW(SaveWithNewBillCode(db(), t, f, jh,
                                     [&](const QString& c) {
                                         ++calls;
                                         insertBill(db(), c);
                                         insertBill(db(), c);
                                     }),
                 DbError);
    EXPECT_EQ(calls, 5);
    // Any other failure is not retried, and nothing of the bill stays.
    calls = 0;
    EXPECT_THROW(SaveWithNewBillCode(db(), t, f, jh,
                                     [&](const QString& c) {
                                         ++calls;
                                         insertBill(db(), c);
                                         // An unknown column is a DbError that is not a clash, so
                                         // the save runs only once. The last case shows that a
                                         // non-database exception also passes through unchanged,
                                         // and the final check shows nothing was kept.
                                         db().exec(QStringLiteral("INSERT INTO CKJH (NoSuchColumn) VALUES (1)"));
                                     }),
                 DbError);
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(SaveWithNewBillCode(db(), t, f, jh,
                                     [&](const QString& c) {
                                         insertBill(db(), c);
                                         throw std::runtime_error("window closed");
                                     }),
                 std::runtime_error);
    EXPECT_TRUE(billCodes(db()).isEmpty());
}

// Another workstation stores the number between drawing and writing.
TEST_P(DataServicesTest, SaveAfterAnotherWorkstationTookTheNumber) {
    // Needs a second live writer, which only the server engine provides.
    if (GetParam() != Engine::Postgres) GTEST_SKIP() << "two writers at once need the server";
    Database other = Database::openPostgres(*testServer(), scratch_->name(), uniqueName(QStringLiteral("other")));
    const QString stem = QStringLiteral("JH.") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // With 00006 already stored, the first draw yields 00007.
    insertBill(db(), stem + QStringLiteral("-00006"));
    int calls = 0;
    const QString code = SaveWithNewBillCode(db(), QStringLiteral("CKJH"), QStringLiteral("BillCode"), QStringLiteral("JH."),
                                             [&](const QString& billCode) {
                                                 if (++calls == 1) {
                                                     // The number is drawn under a lock other savers wait for.
                                                     EXPECT_FALSE(other.scalar(QStringLiteral("SELECT pg_try_advisory_xact_lock(hashtext('ckjh'))")).toBool());
                                                     insertBill(other, billCode);
                                                 }
                                                 insertBill(db(), billCode);
                                             });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(code, stem + QStringLiteral("-00008"));
    // Read through the other connection, so all three codes must be committed.
    EXPECT_EQ(billCodes(other), (QStringList{stem + QStringLiteral("-00006"), stem + QStringLiteral("-00007"), code}));
    // Once committed, the lock is free.
    EXPECT_TRUE(other.scalar(QStringLiteral("SELECT pg_try_advisory_xact_lock(hashtext('ckjh'))")).toBool());
    other.close();
}

// Runs every TEST_P above once per engine, and GetParam() tells each run which engine it is on.
JXC_INSTANTIATE_ENGINES(DataServicesTest);

// Amount due and open amount of a bill, NULL counting as 0.
TEST(DataServicesPure, CaleField) {
    struct Case {
        QVariant bill, discount, paid;
        const char *due, *open;
    };
    // The amount due is bill minus discount, and the open amount is due minus paid, with NULL
    // counted as 0. For a return: due is -50.0001 - 0 = -50.0001, and open is -50.0001 - (-20) =
    // -30.0001. Results print without trailing zeros ("90").
    const Case cases[] = {
        {QStringLiteral("100"), QStringLiteral("10"), QStringLiteral("30"), "90", "60"},
        {QVariant(), QVariant(), QVariant(), "0", "0"},
        {12.5, QVariant(), 2.25, "12.5", "10.25"},
        {QStringLiteral("-50.0001"), 0, QStringLiteral("-20"), "-50.0001", "-30.0001"},  // a return
    };
    for (const Case& c : cases) {
        const BillDue d = CaleField(c.bill, c.discount, c.paid);
        EXPECT_EQ(d.yMoney.toString(), QLatin1String(c.due)) << c.due;
        EXPECT_EQ(d.noPay.toString(), QLatin1String(c.open)) << c.open;
    }
    // A text that is not a number is a DbError, not a silent 0.
    EXPECT_THROW(CaleField(QStringLiteral("abc"), QVariant(), QVariant()), DbError);
}

TEST(DataServicesPure, SplitUpper) {
    using namespace Qt::StringLiterals;
    struct Case {
        const char16_t *text, *sep;
        QStringList expected;
    };
    // Every piece but the last is upper-cased. Empty pieces are dropped except the last, so "a,"
    // gives "A" and "". Empty text gives one empty piece, and an empty separator returns the whole
    // text unsplit and unchanged.
    const Case cases[] = {
        {u"单据金额,优惠金额,abc", u",", {u"单据金额"_s, u"优惠金额"_s, u"abc"_s}},  // the last piece keeps its case
        {u"a,,b", u",", {u"A"_s, u"b"_s}},                                              // empty pieces dropped…
        {u"a,", u",", {u"A"_s, u""_s}},                                                 // …but not the last one
        {u"", u",", {u""_s}},
        {u"x::y::z", u"::", {u"X"_s, u"Y"_s, u"z"_s}},
        {u"a,b", u"", {u"a,b"_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitUpper(QString::fromUtf16(c.text), QString::fromUtf16(c.sep)), c.expected)
            << QString::fromUtf16(c.text).toStdString();
}
