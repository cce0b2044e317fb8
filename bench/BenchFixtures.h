#pragma once
// The account sets a benchmark runs on: an SQLite file always, and a scratch
// PostgreSQL database too when JXC_TEST_PG_HOST/PORT/USER/PASSWORD are set
// (created here, dropped by closeBenchFixtures). A benchmark takes the
// fixture's index as its first argument (benchEngines).
#include "data/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct BenchFixture {
    Engine engine;
    Database db;
    QString pgName;  // the scratch database on the server
};

// A size from the environment, or `fallback` when the variable is unset.
inline int envInt(const char* name, int fallback) {
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? fallback : v.toInt();
}

inline std::vector<std::unique_ptr<BenchFixture>> gFixtures;
inline std::optional<Database> gBenchPgAdmin;

inline std::optional<ServerConfig> benchServer() {
    if (qEnvironmentVariableIsEmpty("JXC_TEST_PG_HOST")) return std::nullopt;
    ServerConfig s;
    s.host = qEnvironmentVariable("JXC_TEST_PG_HOST");
    s.port = qEnvironmentVariableIntValue("JXC_TEST_PG_PORT");
    s.user = qEnvironmentVariable("JXC_TEST_PG_USER");
    s.password = qEnvironmentVariable("JXC_TEST_PG_PASSWORD");
    return s;
}

// Opens the fixtures, named after `name`, each filled by `fill`; the SQLite
// file goes into `dir`. With JXC_BENCH_KEEP set to a folder, the SQLite file
// is kept there and a file filled by an earlier run is used as it is (for
// repeated runs of a benchmark that only reads; delete the file after a
// change of sizes).
inline void openBenchFixtures(const QString& dir, const QString& name, const std::function<void(const Database&)>& fill) {
    auto sqlite = std::make_unique<BenchFixture>(BenchFixture{Engine::SQLite, {}, {}});
    const QString keep = qEnvironmentVariable("JXC_BENCH_KEEP");
    const QString file = QDir(keep.isEmpty() ? dir : keep).filePath(name + QStringLiteral(".MDB"));
    const bool filled = !keep.isEmpty() && QFileInfo(file).size() > 0;
    sqlite->db = Database::openSqlite(file, name + QStringLiteral("-sqlite"));
    if (!filled) fill(sqlite->db);
    gFixtures.push_back(std::move(sqlite));
    if (const auto s = benchServer()) {
        const QString pgName = QStringLiteral("%1_%2").arg(name).arg(QCoreApplication::applicationPid());
        gBenchPgAdmin = Database::openPostgres(*s, QStringLiteral("postgres"), name + QStringLiteral("-admin"));
        gBenchPgAdmin->exec(QStringLiteral("CREATE DATABASE ") + quoteIdentifier(pgName) +
                            QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'"));
        auto pg = std::make_unique<BenchFixture>(BenchFixture{Engine::Postgres, {}, pgName});
        pg->db = Database::openPostgres(*s, pgName, name + QStringLiteral("-pg"));
        fill(pg->db);
        gFixtures.push_back(std::move(pg));
    }
}

inline void closeBenchFixtures() {
    for (auto& f : gFixtures) f->db.close();
    if (gBenchPgAdmin) {
        for (auto& f : gFixtures)
            if (!f->pgName.isEmpty())
                gBenchPgAdmin->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quoteIdentifier(f->pgName) +
                                    QStringLiteral(" WITH (FORCE)"));
        gBenchPgAdmin->close();
    }
}

inline const Database& dbOf(const benchmark::State& state) { return gFixtures[size_t(state.range(0))]->db; }
inline QString engineOf(const benchmark::State& state) { return engineName(gFixtures[size_t(state.range(0))]->engine); }

// One run per fixture.
inline void benchEngines(benchmark::internal::Benchmark* b) {
    for (size_t e = 0; e < gFixtures.size(); ++e) b->Args({int64_t(e), 0});
}
