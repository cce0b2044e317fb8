#include "session/AccountSets.h"

#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "session/Config.h"
#include "session/Globals.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <utility>

namespace {

const QString kSelectList = QStringLiteral(
    "SELECT DBName AS 账套名称, DBData AS 建立时间, DBNote AS 账套说明 FROM MultiDBTable");
const QString kSelectTenantList = QStringLiteral(
    "SELECT a.DBName AS 账套名称, a.DBData as 建立时间, a.DBNote AS 账套说明 "
    "FROM MultiDBTable a, ZlCustom b where a.UID=b.iID AND b.UKEY=:sKey");

// How long create and delete wait for another process that holds the list.
constexpr int kListWaitMs = 60000;
const QString kListBusy = QStringLiteral("另一个程序正在建立或删除账套，请稍后再试。");

// Is there a file `name`.MDB in the data folder, in any letter case?
bool accountFileExists(const QString& name) {
    const QString wanted = name + QStringLiteral(".MDB");
    const QStringList files = QDir(dataDir()).entryList(QDir::Files);
    for (const QString& f : files)
        if (f.compare(wanted, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// An SQLite file with the files SQLite keeps beside it. True when the file
// itself is gone.
bool removeWithJournals(const QString& file) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(file + QLatin1String(suffix));
    return QFile::remove(file) || !QFileInfo::exists(file);
}

// A short hidden name in the data folder for a set being made ("new") or
// deleted ("del"); a second name of the set's file while that goes on.
QString workFile(const char* kind) {
    return dataDir() + QStringLiteral(".%1-%2.MDB")
                           .arg(QLatin1String(kind))
                           .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
}

bool isWorkFile(const QString& fileName) {
    // ".N.MDB.part-…" is the temporary name earlier versions used.
    static const QRegularExpression re(QStringLiteral("^\\.(?:(?:new|del)-[0-9a-f]{8}\\.MDB|.+\\.MDB\\.part-[0-9a-f]+)$"));
    return re.match(fileName).hasMatch();
}

// The template copied to `work`, owner-only, with an administrator hash of
// its own (every set would otherwise share the template's salt), and on disk.
bool prepareSetFile(const QString& work, const QString& adminHash) {
    // Copied by hand: QFile::copy() goes through a temporary file of its own
    // in the folder, which a kill would leave behind unmarked.
    {
        QFile from(templateFile());
        QFile to(work);
        if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
        to.setPermissions(kOwnerOnly);
        QByteArray block;
        while (!(block = from.read(1 << 16)).isEmpty())
            if (to.write(block) != block.size()) return false;
        if (from.error() != QFileDevice::NoError || !to.flush()) return false;
    }
    const QString conn = QStringLiteral("new-set-") + QString::number(QRandomGenerator::global()->generate(), 16);
    try {
        Database db = Database::openExistingSqlite(work, conn);
        try {
            // Self-contained again when closed (no -wal beside it), like the template.
            db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            db.exec(QStringLiteral("UPDATE ZlUserInfo SET UserPassWord=:p WHERE UserCode=:c"),
                    {{QStringLiteral(":p"), adminHash}, {QStringLiteral(":c"), QStringLiteral("admin")}});
        } catch (...) {
            db.close();
            throw;
        }
        db.close();
    } catch (const DbError&) {
        return false;
    }
    return syncFile(work);
}

Outcome checkSelected(int rowCount, const QString& name, const QString& noRows, Outcome::Kind noRowsKind,
                      const QString& noName, const QString& missingFile, bool checkFile) {
    if (rowCount <= 0) return {noRowsKind, noRows, {}};
    if (name.trimmed().isEmpty()) return Outcome::warning(noName);
    if (checkFile && !QFileInfo::exists(accountSetFile(name.trimmed()))) return Outcome::error(missingFile);
    return Outcome::ok();
}

}  // namespace

bool isValidAccountSetName(const QString& name) {
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : name)
        if (c.unicode() < 0x20 || forbidden.contains(c)) return false;
    return name != QLatin1String(".") && name != QLatin1String("..");
}

AccountSetList AccountSetList::openLocal(const QString& connectionName) {
    return AccountSetList(Database::openExistingSqlite(accountListFile(), connectionName));
}

AccountSetList AccountSetList::openServer(const ServerConfig& server, const QString& connectionName) {
    return AccountSetList(Database::openPostgres(server, kAccountListDatabase, connectionName));
}

QList<AccountSetRow> AccountSetList::load(int linkFlag, const QString& ukey) const {
    QSqlQuery q = linkFlag == 3 ? db_.exec(kSelectTenantList, {{QStringLiteral(":sKey"), ukey.trimmed()}})
                                : db_.exec(kSelectList);
    QList<AccountSetRow> rows;
    while (q.next()) rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}

Outcome AccountSetList::checkLogin(int rowCount, const QString& name) const {
    return checkSelected(rowCount, name, QStringLiteral("当前没有账套信息，不能进入系统。"), Outcome::Error,
                         QStringLiteral("请选择一个账套。"), QStringLiteral("当前选中的账套文件不存在。"),
                         db_.engine() == Engine::SQLite);
}

Outcome AccountSetList::checkDelete(int rowCount, const QString& name) const {
    return checkSelected(rowCount, name, QStringLiteral("当前没有账套信息。"), Outcome::Warning,
                         QStringLiteral("请在列表中选择一个账套。"),
                         QStringLiteral("当前选中的账套文件不存在，删除失败。"), true);
}

Outcome AccountSetList::checkChangePassword(int rowCount, const QString& name) const {
    return checkSelected(rowCount, name, QStringLiteral("当前没有账套信息。"), Outcome::Warning,
                         QStringLiteral("请选择一个账套。"), QStringLiteral("当前选中的账套文件不存在。"), true);
}

bool AccountSetList::isRegistered(const QString& name) const {
    return db_.scalar(QStringLiteral("SELECT count(*) FROM MultiDBTable WHERE DBName=:sName"),
                      {{QStringLiteral(":sName"), name}}).toInt() > 0;
}

void AccountSetList::insertRow(const QString& name, const QString& passwordHash, const QString& note,
                               const QString& catalog) const {
    QVariantMap params = {{QStringLiteral(":n"), name},
                          {QStringLiteral(":d"), QDateTime::currentDateTime().toString(gDateTimeFormat)},
                          {QStringLiteral(":note"), note},
                          {QStringLiteral(":p"), passwordHash}};
    if (catalog.isEmpty()) {
        db_.exec(QStringLiteral("INSERT INTO MultiDBTable (DBName, DBData, DBNote, DBPwd) VALUES (:n, :d, :note, :p)"),
                 params);
        return;
    }
    params.insert(QStringLiteral(":c"), catalog);
    db_.exec(QStringLiteral("INSERT INTO MultiDBTable (DBName, DBData, DBNote, DBPwd, DBCatalog) "
                            "VALUES (:n, :d, :note, :p, :c)"),
             params);
}

// A set is made as a hidden copy of the template, which then gets the set's
// name as a second name, then its list row; the hidden name goes last. Killed
// before the row is written, the copy carries its hidden name and no row:
// the next clean-up removes it. The hashes are made before anything appears.
Outcome AccountSetList::create(const QString& rawName, const QString& rawPassword, const QString& note) const {
    const QString name = rawName.trimmed();
    if (name.isEmpty()) return Outcome::warning(QStringLiteral("请输入账套名称！"), QStringLiteral("edtName"));
    if (name.compare(QLatin1String("daZado.MDB"), Qt::CaseInsensitive) == 0)
        return Outcome::warning(QStringLiteral("系统演示账套，不能建立，请重新输入。"), QStringLiteral("edtName"));
    if (!isValidAccountSetName(name))
        return Outcome::warning(QStringLiteral("账套名称不能包含下列字符：\\ / : * ? \" < > |"), QStringLiteral("edtName"));
    if (QFile::encodeName(name).size() > kMaxLocalNameBytes)
        return Outcome::warning(QStringLiteral("账套名称太长：账套文件名最多 %1 个字节（约 %2 个汉字），请重新输入。")
                                    .arg(kMaxLocalNameBytes)
                                    .arg(kMaxLocalNameBytes / 3),
                                QStringLiteral("edtName"));
    QString password = rawPassword.trimmed();
    if (password.isEmpty()) password = kDefaultDBPassword;
    if (accountFileExists(name))
        return Outcome::warning(QStringLiteral("该账套文件已存在，请重新输入。"), QStringLiteral("edtName"));

    // The two hashes take a moment each: side by side.
    std::future<QString> adminHash = std::async(std::launch::async, [] { return hashPassword(QString()); });
    const QString passwordHash = hashPassword(password);
    const Hold lock = hold(kListWaitMs);
    if (!lock.held()) return Outcome::error(kListBusy);
    const QString target = accountSetFile(name);
    QString work;
    try {
        recover(lock);
        // Another process may have made it while this one waited.
        if (accountFileExists(name))
            return Outcome::warning(QStringLiteral("该账套文件已存在，请重新输入。"), QStringLiteral("edtName"));
        if (isRegistered(name)) return Outcome::warning(QStringLiteral("该账套已存在，请重新输入。"), QStringLiteral("edtName"));
        work = workFile("new");
        if (!prepareSetFile(work, adminHash.get())) {
            removeWithJournals(work);
            return Outcome::error(QStringLiteral("建立账套失败。"));
        }
        if (::link(QFile::encodeName(work).constData(), QFile::encodeName(target).constData()) != 0) {
            removeWithJournals(work);
            return Outcome::error(QStringLiteral("建立账套失败。"));
        }
        insertRow(name, passwordHash, note.trimmed());
    } catch (const DbError& e) {
        if (!work.isEmpty()) {
            removeWithJournals(target);  // an unlisted copy would block the name
            removeWithJournals(work);
        }
        return Outcome::error(QStringLiteral("建立账套失败。") + e.message());
    }
    QFile::remove(work);
    syncFile(dataDir());
    return Outcome::info(QStringLiteral("建立账套成功。"));
}

bool AccountSetList::passwordMatches(const QString& name, const QString& password) const {
    QSqlQuery q = db_.exec(QStringLiteral("SELECT DBPwd FROM MultiDBTable WHERE DBName=:sName"),
                           {{QStringLiteral(":sName"), name}});
    while (q.next())
        if (verifyPassword(password, q.value(0).toString())) return true;
    return false;
}

// The file gets a hidden second name first, then the list row goes, then the
// file. Killed before the row went, the set is whole and listed (the clean-up
// removes the hidden name); after, the file is unlisted and marked, and the
// clean-up removes it.
Outcome AccountSetList::remove(const QString& rawName, const QString& password) const {
    const QString name = rawName.trimmed();
    const QString file = accountSetFile(name);
    try {
        if (!passwordMatches(name, password.trimmed()))
            return Outcome::warning(QStringLiteral("您提供的账套密码不正确，不能删除。"));
        const Hold lock = hold(kListWaitMs);
        if (!lock.held()) return Outcome::error(kListBusy);
        recover(lock);
        // Another process may have deleted it while this one waited.
        if (!isRegistered(name) || !QFileInfo(file).isFile())
            return Outcome::error(QStringLiteral("当前选中的账套文件不存在，删除失败。"));
        const QString work = workFile("del");
        if (::link(QFile::encodeName(file).constData(), QFile::encodeName(work).constData()) != 0)
            return Outcome::error(QStringLiteral("删除账套失败。"));
        try {
            db_.exec(QStringLiteral("DELETE FROM MultiDBTable WHERE DBName=:sName"), {{QStringLiteral(":sName"), name}});
        } catch (const DbError&) {
            QFile::remove(work);
            throw;
        }
        // A file that cannot go keeps its mark: the next clean-up tries again.
        if (!removeWithJournals(file)) return Outcome::error(QStringLiteral("删除账套失败。"));
        QFile::remove(work);
        syncFile(dataDir());
    } catch (const DbError& e) {
        return Outcome::error(QStringLiteral("删除账套发生错误:") + e.message());
    }
    return Outcome::info(QStringLiteral("该账套已删除。"));
}

Outcome AccountSetList::changePassword(const QString& rawName, const QString& oldPassword,
                                       const QString& newPassword, const QString& repeatPassword) const {
    const QString name = rawName.trimmed();
    if (newPassword.trimmed() != repeatPassword.trimmed())
        return Outcome::warning(QStringLiteral("两次输入的新密码不一致，请重新输入。"));
    try {
        if (!passwordMatches(name, oldPassword.trimmed()))
            return Outcome::warning(QStringLiteral("输入的账套旧密码不正确，请重试。"));
        db_.exec(QStringLiteral("UPDATE MultiDBTable SET DBPwd=:sPWD WHERE DBName=:sName"),
                 {{QStringLiteral(":sPWD"), hashPassword(newPassword.trimmed())}, {QStringLiteral(":sName"), name}});
    } catch (const DbError& e) {
        return Outcome::error(QStringLiteral("修改失败：") + e.message());
    }
    return Outcome::info(QStringLiteral("该账套的新密码修改成功，请记住新密码。"));
}

AccountSetList::Hold::Hold(const Database& db, int waitMs) : db_(db) {
    if (db_.engine() == Engine::Postgres) {
        // A session advisory lock on the list's connection.
        const QString key = QString::number(0x6A78634C697374);  // "jxcList"
        if (waitMs <= 0) {
            advisory_ = db_.scalar(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(key)).toBool();
            return;
        }
        db_.exec(QStringLiteral("SET lock_timeout = %1").arg(waitMs));
        try {
            db_.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(key));
            advisory_ = true;
        } catch (const DbError& e) {
            if (e.nativeCode() != u"55P03") throw;  // lock_not_available: the wait ran out
        }
        db_.exec(QStringLiteral("SET lock_timeout = 0"));
        return;
    }
    // flock() on a file of its own beside the list file.
    fd_ = ::open(QFile::encodeName(dataDir() + QStringLiteral(".MultiDB.lock")).constData(),
                 O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    QElapsedTimer clock;
    clock.start();
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || clock.elapsed() >= waitMs) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        ::usleep(10000);
    }
}

