/*
 * Runs the jxc-admin command line. parse turns the arguments into an Args, RunAdminCommand checks
 * the arguments of each command, and the command then goes to runLocal for SQLite account sets in
 * the program folder or to runServer for PostgreSQL. runServer is chosen by --server or by any of
 * --host, --port or --user. Both paths look up the account-set name in an AccountSetList before
 * they open that set's database, and close the list and the database when done. Exit codes are 0
 * for success, 1 for a failure while running and 2 for bad usage. Printing, demo data, backups and
 * the hosted backup server are handled here; bill, bank, import and report commands are handed to
 * their own modules.
 */
#include "cli/AdminCommands.h"

#include "cli/BillCommands.h"
#include "cli/MoneyCommands.h"
#include "cli/DemoData.h"
#include "cli/ImportCommands.h"
#include "admin/HostedBackup.h"
#include "admin/Maintenance.h"
#include "cli/ReportCommands.h"
#include "data/BillKinds.h"
#include "data/ReadOnlyQuery.h"
#include "data/Schema.h"
#include "printing/ReportKinds.h"
#include "printing/ReportTemplate.h"
#include "session/AccountSets.h"
#include "session/Config.h"
#include "session/UnitDm.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QFileInfo>
#include <QTextStream>

#include <functional>
#include <map>
#include <optional>

namespace {

// The %REPORT% marker is where usage() puts the report command's lines, between serve-backups and
// schema.
const char* const kUsage =
    "usage: jxc-admin COMMAND [options]\n"
    "\n"
    "commands:\n"
    "  init                         prepare the program folder (data/MultiDB.MDB, data/daZado.MDB,\n"
    "                               Backup/, GridDB/, Reports/); with --server: the list database MutilDB\n"
    "  create NAME [--password P] [--note N]\n"
    "                               create an account set (empty password: qm-t.kpw)\n"
    "  list                         list the account sets\n"
    "  drop NAME [--password P]     delete an account set (locally the password is checked)\n"
    "  demo NAME [--products N] [--partners N] [--employees N] [--warehouses N] [--bill-lines N]\n"
    "            [--settlements N]\n"
    "                               add generated master data to an (empty) account set, and\n"
    "                               purchase and sales bills with N lines over the products, and\n"
    "                               N payments and receipts settling them from ten bank accounts\n"
    "  print KIND NAME (--bill NUMBER | --sql SELECT) [--template N] [--from D --to D] --pdf FILE\n"
    "                               print through the kind's template in Reports/ to a PDF file:\n"
    "                               a bill of account set NAME (KIND CKJH, CKTH, SXCH, SXTH, SPRK,\n"
    "                               SPCK, KCPD, SRDJ, ZCDJ, SXSK, CKFK or CKDB), or for a report\n"
    "                               kind (StockView, BarCodeBySn, SXDetail, ...) the rows of a\n"
    "                               SELECT, run read-only; --template 2 or 3 picks a sales bill's\n"
    "                               second or third template; --from/--to (YYYY-MM-DD) give the\n"
    "                               report period\n"
    "  bill add|edit KIND NAME FILE.json\n"
    "                               save a new bill of account set NAME from a JSON file (see\n"
    "                               docs/bill-json.md) and print its number, or save changes to a\n"
    "                               stored draft (the header's BillCode); KIND is CKJH, CKTH, SXCH,\n"
    "                               SXTH, SPRK, SPCK, KCPD, CKDB, JHFK, SXSK, SRDJ, ZCDJ, YSYF\n"
    "                               (advances) or INIT (opening balances)\n"
    "  bill audit|unaudit|delete|show KIND NAME NUMBER\n"
    "                               audit, cancel the audit of, delete or print (as JSON) a stored bill\n"
    "  bill delete-line KIND NAME NUMBER SH\n"
    "                               delete one line of a stored draft; its total follows\n"
    "  bank add NAME FILE.json | bank delete NAME ID | bank recompute NAME\n"
    "                               add a bank account (prints its iID), delete one, or recompute\n"
    "                               every account's balance from its audited money bills\n"
    "  import-terminal NAME FILE --warehouse ID [--separator comma|tab]\n"
    "                               read a stock-taking terminal's file (barcode and count per line)\n"
    "                               into a new stock-take bill of the warehouse and print its number\n"
    "  import products|partners|employees NAME FILE [--sheet S] --map FIELD=COLUMN ... --class ID\n"
    "         [--state S] [--sex S]\n"
    "                               import a spreadsheet sheet (.xls, .xlsx, .ods, .csv) as the import\n"
    "                               windows do, all rows or none: FIELD is the caption of the window's\n"
    "                               mapping box (商品编码), COLUMN the sheet's column title\n"
    "  backup NAME FILE             copy account set NAME to FILE, which must not exist (locally a\n"
    "                               consistent SQLite copy, on a server a pg_dump archive)\n"
    "  restore NAME FILE            replace account set NAME by the backup FILE after checking it\n"
    "                               (on a server restored into a new database that takes the old\n"
    "                               one's place only when whole)\n"
    "  serve-backups --dir DIR [--port 5304] [--host H --pg-port P --user U]\n"
    "                               serve the files of DIR to the workstations' hosted backup before\n"
    "                               exit (TCP port 5304); with a server, a requested\n"
    "                               DBK_NAME_DbakYYYYMMDDhhmmss.Bak that is not there yet is made\n"
    "                               first by pg_dump of account set NAME\n"
    "%REPORT%"
    "  schema --engine sqlite|postgres\n"
    "                               print the DDL of an account set\n"
    "\n"
    "options:\n"
    "  --home DIR                   program folder (default: $JXC_HOME, else this program's folder)\n"
    "  --server                     work on a PostgreSQL server instead of the local folder\n"
    "  --host H --port P --user U   the server (default 127.0.0.1:5432); implies --server\n"
    "  --server-password-env VAR    read the server password from environment variable VAR\n"
    "                               (default: PGPASSWORD)\n";

QString usage() { return QString::fromUtf8(kUsage).replace(QStringLiteral("%REPORT%"), ReportCommandUsage()); }

// The parsed command line: a non-empty error stops RunAdminCommand before any command runs.
struct Args {
    QString command;
    QStringList positional;
    // Keys have the leading "--" removed, and a repeated option keeps its last value.
    std::map<QString, QString> options;
    QStringList maps;  // every --map, in order
    // Set by --server, or afterwards by any of --host, --port or --user.
    bool server = false;
    QString error;

