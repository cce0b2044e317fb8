#pragma once
// Running a query an operator typed (a report's SELECT, the SQL tool's
// query command) so that it can only read: exactly one statement, read as
// the rows of a SELECT, inside a read-only transaction on the server and
// under an authorizer that lets it read this database's tables and call
// functions only on SQLite, with a time limit on the server and a cap on the
// rows it may return.
#include "data/Database.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

inline constexpr int kMaxQueryRows = 100000;

struct QueryRows {
    QStringList columns;
    QList<QVariantList> rows;
    bool truncated = false;  // more rows than the cap: only the first ones are here
};

// The text with trailing blanks and semicolons removed; empty when a second
// statement follows the first (outside quotes and comments).
QString SingleStatement(const QString& sql);

// Runs `sql` as a read-only SELECT and returns at most `maxRows` rows.
// Throws DbError with a clear message for a second statement or anything
// that would write; the database's own message for other errors.
QueryRows RunReadOnlyQuery(const Database& db, const QString& sql, int maxRows = kMaxQueryRows);
