/*
 * Tests a signed decimal with exactly four places, kept as a 64-bit count of ten-thousandths. For
 * example, 12.5 is raw 125000, and the range ends at raw ±kMaxRaw. The tests cover reading text,
 * doubles and variants, writing text and pictures, half-to-even rounding, and checked arithmetic
 * that throws at the range. The helper F builds most expected values by parsing text. Because of
 * that, parse is tested first and the other tests rest on it.
 */
#include "data/Fixed4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>

// googletest uses a PrintTo overload for the type when it reports a failure, so failing values
// show as decimal text instead of raw bytes.
void PrintTo(const Fixed4& f, std::ostream* os) { *os << f.toString().toStdString(); }

namespace {

// The largest raw value, 922337203685477.5807. Its negation still fits, but the int64 minimum has
// no positive partner (see the negation test at the end).
constexpr std::int64_t kMaxRaw = std::numeric_limits<std::int64_t>::max();

// A value written as decimal text; the text must be valid.
Fixed4 F(const char* text) {
    const auto v = Fixed4::parse(QString::fromUtf8(text));
    // Throwing turns a mistyped test literal into a loud failure instead of a comparison against
    // an empty value.
    if (!v) throw std::invalid_argument(std::string("bad test value ") + text);
    return *v;
}

// Each case shows one rule. Surrounding spaces, leading zeros and a leading plus are allowed.
// Commas must group exactly three digits. The yen sign can be half- or full-width, and it can sit
// on either side of the minus. A fifth place rounds half to even: 1.23455 is raw 12345.5, which
// becomes 12346, and 1.23465 is raw 12346.5, which also becomes 12346.
TEST(Fixed4, ParseAcceptsDecimalTextAndRoundsHalfToEven) {
    struct Case { const char* text; std::int64_t raw; };
    const Case cases[] = {
        {"12.5", 125000},
        {"-0.0001", -1},
        {"+3", 30000},
        {".5", 5000},
        {"5.", 50000},
        {"  7 ", 70000},
        {"-0", 0},
        {"0000000000000000000000012", 120000},
        {"1,234.56", 12345600},
        {"1,234,567", 12345670000},
        {"￥12.50", 125000},
        {"¥3", 30000},
        {"-￥12.50", -125000},
        {"￥-12.50", -125000},
        // a fifth decimal: ties go to the even neighbour, anything past a tie goes up
        {"0.00005", 0},
        {"0.00015", 2},
        {"0.00025", 2},
        {"0.000250001", 3},
        {"0.00004999999", 0},
        {"-0.00015", -2},
        {"1.23455", 12346},
        {"1.23465", 12346},
        {"922337203685477.5807", kMaxRaw},
        {"-922337203685477.5807", -kMaxRaw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = Fixed4::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->raw(), c.raw);
    }
}

// The last three cases fail on range. For example, 922337203685477.58075 is raw ...807.5, a tie.
// The tie goes to the even ...808, which no longer fits.
TEST(Fixed4, ParseRejectsGarbageAndOverflow) {
    const char* bad[] = {
        "", "   ", "12a", "1.2.3", "--1", "+-1", "-", "+", ".", "￥", "12-", "1 2", "abc",
        "1e3", "0x10", "1,23", "12,345,67", ",123", "1234,567", "1,234,", "1.234,5",
        "-￥-1", "￥￥1",
        "922337203685477.5808",   // one unit past the range
        "922337203685477.58075",  // rounds up past the range
        "99999999999999999999",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Fixed4::parse(QString::fromUtf8(text)).has_value());
    }
}

// Output drops trailing zeros, so raw 1000000 prints as 100. Each string must parse back to the
// same value, and toVariant must carry the same text as a QString.
TEST(Fixed4, ToStringIsShortestAndReadsBack) {
    struct Case { std::int64_t raw; const char* text; };
    const Case cases[] = {
        {125000, "12.5"}, {0, "0"}, {-30001, "-3.0001"}, {1000000, "100"},
        {-1, "-0.0001"}, {5000, "0.5"}, {kMaxRaw, "922337203685477.5807"},
        {-kMaxRaw, "-922337203685477.5807"},
    };
    for (const Case& c : cases) {
        const Fixed4 v = Fixed4::fromRaw(c.raw);
        EXPECT_EQ(v.toString(), QString::fromUtf8(c.text));
        EXPECT_EQ(Fixed4::parse(v.toString()), v);
        // the binding form is the same text
        EXPECT_EQ(v.toVariant().typeId(), QMetaType::QString);
        EXPECT_EQ(v.toVariant().toString(), v.toString());
    }
}

