/*
 * Text helpers shared across the program: reading the id and parts of "id)text)text" values,
 * normalising number text without floating point, checking dates, cutting a query at its top-level
 * WHERE, and writing an amount in Chinese capital digits. The build version is also stamped into
 * the binary as a marker string, which GetFileVersionText later searches for in any file,
 * including other executables built the same way. Every function here is stateless.
 */
#include "data/Common.h"

#include <QByteArrayView>
#include <QFile>
#include <stdexcept>

#ifndef JXC_VERSION
#define JXC_VERSION "0.0.0.0"
#endif

namespace {

// Found in the executable file by GetFileVersionText. `used` keeps it in the
// object file even where the optimiser sees no reader of its bytes.
[[gnu::used]] const char kVersionMarker[] = "JXC-FileVersion=" JXC_VERSION;
// sizeof counts the terminating zero, hence the minus one; the length covers the tag alone,
// without the version digits.
constexpr qsizetype kVersionTagLength = sizeof("JXC-FileVersion=") - 1;

}  // namespace

// Returns -1 only when there is no ')'. It throws when the trimmed text before ')' is not an
// integer, so " 12 )x" gives 12 and "ab)x" throws.
int TextToID(const QString& text) {
    const qsizetype pos = text.indexOf(u')');
    if (pos < 0) return -1;
    bool ok = false;
    const int id = QStringView(text).first(pos).trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument("TextToID: '" + text.left(pos).toStdString() + "' is not an integer");
    return id;
}

// For example, "3)北京)朝阳" gives 北京; fewer than two ')' give an empty string.
QString MiddleText(const QString& text) {
    const qsizetype first = text.indexOf(u')');
    if (first < 0) return {};
    const qsizetype second = text.indexOf(u')', first + 1);
    if (second < 0) return {};
    return text.mid(first + 1, second - first - 1);
}

// Cuts like MiddleText but keeps everything after the second ')', including any further ')'.
QString TailText(const QString& text) {
    const qsizetype first = text.indexOf(u')');
    if (first < 0) return {};
    const qsizetype second = text.indexOf(u')', first + 1);
    if (second < 0) return {};
    return text.mid(second + 1);
}

// An empty mark gives an empty result here and in CopyAfter, rather than matching at position 0.
QString CopyBefore(const QString& text, const QString& mark) {
    if (mark.isEmpty()) return {};
    const qsizetype pos = text.indexOf(mark);
    return pos < 0 ? QString() : text.left(pos);
}

QString CopyAfter(const QString& text, const QString& mark) {
    if (mark.isEmpty()) return {};
    const qsizetype pos = text.indexOf(mark);
    return pos < 0 ? QString() : text.mid(pos + mark.size());
}

// Rewrites a decimal number's text by moving digits, never converting to double, so no precision
// is lost; text that is not entirely a number gives "0". For example, " -012.340e1 " gives -123.4.
QString NumText(const QString& text) {
    const QString zero = QStringLiteral("0");
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // A lone sign with no digits falls through to the "0" result below.
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = (s[i++] == u'-');

    QString digits;          // all significant digits, integer then fraction
    qsizetype intDigits = 0;
    bool anyDigit = false;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i, ++intDigits) {
        digits += s[i];
        anyDigit = true;
    }
    if (i < s.size() && s[i] == u'.')
        for (++i; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
            digits += s[i];
            anyDigit = true;
        }
    // This also covers ".", a bare sign, and text that starts with a non-digit.
    if (!anyDigit) return zero;

    int exponent = 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) expNegative = (s[i++] == u'-');
        int expDigits = 0;
        for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i, ++expDigits) {
            // A fourth exponent digit stops the parse, which also keeps exponent from overflowing
            // int.
            if (expDigits == 3) return zero;   // beyond any double's range
            exponent = exponent * 10 + (s[i].unicode() - u'0');
        }
        if (expDigits == 0) return zero;
        if (expNegative) exponent = -exponent;
    }
    // Trailing characters after the number, such as "12abc", make the whole text invalid.
    if (i != s.size()) return zero;
    if (exponent > 308 || exponent < -324) return zero;

    // value = 0.<digits> × 10^(intDigits + exponent); place the point again.
    qsizetype point = intDigits + exponent;
    // Leading zeros move the point left, so "0.05" becomes the digit 5 with the point at -1 and is
    // printed back as 0.05.
    while (!digits.isEmpty() && digits.front() == u'0') { digits.remove(0, 1); --point; }
    if (digits.isEmpty()) return zero;
    while (digits.endsWith(u'0') && digits.size() > point) digits.chop(1);

    // There are three layouts: a pure fraction with leading zeros, a whole number padded with
    // zeros ("12e2" gives 1200), or a point inside the digits.
    QString out;
    if (point <= 0)
        out = QStringLiteral("0.") + QString(-point, u'0') + digits;
    else if (point >= digits.size())
        out = digits + QString(point - digits.size(), u'0');
    else
        out = digits.left(point) + u'.' + digits.mid(point);
    // A minus sign is never put on zero, because an all-zero value already returned "0".
    return negative ? u'-' + out : out;
}

