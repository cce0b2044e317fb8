// Account sets that survive being killed half-way, concurrent tools, long
// names and the server's database names, on both engines, through jxc-admin
// as a user runs it.
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "session/AccountSets.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "support/TestDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ToolRun {
    bool finished = false;  // false: killed before it ended
    int code = -1;
    QString out;
};

// jxc-admin on the local program folder or on the test server.
class AccountSetTool : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (server()) {
            JXC_REQUIRE_SERVER();
            initServer(*testServer());
        }
    }
    bool server() const { return GetParam() == Engine::Postgres; }

    QStringList withWhere(QStringList args) const {
        if (!server()) return args << QStringLiteral("--home") << home.path();
        const ServerConfig s = *testServer();
        return args << QStringLiteral("--host") << s.host << QStringLiteral("--port") << QString::number(s.port)
                    << QStringLiteral("--user") << s.user << QStringLiteral("--server-password-env")
                    << QStringLiteral("JXC_TEST_PG_PASSWORD");
    }
    // Runs jxc-admin; with `killAfterMs` >= 0 kills it (SIGKILL) if it runs longer.
    ToolRun admin(const QStringList& args, int killAfterMs = -1) const {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(JXC_ADMIN_EXE), withWhere(args));
        ToolRun r;
        r.finished = p.waitForFinished(killAfterMs >= 0 ? killAfterMs : 60000);
        if (!r.finished) {
            p.kill();
            p.waitForFinished();
        }
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAll());
        return r;
    }
    AccountSetList list() const {
        const QString conn = uniqueName(QStringLiteral("list"));
        return server() ? AccountSetList::openServer(*testServer(), conn) : AccountSetList::openLocal(conn);
    }
    // The set's database (server) or file (local).
    Database openSet(const AccountSetList& l, const QString& name) const {
        const QString conn = uniqueName(QStringLiteral("set"));
        return server() ? Database::openPostgres(*testServer(), l.serverDatabaseOf(name), conn)
                        : Database::openExistingSqlite(accountSetFile(name), conn);
    }
    bool listed(const QString& name) const {
        const ToolRun r = admin({QStringLiteral("list")});
        EXPECT_EQ(r.code, 0) << r.out.toStdString();
        return r.out.split(QLatin1Char('\n')).filter(QRegularExpression(QLatin1Char('^') +
                   QRegularExpression::escape(name) + QLatin1Char('\t'))).size() == 1;
    }

    TempHome home;
};

// What the moment of a kill may leave: a listed set is whole at any time
// (never a row without its file or database); after a clean-up an unlisted
// one has left nothing behind. Returns whether the set is listed.
bool checkAfterKill(const AccountSetList& l, const QString& name, bool serverSide) {
    // Held first: other tests' jxc-admin runs on the same server clean up
    // under the same hold, so the list does not change while it is read.
    const AccountSetList::Hold hold = l.hold(60000);
    EXPECT_TRUE(hold.held());
    const bool isListed = l.isRegistered(name);
    if (isListed) {
        Database set = serverSide ? Database::openPostgres(*testServer(), l.serverDatabaseOf(name), uniqueName("k"))
                                  : Database::openExistingSqlite(accountSetFile(name), uniqueName("k"));
        EXPECT_TRUE(isPasswordHash(set.scalar(QStringLiteral("SELECT UserPassWord FROM ZlUserInfo "
                                                             "WHERE UserCode='admin'")).toString()));
        set.close();
    }
    l.recover(hold);
    if (serverSide) {
        // Under the hold no other process is half-way: every generated
        // database of this login is listed.
        QSet<QString> catalogs;
        QSqlQuery q = l.db().exec(QStringLiteral("SELECT DBCatalog FROM MultiDBTable"));
        while (q.next()) catalogs.insert(q.value(0).toString());
        q = l.db().exec(QStringLiteral("SELECT datname FROM pg_database WHERE datdba="
                                       "(SELECT oid FROM pg_roles WHERE rolname=current_user)"));
        while (q.next()) {
            if (isGeneratedServerDatabase(q.value(0).toString())) {
                EXPECT_TRUE(catalogs.contains(q.value(0).toString())) << "left over: " << q.value(0).toString().toStdString();
            }
        }
    } else {
        // Nothing else in the folder: no hidden second names, no temporary files.
        QStringList expected = {QStringLiteral(".MultiDB.lock"), QStringLiteral("MultiDB.MDB"), QStringLiteral("daZado.MDB")};
        if (isListed) expected << QFileInfo(accountSetFile(name)).fileName();
        QStringList files = QDir(dataDir()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        files.removeIf([](const QString& f) { return f.startsWith(QStringLiteral("MultiDB.MDB-")); });  // the open list
        expected.sort();
        files.sort();
        EXPECT_EQ(files, expected);
    }
    return isListed;
}

}  // namespace

