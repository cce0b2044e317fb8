#pragma once
// One open connection to an account set (or to the account-set list), on
// either engine. Every statement goes through exec() with bound parameters.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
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

    // Closes the connection and forgets it.
    void close();
    bool isOpen() const;

    Engine engine() const { return engine_; }
    QString connectionName() const { return name_; }
    QSqlDatabase qdb() const { return QSqlDatabase::database(name_, false); }

    // Runs one statement with named parameters (":sCode" → value). Throws DbError.
    QSqlQuery exec(const QString& sql, const QVariantMap& params = {}) const;
    // Runs one statement with positional parameters ("?"), for statements
    // with very many values (named ones cost more per value).
    QSqlQuery execPositional(const QString& sql, const QVariantList& values) const;
    // First column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString& sql, const QVariantMap& params = {}) const;
    // Rows changed by an INSERT/UPDATE/DELETE.
    int execCount(const QString& sql, const QVariantMap& params = {}) const;
    // Runs a script of statements separated by ";\n" (schema files).
    void execScript(const QStringList& statements) const;

    bool tableExists(const QString& table) const;

private:
    Database(Engine engine, QString name) : engine_(engine), name_(std::move(name)) {}
    static void configureSqlite(QSqlDatabase& db);

    Engine engine_ = Engine::SQLite;
    QString name_;
};

// A write transaction that rolls back unless committed. On SQLite it takes
// the write lock at once (BEGIN IMMEDIATE), so two writers never deadlock.
class Transaction {
public:
    explicit Transaction(const Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    const Database& db_;
    bool open_ = false;
};

// Quotes an identifier that comes from a checked name (database names on the
// server): doubles embedded quotes.
QString quoteIdentifier(const QString& name);