    // Looks up an option by its name without "--". nullopt means the option was absent, which is
    // different from an option given with an empty value.
    std::optional<QString> option(const char* name) const {
        auto it = options.find(QLatin1String(name));
        if (it == options.end()) return std::nullopt;
        return it->second;
    }
};

Args parse(const QStringList& args) {
    // Options that take the next argument as their value. Apart from --server and --map, any other
    // argument that starts with "--" is an error.
    static const QStringList valued = {"--password", "--note", "--engine", "--home", "--host",
                                       "--port", "--user", "--server-password-env", "--products",
                                       "--partners", "--employees", "--warehouses", "--bill-lines", "--settlements",
                                       "--bill", "--pdf", "--sql", "--from", "--to", "--template",
                                       "--warehouse", "--separator", "--sheet", "--class", "--state", "--sex",
                                       "--dir", "--pg-port",
                                       "--kind", "--code", "--name", "--partner", "--employee", "--search",
                                       "--side", "--bank", "--csv", "--xlsx", "--spec", "--fee", "--colour", "--brand",
                                       "--group", "--settlement", "--product"};
    Args a;
    // The first word that is not an option becomes the command, and later words become positional
    // arguments in order. For example, "bill audit CKJH shop 12" gives command "bill" and
    // positional arguments audit, CKJH, shop and 12.
    for (int i = 0; i < args.size(); ++i) {
        const QString& s = args[i];
        if (s == QLatin1String("--server")) {
            a.server = true;
        } else if (s == QLatin1String("--map") && i + 1 < args.size()) {
            // --map may be repeated, so each value is kept in order instead of in the options map.
            a.maps << args[++i];
        } else if (valued.contains(s)) {
            // A value option at the end of the arguments, with no value after it, is an error.
            if (i + 1 >= args.size()) {
                a.error = s + QStringLiteral(" needs a value");
                return a;
            }
            a.options[s.mid(2)] = args[++i];
        } else if (s.startsWith(QLatin1String("--"))) {
            a.error = QStringLiteral("unknown option ") + s;
            return a;
        } else if (a.command.isEmpty()) {
            a.command = s;
        } else {
            a.positional << s;
        }
    }
    if (a.option("host") || a.option("port") || a.option("user")) a.server = true;
    return a;
}

std::optional<ServerConfig> serverFrom(const Args& a, QTextStream& err) {
    ServerConfig s;
    s.host = a.option("host").value_or(QStringLiteral("127.0.0.1"));
    bool ok = true;
    // The port must parse and lie in 1..65535; for example, "abc" or 70000 gives the bad-port
    // error.
    s.port = a.option("port").value_or(QStringLiteral("5432")).toInt(&ok);
    if (!ok || s.port <= 0 || s.port > 65535) {
        err << "jxc-admin: bad port\n";
        return std::nullopt;
    }
    // The user is taken from --user, then from the PGUSER environment variable, then "postgres".
    s.user = a.option("user").value_or(qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
    // The password is never taken from the command line. It is read from the environment variable
    // named by --server-password-env, or from PGPASSWORD.
    s.password = qEnvironmentVariable(a.option("server-password-env").value_or(QStringLiteral("PGPASSWORD")).toUtf8().constData());
    return s;
}

// Prints an outcome; failures go to stderr and give exit code 1.
int finish(const Outcome& o, QTextStream& out, QTextStream& err) {
    if (o.failed()) {
        err << "jxc-admin: " << o.text << "\n";
        return 1;
    }
    if (!o.text.isEmpty()) out << o.text << "\n";
    return 0;
}

// Returns 2 unless there is exactly one non-blank positional argument, and 0 otherwise, so a
// caller can return any non-zero result as it is.
int needName(const Args& a, QTextStream& err) {
    if (a.positional.size() != 1 || a.positional[0].trimmed().isEmpty()) {
        err << "jxc-admin: " << a.command << " needs exactly one account-set name\n";
        return 2;
    }
    return 0;
}

std::optional<DemoSize> demoSize(const Args& a, QTextStream& err) {
    DemoSize size;
    const std::pair<const char*, int*> counts[] = {{"products", &size.products}, {"partners", &size.partners},
                                                   {"employees", &size.employees}, {"warehouses", &size.warehouses},
                                                   {"bill-lines", &size.billLines}, {"settlements", &size.settlements}};
    for (const auto& [name, target] : counts) {
        bool ok = true;
        *target = a.option(name).value_or(QStringLiteral("0")).toInt(&ok);
        if (!ok || *target < 0 || *target > 10'000'000) {
            err << "jxc-admin: --" << name << " needs a count from 0 to 10000000\n";
            return std::nullopt;
        }
    }
    // Zero or absent warehouse and employee counts become 3 and 20, so neither can be asked for as
    // zero.
    if (!size.warehouses) size.warehouses = 3;
    if (!size.employees) size.employees = 20;
    // Bill lines are made over the products, and settlements settle the bills with partners, hence
    // these dependencies.
    if (size.billLines && !size.products) {
        err << "jxc-admin: --bill-lines needs --products\n";
        return std::nullopt;
    }
    if (size.settlements && (!size.billLines || !size.partners)) {
        err << "jxc-admin: --settlements needs --bill-lines and --partners\n";
        return std::nullopt;
    }
    return size;
}

// Generated rows number their codes and bills from 1, so they go only into a
// set that has none of the kinds they write; a second demo of the same set at
// the same time is told that another process is filling it.
int addDemo(const Database& db, const QString& name, const DemoSize& size, QTextStream& out, QTextStream& err) {
    // Times the whole fill for the closing report line.
    QElapsedTimer clock;
    clock.start();
    db.setSession({QStringLiteral("admin"), QStringLiteral("超级管理员")});  // jxc-admin works as the administrator
    const QString busy = QStringLiteral("jxc-admin: another process is filling account set %1\n").arg(name);
    try {
        Transaction tx(db);  // on SQLite the write lock: a second demo waits for the first
        // On PostgreSQL a transaction-level advisory lock on a fixed key keeps demos apart. A
        // second demo gets false at once and reports the set as busy instead of waiting; the lock
        // ends with the transaction.
        if (db.engine() == Engine::Postgres &&
            !db.scalar(QStringLiteral("SELECT pg_try_advisory_xact_lock(%1)").arg(0x6A786344656D6F)).toBool()) {
            err << busy;
            return 1;
        }
        QStringList filled;
        // Only the tables that the requested counts will write are checked. For example, with only
        // --products 100 the check covers ZlSpInfo and ZlEmployee, because employees default to
        // 20.
        const std::pair<const char*, bool> tables[] = {{"ZlSpInfo", size.products > 0},
                                                       {"ZlCustom", size.partners > 0},
                                                       {"ZlEmployee", size.employees > 0},
                                                       {billKind(BillKindId::CKJH).table, size.billLines > 0},
                                                       {billKind(BillKindId::SXCH).table, size.billLines > 0},
                                                       {billKind(BillKindId::JHFK).table, size.settlements > 0},
                                                       {billKind(BillKindId::SXSK).table, size.settlements > 0}};
        for (const auto& [table, written] : tables)
            if (written && db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt() > 0)
                filled << QLatin1String(table);
        if (!filled.isEmpty()) {
            err << "jxc-admin: account set " << name << " already has rows in " << filled.join(QStringLiteral(", "))
                << "; demo data goes into a new account set\n";
            return 1;
        }
        AddDemoData(db, size);
        // The data is committed only after every generated row has been written.
        tx.commit();
    } catch (const DbError& e) {
        // Errors that are not transient go on to RunAdminCommand's handler, which exits with 1. A
        // transient error is reported as another process filling the set.
        if (!e.isTransient()) throw;
        err << busy;
        return 1;
    }
    // The settlements count is not part of this line.
    out << "added " << size.products << " products, " << size.partners << " partners, " << size.employees
        << " employees, " << size.warehouses << " warehouses, " << size.billLines << " bill lines in " << clock.elapsed() << " ms\n";
    return 0;
}

// Prints a bill (--bill) or the rows of a SELECT (--sql, report kinds) to a
// PDF through the kind's template, with the company of the account set.
int printReport(const Args& a, const Database& db, QTextStream& out, QTextStream& err) {
    TBillType type{};
    // The first positional argument is the report kind and the second is the account-set name.
    if (!reportKindByName(a.positional[0], &type)) {
        err << "jxc-admin: " << a.positional[0] << " is not a report kind\n";
        return 2;
    }
    const ReportKind& kind = reportKind(type);
    const QString bill = a.option("bill").value_or(QString()).trimmed();
    const QString sql = a.option("sql").value_or(QString()).trimmed();
    const QString pdf = a.option("pdf").value_or(QString());
    // Bill kinds need --bill and all other kinds need --sql; --pdf is always needed.
    if (pdf.isEmpty() || (kind.isBill ? bill.isEmpty() : sql.isEmpty())) {
        err << "jxc-admin: print needs " << (kind.isBill ? "--bill NUMBER" : "--sql SELECT") << " and --pdf FILE\n";
        return 2;
    }
    QDate dates[2];
    const char* const dateOptions[] = {"from", "to"};
    // Both dates are optional. An empty option leaves an invalid QDate for readReportData, while a
    // non-empty one must be an ISO date.
    for (int i = 0; i < 2; ++i) {
        const QString text = a.option(dateOptions[i]).value_or(QString());
        dates[i] = QDate::fromString(text, Qt::ISODate);
        if (!text.isEmpty() && !dates[i].isValid()) {
            err << "jxc-admin: --" << dateOptions[i] << " needs a date YYYY-MM-DD\n";
            return 2;
        }
    }
    if (kind.files.isEmpty()) {
        err << "jxc-admin: " << kind.caption << " has no template\n";
        return 1;
    }
    bool numbered = true;
    // The template defaults to 1 and must lie between 1 and the number of template files. For
    // example, a kind with 3 files and --template 4 gets "has 3 templates; --template must be 1 to
    // 3".
    const int templateNo = a.option("template").value_or(QStringLiteral("1")).toInt(&numbered);
    if (!numbered || templateNo < 1 || templateNo > kind.files.size()) {
        err << "jxc-admin: " << kind.caption << " has " << kind.files.size()
            << (kind.files.size() == 1 ? " template" : " templates") << "; --template must be 1";
        if (kind.files.size() > 1) err << " to " << kind.files.size();
        err << '\n';
        return 2;
    }
    // templatePath takes a zero-based index, so template 1 is file 0.
    const report::ParseResult tpl = report::loadTemplate(templatePath(type, templateNo - 1));
    if (!tpl.ok()) {
        err << "jxc-admin: " << tpl.error.text() << "\n";
        return 1;
    }
    // The company texts must be loaded before the data is read and rendered, because the report
    // header uses them.
    LoadSessionCompany(db);  // the report header's company texts
    report::ReportData data;
    if (kind.isBill) {
        bool found = false;
        data = readBillData(db, type, bill, &found);
        if (!found) {
            err << "jxc-admin: no bill " << bill << " in " << kind.headerTable << "\n";
            return 1;
        }
    } else {
        bool truncated = false;
        // A truncated query is only a warning; the first kMaxQueryRows rows are still printed.
        data = readReportData(db, sql, dates[0], dates[1], &truncated);
        if (truncated)
            err << "jxc-admin: the query returns more than " << kMaxQueryRows << " rows; only the first "
                << kMaxQueryRows << " are printed\n";
    }
    const report::RenderResult r =
        report::renderToPdf(*tpl.tpl, data, pdf, kind.isBill ? kind.caption + QLatin1Char(' ') + bill : kind.caption);
    if (!r.ok) {
        err << "jxc-admin: " << r.error.text() << "\n";
        return 1;
    }
    out << "printed " << (kind.isBill ? bill : QStringLiteral("%1 rows").arg(data.detail.size())) << " ("
        << r.pages << (r.pages == 1 ? " page" : " pages") << ") to " << pdf << '\n';
    return 0;
}

// Positional argument 0 is the import kind and 2 is the file (1 is the set name used by the
// callers). The last field records whether --state was given at all, so an empty --state can be
// told apart from none.
ImportArguments importArguments(const Args& a) {
    return {a.positional.value(0), a.positional.value(2), a.option("sheet").value_or(QString()), a.maps,
            a.option("class").value_or(QString()), a.option("state").value_or(QString()),
            a.option("sex").value_or(QString()), a.option("state").has_value()};
}

int importTerminal(const Args& a, const Database& db, QTextStream& out, QTextStream& err) {
    // RunAdminCommand has already checked that --warehouse is a positive integer, so the value
    // exists here. The separator is tab only when --separator is "tab"; otherwise, including when
    // it is absent, it is comma.
    return RunImportTerminal(a.positional[1], a.option("warehouse")->toInt(), a.option("separator") == QStringLiteral("tab"), db,
                             out, err);
}

// The hosted backup server: --port is the port it listens on; the database
// server, when given, is --host/--user and --pg-port.
int serveBackups(const Args& a, QTextStream& out, QTextStream& err) {
    HostedServer config;
    config.dir = a.option("dir").value_or(QString());
    bool ok = true;
    // The listening port defaults to kHostedBackupPort; a non-number parses as 0 and is refused
    // with it.
    config.port = quint16(a.option("port").value_or(QString::number(kHostedBackupPort)).toUInt(&ok));
    if (config.dir.isEmpty() || !QFileInfo(config.dir).isDir() || !ok || config.port == 0) {
        err << "jxc-admin: serve-backups needs --dir FOLDER (an existing folder) and a port\n";
        return 2;
    }
    std::optional<ServerConfig> server;
    // A database server is used only when --host, --user or --pg-port is given; otherwise
    // requested files are served only if they already exist.
    if (a.option("host") || a.option("user") || a.option("pg-port")) {
        Args pg = a;
        // serverFrom reads "port", so the listening port is removed and --pg-port put in its
        // place. Without this, the backup port would be taken as the PostgreSQL port.
        pg.options.erase(QStringLiteral("port"));
        if (a.option("pg-port")) pg.options[QStringLiteral("port")] = *a.option("pg-port");
        if (!(server = serverFrom(pg, err))) return 2;
    }
    if (server) {
        // Called with the requested file name. For a name such as DBK_shop_Dbak followed by 14
        // digits and .Bak, it looks up the set "shop" and dumps its database to that name in the
        // served folder.
        config.make = [&](const QString& name) {
            static const QRegularExpression pattern(QStringLiteral("^DBK_(.+)_Dbak\\d{14}\\.Bak$"));
            const QRegularExpressionMatch m = pattern.match(name);
            if (!m.hasMatch()) return;
            try {
                AccountSetList list = AccountSetList::openServer(*server, QStringLiteral("serve-list"));
                const QString database = list.serverDatabaseOf(m.captured(1));
                list.close();
                // A set that the list does not hold yields no database name and no dump.
                if (database.isEmpty()) return;
                const MaintResult r = DumpServerDatabase(*server, database, config.dir + QLatin1Char('/') + name);
                // Failures are only logged, and err is flushed because the server keeps running
                // and the log would otherwise wait in the buffer.
                if (!r.ok()) err << "jxc-admin: backup of " << m.captured(1) << " failed: " << r.detail << '\n';
            } catch (const DbError& e) {
                err << "jxc-admin: " << e.message() << '\n';
            }
            err.flush();
        };
    }
    config.log = [&](const QString& line) {
        out << line << '\n';
        out.flush();
    };
    QString error;
    out << "serving " << config.dir << " on port " << config.port << '\n';
    out.flush();
    // Serves until exit; a false result means the port could not be opened, and error says why.
    if (!ServeHostedBackups(config, &error)) {
        err << "jxc-admin: cannot listen on port " << config.port << ": " << error << '\n';
        return 1;
    }
    return 0;
}

int backupOutcome(const MaintResult& r, const Args& a, QTextStream& out, QTextStream& err) {
    // For both backup and restore the second positional argument is the file, and the wording of
    // the message follows the command.
    const QString& file = a.positional[1];
    switch (r.status) {
    case MaintResult::Ok:
        out << (a.command == QLatin1String("backup") ? "backed up " : "restored ") << a.positional[0]
            << (a.command == QLatin1String("backup") ? " to " : " from ") << file << '\n';
        return 0;
    case MaintResult::SourceMissing: err << "jxc-admin: " << r.detail << " does not exist\n"; break;
    case MaintResult::TargetExists: err << "jxc-admin: " << file << " already exists; nothing written\n"; break;
    case MaintResult::NotAccountSet:
        err << "jxc-admin: " << file << " is not a backup of an account set, nothing changed: " << r.detail << '\n';
        break;
    case MaintResult::Failed: err << "jxc-admin: " << a.command << " failed: " << r.detail << '\n'; break;
    }
    // Every status other than Ok exits with 1.
    return 1;
}

// Runs `command` on the local account set `name`; 1 when the list has no such set.
int onLocalSet(const AccountSetList& list, const QString& name, const char* connection, QTextStream& err,
               const std::function<int(const Database&)>& command) {
    // The set must both be listed and have its database file present.
    if (!list.isRegistered(name) || !QFileInfo::exists(accountSetFile(name))) {
        err << "jxc-admin: no account set named " << name << "\n";
        return 1;
    }
    // Each command opens the set under its own connection name, and the database is closed after
    // the command returns.
    Database db = Database::openExistingSqlite(accountSetFile(name), QLatin1String(connection));
    const int rc = command(db);
    db.close();
    return rc;
}

int listSets(const AccountSetList& list, QTextStream& out) {
    // One line per set: name, creation time and note, separated by tabs.
    for (const AccountSetRow& r : list.load()) out << r.name << '\t' << r.created << '\t' << r.note << '\n';
    return 0;
}

int runLocal(const Args& a, QTextStream& out, QTextStream& err) {
    // init creates the folder and the list file, so it runs before the check that the list file
    // exists.
    if (a.command == QLatin1String("init")) {
        initLocalFolder();
        out << "program folder ready: " << appPath() << '\n';
        return 0;
    }
    if (!QFileInfo::exists(accountListFile())) {
        err << "jxc-admin: " << accountListFile() << " does not exist; run 'jxc-admin init' first\n";
        return 1;
    }
    AccountSetList list = AccountSetList::openLocal(QStringLiteral("admin-list"));
    // What a create or drop killed half-way left (create and drop clean up
    // under their own lock; skipped while another process holds the list).
    if (a.command != QLatin1String("create") && a.command != QLatin1String("drop")) list.recover();
    int rc = 0;
    if (a.command == QLatin1String("list")) {
        rc = listSets(list, out);
    } else if (a.command == QLatin1String("print")) {
        // For print, report, bank and import the set name is positional argument 1; for bill it is
        // 2; for the rest it is 0.
        rc = onLocalSet(list, a.positional[1], "print", err, [&](const Database& db) { return printReport(a, db, out, err); });
    } else if (a.command == QLatin1String("report")) {
        rc = onLocalSet(list, a.positional[1], "report", err,
                        [&](const Database& db) { return RunReportCommand(a.positional[0], a.options, db, out, err); });
    } else if (a.command == QLatin1String("demo")) {
        const std::optional<DemoSize> size = demoSize(a, err);
        if (!size) return 2;
        // This is the same check as onLocalSet, done inline so that addDemo gets the trimmed name
        // for its messages.
        if (!list.isRegistered(a.positional[0]) || !QFileInfo::exists(accountSetFile(a.positional[0]))) {
            err << "jxc-admin: no account set named " << a.positional[0] << "\n";
            return 1;
        }
        Database db = Database::openExistingSqlite(accountSetFile(a.positional[0]), QStringLiteral("demo"));
        rc = addDemo(db, a.positional[0].trimmed(), *size, out, err);
        db.close();
    } else if (a.command == QLatin1String("bill")) {
        rc = onLocalSet(list, a.positional[2], "bill", err, [&](const Database& db) { return RunBillCommand(a.positional, db, out, err); });
    } else if (a.command == QLatin1String("bank")) {
        rc = onLocalSet(list, a.positional[1], "bank", err, [&](const Database& db) { return RunBankCommand(a.positional, db, out, err); });
    } else if (a.command == QLatin1String("import-terminal")) {
        rc = onLocalSet(list, a.positional[0], "import", err, [&](const Database& db) { return importTerminal(a, db, out, err); });
    } else if (a.command == QLatin1String("import")) {
        rc = onLocalSet(list, a.positional[1], "import", err,
                        [&](const Database& db) { return RunImport(importArguments(a), db, out, err); });
    } else if (a.command == QLatin1String("backup")) {
        // Backup checks only that the set is listed; a missing database file is left to
        // BackupSqliteFile, whose status backupOutcome reports.
        if (!list.isRegistered(a.positional[0])) {
            err << "jxc-admin: no account set named " << a.positional[0] << "\n";
            rc = 1;
        } else {
            rc = backupOutcome(BackupSqliteFile(accountSetFile(a.positional[0].trimmed()), a.positional[1]), a, out, err);
        }
    } else if (a.command == QLatin1String("restore")) {
        // Restore hands the open database of the existing set to RestoreSqliteFile.
        rc = onLocalSet(list, a.positional[0], "restore", err, [&](const Database& db) {
            return backupOutcome(RestoreSqliteFile(db, a.positional[1]), a, out, err);
        });
    } else if (a.command == QLatin1String("create")) {
        // The template file is written first if it does not exist, because a new set is created
        // from it.
        if (!QFileInfo::exists(templateFile())) writeTemplateFile(templateFile());
        rc = finish(list.create(a.positional[0], a.option("password").value_or(QString()),
                                a.option("note").value_or(QString())),
                    out, err);
    } else {  // drop
        // The set is removed only when checkDelete passes. The password defaults to
        // kDefaultDBPassword when --password is absent.
        Outcome o = list.checkDelete(1, a.positional[0]);
        if (!o.failed()) o = list.remove(a.positional[0], a.option("password").value_or(kDefaultDBPassword));
        rc = finish(o, out, err);
    }
    list.close();
    return rc;
}

int runServer(const Args& a, QTextStream& out, QTextStream& err) {
    // A bad port ends every server command with 2 before any connection is made.
    const std::optional<ServerConfig> server = serverFrom(a, err);
    if (!server) return 2;
    if (a.command == QLatin1String("init")) {
        initServer(*server);
        out << "list database " << kAccountListDatabase << " ready on " << server->host << ':' << server->port << '\n';
        return 0;
    }
    if (a.command == QLatin1String("create"))
        return finish(createServerAccountSet(*server, a.positional[0], a.option("password").value_or(QString()),
                                             a.option("note").value_or(QString())),
                      out, err);
    // create, drop and restore do their own lookups on the server and need no list opened here.
    if (a.command == QLatin1String("drop")) return finish(dropServerAccountSet(*server, a.positional[0]), out, err);
    if (a.command == QLatin1String("restore"))
        return backupOutcome(RestoreServerAccountSet(*server, a.positional[0].trimmed(), a.positional[1]), a, out, err);
    // Backup finds the set's database through the list, and closes the list before pg_dump runs.
    if (a.command == QLatin1String("backup")) {
        AccountSetList list = AccountSetList::openServer(*server, QStringLiteral("admin-list"));
        const QString database = list.serverDatabaseOf(a.positional[0].trimmed());
        list.close();
        if (database.isEmpty()) {
            err << "jxc-admin: no account set named " << a.positional[0] << "\n";
            return 1;
        }
        return backupOutcome(DumpServerDatabase(*server, database, a.positional[1]), a, out, err);
    }
    std::optional<DemoSize> size;
    // Demo sizes are checked before the list is opened, so a bad size never connects to the
    // server.
    if (a.command == QLatin1String("demo") && !(size = demoSize(a, err))) return 2;
    AccountSetList list = AccountSetList::openServer(*server, QStringLiteral("admin-list"));
    int rc = 0;
    if (a.command == QLatin1String("print") || a.command == QLatin1String("demo") || a.command == QLatin1String("bill") ||
        a.command == QLatin1String("report") || a.command == QLatin1String("import-terminal") || a.command == QLatin1String("bank") ||
        a.command == QLatin1String("import")) {
        // Only a listed set, through the database its row names.
        const int at = a.command == QLatin1String("print") || a.command == QLatin1String("bank") ||
                               a.command == QLatin1String("import") || a.command == QLatin1String("report")
                           ? 1
                       : a.command == QLatin1String("bill")                                      ? 2
                                                                                                 : 0;
        const QString name = a.positional[at].trimmed();
        const QString database = list.serverDatabaseOf(name);
        // The list is closed before the set's own database is opened.
        list.close();
        if (database.isEmpty()) {
            err << "jxc-admin: no account set named " << name << "\n";
            return 1;
        }
        Database db = Database::openPostgres(*server, database, a.command);
        if (a.command == QLatin1String("bill")) rc = RunBillCommand(a.positional, db, out, err);
        else if (a.command == QLatin1String("bank")) rc = RunBankCommand(a.positional, db, out, err);
        else if (a.command == QLatin1String("import-terminal")) rc = importTerminal(a, db, out, err);
        else if (a.command == QLatin1String("import")) rc = RunImport(importArguments(a), db, out, err);
        else if (a.command == QLatin1String("report")) rc = RunReportCommand(a.positional[0], a.options, db, out, err);
        else rc = size ? addDemo(db, name, *size, out, err) : printReport(a, db, out, err);
        db.close();
        return rc;
    }
    // Only "list" reaches this point; init, create, drop, restore, backup and the set commands
    // have all returned above.
    list.recover();
    rc = listSets(list, out);
    list.close();
    return rc;
}

}  // namespace

int RunAdminCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    // Usage errors exit with 2 and show the usage text after the message.
    const Args a = parse(args);
    if (!a.error.isEmpty()) {
        err << "jxc-admin: " << a.error << "\n\n" << usage();
        return 2;
    }
    if (a.command.isEmpty() || a.command == QLatin1String("help")) {
        (a.command.isEmpty() ? err : out) << usage();
        return a.command.isEmpty() ? 2 : 0;
    }
    // --home is exported to JXC_HOME before computeAppPath, so every later path follows it.
    if (a.option("home")) qputenv("JXC_HOME", a.option("home")->toUtf8());
    setAppPath(computeAppPath());
    // serve-backups is dispatched before the try and before the argument checks; serveBackups
    // checks its own options.
    if (a.command == QLatin1String("serve-backups")) return serveBackups(a, out, err);

