/*
 * Wraps one named Qt SQL connection, SQLite or Postgres, behind Database, whose copies share one
 * State through a shared_ptr: the statement counter, the transaction depth, the session, the raw
 * libpq connection and SQLite's kept-prepared statements. Named-parameter queries go through exec
 * and positional ones through execPositional. On Postgres both are rewritten by pgPlaceholders and
 * run on the raw connection by execPg; on SQLite they run through QSqlQuery or SqliteStatements.
 * Transaction issues BEGIN at depth 1 and savepoints deeper down, and inTransaction retries only
 * the outermost scope. InsertRows chooses per-row statements, multi-row VALUES or COPY by engine
 * and row count.
 */
#include "data/Database.h"

#include "data/PgResult.h"
#include "data/SqlFunctions.h"
#include "data/SqliteStatements.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <libpq-fe.h>

QString engineName(Engine e) { return e == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgres"); }

// 23505 is the Postgres SQLSTATE for a unique violation; the message test also catches SQLite
// failures that carry no native code.
bool DbError::isUniqueViolation() const {
    // SQLite: SQLITE_CONSTRAINT_PRIMARYKEY (1555) / SQLITE_CONSTRAINT_UNIQUE (2067).
    return nativeCode_ == u"23505" || nativeCode_ == u"1555" || nativeCode_ == u"2067" ||
           message_.contains(QLatin1String("UNIQUE constraint failed"));
}

bool DbError::isTransient() const {
    // 40P01 deadlock detected, 40001 serialization failure; SQLite 5 busy, 6
    // locked, with or without the extended part (517 busy snapshot: a write
    // after reading an older state of the file).
    if (nativeCode_ == u"40P01" || nativeCode_ == u"40001") return true;
    // Only codes shorter than five characters get past here, so a five-character SQLSTATE other
    // than the two above is never transient.
    if (nativeCode_.size() >= 5) return false;  // another SQLSTATE
    bool numeric = false;
    const int code = nativeCode_.toInt(&numeric);
    // The low byte is SQLite's primary result code: 517 & 0xff = 5 (busy) and 262 & 0xff = 6
    // (locked). A code that is not numeric, such as an empty one, fails toInt and counts as not
    // transient.
    return numeric && ((code & 0xff) == 5 || (code & 0xff) == 6);
}

// A copy of a Database shares this object, so the depth a Transaction records and the counter
// every exec path bumps stay the same whichever copy runs the statement.
struct Database::State {
    quint64 statements = 0;
    int depth = 0;
    Session session;
    PGconn* pg = nullptr;
    std::unique_ptr<SqliteStatements> sqlite;  // positional statements kept prepared
};

namespace {

// The database's own text is preferred, then the driver's, then Qt's combined text. The native
// code is kept so that isUniqueViolation and isTransient can classify the error.
DbError errorOf(const QSqlError& e) {
    QString text = e.databaseText().trimmed();
    // SQLite reports the driver's own refusals (a second statement) as "not an error".
    if (text.isEmpty() || text == QLatin1String("not an error")) text = e.driverText().trimmed();
    if (text.isEmpty()) text = e.text().trimmed();
    return DbError(text, e.nativeErrorCode());
}

void bindAll(QSqlQuery& q, const QVariantMap& params) {
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.bindValue(it.key(), it.value());
}

}  // namespace

Database::Database(Engine engine, QString name)
    : engine_(engine), name_(std::move(name)), state_(std::make_shared<State>()) {}

void Database::configureSqlite(QSqlDatabase& db) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    registerSqliteFunctions(db);
}

Database Database::openSqlite(const QString& file, const QString& connectionName) {
    // A connection already registered under this name is dropped first, so reopening replaces it
    // instead of failing in addDatabase.
    if (QSqlDatabase::contains(connectionName)) QSqlDatabase::removeDatabase(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(file);
    // Writers wait up to 10000 ms for SQLite's lock before getting a busy error, which isTransient
    // treats as retryable.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) {
        DbError err = errorOf(db.lastError());
        // The local handle is released before removeDatabase, so no copy of the failed connection
        // is alive while it is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw err;
    }
    configureSqlite(db);
    Database out(Engine::SQLite, connectionName);
    // Only a handle typed "sqlite3*" feeds SqliteStatements. Otherwise sqlite stays null and every
    // path falls back to QSqlQuery.
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        out.state_->sqlite = std::make_unique<SqliteStatements>(*static_cast<sqlite3* const*>(handle.data()));
    return out;
}

Database Database::openExistingSqlite(const QString& file, const QString& connectionName) {
    // QSQLITE would create an empty file for a missing path, so a missing file is refused first.
    if (!QFileInfo(file).isFile())
        throw DbError(QStringLiteral("文件不存在：%1").arg(file));
    return openSqlite(file, connectionName);
}

