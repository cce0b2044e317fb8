#pragma once
// Runs jxc-admin as a user runs it; a run with "--server" is pointed at the
// test server (the password comes through JXC_TEST_PG_PASSWORD).
#include "session/AccountSets.h"
#include "support/TestDb.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <optional>

struct AdminRun {
    int code;
    QString out;
    QString err;
};

inline AdminRun admin(QStringList args, const QString& home = {}) {
    if (!home.isEmpty()) args << QStringLiteral("--home") << home;
    if (const auto s = testServer(); s && args.contains(QStringLiteral("--server"))) {
        args << QStringLiteral("--host") << s->host << QStringLiteral("--port") << QString::number(s->port)
             << QStringLiteral("--user") << s->user << QStringLiteral("--server-password-env")
             << QStringLiteral("JXC_TEST_PG_PASSWORD");
    }
    QProcess p;
    p.start(QStringLiteral(JXC_ADMIN_EXE), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The account set `name` that jxc-admin made, opened to look at what its
// commands stored: on the test server through the database the list names,
// else the file in the program folder `home`.
inline Database openAdminAccountSet(bool server, const QString& home, const QString& name) {
    if (server) {
        AccountSetList list = AccountSetList::openServer(*testServer(), uniqueName(QStringLiteral("list")));
        const QString database = list.serverDatabaseOf(name);
        list.close();
        return Database::openPostgres(*testServer(), database, uniqueName(QStringLiteral("look")));
    }
    return Database::openExistingSqlite(home + QStringLiteral("data/") + name + QStringLiteral(".MDB"),
                                        uniqueName(QStringLiteral("look")));
}

// A program folder of its own with one account set that jxc-admin created,
// locally or (Engine::Postgres) on the test server, where it is dropped at
// the end. The set is called `word` + "测试" locally, a unique name from
// `word` on the server.
class AdminSetTest : public ::testing::TestWithParam<Engine> {
protected:
    explicit AdminSetTest(QString word = QStringLiteral("命令")) : word_(std::move(word)) {}
    void SetUp() override {
        if (GetParam() == Engine::Postgres) JXC_REQUIRE_SERVER();
        home_.emplace(false);
        server_ = GetParam() == Engine::Postgres;
        name_ = server_ ? uniqueName(word_) : word_ + QStringLiteral("测试");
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
        if (!db_.isOpen()) db_ = openAdminAccountSet(server_, home_->path(), name_);
        return db_;
    }
    // A file in the program folder holding `content`.
    QString file(const QByteArray& content) {
        const QString path = home_->path() + QStringLiteral("file%1.json").arg(++files_);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    QString word_;
    std::optional<TempHome> home_;
    bool server_ = false;
    QString name_;
    Database db_;
    int files_ = 0;
};