// jxc-admin create and drop killed (SIGKILL) at random moments, 50 times in
// all (25 each, at a moment within the time the command takes): afterwards the set is whole and listed or gone without a trace, and
// list, create and drop of the name behave.
TEST_P(AccountSetTool, KilledCreateAndDropLeaveAWholeSetOrNothing) {
    const QString name = uniqueName(QStringLiteral("断"));
    const QString pw = kDefaultDBPassword;
    const QStringList create = {QStringLiteral("create"), name};
    const QStringList drop = {QStringLiteral("drop"), name, QStringLiteral("--password"), pw};
    const AccountSetList l = list();

    // How long each command takes when left alone (the second, warm run):
    // the kills fall in that range.
    int createMs = 0, dropMs = 0;
    for (int run = 0; run < 2; ++run) {
        QElapsedTimer clock;
        clock.start();
        ToolRun r = admin(create);
        ASSERT_EQ(r.code, 0) << r.out.toStdString();
        createMs = int(clock.restart());
        r = admin(drop);
        ASSERT_EQ(r.code, 0) << r.out.toStdString();
        dropMs = int(clock.elapsed());
    }

    // A listed set made quickly (copied, with the hashes made once), for the drops to kill.
    const QString passwordHash = hashPassword(pw);
    QString source;  // server: a filled database to copy
    if (server()) {
        source = uniqueName(QStringLiteral("jxct_src"));
        Database admin = Database::openPostgres(*testServer(), QStringLiteral("postgres"), uniqueName("a"));
        admin.exec(QStringLiteral("CREATE DATABASE ") + quoteIdentifier(source) + QStringLiteral(" TEMPLATE template0"));
        Database src = Database::openPostgres(*testServer(), source, uniqueName("s"));
        createAccountSet(src);
        src.close();
        admin.close();
    }
    auto makeListed = [&] {
        const AccountSetList::Hold hold = l.hold(60000);  // no clean-up elsewhere sees it half-made
        ASSERT_TRUE(hold.held());
        QString catalog;
        if (server()) {
            catalog = QStringLiteral("jxc_%1").arg(QRandomGenerator::global()->generate64() % 4738381338321616896ULL, 12, 36,
                                                   QLatin1Char('0'));
            l.db().exec(QStringLiteral("CREATE DATABASE ") + quoteIdentifier(catalog) + QStringLiteral(" TEMPLATE ") +
                        quoteIdentifier(source));
        } else {
            ASSERT_TRUE(QFile::copy(templateFile(), accountSetFile(name)));
        }
        l.db().exec(QStringLiteral("INSERT INTO MultiDBTable (DBName, DBData, DBPwd%1) VALUES (:n, '', :p%2)")
                        .arg(server() ? QStringLiteral(", DBCatalog") : QString(),
                             server() ? QStringLiteral(", :c") : QString()),
                    server() ? QVariantMap{{":n", name}, {":p", passwordHash}, {":c", catalog}}
                             : QVariantMap{{":n", name}, {":p", passwordHash}});
    };

    constexpr int kRuns = 25;
    int kills[2] = {0, 0}, listedAfter[2] = {0, 0};
    for (int phase = 0; phase < 2; ++phase) {
        const bool dropping = phase == 1;
        for (int i = 0; i < kRuns; ++i) {
            SCOPED_TRACE(QStringLiteral("%1 #%2").arg(dropping ? "drop" : "create").arg(i).toStdString());
            if (dropping && !l.isRegistered(name)) makeListed();
            // The first third is the start and the password hashes: nothing
            // is written yet, so the moments are drawn from the rest.
            const int range = dropping ? dropMs : createMs;
            const ToolRun r = admin(dropping ? drop : create,
                                    range / 3 + int(QRandomGenerator::global()->bounded(range * 11 / 10 - range / 3 + 1)));
            if (r.finished) {
                EXPECT_EQ(r.code, 0) << r.out.toStdString();  // left alone, it works
            } else {
                ++kills[phase];
            }
            const bool isListed = checkAfterKill(l, name, server());
            if (r.finished) {
                EXPECT_EQ(isListed, !dropping);
            }
            listedAfter[phase] += isListed;
            if (!dropping && isListed) {
                const Outcome o = server() ? dropServerAccountSet(*testServer(), name) : l.remove(name, pw);
                ASSERT_EQ(o.kind, Outcome::Info) << o.text.toStdString();
            }
            if (HasFatalFailure()) return;
        }
    }
    std::cout << "killed: create " << kills[0] << "/" << kRuns << " (" << listedAfter[0] << " listed after), drop "
              << kills[1] << "/" << kRuns << " (" << listedAfter[1] << " listed after); create " << createMs
              << " ms, drop " << dropMs << " ms\n";
    EXPECT_GE(kills[0] + kills[1], kRuns);  // most runs were killed

    // The tool itself on that name now.
    if (listed(name)) {
        EXPECT_EQ(admin(drop).code, 0);
    }
    EXPECT_FALSE(listed(name));
    ToolRun r = admin(create);
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_TRUE(listed(name));
    r = admin(drop);
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_FALSE(listed(name));
    if (server()) {
        Database admin = Database::openPostgres(*testServer(), QStringLiteral("postgres"), uniqueName("a"));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quoteIdentifier(source) + QStringLiteral(" WITH (FORCE)"));
        admin.close();
    }
}