AccountSetList::Hold::Hold(Hold&& other) noexcept
    : db_(other.db_), fd_(std::exchange(other.fd_, -1)), advisory_(std::exchange(other.advisory_, false)) {}

AccountSetList::Hold::~Hold() {
    if (fd_ >= 0) ::close(fd_);
    if (!advisory_) return;
    try {
        db_.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(QString::number(0x6A78634C697374)));
    } catch (const DbError&) {
        // the lock ends with the connection anyway
    }
}

int AccountSetList::recover(const Hold& hold) const {
    if (!hold.held()) return 0;
    return db_.engine() == Engine::Postgres ? recoverServer() : recoverLocal();
}

int AccountSetList::recover(int waitMs) const { return recover(hold(waitMs)); }

// Every hidden work file goes; a set file that shares its inode with one
// goes too when no list row names it.
int AccountSetList::recoverLocal() const {
    const QDir dir(dataDir());
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    QStringList work;
    for (const QString& e : entries)
        if (isWorkFile(e)) work << e;
    // SQLite's files of a work file that is gone.
    static const QRegularExpression journal(QStringLiteral("^(\\.(?:new|del)-[0-9a-f]{8}\\.MDB)-(?:wal|shm|journal)$"));
    for (const QString& e : entries) {
        const QRegularExpressionMatch m = journal.match(e);
        if (m.hasMatch() && !entries.contains(m.captured(1))) QFile::remove(dir.filePath(e));
    }
    if (work.isEmpty()) return 0;

    auto fileId = [&](const QString& e, dev_t* dev, ino_t* ino) {
        struct stat st {};
        if (::lstat(QFile::encodeName(dir.filePath(e)).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        *dev = st.st_dev;
        *ino = st.st_ino;
        return true;
    };
    int removed = 0;
    for (const QString& w : work) {
        dev_t wDev;
        ino_t wIno;
        if (fileId(w, &wDev, &wIno)) {
            for (const QString& e : entries) {
                if (e.startsWith(QLatin1Char('.')) || !e.endsWith(QLatin1String(".MDB"))) continue;
                dev_t dev;
                ino_t ino;
                if (!fileId(e, &dev, &ino) || dev != wDev || ino != wIno) continue;
                const QString name = e.chopped(4);
                if (dir.filePath(e) == accountListFile() || dir.filePath(e) == templateFile() || isRegistered(name))
                    continue;
                removeWithJournals(dir.filePath(e));
                ++removed;
            }
        }
        removeWithJournals(dir.filePath(w));
    }
    syncFile(dataDir());
    return removed;
}

void writeTemplateFile(const QString& file) {
    const QString part = file + QStringLiteral(".part");
    QFile::remove(part);
    const QString conn = QStringLiteral("template-") + QString::number(QRandomGenerator::global()->generate(), 16);
    {
        Database db = Database::openSqlite(part, conn);
        try {
            createAccountSet(db);
            // A self-contained file (no -wal beside it), so a byte copy is a whole account set.
            db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        } catch (...) {
            db.close();
            QFile::remove(part);
            throw;
        }
        db.close();
    }
    QFile::setPermissions(part, kOwnerOnly);
    QFile::remove(file);
    if (!QFile::rename(part, file)) throw DbError(QStringLiteral("无法写入模板文件：") + file);
}

void initLocalFolder() {
    QDir root(gAppPath);
    for (const char* sub : {"data", "Backup", "GridDB", "Reports"}) root.mkpath(QLatin1String(sub));
    // The account sets, their list and the template are the company's data:
    // the folder and every file in it are the owner's only.
    QFile::setPermissions(dataDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Report templates that ship beside the executables and are missing here;
    // templates already in the folder may have been edited and stay.
    const QDir shipped(shippedPath(QStringLiteral("Reports")));
    const QDir reports(root.filePath(QStringLiteral("Reports")));
    if (shipped.exists() && shipped.canonicalPath() != reports.canonicalPath())
        for (const QString& file : shipped.entryList({QStringLiteral("*.fr3")}, QDir::Files))
            if (!reports.exists(file)) QFile::copy(shipped.filePath(file), reports.filePath(file));
    // The manual and its pictures follow the program: they replace the copies here.
    const QString manual = shippedPath(QStringLiteral("Help.html"));
    const QString help = root.filePath(QStringLiteral("Help.html"));
    if (QFileInfo::exists(manual) && QFileInfo(manual).canonicalFilePath() != QFileInfo(help).canonicalFilePath()) {
        QFile::remove(help);
        QFile::copy(manual, help);
        const QDir pictures(shippedPath(QStringLiteral("help")));
        root.mkpath(QStringLiteral("help"));
        for (const QString& file : pictures.entryList(QDir::Files)) {
            const QString target = root.filePath(QStringLiteral("help/") + file);
            QFile::remove(target);
            QFile::copy(pictures.filePath(file), target);
        }
    }
    if (!QFileInfo::exists(accountListFile())) {
        const QString part = accountListFile() + QStringLiteral(".part");
        Database db = Database::openSqlite(part, QStringLiteral("init-list"));
        db.execScript(accountListStatements(Engine::SQLite));
        db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        db.close();
        QFile::setPermissions(part, kOwnerOnly);
        QFile::rename(part, accountListFile());
    }
    QFile::setPermissions(accountListFile(), kOwnerOnly);
    // The template always follows the schema of this build.
    writeTemplateFile(templateFile());
}

namespace {

bool serverDatabaseExists(const Database& db, const QString& name) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname=:n"), {{QStringLiteral(":n"), name}})
               .toInt() > 0;
}

bool hasCatalogColumn(const Database& list) {
    return list.scalar(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_schema=current_schema() "
                                      "AND table_name='multidbtable' AND column_name='dbcatalog'"))
               .toInt() > 0;
}

// A fresh database name: "jxc_" and twelve random letters and digits.
QString newServerDatabaseName() {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString name = QStringLiteral("jxc_");
    for (int i = 0; i < 12; ++i) name += QLatin1Char(digits[QRandomGenerator::system()->bounded(36)]);
    return name;
}

// Drops a database, ending the sessions still in it. FORCE may not end an
// autovacuum worker busy in a new database (the server then answers 42501
// "must be a member of the role whose process is being terminated"); a plain
// DROP stops such a worker itself, so that is tried next, a few times.
void dropServerDatabase(const Database& db, const QString& database) {
    const QString name = quoteIdentifier(database);
    for (int attempt = 1;; ++attempt) {
        try {
            db.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"));
            return;
        } catch (const DbError& e) {
            if (e.nativeCode() != u"42501" || attempt == 5) throw;
        }
        try {
            db.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
            return;
        } catch (const DbError& e) {
            if (e.nativeCode() != u"55006") throw;  // object_in_use: a session came back; try again
        }
        ::usleep(100000 * attempt);
    }
}

// Creates a database under a fresh generated name and hands it to `use`,
// which fills and lists it; when `use` fails the database is dropped again
// (or, unlisted, left to the next clean-up) and the error goes on.
void inNewServerDatabase(const Database& list, const std::function<void(const QString&)>& use) {
    QString database;
    do {
        database = newServerDatabaseName();
    } while (serverDatabaseExists(list, database));
    list.exec(QStringLiteral("CREATE DATABASE ") + quoteIdentifier(database) +
              QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
    try {
        use(database);
    } catch (const DbError&) {
        try {
            dropServerDatabase(list, database);
        } catch (const DbError&) {
            // unlisted: the next clean-up drops it
        }
        throw;
    }
}

Outcome serverNameProblem(const QString& name) {
    if (name.isEmpty()) return Outcome::warning(QStringLiteral("请输入账套名称！"));
    if (!isValidAccountSetName(name) || name.compare(kAccountListDatabase, Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("daZado"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0 ||
        name.startsWith(QLatin1String("template"), Qt::CaseInsensitive))
        return Outcome::warning(QStringLiteral("账套名称不可用：") + name);
    if (name.size() > kMaxServerNameLength)
        return Outcome::warning(QStringLiteral("账套名称太长：最多 %1 个字符，请重新输入。").arg(kMaxServerNameLength));
    return Outcome::ok();
}

}  // namespace

bool isGeneratedServerDatabase(const QString& database) {
    static const QRegularExpression re(QStringLiteral("^jxc_[0-9a-z]{12}$"));
    return re.match(database).hasMatch();
}

QString AccountSetList::serverDatabaseOf(const QString& name) const {
    const bool catalog = hasCatalogColumn(db_);
    QSqlQuery q = db_.exec(catalog ? QStringLiteral("SELECT DBName, DBCatalog FROM MultiDBTable WHERE DBName=:n")
                                   : QStringLiteral("SELECT DBName, NULL FROM MultiDBTable WHERE DBName=:n"),
                           {{QStringLiteral(":n"), name.trimmed()}});
    if (!q.next()) return {};
    const QString database = q.value(1).toString().trimmed();
    return database.isEmpty() ? q.value(0).toString().trimmed() : database;
}

// Every generated database of this login that no list row names.
int AccountSetList::recoverServer() const {
    QSet<QString> listed;
    if (hasCatalogColumn(db_)) {
        QSqlQuery q = db_.exec(QStringLiteral("SELECT DBCatalog FROM MultiDBTable WHERE DBCatalog IS NOT NULL"));
        while (q.next()) listed.insert(q.value(0).toString());
    }
    QStringList orphans;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT datname FROM pg_database WHERE datdba="
                                          "(SELECT oid FROM pg_roles WHERE rolname=current_user)"));
    while (q.next()) {
        const QString database = q.value(0).toString();
        if (isGeneratedServerDatabase(database) && !listed.contains(database)) orphans << database;
    }
    int removed = 0;
    for (const QString& database : orphans) {
        try {
            dropServerDatabase(db_, database);
            ++removed;
        } catch (const DbError&) {
            // still in use or already gone: the next clean-up tries again
        }
    }
    return removed;
}

void initServer(const ServerConfig& server) {
    Database admin = Database::openPostgres(server, QStringLiteral("postgres"), QStringLiteral("init-server"));
    if (!serverDatabaseExists(admin, kAccountListDatabase))
        admin.exec(QStringLiteral("CREATE DATABASE ") + quoteIdentifier(kAccountListDatabase) +
                   QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
    admin.close();
    Database list = Database::openPostgres(server, kAccountListDatabase, QStringLiteral("init-server-list"));
    if (!list.tableExists(QStringLiteral("MultiDBTable"))) {
        Transaction tx(list);
        list.execScript(accountListStatements(Engine::Postgres));
        tx.commit();
    } else if (!hasCatalogColumn(list)) {
        list.execScript(accountListUpgradeStatements(Engine::Postgres));
    }
    list.close();
}

namespace {

// Runs `body` on the server's account-set list, held against every other
// creator, dropper and clean-up, and cleaned up first (`upgrade`: the list
// gets its database column first when it lacks one). A database error gives
// `failure` and the server's message.
Outcome withHeldServerList(const ServerConfig& server, const QString& connection, bool upgrade, const QString& failure,
                           const std::function<Outcome(AccountSetList& list)>& body) {
    try {
        AccountSetList list = AccountSetList::openServer(server, connection);
        const Outcome o = [&] {
            const AccountSetList::Hold lock = list.hold(kListWaitMs);
            if (!lock.held()) return Outcome::error(kListBusy);
            if (upgrade && !hasCatalogColumn(list.db())) list.db().execScript(accountListUpgradeStatements(Engine::Postgres));
            list.recover(lock);
            return body(list);
        }();
        list.close();
        return o;
    } catch (const DbError& e) {
        return Outcome::error(failure + e.message());
    }
}

}  // namespace

// The database is made under a generated name, filled, and then listed.
// Killed before the row is written, the database is unlisted and the next
// clean-up drops it; the name stays free.
Outcome createServerAccountSet(const ServerConfig& server, const QString& rawName, const QString& rawPassword,
                               const QString& note) {
    const QString name = rawName.trimmed();
    if (const Outcome problem = serverNameProblem(name); problem.failed()) return problem;
    const QString password = rawPassword.trimmed().isEmpty() ? kDefaultDBPassword : rawPassword.trimmed();
    const QString passwordHash = hashPassword(password);
    return withHeldServerList(server, QStringLiteral("create-list"), true, QStringLiteral("建立账套失败。"), [&](AccountSetList& list) {
        if (list.isRegistered(name)) return Outcome::warning(QStringLiteral("该账套已存在，请重新输入。"));
        inNewServerDatabase(list.db(), [&](const QString& database) {
            Database set = Database::openPostgres(server, database, QStringLiteral("create-set"));
            try {
                createAccountSet(set);
            } catch (...) {
                set.close();
                throw;
            }
            set.close();
            list.insertRow(name, passwordHash, note.trimmed(), database);
        });
        return Outcome::info(QStringLiteral("建立账套成功。"));
    });
}

// A set with a generated database loses its row first (killed then, the
// database is an unlisted generated one, dropped by the next clean-up); an
// older set, whose database is named like it, loses its database first
// (killed then, it is still listed and can be dropped again).
Outcome dropServerAccountSet(const ServerConfig& server, const QString& rawName) {
    const QString name = rawName.trimmed();
    return withHeldServerList(server, QStringLiteral("drop-list"), false, QStringLiteral("删除账套发生错误:"), [&](AccountSetList& list) {
        const Database& db = list.db();
        const QString database = list.serverDatabaseOf(name);
        if (database.isEmpty()) return Outcome::warning(QStringLiteral("账套不存在：") + name);
        const QString deleteRow = QStringLiteral("DELETE FROM MultiDBTable WHERE DBName=:sName");
        if (isGeneratedServerDatabase(database)) {
            db.exec(deleteRow, {{QStringLiteral(":sName"), name}});
            dropServerDatabase(db, database);
        } else {
            dropServerDatabase(db, database);
            db.exec(deleteRow, {{QStringLiteral(":sName"), name}});
        }
        return Outcome::info(QStringLiteral("该账套已删除。"));
    });
}

Outcome replaceServerAccountSetDatabase(const ServerConfig& server, const QString& rawName,
                                        const std::function<void(const QString&)>& fill) {
    const QString name = rawName.trimmed();
    // The list is held throughout: a clean-up would drop the new, not yet listed database.
    return withHeldServerList(server, QStringLiteral("replace-list"), true, QStringLiteral("恢复账套失败。"), [&](AccountSetList& list) {
        const Database& db = list.db();
        const QString old = list.serverDatabaseOf(name);
        if (old.isEmpty()) return Outcome::warning(QStringLiteral("账套不存在：") + name);
        inNewServerDatabase(db, [&](const QString& database) {
            fill(database);
            db.exec(QStringLiteral("UPDATE MultiDBTable SET DBCatalog=:db WHERE DBName=:sName"),
                    {{QStringLiteral(":db"), database}, {QStringLiteral(":sName"), name}});
        });
        try {
            dropServerDatabase(db, old);
        } catch (const DbError&) {
            // A generated one is unlisted now and goes with the next clean-up.
        }
        return Outcome::info(QStringLiteral("账套已恢复。"));
    });
}
