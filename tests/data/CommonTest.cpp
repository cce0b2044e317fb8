/*
 * Checks the core's text and number helpers against tables of cases: reading the id, middle and
 * tail of "id)name)more" texts, splitting at a mark, rewriting numeric text, checking dates and
 * month ends, cutting SQL before its own WHERE, writing money in Chinese capital digits, and
 * reading a version marker out of files. Each test loops over a Case array under SCOPED_TRACE, so
 * a failure names its input. The version test writes its sample files into a temporary directory
 * that is removed when the test ends.
 */
#include "data/Common.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// The id is the integer before the first ')', and -1 when there is no ')'. Middle and tail are
// filled only when a second ')' follows, and later marks stay in the tail, as "3)ICBC)6222)x"
// shows. Spaces around the id and a minus sign are accepted.
TEST(Common, CodeNameTexts) {
    struct Case { const char* text; int id; const char* middle; const char* tail; };
    const Case cases[] = {
        {"12)Beijing", 12, "", ""},
        {"Beijing", -1, "", ""},
        {"3)ICBC)6222", 3, "ICBC", "6222"},
        {"3)ICBC)6222)x", 3, "ICBC", "6222)x"},
        {"3))", 3, "", ""},
        {" 7 )仓库", 7, "", ""},
        {"-2)x", -2, "", ""},
        {"", -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToID(U(c.text)), c.id);
        EXPECT_EQ(MiddleText(U(c.text)), U(c.middle));
        EXPECT_EQ(TailText(U(c.text)), U(c.tail));
    }
    // A ')' present but a bad id (letters, nothing, an inner space, or beyond int range) throws
    // instead of giving -1.
    for (const char* text : {"S00001)Beijing", ")Beijing", "1 2)x", "99999999999)x"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TextToID(U(text)), std::invalid_argument);
    }
}

// Only the first mark splits the text. A missing or empty mark gives two empty strings, not the
// whole text.
TEST(Common, CopyBeforeAndAfterTheFirstMark) {
    struct Case { const char* text; const char* mark; const char* before; const char* after; };
    const Case cases[] = {
        {"S0001)供应商甲", ")", "S0001", "供应商甲"},
        {"3)ICBC)6222", ")", "3", "ICBC)6222"},
        {"x)", ")", "x", ""},
        {"a::b::c", "::", "a", "b::c"},
        {"abc", ")", "", ""},
        {"abc", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.mark);
        EXPECT_EQ(CopyBefore(U(c.text), U(c.mark)), U(c.before));
        EXPECT_EQ(CopyAfter(U(c.text), U(c.mark)), U(c.after));
    }
}

// The result is the shortest exact decimal: trailing zeros and a lone point drop, negative zero
// becomes "0", and exponents are written out, so "1.5E-3" gives "0.0015". Eighteen fraction digits
// survive unchanged. Anything malformed, an overflowing exponent, or a thousands separator gives
// "0".
TEST(Common, NumTextRewritesNumbersExactly) {
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"12.50", "12.5"}, {" 012 ", "12"}, {"100", "100"}, {"-0", "0"}, {"-0.000", "0"},
        {".5", "0.5"}, {"5.", "5"}, {"+3.10", "3.1"}, {"-0.0001", "-0.0001"},
        {"1e3", "1000"}, {"1.5E-3", "0.0015"}, {"-2.5e+2", "-250"},
        {"0.123456789012345678", "0.123456789012345678"},
        {"", "0"}, {"   ", "0"}, {"abc", "0"}, {"12a", "0"}, {"1.2.3", "0"}, {"--1", "0"},
        {".", "0"}, {"1e", "0"}, {"1e5000", "0"}, {"1,234", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumText(U(c.text)), U(c.expected));
    }
}

// Only a real calendar date in zero-padded yyyy-MM-dd passes. Surrounding spaces are allowed; a
// time part, other separators or another field order fail.
TEST(Common, IsDateTextWantsYearMonthDay) {
    struct Case { const char* text; bool ok; };
    const Case cases[] = {
        {"2024-02-29", true}, {" 2023-12-31 ", true}, {"2023-02-29", false}, {"2023-13-01", false},
        {"2023-2-5", false}, {"2023/02/05", false}, {"05-02-2023", false}, {"2023-02-05 10:00", false},
        {"", false}, {"abcd-ef-gh", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsDateText(U(c.text)), c.ok);
    }
}

