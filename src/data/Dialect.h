#pragma once
// The few places where the two engines need different SQL text. Everything
// else is one SQL text for both.
#include "data/Database.h"

class Dialect {
public:
    explicit Dialect(Engine engine) : engine_(engine) {}
    Engine engine() const { return engine_; }

    // Exact sum of a money or quantity expression (SQLite: our xsum aggregate).
    QString sum(const QString& expr) const;
    // "CASE WHEN cond THEN a ELSE b END" (Access's IIF).
    static QString iif(const QString& cond, const QString& a, const QString& b);
    // COALESCE (Access's ISNULL/NZ).
    static QString coalesce(const QString& expr, const QString& fallback);
    // The current moment as SQL text.
    QString now() const;
    // A boolean literal for the engine (SQLite stores 0/1).
    QString boolLiteral(bool v) const;
    // `sql` limited to its first n rows (TOP n).
    static QString limit(const QString& sql, int n);

private:
    Engine engine_;
};
