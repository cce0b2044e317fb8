/*
 * Implements Fixed4 on its raw count of ten-thousandths, doing products and quotients in 128-bit
 * integers so intermediates cannot overflow and rounding happens once. parse and fromDouble share
 * parseMagnitude, which reads digits into raw units and rounds the fifth decimal half to even.
 * fromVariant sends database values to parse, fromDouble or fromInt and turns overflow into
 * nullopt. Every arithmetic result passes through checkedRaw, which throws once a value leaves
 * ±INT64_MAX. toString and format both split the magnitude into integer and fraction parts before
 * printing.
 */
#include "data/Fixed4.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using i128 = __int128;
// The bound is symmetric, so negating any valid raw value always fits.
constexpr std::int64_t kMaxRaw = std::numeric_limits<std::int64_t>::max();

[[noreturn]] void throwOverflow() { throw std::overflow_error("Fixed4: value out of range"); }

// Narrows an exact 128-bit result back to raw units. Anything beyond ±kMaxRaw throws instead of
// wrapping.
std::int64_t checkedRaw(i128 v) {
    if (v > kMaxRaw || v < -kMaxRaw)
        throwOverflow();
    return static_cast<std::int64_t>(v);
}

// n ÷ d rounded to nearest, ties to even. d != 0.
i128 roundDiv(i128 n, i128 d) {
    // Moving the sign onto n keeps d positive, so the remainder tests below compare magnitudes.
    if (d < 0) { n = -n; d = -d; }
    i128 q = n / d;
    i128 r = n % d;               // same sign as n
    if (r < 0) r = -r;
    // Worked: n=25, d=10 gives q=2, r=5, a tie with even q, so 2. n=35 gives q=3, which is odd, so
    // 4. n=-35 gives q=-3 and r=5, odd, so -4.
    if (2 * r > d || (2 * r == d && (q & 1) != 0))
        q += (n < 0) ? -1 : 1;
    return q;
}

