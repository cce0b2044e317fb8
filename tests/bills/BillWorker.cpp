// A second workstation for the crash and concurrency tests of the bill
// store: a process of its own that works on an account set through the bill
// store until it is done or killed.
//
//   jxc-bill-worker (--sqlite FILE | --postgres DATABASE) --seed N COMMAND
//   flip KIND:NUMBER,... [--seconds S] [--copy-every K]
//       audits or un-audits a random bill of the list, again and again, for S
//       seconds (0: until killed); every K-th step also saves a copy of a
//       random bill of the list
//   save KIND:NUMBER COUNT     saves COUNT new bills like the given one
//   delete-line KIND:NUMBER SH deletes one line of the bill
//   log COUNT                  writes COUNT operation-log rows, one transaction
//                              each (0: until killed), printing "L n ms" after
//                              each, with the milliseconds the write took
//
// It prints "ready" once connected, then one line per change that took:
// "A number" audited, "U number" un-audited, "S number" saved; "R text" for
// a refusal of delete-line, "F text" for a failure. The PostgreSQL server
// comes from JXC_TEST_PG_HOST/PORT/USER/PASSWORD.
#include "bills/BillStore.h"
#include "data/SysLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

namespace {

struct Target {
    const BillKind* kind = nullptr;
    QString code;
};

Target targetOf(const QString& text) {
    const qsizetype colon = text.indexOf(u':');
    Target t{billKindByTable(text.left(colon)), text.mid(colon + 1)};
    if (colon < 0 || !t.kind) throw std::invalid_argument("expected KIND:NUMBER, got " + text.toStdString());
    return t;
}

void say(const char* tag, const QString& text) {
    std::printf("%s %s\n", tag, text.toUtf8().constData());
    std::fflush(stdout);
}

void copyOf(const Database& db, const Target& t) {
    std::optional<Bill> b = bills::LoadBill(db, *t.kind, t.code);
    if (!b) throw std::runtime_error("no bill " + t.code.toStdString());
    b->header.remove(QStringLiteral("BillCode"));
    QString code;
    const Outcome o = bills::SaveNewBill(db, *b, &code);
    if (o.failed()) say("F", o.text);
    else say("S", code);
}

int work(const QStringList& args) {
    QString command, sqlite, postgres, list, seconds = QStringLiteral("0"), copyEvery = QStringLiteral("0");
    QStringList rest;
    quint32 seed = 1;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == u"--sqlite") sqlite = next, ++i;
        else if (a == u"--postgres") postgres = next, ++i;
        else if (a == u"--seed") seed = next.toUInt(), ++i;
        else if (a == u"--seconds") seconds = next, ++i;
        else if (a == u"--copy-every") copyEvery = next, ++i;
        else rest << a;
    }
    if (rest.size() < 2) throw std::invalid_argument("missing command");
    command = rest[0];

    Database db;
    if (!sqlite.isEmpty()) {
        db = Database::openExistingSqlite(sqlite, QStringLiteral("worker"));
    } else {
        ServerConfig s;
        s.host = qEnvironmentVariable("JXC_TEST_PG_HOST");
        s.port = qEnvironmentVariableIntValue("JXC_TEST_PG_PORT");
        s.user = qEnvironmentVariable("JXC_TEST_PG_USER");
        s.password = qEnvironmentVariable("JXC_TEST_PG_PASSWORD");
        db = Database::openPostgres(s, postgres, QStringLiteral("worker"));
    }
    db.setSession({QStringLiteral("admin"), QStringLiteral("超级管理员")});
    say("ready", QString());
    QRandomGenerator rng(seed);

    if (command == u"flip") {
        QList<Target> targets;
        for (const QString& t : rest[1].split(u',')) targets << targetOf(t);
        const int every = copyEvery.toInt();
        const int limit = seconds.toInt();
        const QDeadlineTimer deadline = limit > 0 ? QDeadlineTimer(limit * 1000) : QDeadlineTimer(QDeadlineTimer::Forever);
        for (int step = 1; !deadline.hasExpired(); ++step) {
            const Target& t = targets[int(rng.bounded(quint32(targets.size())))];
            const bool audit = rng.bounded(2u) == 0;
            const bills::StateChange c = audit ? bills::AuditBill(db, *t.kind, t.code) : bills::UnauditBill(db, *t.kind, t.code);
            if (c.result == bills::StateChange::Done) say(audit ? "A" : "U", t.code);
            else if (c.result == bills::StateChange::Failed) say("F", c.error);
            if (every > 0 && step % every == 0) copyOf(db, targets[int(rng.bounded(quint32(targets.size())))]);
        }
    } else if (command == u"save" && rest.size() == 3) {
        const Target t = targetOf(rest[1]);
        for (int i = rest[2].toInt(); i > 0; --i) copyOf(db, t);
    } else if (command == u"log") {
        const int count = rest[1].toInt();
        QElapsedTimer clock;
        for (int i = 1; count == 0 || i <= count; ++i) {
            clock.start();
            WriteLog(db, QStringLiteral("row %1").arg(i));
            say("L", QStringLiteral("%1 %2").arg(i).arg(clock.elapsed()));
        }
    } else if (command == u"delete-line" && rest.size() == 3) {
        const Target t = targetOf(rest[1]);
        const Outcome o = bills::DeleteBillLine(db, *t.kind, t.code, rest[2].toInt());
        say(o.failed() ? "R" : "D", o.text);
    } else {
        throw std::invalid_argument("unknown command " + command.toStdString());
    }
    db.close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        return work(app.arguments().mid(1));
    } catch (const DbError& e) {
        say("F", e.message());
    } catch (const std::exception& e) {
        say("F", QString::fromStdString(e.what()));
    }
    return 1;
}
