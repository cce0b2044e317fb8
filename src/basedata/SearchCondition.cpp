/*
 * Turns a search key or a set of category ids into an optional WHERE fragment with named
 * placeholders and bound values. Column names are spliced in as text, so they pass
 * RequireIdentifier first, while every key value is bound.
 */
#include "basedata/SearchCondition.h"

#include "data/Common.h"

#include <QDate>
#include <QRegularExpression>
#include <stdexcept>

void RequireIdentifier(const QString& name) {
    // An ASCII letter or underscore first, then letters, digits or underscores: "SpCode" passes,
    // while "Sp Code" or "a;b" throws.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(name).hasMatch())
        throw std::invalid_argument("not a column name: " + name.toStdString());
}

namespace {

// The key as a LIKE pattern that finds it anywhere; used with ESCAPE '\'.
QString containsPattern(const QString& key) {
    QString p;
    p.reserve(key.size() + 2);
    p += QLatin1Char('%');
    for (QChar c : key) {
        // Backslash, % and _ get a backslash so they match literally: the key 5%_x becomes
        // %5\%\_x%.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) p += QLatin1Char('\\');
        p += c;
    }
    p += QLatin1Char('%');
    return p;
}

bool isNumberText(const QString& s) {
    // Accepts 12, -3., .5 and +1.25; rejects 1e3, 1.2.3 and a lone dot.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    return re.match(s).hasMatch();
}

}  // namespace

Outcome BuildSearchCondition(const TFieldObj& field, const QString& key, bool exact, SqlText& out) {
    RequireIdentifier(field.FEnName);
    // Cleared first, so an empty key or any warning leaves the empty condition.
    out = {};
    const QString k = key.trimmed();
    if (k.isEmpty()) return Outcome::ok();
    const QString& col = field.FEnName;

    // The date test comes before the number test, so a Number field whose caption contains 日期 is
    // searched as a date.
    if (field.kind == SearchKind::Date || field.FChName.contains(QStringLiteral("日期"))) {
        if (!IsDateText(k)) return Outcome::warning(kBadSearchDate, QStringLiteral("edtKey"));
        const QDate day = QDate::fromString(k, QStringLiteral("yyyy-MM-dd"));
        // QDate rejects days the pattern admits but the calendar lacks, such as the 31st of a
        // 30-day month.
        if (!day.isValid()) return Outcome::warning(kBadSearchDate, QStringLiteral("edtKey"));
        // A half-open range, so date columns and moment columns both find the whole day.
        out.sql = QStringLiteral(" WHERE %1 >= :kFrom AND %1 < :kTo").arg(col);
        out.params = {{QStringLiteral(":kFrom"), day}, {QStringLiteral(":kTo"), day.addDays(1)}};
        return Outcome::ok();
    }
    if (field.kind == SearchKind::Number) {
        if (!isNumberText(k)) return Outcome::warning(kBadSearchNumber, QStringLiteral("edtKey"));
        // The CAST makes the bound text compare as a number.
        out.sql = QStringLiteral(" WHERE %1 = CAST(:kValue AS NUMERIC)").arg(col);
        out.params = {{QStringLiteral(":kValue"), NumText(k)}};
        return Outcome::ok();
    }
    if (exact) {
        out.sql = QStringLiteral(" WHERE %1 = :kValue").arg(col);
        out.params = {{QStringLiteral(":kValue"), k}};
    } else {
        out.sql = QStringLiteral(" WHERE %1 LIKE :kValue ESCAPE '\\'").arg(col);
        out.params = {{QStringLiteral(":kValue"), containsPattern(k)}};
    }
    return Outcome::ok();
}

SqlText ClassCondition(const QList<int>& ids, const QString& column) {
    RequireIdentifier(column);
    SqlText c;
    if (ids.isEmpty()) return c;
    QStringList marks;
    // Placeholders :c0, :c1 and so on follow the id order: ids {3,7} give " WHERE ClassID
    // IN(:c0,:c1)" with :c0=3 and :c1=7.
    for (int i = 0; i < ids.size(); ++i) {
        const QString m = QStringLiteral(":c%1").arg(i);
        marks << m;
        c.params.insert(m, ids[i]);
    }
    c.sql = QStringLiteral(" WHERE %1 IN(%2)").arg(column, marks.join(QLatin1Char(',')));
    return c;
}

QString ListSql(const QString& base, const SqlText& c, const QString& whenEmpty, const QString& orderBy) {
    return base + (c.isEmpty() ? whenEmpty : c.sql) + orderBy;
}
