#pragma once
// Runs jxc-admin as a user runs it; a run with "--server" is pointed at the
// test server (the password comes through JXC_TEST_PG_PASSWORD).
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