// Two creates of one name at once, and two demos of one set at once: one
// wins, the other gets the program's message, never a database error.
TEST_P(AccountSetTool, ConcurrentCreatesAndDemosGetTheProgramsMessage) {
    const QString name = uniqueName(QStringLiteral("并发"));
    for (int round = 0; round < 3; ++round) {
        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(QStringLiteral(JXC_ADMIN_EXE), withWhere({QStringLiteral("create"), name}));
        }
        ASSERT_TRUE(a.waitForFinished(60000) && b.waitForFinished(60000));
        const QString outs[] = {QString::fromUtf8(a.readAll()), QString::fromUtf8(b.readAll())};
        EXPECT_EQ((a.exitCode() == 0) + (b.exitCode() == 0), 1) << outs[0].toStdString() << outs[1].toStdString();
        const QString& loser = a.exitCode() == 0 ? outs[1] : outs[0];
        EXPECT_TRUE(loser.contains(server() ? QStringLiteral("该账套已存在") : QStringLiteral("该账套文件已存在")))
            << loser.toStdString();
        const ToolRun r = admin({QStringLiteral("drop"), name, QStringLiteral("--password"), kDefaultDBPassword});
        ASSERT_EQ(r.code, 0) << r.out.toStdString();
    }

    ASSERT_EQ(admin({QStringLiteral("create"), name}).code, 0);
    const QStringList demo = {QStringLiteral("demo"), name, QStringLiteral("--products"), QStringLiteral("3000"),
                              QStringLiteral("--partners"), QStringLiteral("500")};
    QProcess a, b;
    for (QProcess* p : {&a, &b}) {
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral(JXC_ADMIN_EXE), withWhere(demo));
    }
    ASSERT_TRUE(a.waitForFinished(60000) && b.waitForFinished(60000));
    const QString outs[] = {QString::fromUtf8(a.readAll()), QString::fromUtf8(b.readAll())};
    EXPECT_EQ((a.exitCode() == 0) + (b.exitCode() == 0), 1) << outs[0].toStdString() << outs[1].toStdString();
    const QString& loser = a.exitCode() == 0 ? outs[1] : outs[0];
    EXPECT_TRUE(loser.contains(QStringLiteral("another process is filling")) || loser.contains(QStringLiteral("already has rows")))
        << loser.toStdString();
    // Later demos are refused too: the codes would clash.
    const ToolRun again = admin(demo);
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.out.contains(QStringLiteral("already has rows in ZlSpInfo, ZlCustom, ZlEmployee"))) << again.out.toStdString();
    {
        const AccountSetList l = list();
        Database set = openSet(l, name);
        EXPECT_EQ(set.scalar(QStringLiteral("SELECT count(*) FROM ZlSpInfo")).toInt(), 3000);
        set.close();
    }
    ASSERT_EQ(admin({QStringLiteral("drop"), name, QStringLiteral("--password"), kDefaultDBPassword}).code, 0);
}

