#include "session/AccountSets.h"

#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "session/Config.h"
#include "session/Globals.h"

#include <QDateTime>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kSelectList = QStringLiteral(
    "SELECT DBName AS 账套名称, DBData AS 建立时间, DBNote AS 账套说明 FROM MultiDBTable");
const QString kSelectTenantList = QStringLiteral(
    "SELECT a.DBName AS 账套名称, a.DBData as 建立时间, a.DBNote AS 账套说明 "
    "FROM MultiDBTable a, ZlCustom b where a.UID=b.iID AND b.UKEY=:sKey");

// Is there a file `name`.MDB in the data folder, in any letter case?
bool accountFileExists(const QString& name) {
    const QString wanted = name + QStringLiteral(".MDB");
    const QStringList files = QDir(dataDir()).entryList(QDir::Files);
    for (const QString& f : files)
        if (f.compare(wanted, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Copies `from` to `to` so that `to` appears complete or not at all, and
// never replaces an existing file.
bool copyWhole(const QString& from, const QString& to) {
    const QString part = QFileInfo(to).absolutePath() + QStringLiteral("/.") + QFileInfo(to).fileName() +
                         QStringLiteral(".part-") + QString::number(QRandomGenerator::global()->generate(), 16);
    if (!QFile::copy(from, part)) return false;
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    bool ok = syncFile(part) && ::link(QFile::encodeName(part).constData(), QFile::encodeName(to).constData()) == 0;
    QFile::remove(part);
    if (ok) syncFile(QFileInfo(to).absolutePath());
    return ok;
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

void AccountSetList::registerSet(const QString& name, const QString& password, const QString& note) const {
    db_.exec(QStringLiteral("INSERT INTO MultiDBTable (DBName, DBData, DBNote, DBPwd) VALUES (:n, :d, :note, :p)"),
             {{QStringLiteral(":n"), name},
              {QStringLiteral(":d"), QDateTime::currentDateTime().toString(gDateTimeFormat)},
              {QStringLiteral(":note"), note},
              {QStringLiteral(":p"), hashPassword(password)}});
}

Outcome AccountSetList::create(const QString& rawName, const QString& rawPassword, const QString& note) const {
    const QString name = rawName.trimmed();
    if (name.isEmpty()) return Outcome::warning(QStringLiteral("请输入账套名称！"), QStringLiteral("edtName"));
    if (name.compare(QLatin1String("daZado.MDB"), Qt::CaseInsensitive) == 0)
        return Outcome::warning(QStringLiteral("系统演示账套，不能建立，请重新输入。"), QStringLiteral("edtName"));
    if (!isValidAccountSetName(name))
        return Outcome::warning(QStringLiteral("账套名称不能包含下列字符：\\ / : * ? \" < > |"), QStringLiteral("edtName"));
    QString password = rawPassword.trimmed();
    if (password.isEmpty()) password = kDefaultDBPassword;
    if (accountFileExists(name))
        return Outcome::warning(QStringLiteral("该账套文件已存在，请重新输入。"), QStringLiteral("edtName"));

    const QString target = accountSetFile(name);
    if (!copyWhole(templateFile(), target)) return Outcome::error(QStringLiteral("建立账套失败。"));
    try {
        registerSet(name, password, note.trimmed());
    } catch (const DbError& e) {
        QFile::remove(target);  // an unlisted copy would block the name forever
        return Outcome::error(QStringLiteral("建立账套失败。") + e.message());
    }
    return Outcome::info(QStringLiteral("建立账套成功。"));
}

bool AccountSetList::passwordMatches(const QString& name, const QString& password) const {
    QSqlQuery q = db_.exec(QStringLiteral("SELECT DBPwd FROM MultiDBTable WHERE DBName=:sName"),
                           {{QStringLiteral(":sName"), name}});
    while (q.next())
        if (verifyPassword(password, q.value(0).toString())) return true;
    return false;
}

Outcome AccountSetList::remove(const QString& rawName, const QString& password) const {
    const QString name = rawName.trimmed();
    try {
        if (!passwordMatches(name, password.trimmed()))
            return Outcome::warning(QStringLiteral("您提供的账套密码不正确，不能删除。"));
        // The row goes only when the file went too.
        Transaction tx(db_);
        db_.exec(QStringLiteral("DELETE FROM MultiDBTable WHERE DBName=:sName"), {{QStringLiteral(":sName"), name}});
        const QString file = accountSetFile(name);
        if (!QFile::remove(file)) return Outcome::error(QStringLiteral("删除账套失败。"));
        QFile::remove(file + QStringLiteral("-wal"));
        QFile::remove(file + QStringLiteral("-shm"));
        tx.commit();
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
    QFile::remove(file);
    if (!QFile::rename(part, file)) throw DbError(QStringLiteral("无法写入模板文件：") + file);
}

void initLocalFolder() {
    QDir root(gAppPath);
    for (const char* sub : {"data", "Backup", "GridDB", "Reports"}) root.mkpath(QLatin1String(sub));
    // Report templates that ship beside the executables and are missing here;
    // templates already in the folder may have been edited and stay.
    const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/Reports"));
    const QDir reports(root.filePath(QStringLiteral("Reports")));
    if (shipped.exists() && shipped.canonicalPath() != reports.canonicalPath())
        for (const QString& file : shipped.entryList({QStringLiteral("*.fr3")}, QDir::Files))
            if (!reports.exists(file)) QFile::copy(shipped.filePath(file), reports.filePath(file));
    if (!QFileInfo::exists(accountListFile())) {
        Database db = Database::openSqlite(accountListFile() + QStringLiteral(".part"), QStringLiteral("init-list"));
        db.execScript(accountListStatements(Engine::SQLite));
        db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        db.close();
        QFile::rename(accountListFile() + QStringLiteral(".part"), accountListFile());
    }
    // The template always follows the schema of this build.
    writeTemplateFile(templateFile());
}

namespace {

Database openServerAdmin(const ServerConfig& server, const QString& conn) {
    return Database::openPostgres(server, QStringLiteral("postgres"), conn);
}

bool serverDatabaseExists(const Database& admin, const QString& name) {
    return admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE lower(datname)=lower(:n)"),
                        {{QStringLiteral(":n"), name}}).toInt() > 0;
}

}  // namespace

void initServer(const ServerConfig& server) {
    Database admin = openServerAdmin(server, QStringLiteral("init-server"));
    if (!serverDatabaseExists(admin, kAccountListDatabase))
        admin.exec(QStringLiteral("CREATE DATABASE ") + quoteIdentifier(kAccountListDatabase) +
                   QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
    admin.close();
    Database list = Database::openPostgres(server, kAccountListDatabase, QStringLiteral("init-server-list"));
    if (!list.tableExists(QStringLiteral("MultiDBTable"))) {
        Transaction tx(list);
        list.execScript(accountListStatements(Engine::Postgres));
        tx.commit();
    }
    list.close();
}

Outcome createServerAccountSet(const ServerConfig& server, const QString& rawName, const QString& rawPassword,
                               const QString& note) {
    const QString name = rawName.trimmed();
    if (name.isEmpty()) return Outcome::warning(QStringLiteral("请输入账套名称！"));
    if (!isValidAccountSetName(name) || name.compare(kAccountListDatabase, Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("daZado"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0 ||
        name.startsWith(QLatin1String("template"), Qt::CaseInsensitive))
        return Outcome::warning(QStringLiteral("账套名称不可用：") + name);
    const QString password = rawPassword.trimmed().isEmpty() ? kDefaultDBPassword : rawPassword.trimmed();
    try {
        AccountSetList list = AccountSetList::openServer(server, QStringLiteral("create-list"));
        Database admin = openServerAdmin(server, QStringLiteral("create-admin"));
        if (list.isRegistered(name) || serverDatabaseExists(admin, name)) {
            admin.close();
            list.close();
            return Outcome::warning(QStringLiteral("该账套已存在，请重新输入。"));
        }
        admin.exec(QStringLiteral("CREATE DATABASE ") + quoteIdentifier(name) +
                   QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
        try {
            Database set = Database::openPostgres(server, name, QStringLiteral("create-set"));
            try {
                createAccountSet(set);
            } catch (...) {
                set.close();
                throw;
            }
            set.close();
            list.registerSet(name, password, note.trimmed());
        } catch (const DbError&) {
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quoteIdentifier(name));
            throw;
        }
        admin.close();
        list.close();
    } catch (const DbError& e) {
        return Outcome::error(QStringLiteral("建立账套失败。") + e.message());
    }
    return Outcome::info(QStringLiteral("建立账套成功。"));
}

Outcome dropServerAccountSet(const ServerConfig& server, const QString& rawName) {
    const QString name = rawName.trimmed();
    try {
        AccountSetList list = AccountSetList::openServer(server, QStringLiteral("drop-list"));
        if (!list.isRegistered(name)) {
            list.close();
            return Outcome::warning(QStringLiteral("账套不存在：") + name);
        }
        Database admin = openServerAdmin(server, QStringLiteral("drop-admin"));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quoteIdentifier(name) + QStringLiteral(" WITH (FORCE)"));
        admin.close();
        list.db().exec(QStringLiteral("DELETE FROM MultiDBTable WHERE DBName=:sName"), {{QStringLiteral(":sName"), name}});
        list.close();
    } catch (const DbError& e) {
        return Outcome::error(QStringLiteral("删除账套发生错误:") + e.message());
    }
    return Outcome::info(QStringLiteral("该账套已删除。"));
}
