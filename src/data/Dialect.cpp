/*
 * Builds the few SQL fragments that differ between the engines, choosing each text from engine_.
 * SQLite gets casts to REAL, ROUND(…, 4) and the xsum aggregate, while PostgreSQL gets NUMERIC,
 * text and citext casts and plain sums. Every method only returns text: the caller splices it into
 * a statement and binds the values through Database.
 */
#include "data/Dialect.h"

#include <QStringList>

QString Dialect::sum(const QString& expr) const {
    return (engine_ == Engine::SQLite ? QStringLiteral("xsum(") : QStringLiteral("SUM(")) + expr + QLatin1Char(')');
}

QString Dialect::amountParam(const QString& param) const {
    return engine_ == Engine::SQLite ? QStringLiteral("CAST(%1 AS REAL)").arg(param)
                                     : QStringLiteral("CAST(%1 AS NUMERIC)").arg(param);
}

QString Dialect::amount(const QString& expr) const {
    return engine_ == Engine::SQLite ? QStringLiteral("ROUND(%1, 4)").arg(expr) : expr;
}

QString Dialect::addTo(const QString& column, const QString& delta) const {
    // On SQLite, addTo("Qty", ":d") gives "ROUND(COALESCE(Qty, 0) + :d, 4)". On PostgreSQL the
    // same call gives the bare COALESCE sum, since NUMERIC needs no rounding.
    const QString sum = QStringLiteral("COALESCE(%1, 0) + %2").arg(column, delta);
    return engine_ == Engine::SQLite ? QStringLiteral("ROUND(%1, 4)").arg(sum) : sum;
}

QString Dialect::valuesTable(const QString& name, const QList<ValueColumn>& columns, int rows) const {
    QStringList names, cells;
    for (const ValueColumn& c : columns) {
        names << c.name;
        switch (c.kind) {
        case ValueKind::Text:
            // On PostgreSQL the casts give each VALUES column a type, because bare "?" cells leave
            // the server to guess one. The citext cast makes Code columns compare without letter
            // case there.
            cells << (engine_ == Engine::SQLite ? QStringLiteral("?") : QStringLiteral("CAST(? AS text)"));
            break;
        case ValueKind::Code:
            cells << (engine_ == Engine::SQLite ? QStringLiteral("?") : QStringLiteral("CAST(? AS citext)"));
            break;
        case ValueKind::Int:
            cells << QStringLiteral("CAST(? AS INTEGER)");
            break;
        case ValueKind::Amount:
            cells << amountParam(QStringLiteral("?"));
            break;
        }
    }
    // Every row repeats the same tuple. For example, columns (a Text, b Int) with rows = 2 on
    // SQLite give "WITH v(a, b) AS (VALUES (?, CAST(? AS INTEGER)), (?, CAST(? AS INTEGER))) ", so
    // the caller binds rows × columns values in row order. The trailing space lets the main
    // statement follow directly.
    const QString row = QLatin1Char('(') + cells.join(QStringLiteral(", ")) + QLatin1Char(')');
    return QStringLiteral("WITH %1(%2) AS (VALUES %3) ")
        .arg(name, names.join(QStringLiteral(", ")), QStringList(rows, row).join(QStringLiteral(", ")));
}

QString Dialect::iif(const QString& cond, const QString& a, const QString& b) {
    return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(cond, a, b);
}

QString Dialect::coalesce(const QString& expr, const QString& fallback) {
    return QStringLiteral("COALESCE(%1, %2)").arg(expr, fallback);
}

QString Dialect::now() const {
    // LOCALTIMESTAMP(0) drops fractional seconds, close to what the SQLite text gives.
    return engine_ == Engine::SQLite ? QStringLiteral("datetime('now','localtime')")
                                     : QStringLiteral("LOCALTIMESTAMP(0)");
}

QString Dialect::boolLiteral(bool v) const {
    if (engine_ == Engine::SQLite) return v ? QStringLiteral("1") : QStringLiteral("0");
    return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString Dialect::limit(const QString& sql, int n) { return sql + QStringLiteral(" LIMIT ") + QString::number(n); }