// Local names are file names: the longest that fits (with SQLite's journal
// beside it) works, a longer one is refused with the limit, not with
// "建立账套失败。". Server names are no identifiers: two long names that share
// their first 63 bytes are two sets with their own data, and print and demo
// take only a listed name.
TEST_P(AccountSetTool, LongNamesAndUnlistedNames) {
    const QString stem = uniqueName(QStringLiteral("长"));
    auto nameOfBytes = [&](int bytes) {
        QString n = stem;
        while (n.toUtf8().size() + 3 <= bytes) n += QStringLiteral("账");
        while (n.toUtf8().size() < bytes) n += QLatin1Char('x');
        return n;
    };
    const QString longest = nameOfBytes(server() ? 300 : kMaxLocalNameBytes);
    QString twin = longest;  // as long, and the same up to its end
    twin[twin.lastIndexOf(QStringLiteral("账"))] = QChar(u'套');
    ToolRun r = admin({QStringLiteral("create"), longest});
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    if (!server()) {
        EXPECT_EQ(longest.toUtf8().size(), kMaxLocalNameBytes);
        r = admin({QStringLiteral("create"), nameOfBytes(kMaxLocalNameBytes + 1)});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.out.contains(QStringLiteral("账套名称太长"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QString::number(kMaxLocalNameBytes)));
    } else {
        r = admin({QStringLiteral("create"), QString(kMaxServerNameLength + 1, QLatin1Char('n'))});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.out.contains(QStringLiteral("账套名称太长"))) << r.out.toStdString();
    }
    r = admin({QStringLiteral("create"), twin});
    ASSERT_EQ(r.code, 0) << r.out.toStdString();

    // Each set keeps its own rows (on SQLite through a WAL journal beside the long file name).
    r = admin({QStringLiteral("demo"), longest, QStringLiteral("--products"), QStringLiteral("7")});
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    {
        const AccountSetList l = list();
        if (server()) {
            EXPECT_TRUE(isGeneratedServerDatabase(l.serverDatabaseOf(longest)));
            EXPECT_NE(l.serverDatabaseOf(longest), l.serverDatabaseOf(twin));
        }
        for (const auto& [n, products] : {std::pair{longest, 7}, {twin, 0}}) {
            Database set = openSet(l, n);
            EXPECT_EQ(set.scalar(QStringLiteral("SELECT count(*) FROM ZlSpInfo")).toInt(), products);
            set.close();
        }
    }

    // print and demo take listed names only: not a database or file that
    // merely exists, and not a name that is not there at all.
    const QString pdf = QDir(home.path()).filePath(QStringLiteral("out.pdf"));
    const QString unlisted[] = {server() ? QStringLiteral("postgres") : QStringLiteral("daZado"), QStringLiteral("MutilDB"),
                                stem + QStringLiteral("无")};
    for (const QString& n : unlisted) {
        r = admin({QStringLiteral("demo"), n, QStringLiteral("--products"), QStringLiteral("1")});
        EXPECT_EQ(r.code, 1) << n.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("no account set named"))) << r.out.toStdString();
        r = admin({QStringLiteral("print"), QStringLiteral("StockView"), n, QStringLiteral("--sql"),
                   QStringLiteral("SELECT 1 AS a"), QStringLiteral("--pdf"), pdf});
        EXPECT_EQ(r.code, 1) << n.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("no account set named"))) << r.out.toStdString();
    }
    for (const QString& n : {longest, twin})
        EXPECT_EQ(admin({QStringLiteral("drop"), n, QStringLiteral("--password"), kDefaultDBPassword}).code, 0);
}