// Requires exactly four, two and two digits with hyphens, then lets QDate reject impossible days
// such as a thirtieth of February.
bool IsDateText(const QString& text) {
    const QString s = text.trimmed();
    if (s.size() != 10 || s[4] != u'-' || s[7] != u'-') return false;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (i != 4 && i != 7 && !(s[i] >= u'0' && s[i] <= u'9')) return false;
    return QDate::fromString(s, u"yyyy-MM-dd").isValid();
}

// Invalid input gives an invalid QDate.
QDate MonthLastDay(const QDate& date) {
    if (!date.isValid()) return {};
    return QDate(date.year(), date.month(), date.daysInMonth());
}

// Returns the text before the first whole-word WHERE that lies outside quotes and parentheses, so
// a WHERE inside a subquery or a string is passed over. Without such a WHERE, the query comes back
// unchanged and not upper-cased.
QString SqlBeforeWhere(const QString& sql) {
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    QChar quote;          // the open quote character, or null outside quotes
    int depth = 0;
    qsizetype cut = -1;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Inside quotes only the matching quote matters; a doubled quote closes and reopens, which
        // leaves the state correct.
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') quote = c;
        else if (c == u'(') ++depth;
        else if (c == u')') --depth;
        else if (depth == 0 && (c == u'w' || c == u'W')
                 && QStringView(sql).sliced(i).startsWith(u"where", Qt::CaseInsensitive)
                 && (i == 0 || !isWordChar(sql[i - 1]))
                 && (i + 5 >= sql.size() || !isWordChar(sql[i + 5]))) {
            cut = i;
            break;
        }
    }
    if (cut < 0) return sql;

    // Upper-case everything but quoted parts: string literals keep their case.
    QString out;
    out.reserve(cut);
    qsizetype start = 0;
    quote = QChar();
    for (qsizetype i = 0; i < cut; ++i) {
        const QChar c = sql[i];
        if (quote.isNull() && (c == u'\'' || c == u'"')) {
            out += QStringView(sql).sliced(start, i - start).toString().toUpper();
            start = i;
            quote = c;
        } else if (!quote.isNull() && c == quote) {
            out += QStringView(sql).sliced(start, i + 1 - start);
            start = i + 1;
            quote = QChar();
        }
    }
    out += QStringView(sql).sliced(start, cut - start).toString().toUpper();
    return out;
}

// Rounds to two decimals, then writes a digit and its unit for every position of the 0.00 text
// from the right, with no merging of zeros; for example, 10.5 gives 壹拾零元伍角零分.
QString MoneyToChinese(Fixed4 amount) {
    static const char16_t kDigits[] = u"零壹贰叁肆伍陆柒捌玖";
    // Units by position: -2 分, -1 角, 0 元, 1 拾 … 8 亿 … 11 仟.
    static const char16_t kUnits[] = u"分角元拾佰仟万拾佰仟亿拾佰仟";

    const Fixed4 rounded = amount.round(2);
    const Fixed4 magnitude = rounded.abs();
    // kUnits has 14 units, two decimal and twelve integer positions; amounts of 10^12 or more
    // would need more, so they give an empty string.
    if (magnitude >= Fixed4::fromInt(1'000'000'000'000LL)) return {};

    const QString text = magnitude.format(u"0.00");
    QString out;
    int unit = 0;   // index into kUnits, counting from the last decimal
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text[i];
        if (c == u'.') continue;
        out.prepend(QChar(kUnits[unit++]));
        out.prepend(QChar(kDigits[c.unicode() - u'0']));
    }
    if (rounded.isNegative()) out.prepend(u'负');
    return out;
}

QString AppVersionText() {
    return QStringLiteral(JXC_VERSION);
}

// Maps the file when possible, else reads it whole, then searches for the tag. It returns the
// digits and dots, at most 32, after the first tag followed by a digit; it gives an empty string
// when there is none or the file cannot be opened.
QString GetFileVersionText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray buffer;
    QByteArrayView data;
    if (const uchar* mapped = file.map(0, file.size()))
        data = QByteArrayView(reinterpret_cast<const char*>(mapped), file.size());
    else {
        buffer = file.readAll();
        data = buffer;
    }

    // The tag is taken from the marker itself so that no second copy of it
    // (without a version after it) exists in our own binaries.
    const QByteArrayView tag(kVersionMarker, kVersionTagLength);
    for (qsizetype from = 0;;) {
        const qsizetype pos = data.indexOf(tag, from);
        if (pos < 0) return {};
        qsizetype end = pos + tag.size();
        while (end < data.size() && end - pos - tag.size() < 32
               && ((data[end] >= '0' && data[end] <= '9') || data[end] == '.'))
            ++end;
        const QByteArrayView version = data.sliced(pos + tag.size(), end - pos - tag.size());
        if (!version.isEmpty() && version.front() >= '0' && version.front() <= '9')
            return QString::fromLatin1(version);
        // A tag with no digit after it is skipped, and the search resumes one byte further.
        from = pos + 1;
    }
}

QString GetMajorMinorVersion(const QString& path) {
    const QStringList parts = GetFileVersionText(path).split(u'.');
    if (parts.size() < 2 || parts[0].isEmpty() || parts[1].isEmpty()) return {};
    return parts[0] + u'.' + parts[1];
}
