#pragma once
// Test fixtures: a scratch database on either engine, and a scratch program
// folder. PostgreSQL comes from JXC_TEST_PG_HOST/PORT/USER/PASSWORD (set by
// scripts/test); without them PostgreSQL cases skip, unless JXC_REQUIRE_PG or
// CI is set, in which case they fail.
#include "data/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

std::optional<ServerConfig> testServer();
bool postgresRequired();

// A new, empty database for one test; dropped when the object goes.
class ScratchDb {
public:
    explicit ScratchDb(Engine engine);
    ~ScratchDb();
    Database& db() { return db_; }
    QString name() const { return name_; }  // server database name, or SQLite file

private:
    Engine engine_;
    QString name_;
    QTemporaryDir dir_;
    Database db_;
};

// Parameterised over the two engines: db() is an empty database.
class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override { scratch_.reset(); }
    Database& db() { return scratch_->db(); }
    std::optional<ScratchDb> scratch_;
};

#define JXC_INSTANTIATE_ENGINES(Suite)                                                  \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                            \
                             ::testing::Values(Engine::SQLite, Engine::Postgres),       \
                             [](const auto& info) { return engineName(info.param).toStdString(); })

// Skips (or fails, when PostgreSQL is required) a test that needs the server.
#define JXC_REQUIRE_SERVER()                                                            \
    do {                                                                                \
        if (!testServer()) {                                                            \
            if (postgresRequired()) FAIL() << "PostgreSQL is required but not configured"; \
            GTEST_SKIP() << "no PostgreSQL server configured (JXC_TEST_PG_*)";         \
        }                                                                               \
    } while (0)

// A program folder of its own (gAppPath and JXC_HOME point to it) with
// data/MultiDB.MDB, the template and the other folders.
class TempHome {
public:
    explicit TempHome(bool prepare = true);
    ~TempHome();
    QString path() const;  // ends in "/"

private:
    QTemporaryDir dir_;
    QByteArray oldHome_;
};

// A database name no other test uses.
QString uniqueName(const QString& prefix);

// Readable Qt strings in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