JXC_INSTANTIATE_ENGINES(AccountSetTool);

// Sets listed before database names were generated (row without DBCatalog,
// database named like the set) still open, print and drop.
TEST(ServerAccountSets, SetsListedBeforeKeepTheirDatabase) {
    JXC_REQUIRE_SERVER();
    const ServerConfig server = *testServer();
    initServer(server);
    const QString name = uniqueName(QStringLiteral("jxct_旧"));
    {
        Database admin = Database::openPostgres(server, QStringLiteral("postgres"), uniqueName("a"));
        admin.exec(QStringLiteral("CREATE DATABASE ") + quoteIdentifier(name) + QStringLiteral(" TEMPLATE template0"));
        admin.close();
        Database set = Database::openPostgres(server, name, uniqueName("s"));
        createAccountSet(set);
        set.close();
        AccountSetList l = AccountSetList::openServer(server, uniqueName("l"));
        l.db().exec(QStringLiteral("INSERT INTO MultiDBTable (DBName, DBData, DBPwd) VALUES (:n, '', :p)"),
                    {{QStringLiteral(":n"), name}, {QStringLiteral(":p"), hashPassword(QStringLiteral("x"))}});
        EXPECT_EQ(l.serverDatabaseOf(name), name);
        EXPECT_EQ(l.serverDatabaseOf(name.toUpper()), name);  // names ignore letter case, the database keeps its own
        EXPECT_EQ(l.recover(60000), 0);                        // not a generated name: never touched
        l.close();
    }
    TempHome home(false);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList where = {QStringLiteral("--host"), server.host, QStringLiteral("--port"), QString::number(server.port),
                               QStringLiteral("--user"), server.user, QStringLiteral("--server-password-env"),
                               QStringLiteral("JXC_TEST_PG_PASSWORD")};
    p.start(QStringLiteral(JXC_ADMIN_EXE), QStringList{QStringLiteral("demo"), name, QStringLiteral("--products"),
                                                       QStringLiteral("2")} + where);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    EXPECT_EQ(dropServerAccountSet(server, name).kind, Outcome::Info);
    Database admin = Database::openPostgres(server, QStringLiteral("postgres"), uniqueName("a"));
    EXPECT_EQ(admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname=:n"), {{":n", name}}).toInt(), 0);
    admin.close();
}

// What a killed create or drop leaves is cleaned when the account-set window
// starts (and by every jxc-admin command): a set file whose hidden second
// name marks it and that no row lists goes, a listed one stays, and the
// temporary names of earlier versions are treated alike.
TEST(LocalAccountSets, StartUpCleansWhatAKilledCreateOrDropLeft) {
    TempHome home;
    AccountSetList l = AccountSetList::openLocal(uniqueName("l"));
    ASSERT_EQ(l.create(QStringLiteral("留"), {}, {}).kind, Outcome::Info);
    auto linked = [](const QString& set, const QString& hidden) {
        if (!QFile::exists(accountSetFile(set))) {
            ASSERT_TRUE(QFile::copy(templateFile(), accountSetFile(set)));
        }
        ASSERT_EQ(::link(QFile::encodeName(accountSetFile(set)).constData(),
                         QFile::encodeName(dataDir() + hidden).constData()), 0);
    };
    linked(QStringLiteral("半"), QStringLiteral(".new-0000abcd.MDB"));       // killed before its row
    linked(QStringLiteral("删"), QStringLiteral(".del-0000abcd.MDB"));       // killed after its row went
    linked(QStringLiteral("留"), QStringLiteral(".del-00001234.MDB"));       // killed before its row went
    linked(QStringLiteral("旧"), QStringLiteral(".旧.MDB.part-1f2e3d"));      // an earlier version's temporary name
    QFile::copy(templateFile(), dataDir() + QStringLiteral(".new-00000001.MDB"));  // killed while copying
    QFile(dataDir() + QStringLiteral(".new-00000002.MDB-journal")).open(QIODevice::WriteOnly);
    QFile::copy(templateFile(), accountSetFile(QStringLiteral("外来")));     // a file nobody marked: not ours to remove
    {
        // Another process holds the list: nothing is touched.
        const AccountSetList::Hold other = AccountSetList::openLocal(uniqueName("o")).hold(0);
        ASSERT_TRUE(other.held());
        EXPECT_EQ(l.recover(), 0);
        EXPECT_TRUE(QFile::exists(accountSetFile(QStringLiteral("半"))));
    }
    EXPECT_EQ(l.recover(), 3);
    QStringList left = QDir(dataDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    left.removeIf([](const QString& f) { return f.startsWith(QStringLiteral("MultiDB.MDB-")); });  // the open list
    EXPECT_EQ(left, (QStringList{QStringLiteral(".MultiDB.lock"), QStringLiteral("MultiDB.MDB"), QStringLiteral("daZado.MDB"),
                                 QStringLiteral("外来.MDB"), QStringLiteral("留.MDB")}));
    EXPECT_TRUE(l.isRegistered(QStringLiteral("留")));
    EXPECT_EQ(l.create(QStringLiteral("半"), {}, {}).kind, Outcome::Info);  // the name is free again
    l.close();
}

// The data folder and every file in it are the owner's only, and each new
// set's administrator has a salt of its own (not the template's).
TEST(LocalAccountSets, OwnerOnlyFilesAndAnAdministratorSaltPerSet) {
    TempHome home;
    AccountSetList l = AccountSetList::openLocal(uniqueName("l"));
    ASSERT_EQ(l.create(QStringLiteral("甲"), {}, {}).kind, Outcome::Info);
    ASSERT_EQ(l.create(QStringLiteral("乙"), {}, {}).kind, Outcome::Info);
    l.close();
    auto mode = [](const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(dataDir()), 0700u);
    for (const QString& f : QDir(dataDir()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_EQ(mode(dataDir() + f), 0600u) << f.toStdString();
    QStringList hashes;
    for (const QString& file : {templateFile(), accountSetFile(QStringLiteral("甲")), accountSetFile(QStringLiteral("乙"))}) {
        Database db = Database::openExistingSqlite(file, uniqueName("s"));
        hashes << db.scalar(QStringLiteral("SELECT UserPassWord FROM ZlUserInfo WHERE UserCode='admin'")).toString();
        db.close();
        EXPECT_TRUE(verifyPassword(QString(), hashes.last()));
    }
    EXPECT_EQ(QSet<QString>(hashes.begin(), hashes.end()).size(), 3);
}
