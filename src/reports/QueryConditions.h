#pragma once
// The conditions the report queries share, each with its value bound: the
// period (:d1, :d2), a column equal to a filter box, the audit state (:sh).
// Only the query sources of this folder include it.
#include "data/SqlText.h"
#include "reports/StockQueries.h"

#include <QDate>

namespace reports {

inline void bindPeriod(SqlText& out, const QDate& from, const QDate& to) {
    out.params.insert(QStringLiteral(":d1"), from.toString(Qt::ISODate));
    out.params.insert(QStringLiteral(":d2"), to.toString(Qt::ISODate));
}

// " AND <column> = :<param>" with the trimmed value bound, when not empty.
inline void addEquals(QString& where, SqlText& out, const QString& column, const QString& param, const QString& value) {
    const QString v = value.trimmed();
    if (v.isEmpty()) return;
    const QString p = QLatin1Char(':') + param;
    where += QStringLiteral(" AND %1 = %2").arg(column, p);
    out.params.insert(p, v);
}

// " AND <column> = :sh" for audited or unaudited bills; nothing for all.
inline void addState(QString& where, SqlText& out, StateFilter s, const QString& column = QStringLiteral("a.IsSH")) {
    if (s == StateFilter::All) return;
    where += QStringLiteral(" AND %1 = :sh").arg(column);
    out.params.insert(QStringLiteral(":sh"), s == StateFilter::Audited);
}

}  // namespace reports
