/*
 * Opens the program's database connections at start-up, based on the chosen database type and
 * account set, and closes them on destruction. DataModuleCreate fixes the program path first. For
 * the server type it then connects to the account-list database, then to the account set, and
 * lifts the statement time limit. For the local type it opens the account set's SQLite file
 * instead. Every connection failure surfaces as a StartupError.
 */
#include "shell/UnitDm.h"

#include "shell/AccountSets.h"
#include "shell/Globals.h"

#include <QFileInfo>

ServerConfig serverConfigFrom(const ServerSettings& s) {
    ServerConfig c;
    c.host = s.serverIp.isEmpty() ? QStringLiteral("127.0.0.1") : s.serverIp;
    c.port = s.serverPort.isEmpty() ? 9296 : s.serverPort.toInt();
    c.user = s.loginName.isEmpty() ? QStringLiteral("sa") : s.loginName;
    c.password = s.password;
    return c;
}

Tdm::~Tdm() {
    ADOCon.close();
    ADOMutilCon.close();
}

void Tdm::ConnToAccess() {
    const QString file = accountSetFile(gDBName.trimmed());
    if (!QFileInfo(file).isFile())
        throw StartupError(QStringLiteral("账套文件不存在，不能启动应用程序！请您与软件开发商联系 ") + kMakerWebAddress +
                               QStringLiteral("。"),
                           false);
    ADOCon.close();
    try {
        ADOCon = Database::openExistingSqlite(file, QStringLiteral("ADOCon"));
        // SQLite opens any file lazily: read once so a damaged file fails here.
        ADOCon.scalar(QStringLiteral("SELECT count(*) FROM ZlUserInfo"));
    } catch (const DbError& e) {
        // Closed again so that a file which opened but could not be read leaves no connection
        // open.
        ADOCon.close();
        throw StartupError(QStringLiteral("连接系统数据库发生错误，不能启动应用程序，请您重新启动！\r\n") + e.message(), false);
    }
}

void Tdm::ConnToMutil() {
    if (onStep) onStep(QStringLiteral("正在连接账套列表数据库..."));
    ADOMutilCon.close();
    try {
        ADOMutilCon = Database::openPostgres(serverConfigFrom(readServerSettings()), kAccountListDatabase,
                                             QStringLiteral("ADOMutilCon"));
    } catch (const DbError& e) {
        // Unlike the local-file errors, the server connection errors pass true as StartupError's
        // second argument.
        throw StartupError(QStringLiteral("获取账套列表失败，请正确配置服务器信息。") + e.message(), true);
    }
}

void Tdm::ConnToMSSQL2000() {
    if (onStep) onStep(QStringLiteral("正在连接到指定账套..."));
    ADOCon.close();
    try {
        // Connects to the database named by the chosen account set, on the same server as the
        // account list.
        ADOCon = Database::openPostgres(serverConfigFrom(readServerSettings()), gDBName.trimmed(),
                                        QStringLiteral("ADOCon"));
    } catch (const DbError& e) {
        throw StartupError(QStringLiteral("连接到指定账套失败，请正确配置服务器信息。\r\n") + e.message(), true);
    }
}

void Tdm::SetDBTimeOut() {
    // Only a PostgreSQL connection gets this setting; a value of 0 turns off PostgreSQL's
    // statement time limit for the session.
    if (ADOCon.isOpen() && ADOCon.engine() == Engine::Postgres)
        ADOCon.exec(QStringLiteral("SET statement_timeout = 0"));
}

void Tdm::DataModuleCreate() {
    // Must come first, because the help file and GridLayoutFile both build on gAppPath.
    gAppPath = computeAppPath();
    gHelpFile = gAppPath + QStringLiteral("Help.html");
    if (gDBType == dtSQLServer) {
        ConnToMutil();
        ConnToMSSQL2000();
        SetDBTimeOut();
    } else {
        ConnToAccess();
    }
    // Reached only when every connection succeeded, since each failure throws.
    writeNewSysSetIfMissing();
}