i128 pow10i(int n) {
    i128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The unsigned number part "1,234.5678…" of a decimal text, as raw
// ten-thousandths rounded half to even. `allowGroups` admits "," between
// groups of three integer digits. nullopt for bad syntax or overflow.
template <typename Ch>
std::optional<std::int64_t> parseMagnitude(const Ch* p, const Ch* end, bool allowGroups) {
    i128 intPart = 0;
    int intDigits = 0;
    int groupLen = 0;          // digits since the last "," (or the start)
    bool grouped = false;
    // One above the largest integer part that can still fit after scaling. Stopping here keeps
    // intPart small on long digit strings; the exact range check comes at the end.
    constexpr i128 kIntLimit = kMaxRaw / Fixed4::kScale + 1;

    for (; p != end; ++p) {
        const char16_t c = static_cast<char16_t>(*p);
        if (isDigit(c)) {
            intPart = intPart * 10 + (c - u'0');
            if (intPart > kIntLimit) return std::nullopt;
            ++intDigits;
            ++groupLen;
        } else if (c == u',' && allowGroups) {
            // first group 1–3 digits, every later group exactly 3
            if (groupLen == 0 || groupLen > 3 || (grouped && groupLen != 3)) return std::nullopt;
            grouped = true;
            groupLen = 0;
        } else {
            break;
        }
    }
    // The last group must also have three digits: "1,23" fails and "1,234" passes. Text without
    // commas never reaches this test.
    if (grouped && groupLen != 3) return std::nullopt;

    i128 frac = 0;        // first four decimals
    int fracDigits = 0;
    int roundDigit = 0;   // the fifth decimal
    bool sticky = false;  // any non-zero decimal after the fifth
    if (p != end && static_cast<char16_t>(*p) == u'.') {
        for (++p; p != end && isDigit(static_cast<char16_t>(*p)); ++p) {
            const int d = static_cast<char16_t>(*p) - u'0';
            // Only four decimals are kept. The fifth decides rounding, and later digits matter
            // only as non-zero (sticky).
            if (fracDigits < Fixed4::kPlaces) frac = frac * 10 + d;
            else if (fracDigits == Fixed4::kPlaces) roundDigit = d;
            else if (d != 0) sticky = true;
            ++fracDigits;
        }
    }
    // Leftover characters (a second ".", letters, a trailing sign) reject the text, as does a text
    // with no digits such as ".". "5." and ".5" pass.
    if (p != end || intDigits + fracDigits == 0) return std::nullopt;
    // Pads the fraction to four places: ".5" has fracDigits 1 and frac 5, which becomes 5000.
    for (int i = fracDigits; i < Fixed4::kPlaces; ++i) frac *= 10;

    i128 raw = intPart * Fixed4::kScale + frac;
    // Half to even on the fifth decimal. "0.00005" gives raw 0 (even), so it stays 0. "0.00015"
    // gives raw 1 (odd), so it becomes 2. "0.000051" is sticky, so it becomes 1.
    if (roundDigit > 5 || (roundDigit == 5 && (sticky || (raw & 1) != 0)))
        ++raw;
    // Rounding up can push a value sitting at the limit just past it.
    if (raw > kMaxRaw) return std::nullopt;
    return static_cast<std::int64_t>(raw);
}

// |raw| split into its integer part and four-digit fraction.
struct Parts {
    unsigned long long intPart;
    unsigned frac;
};

Parts split(std::int64_t raw) {
    // The magnitude is taken in unsigned arithmetic. For example, raw -123456 gives intPart 12 and
    // frac 3456.
    const unsigned long long mag =
        raw < 0 ? 0ULL - static_cast<unsigned long long>(raw) : static_cast<unsigned long long>(raw);
    return {mag / Fixed4::kScale, static_cast<unsigned>(mag % Fixed4::kScale)};
}

bool isCurrencySign(QChar c) { return c == QChar(0xFFE5) || c == QChar(0x00A5); }

}  // namespace

Fixed4 Fixed4::fromInt(long long v) {
    return fromRaw(checkedRaw(i128(v) * kScale));
}

std::optional<Fixed4> Fixed4::parse(QStringView text) {
    const QStringView s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    bool signSeen = false;
    bool currencySeen = false;
    // [sign][currency][sign], at most one sign
    for (int step = 0; step < 3 && i < s.size(); ++step) {
        const QChar c = s[i];
        // signSeen lets only one sign through. "-￥5" and "￥-5" both give -5. "-￥-5" stops at the
        // second "-", which parseMagnitude then rejects.
        if ((c == u'-' || c == u'+') && !signSeen) {
            negative = (c == u'-');
            signSeen = true;
            ++i;
        } else if (isCurrencySign(c) && !currencySeen) {
            currencySeen = true;
            ++i;
        } else {
            break;
        }
    }
    const char16_t* begin = s.utf16() + i;
    const char16_t* end = s.utf16() + s.size();
    const auto mag = parseMagnitude(begin, end, true);
    if (!mag) return std::nullopt;
    // The magnitude is at most kMaxRaw, so its negation fits. "-0" gives raw 0.
    return fromRaw(negative ? -*mag : *mag);
}

Fixed4 Fixed4::fromDouble(double d) {
    // The range ends near 9.22e14, so anything at 1e15 or above is already out. The check also
    // bounds the integer digits written to buf.
    if (!std::isfinite(d) || std::fabs(d) >= 1e15)
        throwOverflow();
    // Shortest text that reads back as the same double, in plain notation
    // (at most ~16 integer digits and ~330 decimals for the tiniest values).
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    if (res.ec != std::errc())
        throwOverflow();
    const char* p = buf;
    const bool negative = (*p == '-');
    if (negative) ++p;
    // Grouping is off because to_chars writes no separators.
    const auto mag = parseMagnitude(p, res.ptr, false);
    if (!mag)
        throwOverflow();
    return fromRaw(negative ? -*mag : *mag);
}

