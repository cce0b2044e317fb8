#pragma once
// Runs jxc-admin as a user runs it; a run with "--server" is pointed at the
// test server (the password comes through JXC_TEST_PG_PASSWORD).
#include "session/AccountSets.h"
#include "support/TestDb.h"

#include <QProcess>
#include <QStringList>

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
