#pragma once
// The PostgreSQL side of Database: statements sent through libpq's unnamed
// statement (one round trip each), their results read whole and shown to
// callers as an ordinary QSqlQuery.
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

struct pg_conn;
class QSqlDriver;

// `sql` with its placeholders turned into $1, $2 … and the values in that
// order. Named placeholders (":sCode") take their value from `named` (key with
// or without the colon; missing ones are NULL), "?" from `positional` in
// order. Text inside quotes, quoted names, comments, dollar quotes and "::"
// casts is left alone. Throws DbError for more "?" than values.
QString pgPlaceholders(const QString& sql, const QVariantMap* named, const QVariantList* positional,
                       QVariantList* ordered);

// Runs one statement with $n parameters. Throws DbError with the server's
// message and SQLSTATE.
QSqlQuery pgExec(pg_conn* conn, const QSqlDriver* driver, const QString& sql, const QVariantList& values);

// Loads rows into `table` with COPY … FROM STDIN: every value in the text
// form a bound parameter takes, so the columns read it as they would read
// that parameter. One statement for any number of rows. Throws DbError with
// the server's message and SQLSTATE (nothing is loaded then).
void pgCopyRows(pg_conn* conn, const QString& table, const QStringList& columns, const QList<QVariantList>& rows);