// In a picture, 0 is a forced digit and # an optional one, and a comma turns on grouping. A
// trailing dot with no places rounds to a whole number. A currency sign goes after the minus, and
// an empty picture falls back to toString. Rounding is half to even: 2.345 is 234.5 hundredths,
// which gives 2.34. A result that rounds to zero loses its sign.
TEST(Fixed4, FormatByPicture) {
    struct Case { const char* value; const char* fmt; const char* text; };
    const Case cases[] = {
        {"12.5", "0.00", "12.50"},
        {"12.5", "0.", "12"},            // tie to even
        {"13.5", "0.", "14"},
        {"13.5", "0", "14"},
        {"-12.5", "0.00", "-12.50"},
        {"1.5", "0.0000", "1.5000"},
        {"0.0005", "0.000", "0.000"},
        {"0.0015", "0.000", "0.002"},
        {"2.345", "0.00", "2.34"},
        {"2.3451", "0.00", "2.35"},
        {"-0.004", "0.00", "0.00"},       // no "-0.00"
        {"-0.005", "0.00", "0.00"},
        {"999.995", "0.00", "1000.00"},
        {"1234567.885", "#,##0.00", "1,234,567.88"},
        {"999.995", "#,##0.00", "1,000.00"},
        {"1234.5", ",0.00", "1,234.50"},
        {"-1234567", "#,##0", "-1,234,567"},
        {"123", "#,##0.00", "123.00"},
        {"0.5", "0.##", "0.5"},
        {"1", "0.##", "1"},
        {"1.236", "0.##", "1.24"},
        {"0.5", "#.##", ".5"},
        {"0", "#.##", "0"},
        {"7", "00.0", "07.0"},
        {"0.12345", "0.000000", "0.123400"},
        {"12.5", "￥#,##0.00", "￥12.50"},
        {"-12.5", "￥0.00", "-￥12.50"},
        {"12.5", "0.00元", "12.50元"},
        {"12.5", "", "12.5"},
    };
    // Note that 0.12345 has already been cut by F to 0.1234 (raw 1234.5, even 1234), which is why
    // six places show 0.123400.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " / " + c.fmt);
        EXPECT_EQ(F(c.value).format(QString::fromUtf8(c.fmt)), QString::fromUtf8(c.text));
    }
}

// A negative place count rounds left of the point. For example, 1250 at -2 is 12.5 hundreds, which
// goes to the even 12, giving 1200. Counts above four leave the value unchanged.
TEST(Fixed4, RoundHalfToEven) {
    struct Case { const char* value; int places; const char* expected; };
    const Case cases[] = {
        {"2.5", 0, "2"}, {"3.5", 0, "4"}, {"-2.5", 0, "-2"}, {"-3.5", 0, "-4"},
        {"2.5001", 0, "3"}, {"1.005", 2, "1"}, {"1.015", 2, "1.02"}, {"1.2345", 3, "1.234"},
        {"1.2345", 4, "1.2345"}, {"1.2345", 9, "1.2345"},
        {"1250", -2, "1200"}, {"1350", -2, "1400"}, {"-1350", -2, "-1400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " @" + std::to_string(c.places));
        EXPECT_EQ(F(c.value).round(c.places), F(c.expected));
    }
    // 922337203685477.5807 would round up to ...478, past the range.
    EXPECT_THROW(Fixed4::fromRaw(kMaxRaw).round(0), std::overflow_error);
}

// The double is first taken as its shortest decimal and then rounded half to even. 2.00005 reads
// as the text 2.00005, which is raw 20000.5, a tie that goes to 20000. 0.1 + 0.2 reads as
// 0.30000000000000004, which rounds to 0.3.
TEST(Fixed4, FromDoubleTakesTheShortestDecimalOfTheDouble) {
    struct Case { double d; const char* expected; };
    const Case cases[] = {
        {0.1 + 0.2, "0.3"},
        {12.345678, "12.3457"},
        {2.00005, "2"},          // the double is a hair above, its decimal is a tie
        {2.00015, "2.0002"},
        {-0.00005, "0"},
        {1e-300, "0"},
        {1.0 / 3, "0.3333"},
        {-2.0 / 3, "-0.6667"},
        {123456789.1234, "123456789.1234"},
        {0.0, "0"},
        {-0.0, "0"},
        {922337203685477.0, "922337203685477"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Fixed4::fromDouble(c.d), F(c.expected));
    }
    // -9.3e14 is already beyond 922337203685477, and 1e15 is beyond it on the positive side.
    for (double d : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::nan(""), 1e15, -9.3e14, 1e300}) {
        SCOPED_TRACE(d);
        EXPECT_THROW(Fixed4::fromDouble(d), std::overflow_error);
    }
}