// An invalid date comes back invalid.
TEST(Common, MonthLastDay) {
    struct Case { QDate date; QDate last; };
    const Case cases[] = {
        {QDate(2023, 12, 15), QDate(2023, 12, 31)},
        {QDate(2024, 2, 10), QDate(2024, 2, 29)},
        {QDate(2023, 2, 28), QDate(2023, 2, 28)},
        {QDate(2024, 4, 1), QDate(2024, 4, 30)},
        {QDate(), QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(MonthLastDay(c.date), c.last);
    }
}

// With its own WHERE found, the text before it comes back upper-cased outside quoted literals and
// quoted names, ending with the space before WHERE. Without one, the text comes back unchanged,
// case included.
TEST(Common, SqlBeforeWhereCutsAtTheQuerysOwnWhere) {
    struct Case { const char* sql; const char* expected; };
    const Case cases[] = {
        {"select * from ZlSpInfo where SpCode='a'", "SELECT * FROM ZLSPINFO "},
        {"select * from ZlSpInfo", "select * from ZlSpInfo"},
        {"select *\nfrom SysLog\nWhere dDate > :d", "SELECT *\nFROM SYSLOG\n"},
        // a WHERE inside a sub-query, a literal or a longer word is not the query's own
        {"select a, (select max(x) from y where y.k=t.k) as m from t where t.a=1",
         "SELECT A, (SELECT MAX(X) FROM Y WHERE Y.K=T.K) AS M FROM T "},
        {"select strftime('%Y-%m', dDate) as m, 'where' as w from Somewhere where 1=1",
         "SELECT STRFTIME('%Y-%m', DDATE) AS M, 'where' AS W FROM SOMEWHERE "},
        {"select \"MixedCase\" from t where x", "SELECT \"MixedCase\" FROM T "},
        {"select 'it''s' as a from t where x", "SELECT 'it''s' AS A FROM T "},
        {"select nowhere_col from t", "select nowhere_col from t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(SqlBeforeWhere(U(c.sql)), U(c.expected));
    }
}

// Every position is written, zeros too, so 100.05 gives 壹佰零拾零元零角伍分. Amounts round to fen with ties
// to even: 0.125 gives 1 jiao 2 fen, 0.135 gives 1 jiao 4 fen. A magnitude of 10^12 or more, also
// after rounding, gives an empty string.
TEST(Common, MoneyToChineseWritesEveryDigitWithItsUnit) {
    struct Case { const char* amount; const char* text; };
    const Case cases[] = {
        {"0", "零元零角零分"},
        {"-12.5", "负壹拾贰元伍角零分"},
        {"100.05", "壹佰零拾零元零角伍分"},
        {"0.125", "零元壹角贰分"},      // rounded to fen, tie to even
        {"0.135", "零元壹角肆分"},
        {"-0.004", "零元零角零分"},     // rounds to nothing: no 负
        {"123456789012.34", "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零佰壹拾贰元叁角肆分"},
        {"999999999999.99", "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {"999999999999.995", ""},          // rounds to 10^12
        {"1000000000000", ""},
        {"-1000000000000", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // The dereference needs every amount in the table to parse.
        EXPECT_EQ(MoneyToChinese(*Fixed4::parse(U(c.amount))), U(c.text));
    }
}

TEST(Common, VersionMarkerOfExecutables) {
    // this test binary links the core, so it carries the marker
    const QString self = QCoreApplication::applicationFilePath();
    // The running binary's marker must equal the built version, and major.minor must be its first
    // two dot-separated fields.
    EXPECT_EQ(AppVersionText(), QStringLiteral(JXC_VERSION));
    EXPECT_EQ(GetFileVersionText(self), AppVersionText());
    EXPECT_EQ(GetMajorMinorVersion(self), AppVersionText().section(u'.', 0, 1));
    EXPECT_EQ(GetMajorMinorVersion(self).count(u'.'), 1);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // built at run time so that this binary holds no second marker
    const QByteArray tag = QByteArray("JXC-File") + QByteArray("Version=");
    struct Case { const char* name; QByteArray content; const char* full; const char* majorMinor; };
    // A value ends at a NUL or at the end of the file. A tag followed at once by a NUL is passed
    // over for the next tag. A value without a dot gives an empty major.minor.
    const Case cases[] = {
        {"none", QByteArray("no marker here\0\x01\x02", 17), "", ""},
        {"empty", QByteArray(), "", ""},
        {"marker", QByteArray("\x7f" "ELF\0\0", 6) + tag + "2.13.4.5" + QByteArray(1, '\0') + "tail",
         "2.13.4.5", "2.13"},
        {"bare tag first", tag + QByteArray(1, '\0') + tag + "3.1", "3.1", "3.1"},
        {"major only", tag + "7", "7", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        EXPECT_EQ(GetFileVersionText(path), U(c.full));
        EXPECT_EQ(GetMajorMinorVersion(path), U(c.majorMinor));
    }
    // A missing file gives an empty string rather than an error.
    EXPECT_EQ(GetFileVersionText(dir.filePath(QStringLiteral("missing"))), QString());
    EXPECT_EQ(GetMajorMinorVersion(dir.filePath(QStringLiteral("missing"))), QString());
}

}  // namespace
