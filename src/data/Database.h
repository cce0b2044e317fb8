#pragma once
// One open connection to an account set (or to the account-set list), on
// either engine. Every statement goes through exec() with bound parameters.
//
// A Database is a handle: copies share the connection and its state (the
// statement count, the transaction depth and the session).
//
// On PostgreSQL every statement is sent as one extended-protocol message with
// an unnamed statement (libpq's PQexecParams): one round trip, parameters
// never spliced into the text, and exactly one statement per call (a second
// one after ";" is refused by the server). Results are read whole into the
// client, so any number of them can be open at once on one connection.
#include "data/Session.h"
#include "data/SqlText.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <stdexcept>

enum class Engine { SQLite, Postgres };

QString engineName(Engine e);

// Where the PostgreSQL server is and who we log in as.
struct ServerConfig {
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString user;
    QString password;
};

// A database failure, carrying the driver's own message for the user.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& nativeCode = {})
        : std::runtime_error(message.toStdString()), message_(message), nativeCode_(nativeCode) {}
    const QString& message() const { return message_; }
    // SQLSTATE on PostgreSQL ("23505" unique violation), result code on SQLite.
    const QString& nativeCode() const { return nativeCode_; }
    bool isUniqueViolation() const;
    // A clash with another workstation that a new try of the whole transaction
    // may not meet: deadlock, serialization failure, a busy SQLite file.
    bool isTransient() const;

private:
    QString message_;
    QString nativeCode_;
};

class Database {
public:
    Database() = default;

    // Opens (creating when missing) an SQLite file. Throws DbError.
    static Database openSqlite(const QString& file, const QString& connectionName);
    // Opens an existing SQLite file only; a missing file is an error.
    static Database openExistingSqlite(const QString& file, const QString& connectionName);
    static Database openPostgres(const ServerConfig& server, const QString& database,
                                 const QString& connectionName);

    // Closes the connection and forgets it (for every copy of the handle).
    void close();
    bool isOpen() const;

    Engine engine() const { return engine_; }
    QString connectionName() const { return name_; }
    QSqlDatabase qdb() const { return QSqlDatabase::database(name_, false); }

    // Runs one statement with named parameters (":sCode" → value). Throws DbError.
    QSqlQuery exec(const QString& sql, const QVariantMap& params = {}) const;
    // Runs one statement with positional parameters ("?"), for statements
    // with very many values (named ones cost more per value) and for the
    // statements of a hot path: on SQLite each text stays prepared on the
    // connection and its result is read whole at once.
    QSqlQuery execPositional(const QString& sql, const QVariantList& values) const;
    // First column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString& sql, const QVariantMap& params = {}) const;
    // Rows changed by an INSERT/UPDATE/DELETE.
    int execCount(const QString& sql, const QVariantMap& params = {}) const;
    // Runs a script of statements, one by one (schema files).
    void execScript(const QStringList& statements) const;

    // One statement with positional parameters run many times (rows of a
    // load): SQLite prepares it once (and keeps it, as execPositional does);
    // on the server each run is one message.
    class Repeated {
    public:
        void run(const QVariantList& values);
    private:
        friend class Database;
        Repeated(const Database& db, const QString& sql);
        const Database* db_;
        QString sql_;
        std::shared_ptr<QSqlQuery> sqlite_;
    };
    Repeated repeated(const QString& sql) const { return Repeated(*this, sql); }

    bool tableExists(const QString& table) const;

    // Statements sent on this connection since it was opened (each one a
    // round trip on the server). Tests and benchmarks read it.
    quint64 statementCount() const;
    // Open transaction scopes on this connection (0: none).
    int transactionDepth() const;

    // Who works on this connection; the core takes the operator from here.
    const Session& session() const;
    void setSession(const Session& s) const;

    struct State;

private:
    Database(Engine engine, QString name);
    static void configureSqlite(QSqlDatabase& db);
    QSqlQuery execPg(const QString& sql, const QVariantList& values) const;

    friend class Transaction;
    friend void InsertRows(const Database&, const QString&, const QStringList&, const QList<QVariantList>&);
    Engine engine_ = Engine::SQLite;
    QString name_;
    std::shared_ptr<State> state_;
};

// A transaction scope that rolls back unless committed. The outermost scope
// on a connection is the transaction (on SQLite it takes the write lock at
// once, BEGIN IMMEDIATE, so two writers never deadlock); a scope opened
// inside another becomes a savepoint, so its commit keeps the work for the
// outer scope to commit and its rollback undoes only its own part.
class Transaction {
public:
    explicit Transaction(const Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    void rollback() noexcept;
    const Database& db_;
    int level_ = 0;  // 1: the transaction itself; more: a savepoint
    bool open_ = false;
};

// Runs `body` in a transaction and commits it; when the body or the commit
// fails with a clash another try may not meet (DbError::isTransient, or a
// unique violation: a bill number another workstation took first), rolls
// back and runs the whole body again, at most `attempts` times in all. Inside
// a caller's transaction the body runs once, in a savepoint: only the
// outermost transaction can be tried again.
void inTransaction(const Database& db, const std::function<void()>& body, int attempts = 5);

// Inserts many rows (all values bound): on SQLite one prepared row statement
// run per row; on the server multi-row statements of up to 2000 values, so a
// bill's lines cost one round trip, and a load of thousands of rows goes in
// by COPY (the statements' parsing would cost more than the rows). `table`
// and `columns` are names from the code. Throws DbError.
void InsertRows(const Database& db, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows);

// Quotes an identifier that comes from a checked name (database names on the
// server): doubles embedded quotes.
QString quoteIdentifier(const QString& name);
