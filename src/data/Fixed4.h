#pragma once
// Fixed4: an exact decimal with four places, stored as a signed 64-bit count
// of ten-thousandths. Every quantity, price and amount of the program is one.
//
// Rounding is always to nearest with ties to even, on the decimal value.
// Operations whose result does not fit throw std::overflow_error; division by
// zero throws std::domain_error. The representable range is
// ±922 337 203 685 477.5807 (raw ±INT64_MAX); INT64_MIN is not a valid value.
#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

class Fixed4 {
public:
    static constexpr std::int64_t kScale = 10000;   // raw units per 1
    static constexpr int kPlaces = 4;

    constexpr Fixed4() = default;
    static constexpr Fixed4 fromRaw(std::int64_t raw) { Fixed4 f; f.m_raw = raw; return f; }
    constexpr std::int64_t raw() const { return m_raw; }

    // Throws std::overflow_error when |v| exceeds the range.
    static Fixed4 fromInt(long long v);

    // Decimal text: surrounding blanks, one sign, an optional currency sign
    // ("￥" or "¥", before or after the sign), "," thousands separators in
    // groups of three, digits with at most one ".". "12.5", "-0.0001", "+3",
    // ".5", "5.", "1,234.56", "￥12.50". More than four decimals are rounded.
    // Empty text, anything else and values out of range give nullopt.
    static std::optional<Fixed4> parse(QStringView text);

    // The decimal that prints as the shortest round-trip text of `d`, rounded
    // to four places (so 0.1 + 0.2 gives 0.3 and 2.00005 gives 2.0000).
    // Throws std::overflow_error for infinities, NaN and values out of range.
    static Fixed4 fromDouble(double d);

    // Reading a database value: null/invalid → 0; text (PostgreSQL NUMERIC read
    // with high precision, SQLite text) → parse; floating point → fromDouble;
    // integers → fromInt. nullopt when the value is not a number or does not
    // fit (unparsable or empty text, infinity, out of range).
    static std::optional<Fixed4> fromVariant(const QVariant& v);

    // The binding form for both engines: the shortest decimal text.
    QVariant toVariant() const { return QVariant(toString()); }

    // Shortest decimal text: "12.5", "0", "-3.0001", "100".
    QString toString() const;

    // Display text by a format picture: "0." (no decimals), "0", "0.00",
    // "0.0000", "#,##0.00", ",0.00", "0.##". Digits after the point: each "0"
    // is always shown, each "#" only when not a trailing zero; the value is
    // rounded (ties to even) to the number of decimal placeholders. The count
    // of "0" before the point is the minimum of integer digits; a "," anywhere
    // in the number part groups thousands. Characters before the first and
    // after the last placeholder are copied as they are ("￥0.00"). An empty
    // format gives toString(). A value that rounds to zero shows no "-".
    QString format(QStringView fmt) const;

    // Rounded to `places` decimals (ties to even); places >= 4 is a no-op,
    // negative places round to tens, hundreds… (down to -14).
    Fixed4 round(int places) const;

    double toDouble() const { return double(m_raw) / double(kScale); }
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }
    Fixed4 abs() const;

    // a × b ÷ c with one rounding at the end (128-bit intermediate).
    static Fixed4 mulDiv(Fixed4 a, Fixed4 b, Fixed4 c);
    // (k × c + a) ÷ n with one rounding at the end (128-bit intermediate):
    // the moving-average cost of k units at cost c plus an amount a over n units.
    static Fixed4 mulAddDiv(Fixed4 k, Fixed4 c, Fixed4 a, Fixed4 n);

    friend constexpr bool operator==(Fixed4, Fixed4) = default;
    friend constexpr std::strong_ordering operator<=>(Fixed4, Fixed4) = default;

    Fixed4 operator-() const;
    constexpr Fixed4 operator+() const { return *this; }
    friend Fixed4 operator+(Fixed4 a, Fixed4 b);
    friend Fixed4 operator-(Fixed4 a, Fixed4 b);
    friend Fixed4 operator*(Fixed4 a, Fixed4 b);   // rounded to four places
    friend Fixed4 operator/(Fixed4 a, Fixed4 b);   // rounded to four places
    Fixed4& operator+=(Fixed4 b) { return *this = *this + b; }
    Fixed4& operator-=(Fixed4 b) { return *this = *this - b; }
    Fixed4& operator*=(Fixed4 b) { return *this = *this * b; }
    Fixed4& operator/=(Fixed4 b) { return *this = *this / b; }

private:
    std::int64_t m_raw = 0;
};