    try {
        // schema prints DDL without touching the program folder or any account set.
        if (a.command == QLatin1String("schema")) {
            const QString engine = a.option("engine").value_or(QString());
            if (engine != QLatin1String("sqlite") && engine != QLatin1String("postgres")) {
                err << "jxc-admin: schema needs --engine sqlite or --engine postgres\n";
                return 2;
            }
            for (const QString& s : schemaStatements(engine == QLatin1String("sqlite") ? Engine::SQLite : Engine::Postgres))
                out << s << ";\n";
            return 0;
        }
        static const QStringList known = {"init", "create", "list", "drop", "demo", "print", "bill", "import-terminal", "bank", "import",
                                          "backup", "restore", "serve-backups", "report"};
        if (!known.contains(a.command)) {
            err << "jxc-admin: unknown command " << a.command << "\n\n" << usage();
            return 2;
        }
        // create, drop and demo each need exactly one set name.
        if (a.command == QLatin1String("create") || a.command == QLatin1String("drop") ||
            a.command == QLatin1String("demo")) {
            if (const int rc = needName(a, err)) return rc;
        } else if (a.command == QLatin1String("bill")) {
            if (const int rc = CheckBillArguments(a.positional, err)) return rc;
        } else if (a.command == QLatin1String("bank")) {
            if (const int rc = CheckBankArguments(a.positional, err)) return rc;
        } else if (a.command == QLatin1String("import-terminal")) {
            bool ok = false;
            const int ck = a.option("warehouse").value_or(QString()).toInt(&ok);
            const QString sep = a.option("separator").value_or(QStringLiteral("comma"));
            // import-terminal needs NAME and FILE, a positive warehouse id, and a separator of
            // comma or tab, which defaults to comma.
            if (a.positional.size() != 2 || !ok || ck <= 0 || (sep != u"comma" && sep != u"tab")) {
                err << "jxc-admin: import-terminal needs NAME FILE --warehouse ID [--separator comma|tab]\n";
                return 2;
            }
        } else if (a.command == QLatin1String("import")) {
            if (a.positional.size() != 3) {
                err << "jxc-admin: import needs products|partners|employees NAME FILE\n";
                return 2;
            }
            if (const int rc = CheckImportArguments(importArguments(a), err)) return rc;
        } else if (a.command == QLatin1String("backup") || a.command == QLatin1String("restore")) {
            // Backup and restore need a non-blank set name and a non-empty file.
            if (a.positional.size() != 2 || a.positional[0].trimmed().isEmpty() || a.positional[1].isEmpty()) {
                err << "jxc-admin: " << a.command << " needs an account-set name and a file\n";
                return 2;
            }
        } else if (a.command == QLatin1String("report")) {
            if (a.positional.size() != 2) {
                err << "jxc-admin: report needs a report kind and an account-set name\n";
                return 2;
            }
            if (const int rc = CheckReportArguments(a.positional[0], a.options, err)) return rc;
        } else if (a.command == QLatin1String("print")) {
            if (a.positional.size() != 2) {
                err << "jxc-admin: print needs a report kind and an account-set name\n";
                return 2;
            }
        } else if (!a.positional.isEmpty()) {
            err << "jxc-admin: " << a.command << " takes no arguments\n";
            return 2;
        }
        return a.server ? runServer(a, out, err) : runLocal(a, out, err);
    } catch (const DbError& e) {
        err << "jxc-admin: " << e.message() << "\n";
        return 1;
    }
}