Database Database::openPostgres(const ServerConfig& server, const QString& database,
                                const QString& connectionName) {
    if (QSqlDatabase::contains(connectionName)) QSqlDatabase::removeDatabase(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setUserName(server.user);
    db.setPassword(server.password);
    db.setDatabaseName(database);
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!db.open()) {
        DbError err = errorOf(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw err;
    }
    Database out(Engine::Postgres, connectionName);
    const QVariant handle = db.driver()->handle();
    // The driver's connection (its type is registered as "pg_conn*").
    if (handle.isValid() && (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0))
        out.state_->pg = *static_cast<PGconn* const*>(handle.data());
    // Every Postgres statement goes through execPg on the raw connection, so without one the
    // connection is closed and the open fails.
    if (!out.state_->pg) {
        out.close();
        throw DbError(QStringLiteral("无法取得数据库连接。"));
    }
    // Server notices below warning level are not sent to this client.
    out.exec(QStringLiteral("SET client_min_messages = warning"));
    return out;
}

// An empty name marks a closed Database, so a second call does nothing.
void Database::close() {
    if (name_.isEmpty()) return;
    if (state_) {
        state_->pg = nullptr;
        state_->sqlite.reset();  // SQLite closes only once its statements are gone
    }
    {
        // The scope ends this QSqlDatabase copy before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(name_);
    name_.clear();
}

bool Database::isOpen() const { return !name_.isEmpty() && qdb().isOpen(); }

QSqlQuery Database::execPg(const QString& sql, const QVariantList& values) const {
    if (!state_ || !state_->pg) throw DbError(QStringLiteral("数据库连接已关闭。"));
    ++state_->statements;
    return pgExec(state_->pg, qdb().driver(), sql, values);
}

// On SQLite, a query without parameters runs unprepared; with parameters it is prepared and its
// values are bound by placeholder name.
QSqlQuery Database::exec(const QString& sql, const QVariantMap& params) const {
    if (engine_ == Engine::Postgres) {
        QVariantList values;
        const QString text = pgPlaceholders(sql, &params, nullptr, &values);
        return execPg(text, values);
    }
    if (state_) ++state_->statements;
    QSqlQuery q(qdb());
    q.setForwardOnly(true);
    if (params.isEmpty()) {
        if (!q.exec(sql)) throw errorOf(q.lastError());
        return q;
    }
    if (!q.prepare(sql)) throw errorOf(q.lastError());
    bindAll(q, params);
    if (!q.exec()) throw errorOf(q.lastError());
    return q;
}

// On SQLite the kept-prepared statement in SqliteStatements is used when one exists; otherwise
// values are bound in order with addBindValue.
QSqlQuery Database::execPositional(const QString& sql, const QVariantList& values) const {
    if (engine_ == Engine::Postgres) {
        QVariantList ordered;
        const QString text = pgPlaceholders(sql, nullptr, &values, &ordered);
        return execPg(text, ordered);
    }
    if (state_) ++state_->statements;
    if (state_ && state_->sqlite) return state_->sqlite->run(qdb().driver(), sql, values, true);
    QSqlQuery q(qdb());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw errorOf(q.lastError());
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) throw errorOf(q.lastError());
    return q;
}

// Returns the first column of the first row, or a null QVariant when the query yields no row.
QVariant Database::scalar(const QString& sql, const QVariantMap& params) const {
    QSqlQuery q = exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

int Database::execCount(const QString& sql, const QVariantMap& params) const {
    return exec(sql, params).numRowsAffected();
}

// Each statement runs on its own. Blank ones are skipped, and the first failure throws, leaving
// the later statements unrun.
void Database::execScript(const QStringList& statements) const {
    for (const QString& s : statements)
        if (!s.trimmed().isEmpty()) exec(s);
}

// On Postgres nothing is prepared here, so run sends each row through execPositional. On SQLite
// the statement is either registered with SqliteStatements or kept in a prepared QSqlQuery of its
// own.
Database::Repeated::Repeated(const Database& db, const QString& sql) : db_(&db), sql_(sql) {
    if (db.engine() != Engine::SQLite) return;
    if (db.state_ && db.state_->sqlite) {
        db.state_->sqlite->prepare(sql);
        return;
    }
    sqlite_ = std::make_shared<QSqlQuery>(db.qdb());
    if (!sqlite_->prepare(sql)) throw errorOf(sqlite_->lastError());
}

void Database::Repeated::run(const QVariantList& values) {
    if (db_->engine() == Engine::SQLite && db_->state_ && db_->state_->sqlite) {
        ++db_->state_->statements;
        db_->state_->sqlite->run(db_->qdb().driver(), sql_, values, false);
        return;
    }
    if (!sqlite_) {
        db_->execPositional(sql_, values);
        return;
    }
    if (db_->state_) ++db_->state_->statements;
    // Values are bound by index in the order the ? placeholders appear.
    for (int i = 0; i < values.size(); ++i) sqlite_->bindValue(i, values[i]);
    if (!sqlite_->exec()) throw errorOf(sqlite_->lastError());
}

// SQLite matches the name without letter case. Postgres stores unquoted names in lower case, so
// the name is lowered before it is compared.
bool Database::tableExists(const QString& table) const {
    if (engine_ == Engine::SQLite)
        return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=:t COLLATE NOCASE"),
                      {{QStringLiteral(":t"), table}}).toInt() > 0;
    return scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                 "WHERE table_schema=current_schema() AND table_name=lower(:t)"),
                  {{QStringLiteral(":t"), table}}).toInt() > 0;
}

