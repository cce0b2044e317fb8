// Search conditions of the list windows: whatever the key, the SQL text is
// one of the fixed shapes over the column, and the key reaches the database
// only as a bound value (a LIKE pattern that finds exactly the key).
// Input: flags byte, then column name, caption and key separated by 0 bytes.
#include "FuzzCheck.h"
#include "basedata/SearchCondition.h"

#include <QRegularExpression>
#include <stdexcept>

namespace {

// The text a LIKE pattern with ESCAPE '\' stands for, when it is "%text%"
// with every wildcard inside escaped; otherwise false.
bool literalOfContains(const QString& p, QString* text) {
    if (p.size() < 2 || p.front() != u'%' || p.back() != u'%') return false;
    text->clear();
    for (qsizetype i = 1; i + 1 < p.size(); ++i) {
        const QChar c = p[i];
        if (c == u'\\') {
            if (i + 2 >= p.size()) return false;
            *text += p[++i];
        } else if (c == u'%' || c == u'_') {
            return false;
        } else {
            *text += c;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int flags = data[0];
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)).split('\0');
    TFieldObj field;
    field.FEnName = QString::fromUtf8(parts.value(0));
    field.FChName = QString::fromUtf8(parts.value(1));
    field.kind = static_cast<SearchKind>(flags % 3);
    const QString key = QString::fromUtf8(parts.value(2));
    const bool exact = flags & 4;

    SqlText c;
    try {
        BuildSearchCondition(field, key, exact, c);
    } catch (const std::invalid_argument&) {
        static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        FUZZ_CHECK(!ident.match(field.FEnName).hasMatch());  // only a column name that is no identifier
        return 0;
    }
    const QString col = field.FEnName;
    if (c.sql.isEmpty()) {
        FUZZ_CHECK(c.params.isEmpty());
        return 0;
    }
    const QString shapes[] = {QStringLiteral(" WHERE %1 >= :kFrom AND %1 < :kTo").arg(col),
                              QStringLiteral(" WHERE %1 = CAST(:kValue AS NUMERIC)").arg(col),
                              QStringLiteral(" WHERE %1 = :kValue").arg(col),
                              QStringLiteral(" WHERE %1 LIKE :kValue ESCAPE '\\'").arg(col)};
    FUZZ_CHECK(std::find(std::begin(shapes), std::end(shapes), c.sql) != std::end(shapes));
    if (c.sql == shapes[2]) FUZZ_CHECK(c.params.value(QStringLiteral(":kValue")).toString() == key.trimmed());
    if (c.sql == shapes[3]) {
        QString literal;
        FUZZ_CHECK(literalOfContains(c.params.value(QStringLiteral(":kValue")).toString(), &literal));
        FUZZ_CHECK(literal == key.trimmed());
    }
    FUZZ_CHECK(ListSql(QStringLiteral("SELECT * FROM T"), c).endsWith(c.sql));
    return 0;
}
