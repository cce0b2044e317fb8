/*
 * Test fixtures built on environment variables: testServer reads the PostgreSQL settings,
 * ScratchDb creates and drops an empty database per test, and TempHome redirects JXC_HOME and the
 * app path to a temporary folder.
 */
#include "support/TestDb.h"

#include "session/AccountSets.h"
#include "session/Config.h"

#include <QCoreApplication>
#include <QRandomGenerator>

// No host means no server; the port reads as 0 when JXC_TEST_PG_PORT is unset or not a number.
std::optional<ServerConfig> testServer() {
    const QString host = qEnvironmentVariable("JXC_TEST_PG_HOST");
    if (host.isEmpty()) return std::nullopt;
    ServerConfig s;
    s.host = host;
    s.port = qEnvironmentVariableIntValue("JXC_TEST_PG_PORT");
    s.user = qEnvironmentVariable("JXC_TEST_PG_USER");
    s.password = qEnvironmentVariable("JXC_TEST_PG_PASSWORD");
    return s;
}

// CI counts only when it is exactly "true".
bool postgresRequired() {
    return !qEnvironmentVariableIsEmpty("JXC_REQUIRE_PG") || qEnvironmentVariable("CI") == u"true";
}

// Process id plus a random 32-bit number in base 36, so parallel test processes and repeated calls
// get different names.
QString uniqueName(const QString& prefix) {
    return prefix + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('_') +
           QString::number(QRandomGenerator::global()->generate(), 36);
}

ScratchDb::ScratchDb(Engine engine) : engine_(engine) {
    const QString conn = uniqueName(QStringLiteral("scratch"));
    if (engine == Engine::SQLite) {
        name_ = dir_.filePath(QStringLiteral("scratch.MDB"));
        db_ = Database::openSqlite(name_, conn);
        return;
    }
    name_ = uniqueName(QStringLiteral("jxct_"));
    // A new database can only be created from another one; the maintenance connection gets its own
    // name so it does not clash with conn.
    Database admin = Database::openPostgres(*testServer(), QStringLiteral("postgres"), conn + QStringLiteral("a"));
    admin.exec(QStringLiteral("CREATE DATABASE ") + quoteIdentifier(name_) + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'"));
    admin.close();
    db_ = Database::openPostgres(*testServer(), name_, conn);
}

ScratchDb::~ScratchDb() {
    // The test's own connection is closed first; DROP ... WITH (FORCE) also ends any connection
    // still open.
    db_.close();
    if (engine_ != Engine::Postgres) return;
    try {
        Database admin = Database::openPostgres(*testServer(), QStringLiteral("postgres"), uniqueName(QStringLiteral("drop")));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quoteIdentifier(name_) + QStringLiteral(" WITH (FORCE)"));
        admin.close();
    } catch (const DbError&) {
        // a leftover scratch database dies with the throwaway server
    }
}

void EngineTest::SetUp() {
    if (GetParam() == Engine::Postgres) JXC_REQUIRE_SERVER();
    scratch_.emplace(GetParam());
}

// The old JXC_HOME is saved before the change so the destructor can put it back, or unset it when
// it was empty.
TempHome::TempHome(bool prepare) : oldHome_(qgetenv("JXC_HOME")) {
    qputenv("JXC_HOME", dir_.path().toUtf8());
    setAppPath(computeAppPath());
    if (prepare) initLocalFolder();
}

TempHome::~TempHome() {
    if (oldHome_.isEmpty())
        qunsetenv("JXC_HOME");
    else
        qputenv("JXC_HOME", oldHome_);
}

QString TempHome::path() const { return appPath(); }
