#include "data/Dialect.h"

QString Dialect::sum(const QString& expr) const {
    return (engine_ == Engine::SQLite ? QStringLiteral("xsum(") : QStringLiteral("SUM(")) + expr + QLatin1Char(')');
}

QString Dialect::iif(const QString& cond, const QString& a, const QString& b) {
    return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(cond, a, b);
}

QString Dialect::coalesce(const QString& expr, const QString& fallback) {
    return QStringLiteral("COALESCE(%1, %2)").arg(expr, fallback);
}

QString Dialect::now() const {
    return engine_ == Engine::SQLite ? QStringLiteral("datetime('now','localtime')")
                                     : QStringLiteral("LOCALTIMESTAMP(0)");
}

QString Dialect::boolLiteral(bool v) const {
    if (engine_ == Engine::SQLite) return v ? QStringLiteral("1") : QStringLiteral("0");
    return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString Dialect::limit(const QString& sql, int n) { return sql + QStringLiteral(" LIMIT ") + QString::number(n); }
