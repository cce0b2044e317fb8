#pragma once
// A test of jxc-admin commands on an account set of its own, in a program
// folder of its own: local on SQLite, on the throwaway server on PostgreSQL
// (dropped afterwards). db() opens the set itself to look at what the
// commands stored.
#include "session/AccountSets.h"
#include "support/AdminRun.h"
#include "support/TestDb.h"

#include <QFile>

class AdminSetTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Postgres) JXC_REQUIRE_SERVER();
        home_.emplace(false);
        server_ = GetParam() == Engine::Postgres;
        name_ = server_ ? uniqueName(QStringLiteral("命令")) : QStringLiteral("命令测试");
        ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
        const AdminRun created = run({QStringLiteral("create"), name_});
        ASSERT_EQ(created.code, 0) << created.err.toStdString();
    }
    void TearDown() override {
        db_.close();
        if (server_ && !name_.isEmpty()) run({QStringLiteral("drop"), name_});
        home_.reset();
    }
    // jxc-admin in this test's program folder, on the server when the engine is PostgreSQL.
    AdminRun run(QStringList args) {
        if (server_) args << QStringLiteral("--server");
        return admin(args, home_->path());
    }
    // The account set itself, to look at what the commands stored.
    const Database& db() {
        if (!db_.isOpen() && server_) {
            // A server set lives in the database its list row names.
            AccountSetList list = AccountSetList::openServer(*testServer(), uniqueName(QStringLiteral("list")));
            const QString database = list.serverDatabaseOf(name_);
            list.close();
            db_ = Database::openPostgres(*testServer(), database, uniqueName(QStringLiteral("look")));
        }
        if (!db_.isOpen())
            db_ = Database::openExistingSqlite(home_->path() + QStringLiteral("data/") + name_ + QStringLiteral(".MDB"),
                                               uniqueName(QStringLiteral("look")));
        return db_;
    }
    // A file in the program folder holding `json`.
    QString file(const QByteArray& json) {
        const QString path = home_->path() + QStringLiteral("file%1.json").arg(++files_);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
        return path;
    }

    std::optional<TempHome> home_;
    bool server_ = false;
    QString name_;
    Database db_;
    int files_ = 0;
};
