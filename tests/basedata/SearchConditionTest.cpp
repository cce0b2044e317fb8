// Search conditions of the list windows, run against real rows on both engines:
// every key is bound, so quotes, % and _ find exactly themselves.
#include "basedata/SearchCondition.h"
#include "data/Schema.h"
#include "support/TestDb.h"

#include <QSqlQuery>

namespace {

// Each test runs once per engine. SetUp builds the account set and eight employees whose names
// carry quotes, % and _, along with near misses for each of them.
class SearchConditionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // When the engine is not available the test is marked skipped, so nothing touches the
        // database.
        if (IsSkipped()) return;
        createAccountSet(db());
        // E04 "100x" and E06 "xzy" are the rows that a key of "100%" or "x_y" would also reach if
        // % or _ worked as wildcards. E07's name is a whole statement, and E08 differs from E02
        // only in letter case.
        const struct {
            const char* code;
            const char* name;
            const char* date;
            int cls;
        } rows[] = {
            {"E01", "张三", "2011-01-01", 1},
            {"E02", "a'b", "2011-01-02", 2},
            {"E03", "100%", "2011-01-01", 3},
            {"E04", "100x", "2012-05-06", 1},
            {"E05", "x_y", "2012-05-06", 2},
            {"E06", "xzy", "2012-05-06", 3},
            {"E07", "'; DROP TABLE ZlSpInfo; --", "2013-01-01", 1},
            {"E08", "A'B", "2013-01-01", 1},
        };
        // Every value goes in as a bound parameter, so the odd names are stored exactly as
        // written.
        for (const auto& r : rows)
            db().exec(QStringLiteral("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpInDate, ClassID) "
                                     "VALUES (:c, :n, :d, :k)"),
                      {{QStringLiteral(":c"), QString::fromUtf8(r.code)},
                       {QStringLiteral(":n"), QString::fromUtf8(r.name)},
                       {QStringLiteral(":d"), QDate::fromString(QLatin1String(r.date), Qt::ISODate)},
                       {QStringLiteral(":k"), r.cls}});
    }
    // Runs the condition against ZlEmployee and returns the matching codes in order, joined by
    // spaces. The condition text is appended right after the table name, so an empty condition
    // lists every row, and no match gives "".
    QString codes(const SqlText& c) {
        QSqlQuery q = db().exec(QStringLiteral("SELECT EmpCode FROM ZlEmployee") + c.sql + QStringLiteral(" ORDER BY EmpCode"),
                                c.params);
        QStringList out;
        while (q.next()) out << q.value(0).toString();
        return out.join(QLatin1Char(' '));
    }
};

TEST_P(SearchConditionTest, FindsExactlyTheKey) {
    const TFieldObj name{QStringLiteral("EmpName"), QStringLiteral("姓名")};
    const TFieldObj inDate{QStringLiteral("EmpInDate"), QStringLiteral("入职日期")};
    const TFieldObj classId{QStringLiteral("ClassID"), QStringLiteral("类别"), SearchKind::Number};
    // A non-exact key matches inside the name, so "张" finds E01. An exact key must equal the whole
    // name, so "张" finds nothing. " 张三 " still finds E01, so keys are trimmed, and a blank key
    // filters nothing. "2011-1-1" is refused like "2011-13-01". "2.0" matches class 2, while "2 OR
    // 1=1" is refused as not a number.
    const struct {
        TFieldObj field;
        const char* key;
        bool exact;
        const char* expected;  // codes, or the warning text
    } cases[] = {
        {name, "", false, "E01 E02 E03 E04 E05 E06 E07 E08"},
        {name, "   ", true, "E01 E02 E03 E04 E05 E06 E07 E08"},
        {name, "张", false, "E01"},
        {name, "张", true, ""},
        {name, " 张三 ", true, "E01"},
        {name, "a'b", true, "E02 E08"},  // names compare without regard to case
        {name, "'", false, "E02 E07 E08"},
        {name, "%", false, "E03"},
        {name, "100%", true, "E03"},
        {name, "_", false, "E05"},
        {name, "x_y", false, "E05"},
        {name, "\\", false, ""},
        {name, "'; DROP TABLE ZlSpInfo; --", true, "E07"},
        {name, "DROP TABLE", false, "E07"},
        {inDate, "2011-01-01", false, "E01 E03"},
        {inDate, "2012-05-06", true, "E04 E05 E06"},
        {inDate, "2011-13-01", false, "日期非法，请重新输入。格式如：2011-01-01"},
        {inDate, "2011-1-1", false, "日期非法，请重新输入。格式如：2011-01-01"},
        {inDate, "'; --", false, "日期非法，请重新输入。格式如：2011-01-01"},
        {classId, "2", false, "E02 E05"},
        {classId, "2.0", true, "E02 E05"},
        {classId, "2 OR 1=1", false, "请输入合法的数字。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " in " + c.field.FEnName.toStdString());
        SqlText cond;
        const Outcome o = BuildSearchCondition(c.field, QString::fromUtf8(c.key), c.exact, cond);
        // A refused key returns its warning text and must leave cond empty.
        if (o.failed()) {
            EXPECT_EQ(o.text, QString::fromUtf8(c.expected));
            EXPECT_TRUE(cond.isEmpty());
        } else {
            EXPECT_EQ(codes(cond), QString::fromUtf8(c.expected));
        }
    }
    // The DROP TABLE keys ran only as data, so ZlSpInfo still exists after every case.
    EXPECT_TRUE(db().tableExists(QStringLiteral("ZlSpInfo")));
}

TEST_P(SearchConditionTest, CategoryConditionAndFieldNames) {
    // Rows whose ClassID is 2 or 3 are chosen. An empty list gives an empty condition, which
    // filters nothing.
    EXPECT_EQ(codes(ClassCondition({2, 3})), QStringLiteral("E02 E03 E05 E06"));
    EXPECT_TRUE(ClassCondition({}).isEmpty());
    SqlText c;
    // Only the key is bound. A field name holding ";" is rejected by throwing
    // std::invalid_argument.
    EXPECT_THROW(BuildSearchCondition({QStringLiteral("EmpName; DROP"), QStringLiteral("姓名")}, QStringLiteral("x"),
                                      false, c),
                 std::invalid_argument);
    // With the second argument empty, ListSql gives the base query, the where text and the order
    // text joined in that order.
    EXPECT_EQ(ListSql(QStringLiteral("SELECT * FROM T"), {}, QStringLiteral(" WHERE 1=1"), QStringLiteral(" ORDER BY A")),
              QStringLiteral("SELECT * FROM T WHERE 1=1 ORDER BY A"));
}

}  // namespace

JXC_INSTANTIATE_ENGINES(SearchConditionTest);
