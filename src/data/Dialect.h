#pragma once
// The few places where the two engines need different SQL text. Everything
// else is one SQL text for both.
//
// Amounts: PostgreSQL keeps NUMERIC(19,4), exact. SQLite keeps REAL, so
// stored amounts are rounded to four places where they are compared or
// updated, bound amounts (Fixed4::toVariant, text) are cast to numbers, and
// totals go through the exact aggregate xsum.
#include "data/Database.h"

#include <QList>

class Dialect {
public:
    explicit Dialect(Engine engine) : engine_(engine) {}
    Engine engine() const { return engine_; }

    // Exact sum of a money or quantity expression, as a number (usable in
    // ORDER BY, HAVING and comparisons).
    QString sum(const QString& expr) const;
    // A bound amount (":p" or "?") as a number: compares numerically.
    QString amountParam(const QString& param) const;
    // A stored amount as compared with another: rounded to 4 places on SQLite.
    QString amount(const QString& expr) const;
    // "column + delta" for SET column = …: NULL counts as 0, and the result is
    // rounded to 4 places on SQLite, so repeated additions stay exact.
    // `delta` is SQL text (an amountParam(), a column of a VALUES table …).
    QString addTo(const QString& column, const QString& delta) const;

    // The kinds of a VALUES table's columns.
    enum class ValueKind {
        Text,    // plain text
        Code,    // a master code or bill number, compared without letter case
        Int,     // a whole number
        Amount,  // an exact amount (bound as Fixed4::toVariant())
    };
    struct ValueColumn {
        QString name;
        ValueKind kind;
    };
    // "WITH <name>(c1, c2, …) AS (VALUES (?, …), (?, …) …)" with `rows` rows of
    // positional placeholders, to put before an INSERT … SELECT, UPDATE … FROM
    // <name> or DELETE … WHERE … IN (SELECT … FROM <name>): one statement for
    // many rows, accepted by both engines.
    QString valuesTable(const QString& name, const QList<ValueColumn>& columns, int rows) const;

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
