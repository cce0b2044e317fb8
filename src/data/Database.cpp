#include "data/Database.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <sqlite3.h>

#include <cmath>
#include <string>
#include <cstdint>

QString engineName(Engine e) { return e == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgres"); }

bool DbError::isUniqueViolation() const {
    // SQLite: SQLITE_CONSTRAINT_PRIMARYKEY (1555) / SQLITE_CONSTRAINT_UNIQUE (2067).
    return nativeCode_ == u"23505" || nativeCode_ == u"1555" || nativeCode_ == u"2067" ||
           message_.contains(QLatin1String("UNIQUE constraint failed"));
}

namespace {

DbError errorOf(const QSqlError& e) {
    QString text = e.databaseText().trimmed();
    if (text.isEmpty()) text = e.text().trimmed();
    return DbError(text, e.nativeErrorCode());
}

// xsum(x): the exact sum of money values on SQLite. Each value is rounded to
// four decimals and added as an integer count of ten-thousandths, so a total
// over a million lines equals decimal arithmetic; the result is decimal text.
struct ExactSum {
    __int128 total = 0;
    bool any = false;
};

void xsumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* acc = static_cast<ExactSum*>(sqlite3_aggregate_context(ctx, sizeof(ExactSum)));
    if (!acc || sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    __int128 units;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        units = static_cast<__int128>(sqlite3_value_int64(argv[0])) * 10000;
    } else {
        const double d = sqlite3_value_double(argv[0]) * 10000.0;
        units = static_cast<__int128>(std::nearbyint(d));  // ties to even under the default mode
    }
    acc->total += units;
    acc->any = true;
}

void xsumFinal(sqlite3_context* ctx) {
    auto* acc = static_cast<ExactSum*>(sqlite3_aggregate_context(ctx, 0));
    if (!acc || !acc->any) {
        sqlite3_result_null(ctx);
        return;
    }
    __int128 v = acc->total;
    const bool neg = v < 0;
    if (neg) v = -v;
    const auto whole = static_cast<unsigned long long>(v / 10000);
    const auto frac = static_cast<unsigned>(v % 10000);
    char buf[64];
    int n = frac ? std::snprintf(buf, sizeof buf, "%s%llu.%04u", neg ? "-" : "", whole, frac)
                 : std::snprintf(buf, sizeof buf, "%s%llu", neg ? "-" : "", whole);
    if (frac) {  // drop trailing zeros of the fraction
        while (buf[n - 1] == '0') --n;
    }
    sqlite3_result_text(ctx, buf, n, SQLITE_TRANSIENT);
}

// jxc_contains(key, text1, text2, …): 1 when any text holds the key, letters
// A–Z compared without case (as NOCASE does); NULL texts are skipped. The
// key is plain text: "%" and "_" are just characters.
void lowerAscii(std::string& s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
}

void containsFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), size_t(sqlite3_value_bytes(argv[0])));
    lowerAscii(key);
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) continue;
        text.assign(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])), size_t(sqlite3_value_bytes(argv[i])));
        lowerAscii(text);
        if (text.find(key) != std::string::npos) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    }
    sqlite3_result_int(ctx, 0);
}

}  // namespace

void Database::configureSqlite(QSqlDatabase& db) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        if (auto* h = *static_cast<sqlite3* const*>(handle.data()))
        {
            sqlite3_create_function_v2(h, "xsum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                       nullptr, xsumStep, xsumFinal, nullptr);
            sqlite3_create_function_v2(h, "jxc_contains", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                       containsFunc, nullptr, nullptr, nullptr);
        }
    }
}

Database Database::openSqlite(const QString& file, const QString& connectionName) {
    if (QSqlDatabase::contains(connectionName)) QSqlDatabase::removeDatabase(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) {
        DbError err = errorOf(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw err;
    }
    configureSqlite(db);
    return Database(Engine::SQLite, connectionName);
}

Database Database::openExistingSqlite(const QString& file, const QString& connectionName) {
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
    // NUMERIC values arrive as exact decimal text instead of a lossy double.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open()) {
        DbError err = errorOf(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw err;
    }
    QSqlQuery(db).exec(QStringLiteral("SET client_min_messages = warning"));
    return Database(Engine::Postgres, connectionName);
}

void Database::close() {
    if (name_.isEmpty()) return;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(name_);
    name_.clear();
}

bool Database::isOpen() const { return !name_.isEmpty() && qdb().isOpen(); }

QSqlQuery Database::exec(const QString& sql, const QVariantMap& params) const {
    QSqlQuery q(qdb());
    q.setForwardOnly(true);
    if (params.isEmpty()) {
        if (!q.exec(sql)) throw errorOf(q.lastError());
        return q;
    }
    if (!q.prepare(sql)) throw errorOf(q.lastError());
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.bindValue(it.key(), it.value());
    if (!q.exec()) throw errorOf(q.lastError());
    return q;
}

QSqlQuery Database::execPositional(const QString& sql, const QVariantList& values) const {
    QSqlQuery q(qdb());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw errorOf(q.lastError());
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) throw errorOf(q.lastError());
    return q;
}

QVariant Database::scalar(const QString& sql, const QVariantMap& params) const {
    QSqlQuery q = exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

int Database::execCount(const QString& sql, const QVariantMap& params) const {
    return exec(sql, params).numRowsAffected();
}

void Database::execScript(const QStringList& statements) const {
    for (const QString& s : statements)
        if (!s.trimmed().isEmpty()) exec(s);
}

bool Database::tableExists(const QString& table) const {
    if (engine_ == Engine::SQLite)
        return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=:t COLLATE NOCASE"),
                      {{QStringLiteral(":t"), table}}).toInt() > 0;
    return scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                 "WHERE table_schema=current_schema() AND table_name=lower(:t)"),
                  {{QStringLiteral(":t"), table}}).toInt() > 0;
}

Transaction::Transaction(const Database& db) : db_(db) {
    db_.exec(db_.engine() == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    open_ = true;
}

Transaction::~Transaction() {
    if (!open_) return;
    try {
        db_.exec(QStringLiteral("ROLLBACK"));
    } catch (const DbError&) {
        // the connection is gone; nothing was committed
    }
}

void Transaction::commit() {
    db_.exec(QStringLiteral("COMMIT"));
    open_ = false;
}

QString quoteIdentifier(const QString& name) {
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}