quint64 Database::statementCount() const { return state_ ? state_->statements : 0; }
int Database::transactionDepth() const { return state_ ? state_->depth : 0; }

// A Database without state hands out one shared empty Session.
const Session& Database::session() const {
    static const Session none;
    return state_ ? state_->session : none;
}

void Database::setSession(const Session& s) const {
    if (state_) state_->session = s;
}

// ------------------------------------------------------------ transactions

namespace {
QString savepointName(int level) { return QStringLiteral("jxc_sp%1").arg(level); }
}  // namespace

// At depth 1, SQLite's BEGIN IMMEDIATE takes the write lock at once. Deeper scopes open numbered
// savepoints, jxc_sp2, jxc_sp3 and so on.
Transaction::Transaction(const Database& db) : db_(db) {
    if (!db.state_) throw DbError(QStringLiteral("数据库连接已关闭。"));
    level_ = db.state_->depth + 1;
    if (level_ == 1)
        db_.exec(db_.engine() == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    else
        db_.exec(QStringLiteral("SAVEPOINT ") + savepointName(level_));
    // Depth and open_ are set only after the statement succeeds, so a failed BEGIN leaves the
    // depth unchanged and the destructor does nothing.
    db.state_->depth = level_;
    open_ = true;
}

Transaction::~Transaction() { rollback(); }

// The depth is restored before any statement runs, so it stays right even when the rollback
// statements fail.
void Transaction::rollback() noexcept {
    if (!open_) return;
    open_ = false;
    // Scopes end in reverse order, so this is the innermost one.
    db_.state_->depth = level_ - 1;
    try {
        if (level_ == 1) {
            db_.exec(QStringLiteral("ROLLBACK"));
        } else {
            // ROLLBACK TO keeps the savepoint defined, so RELEASE is needed as well to remove it.
            db_.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName(level_));
            db_.exec(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(level_));
        }
    } catch (const DbError&) {
        // the connection is gone; nothing was committed
    }
}

void Transaction::commit() {
    if (!open_) throw std::logic_error("Transaction::commit: the scope is not open");
    // A scope commits only while it is the innermost one: committing level 2 while depth is 3
    // throws.
    if (db_.state_->depth != level_) throw std::logic_error("Transaction::commit: an inner scope is still open");
    if (level_ == 1)
        db_.exec(QStringLiteral("COMMIT"));
    else
        db_.exec(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(level_));
    // open_ is cleared only after the statement succeeds, so a failed COMMIT leaves the scope open
    // and the destructor rolls it back.
    open_ = false;
    db_.state_->depth = level_ - 1;
}

// Only the outermost call retries. A nested call rethrows, so the retry redoes the whole
// transaction. With attempts = 3, transient errors on attempts 1 and 2 lead to new tries, and a
// third is rethrown. Each failed attempt is rolled back by tx's destructor before the next one
// starts.
void inTransaction(const Database& db, const std::function<void()>& body, int attempts) {
    const bool outermost = db.transactionDepth() == 0;
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(db);
            body();
            tx.commit();
            return;
        } catch (const DbError& e) {
            const bool again = e.isTransient() || e.isUniqueViolation();
            if (!outermost || !again || attempt >= attempts) throw;
        }
    }
}

void InsertRows(const Database& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows) {
    if (rows.isEmpty()) return;
    const QString tuple = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                          QLatin1Char(')');
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QLatin1Char(',')));
    if (db.engine() == Engine::SQLite) {
        // SQLite looks bound values up by position in a list, so statements
        // with thousands of them get slow; a local statement costs no trip.
        Database::Repeated insert = db.repeated(head + tuple);
        for (const QVariantList& row : rows) insert.run(row);
        return;
    }
    // Each statement carries about 2000 values: 7 columns give 2000/7 = 285 rows, or 1995 values.
    // With more than 2000 columns the quotient is 0, and std::max raises it to 1.
    const int perStatement = std::max(1, 2000 / int(columns.size()));
    // Large batches go through COPY instead: with 7 columns, that is any batch of more than 1140
    // rows.
    if (rows.size() > 4 * perStatement && db.state_ && db.state_->pg) {
        ++db.state_->statements;
        pgCopyRows(db.state_->pg, table, columns, rows);
        return;
    }
    // The last chunk takes what is left: 600 rows at 285 per statement are sent as 285, 285 and
    // 30.
    for (qsizetype start = 0; start < rows.size(); start += perStatement) {
        const qsizetype end = std::min<qsizetype>(rows.size(), start + perStatement);
        QVariantList values;
        values.reserve((end - start) * columns.size());
        for (qsizetype r = start; r < end; ++r) values += rows[r];
        db.execPositional(head + QStringList(end - start, tuple).join(QLatin1Char(',')), values);
    }
}

// Embedded double quotes are doubled, so a"b becomes "a""b".
QString quoteIdentifier(const QString& name) {
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}