// Null and invalid variants read as zero. Unreadable text, non-finite reals and out-of-range
// integers give nullopt rather than throwing. Bytes are parsed like text, and reals go through the
// same shortest-decimal rule as fromDouble.
TEST(Fixed4, FromVariantReadsDatabaseValues) {
    struct Case { const char* name; QVariant v; std::optional<Fixed4> expected; };
    const Case cases[] = {
        {"invalid", QVariant(), Fixed4()},
        {"typed null", QVariant(QMetaType::fromType<double>()), Fixed4()},
        {"null text", QVariant(QMetaType::fromType<QString>()), Fixed4()},
        {"numeric text", QVariant(QStringLiteral("12.50")), F("12.5")},
        {"long numeric text", QVariant(QStringLiteral("-922337203685477.5807")), Fixed4::fromRaw(-kMaxRaw)},
        {"garbage text", QVariant(QStringLiteral("abc")), std::nullopt},
        {"empty text", QVariant(QStringLiteral("")), std::nullopt},
        {"bytes", QVariant(QByteArray("3.5")), F("3.5")},
        {"real", QVariant(12.345678), F("12.3457")},
        {"real sum", QVariant(0.1 + 0.2), F("0.3")},
        {"infinite real", QVariant(std::numeric_limits<double>::infinity()), std::nullopt},
        {"int", QVariant(7), F("7")},
        {"long long", QVariant(123456789012LL), F("123456789012")},
        {"long long too large", QVariant(1'000'000'000'000'000LL), std::nullopt},
        {"unsigned too large", QVariant(std::numeric_limits<qulonglong>::max()), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fixed4::fromVariant(c.v), c.expected);
    }
}

TEST(Fixed4, AddAndSubtractAreCheckedAtTheRange) {
    EXPECT_EQ(F("12.5") + F("0.0001"), F("12.5001"));
    EXPECT_EQ(F("1") - F("1.0001"), F("-0.0001"));
    Fixed4 sum;
    // This is exact because each step adds raw 1000, and ten of them make 10000.
    for (int i = 0; i < 10; ++i) sum += F("0.1");
    EXPECT_EQ(sum, F("1"));
    sum -= F("3");
    EXPECT_EQ(sum, F("-2"));

    const Fixed4 max = Fixed4::fromRaw(kMaxRaw);
    const Fixed4 unit = Fixed4::fromRaw(1);
    // Subtracting first keeps the intermediate value inside the range.
    EXPECT_EQ(max - unit + unit, max);
    EXPECT_THROW(max + unit, std::overflow_error);
    EXPECT_THROW(-max - unit, std::overflow_error);
    // This value × 10000 is 9223372036854780000, just past kMaxRaw.
    EXPECT_THROW(Fixed4::fromInt(922337203685478LL), std::overflow_error);
    EXPECT_EQ(Fixed4::fromInt(-922337203685477LL).raw(), -9223372036854770000LL);
}

// In 1000000 × 99999.9999 the raw product, 1e10 × 999999999, is past 64 bits. The result still
// fits, so the product must be held wider before it is divided by 10000 and rounded once. 0.0001 ×
// 0.5 is raw 5000 / 10000 = 0.5, a tie that goes to 0.
TEST(Fixed4, MultiplyAndDivideRoundOnceToFourPlaces) {
    struct Case { const char* a; char op; const char* b; const char* expected; };
    const Case cases[] = {
        {"1.5", '*', "1.5", "2.25"},
        {"0.0001", '*', "0.5", "0"},          // 0.00005: tie to even
        {"0.0003", '*', "0.5", "0.0002"},     // 0.00015
        {"-0.0003", '*', "0.5", "-0.0002"},
        {"0.0003", '*', "0.4999", "0.0001"},
        // quantity × price whose raw product does not fit 64 bits
        {"1000000", '*', "99999.9999", "99999999900"},
        {"98765432.1987", '*', "3333.3333", "329218104036.8189"},
        {"-98765432.1987", '*', "3333.3333", "-329218104036.8189"},
        {"123456789.1234", '*', "5000.5", "617345674011.5617"},
        {"10", '/', "3", "3.3333"},
        {"20", '/', "3", "6.6667"},
        {"-1", '/', "3", "-0.3333"},
        {"1", '/', "8", "0.125"},
        {"0.0001", '/', "2", "0"},
        {"0.0003", '/', "2", "0.0002"},
        {"-0.0003", '/', "-2", "0.0002"},
        {"1000000000", '/', "3", "333333333.3333"},
        {"329218106976.9444", '/', "3333.3333", "98765433.0807"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + c.op + c.b);
        const Fixed4 r = c.op == '*' ? F(c.a) * F(c.b) : F(c.a) / F(c.b);
        EXPECT_EQ(r, F(c.expected));
    }
    // 1e8 × 1e8 = 1e16, which is past the range of about 9.22e14.
    EXPECT_THROW(F("100000000") * F("100000000"), std::overflow_error);
    // 9e11 / 0.0001 = 9e15, which is also out of range.
    EXPECT_THROW(F("900000000000") / F("0.0001"), std::overflow_error);
    // Division by a default-constructed value, which is zero, is a domain error rather than an
    // overflow.
    EXPECT_THROW(F("1") / Fixed4(), std::domain_error);

    // a × b ÷ c rounds once, with the 128-bit product in between
    EXPECT_EQ(Fixed4::mulDiv(F("98765432.1987"), F("3333.3333"), F("7.0001")), F("47030485855.4619"));
    // 10/3 rounds once to 3.3333, so it matches the plain division above.
    EXPECT_EQ(Fixed4::mulDiv(F("1"), F("10"), F("3")), F("3.3333"));
    EXPECT_THROW(Fixed4::mulDiv(F("1"), F("1"), Fixed4()), std::domain_error);
}

// The moving-average cost (k × c + a) ÷ n, rounded once: ties go to the even
// last place, negative stock counts and amounts (returns, stock-takes) keep
// their signs, and a k × c beyond 64 bits still gives the exact cost.
TEST(Fixed4, MulAddDivRoundsOnceWithTiesToEven) {
    struct Case { const char *k, *c, *a, *n, *expected; };
    const Case cases[] = {
        {"10", "2.5", "30", "20", "2.75"},                 // 25 + 30 over 20
        {"3", "1", "0", "6", "0.5"},
        {"1", "0.0001", "0", "2", "0"},                    // 0.00005: tie to even (0)
        {"3", "0.0001", "0", "2", "0.0002"},               // 0.00015: tie to even (0.0002)
        {"1", "0.0001", "0.0002", "2", "0.0002"},          // 0.00015
        {"1", "1", "0", "3", "0.3333"},
        {"2", "1", "0", "3", "0.6667"},
        {"-5", "4", "60", "5", "8"},                       // below zero before the purchase
        {"5", "4", "-10", "3", "3.3333"},                  // a return takes amount out
        {"-2", "3", "-3", "-3", "3"},                      // everything negative
        {"-1", "0.0001", "0", "2", "0"},                   // -0.00005: tie to even
        {"-3", "0.0001", "0", "2", "-0.0002"},
        {"98765432.1987", "3333.3333", "0.0001", "98765432.1987", "3333.3333"},
        {"100000000", "100000000", "0", "100000000", "100000000"},  // k × c alone would overflow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.k) + " " + c.c + " " + c.a + " " + c.n);
        EXPECT_EQ(Fixed4::mulAddDiv(F(c.k), F(c.c), F(c.a), F(c.n)), F(c.expected));
    }
    EXPECT_THROW(Fixed4::mulAddDiv(F("1"), F("1"), F("1"), Fixed4()), std::domain_error);
    // 9e11 × 9e11 / 0.0001 is far past the range even though the product is held wide.
    EXPECT_THROW(Fixed4::mulAddDiv(F("900000000000"), F("900000000000"), Fixed4(), F("0.0001")), std::overflow_error);
}

// Comparisons follow the numeric value, so 2.50 and 2.5 compare equal and -0 is zero and not
// negative.
TEST(Fixed4, SignComparisonAndConversions) {
    EXPECT_LT(F("-0.0001"), Fixed4());
    EXPECT_LT(F("1.9999"), F("2"));
    EXPECT_GT(F("-1"), F("-1.0001"));
    EXPECT_EQ(F("2.50"), F("2.5"));
    EXPECT_NE(F("2.5"), F("2.5001"));
    EXPECT_EQ(-F("2.5"), F("-2.5"));
    EXPECT_EQ(F("-2.5").abs(), F("2.5"));
    EXPECT_TRUE(F("-0").isZero());
    EXPECT_TRUE(F("-0.0001").isNegative());
    EXPECT_FALSE(Fixed4().isNegative());
    // The int64 minimum has no positive partner, so negating it must throw rather than wrap.
    EXPECT_THROW(-Fixed4::fromRaw(std::numeric_limits<std::int64_t>::min()), std::overflow_error);
    EXPECT_DOUBLE_EQ(F("12.3457").toDouble(), 12.3457);
    // A four-place value survives the trip through double because fromDouble takes the shortest
    // decimal back.
    EXPECT_EQ(Fixed4::fromDouble(F("-98765.4321").toDouble()), F("-98765.4321"));
}

}  // namespace
