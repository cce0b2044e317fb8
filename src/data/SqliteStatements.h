#pragma once
// The SQLite side of Database's positional statements: each text is prepared
// once per connection and kept, values are bound by position, and the result
// is read whole before the statement is reset, so a result stays good when
// the same text runs again and no statement is left half-read holding the
// file's read snapshot.
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;
class QSqlDriver;

class SqliteStatements {
public:
    explicit SqliteStatements(sqlite3* handle) : handle_(handle) {}
    ~SqliteStatements() { clear(); }
    SqliteStatements(const SqliteStatements&) = delete;
    SqliteStatements& operator=(const SqliteStatements&) = delete;

    // Runs `sql` with `values` (one per "?", in order); with `readRows` the
    // rows it returns are read into the query, otherwise they are skipped.
    // Throws DbError with SQLite's message and extended result code.
    QSqlQuery run(const QSqlDriver* driver, const QString& sql, const QVariantList& values, bool readRows);
    // Prepares `sql` now (to report a bad statement early). Throws DbError.
    void prepare(const QString& sql) { statement(sql); }
    // Finalizes every kept statement; the connection can only close after it.
    void clear();

private:
    sqlite3_stmt* statement(const QString& sql);
    sqlite3* handle_;
    QHash<QString, sqlite3_stmt*> kept_;
};