std::optional<Fixed4> Fixed4::fromVariant(const QVariant& v) {
    // NULL reads as zero, not as a failure, so an empty amount column counts as 0.
    if (!v.isValid() || v.isNull())
        return Fixed4();
    try {
        switch (v.typeId()) {
        case QMetaType::QString:
            return parse(v.toString());
        case QMetaType::QByteArray:
            return parse(QString::fromLatin1(v.toByteArray()));
        case QMetaType::Double:
        case QMetaType::Float:
            return fromDouble(v.toDouble());
        case QMetaType::ULongLong:
        case QMetaType::ULong: {
            const qulonglong u = v.toULongLong();
            // Above LLONG_MAX the value cannot pass through fromInt's long long, so it is refused
            // here.
            if (u > qulonglong(std::numeric_limits<long long>::max())) return std::nullopt;
            return fromInt(static_cast<long long>(u));
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool:
            return fromInt(v.toLongLong());
        default:
            // Any other type that QVariant can turn into text goes through parse.
            if (v.canConvert<QString>()) return parse(v.toString());
            return std::nullopt;
        }
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

// Worked: raw 125000 splits into 12 and 5000, which prints as "12.5". Raw -30001 gives "-3.0001".
// Raw 1000000 has frac 0 and gives "100".
QString Fixed4::toString() const {
    const Parts p = split(m_raw);
    QString s;
    if (m_raw < 0) s += u'-';
    s += QString::number(p.intPart);
    if (p.frac != 0) {
        // Left-padding to four digits keeps leading zeros, so frac 5 becomes "0005" before
        // trailing zeros are chopped.
        QString f = QString::number(p.frac).rightJustified(kPlaces, u'0');
        while (f.endsWith(u'0')) f.chop(1);
        s += u'.';
        s += f;
    }
    return s;
}

QString Fixed4::format(QStringView fmt) const {
    if (fmt.isEmpty()) return toString();

    auto isNumberChar = [](QChar c) { return c == u'0' || c == u'#' || c == u',' || c == u'.'; };
    qsizetype first = 0;
    while (first < fmt.size() && !isNumberChar(fmt[first])) ++first;
    if (first == fmt.size()) return fmt.toString();   // no placeholders: a literal text
    qsizetype last = fmt.size() - 1;
    while (!isNumberChar(fmt[last])) --last;
    const QStringView prefix = fmt.first(first);
    const QStringView suffix = fmt.sliced(last + 1);
    const QStringView number = fmt.sliced(first, last - first + 1);

    const qsizetype point = number.indexOf(u'.');
    const QStringView intPic = point < 0 ? number : number.first(point);
    const QStringView decPic = point < 0 ? QStringView() : number.sliced(point + 1);
    const int minInt = int(intPic.count(u'0'));
    const bool grouping = number.contains(u',');
    const int minDec = int(decPic.count(u'0'));
    // Worked: "#,##0.00" gives minInt 1, grouping, minDec 2 and maxDec 2. With 1234.5 it prints
    // "1,234.50".
    const int maxDec = minDec + int(decPic.count(u'#'));

    const Fixed4 r = round(maxDec);
    const Parts p = split(r.m_raw);

    QString dec = QString::number(p.frac).rightJustified(kPlaces, u'0');
    // Pictures with more than four decimals pad with zeros, because the value holds only four.
    if (maxDec < kPlaces) dec.truncate(maxDec);
    else dec = dec.leftJustified(maxDec, u'0');
    while (dec.size() > minDec && dec.endsWith(u'0')) dec.chop(1);

    // With no "0" before the point, a zero integer part is dropped: "#.00" with 0.5 gives ".50".
    QString integer = (p.intPart == 0 && minInt == 0) ? QString() : QString::number(p.intPart);
    if (integer.size() < minInt) integer = integer.rightJustified(minInt, u'0');
    if (grouping)
        for (qsizetype pos = integer.size() - 3; pos > 0; pos -= 3) integer.insert(pos, u',');

    QString digits = integer;
    if (!dec.isEmpty()) digits += u'.' + dec;
    // "#.##" with zero leaves nothing, so a lone "0" is shown.
    if (digits.isEmpty()) digits = QStringLiteral("0");

    QString out;
    // The sign comes from the rounded value and goes before the prefix: -12 with "￥0.00" gives
    // "-￥12.00".
    if (r.m_raw < 0) out += u'-';
    out += prefix;
    out += digits;
    out += suffix;
    return out;
}

Fixed4 Fixed4::round(int places) const {
    if (places >= kPlaces) return *this;
    if (places < -14) places = -14;
    // Worked: 12.5 (raw 125000) with places 0 uses unit 10000 and rounds 12.5 to 12 (even). With
    // places -1 it uses unit 100000, rounds 1.25 to 1 and gives 10.
    const i128 unit = pow10i(kPlaces - places);
    return fromRaw(checkedRaw(roundDiv(m_raw, unit) * unit));
}

Fixed4 Fixed4::abs() const {
    return fromRaw(checkedRaw(m_raw < 0 ? -i128(m_raw) : i128(m_raw)));
}

Fixed4 Fixed4::mulDiv(Fixed4 a, Fixed4 b, Fixed4 c) {
    if (c.m_raw == 0) throw std::domain_error("Fixed4: division by zero");
    // The raw product is in 10^-8 units, so dividing by c's raw lands back in raw units. For
    // example, 3 × 2 ÷ 4 gives 30000 × 20000 ÷ 40000 = 15000, which is 1.5.
    return fromRaw(checkedRaw(roundDiv(i128(a.m_raw) * b.m_raw, c.m_raw)));
}

Fixed4 Fixed4::mulAddDiv(Fixed4 k, Fixed4 c, Fixed4 a, Fixed4 n) {
    if (n.m_raw == 0) throw std::domain_error("Fixed4: division by zero");
    // k×c is in units of 10^-8; a is brought to the same units before the one division.
    const i128 numerator = i128(k.m_raw) * c.m_raw + i128(a.m_raw) * kScale;
    // Worked: k=2, c=1.5, a=1, n=4 gives 20000×15000 + 10000×10000 = 4e8, and 4e8 ÷ 40000 = 10000,
    // which is 1.
    return fromRaw(checkedRaw(roundDiv(numerator, n.m_raw)));
}

Fixed4 Fixed4::operator-() const {
    return fromRaw(checkedRaw(-i128(m_raw)));
}

Fixed4 operator+(Fixed4 a, Fixed4 b) {
    return Fixed4::fromRaw(checkedRaw(i128(a.m_raw) + b.m_raw));
}

Fixed4 operator-(Fixed4 a, Fixed4 b) {
    return Fixed4::fromRaw(checkedRaw(i128(a.m_raw) - b.m_raw));
}

Fixed4 operator*(Fixed4 a, Fixed4 b) {
    // Dividing by kScale brings 10^-8 units back to raw units. For example, 1.5 × 0.0001 gives
    // 15000/10000, a tie with odd q, so raw 2 (0.0002). 0.5 × 0.0001 gives 0.
    return Fixed4::fromRaw(checkedRaw(roundDiv(i128(a.m_raw) * b.m_raw, Fixed4::kScale)));
}

Fixed4 operator/(Fixed4 a, Fixed4 b) {
    if (b.m_raw == 0) throw std::domain_error("Fixed4: division by zero");
    // The numerator is scaled up first so the quotient comes out in raw units. For example, 1 ÷ 3
    // gives 1e8 ÷ 30000, which rounds to 3333 (0.3333).
    return Fixed4::fromRaw(checkedRaw(roundDiv(i128(a.m_raw) * Fixed4::kScale, b.m_raw)));
}
