/*
 * Opens the database connections that start-up needs and fills the session globals from
 * SysSet.ini, the server settings and the account set's company row. DataModuleCreate sets the
 * order: program paths, then the connections (for a server, the list database before the set
 * database), then InitVar, then the pending-bill counts. Connection failures become StartupError,
 * whose flag tells the window whether to offer the server settings. The free functions move
 * company texts and options between the globals and a connection's Session, which is what the core
 * reads.
 */
#include "session/UnitDm.h"

#include "data/BillKinds.h"
#include "data/Dialect.h"

#include "session/AccountSets.h"
#include "session/Globals.h"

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
    // A missing file is reported before any open is attempted; false means the server settings
    // window is not offered for a local set.
    if (!QFileInfo(file).isFile())
        throw StartupError(QStringLiteral("账套文件不存在，不能启动应用程序！请您与软件开发商联系 ") + kMakerWebAddress +
                               QStringLiteral("。"),
                           false);
    // Closing first makes a reconnect drop the previous set's connection before the new one
    // replaces it.
    ADOCon.close();
    try {
        ADOCon = Database::openExistingSqlite(file, QStringLiteral("ADOCon"));
        // SQLite opens any file lazily: read once so a damaged file fails here.
        ADOCon.scalar(QStringLiteral("SELECT count(*) FROM ZlUserInfo"));
    } catch (const DbError& e) {
        // A file that opened but failed the test read is closed, so ADOCon is not left open on a
        // damaged file.
        ADOCon.close();
        throw StartupError(QStringLiteral("连接系统数据库发生错误，不能启动应用程序，请您重新启动！\r\n") + e.message(), false);
    }
}

void Tdm::ConnToMutil() {
    if (onStep) onStep(QStringLiteral("正在连接账套列表数据库..."));
    ADOMutilCon.close();
    try {
        // The list database is reached with the same [Servercfg] settings as the set, so a failure
        // here offers the server settings.
        ADOMutilCon = Database::openPostgres(serverConfigFrom(readServerSettings()), kAccountListDatabase,
                                             QStringLiteral("ADOMutilCon"));
    } catch (const DbError& e) {
        throw StartupError(QStringLiteral("获取账套列表失败，请正确配置服务器信息。") + e.message(), true);
    }
}

void Tdm::ConnToMSSQL2000() {
    if (onStep) onStep(QStringLiteral("正在连接到指定账套..."));
    ADOCon.close();
    try {
        // The set's database is the one its list row names.
        const QString database = AccountSetList(ADOMutilCon).serverDatabaseOf(gDBName);
        // An unlisted set is raised as a DbError so it reaches the same StartupError as a failed
        // connection.
        if (database.isEmpty()) throw DbError(QStringLiteral("账套不存在：") + gDBName.trimmed());
        ADOCon = Database::openPostgres(serverConfigFrom(readServerSettings()), database, QStringLiteral("ADOCon"));
    } catch (const DbError& e) {
        throw StartupError(QStringLiteral("连接到指定账套失败，请正确配置服务器信息。\r\n") + e.message(), true);
    }
}

void Tdm::SetDBTimeOut() {
    // A local SQLite set has no statement time-out to clear, so nothing runs for it.
    if (ADOCon.isOpen() && ADOCon.engine() == Engine::Postgres)
        ADOCon.exec(QStringLiteral("SET statement_timeout = 0"));
}

void Tdm::DataModuleCreate() {
    gAppPath = computeAppPath();
    gHelpFile = gAppPath + QStringLiteral("Help.html");
    if (gDBType == dtSQLServer) {
        ConnToMutil();
        ConnToMSSQL2000();
        // The time-out is cleared only after ConnToMSSQL2000 has opened ADOCon.
        SetDBTimeOut();
    } else {
        ConnToAccess();
    }
    InitVar();
    // InitVar has just loaded gSysTip from SysSet.ini, and the pending counts are fetched only
    // when that option is off.
    if (!gSysTip) GetSysTip();
}

void Tdm::InitVar() {
    // Writing the defaults first means every value read below comes from a file that exists.
    writeNewSysSetIfMissing();
    const SysSettings s = readSysSettings();
    gPriceFormat = s.priceSet.trimmed();
    gMoneyFormat = s.moneySet.trimmed();
    gCountFormat = s.countSet.trimmed();
    gShowZero = s.showZero;
    gIME = s.ime.trimmed();
    gSpState = s.spState;
    gSysTip = s.sysTip;
    gSameRec = s.sameRec;
    gNoOutStock = s.noOutStock;
    gStartWarning = s.startWarning;
    gIfLogin = s.ifLogin;
    gLastLoginUser = s.lastLoginUser.trimmed();
    gFirstRun = s.firstRun;
    gFontSize = s.fontSize;
    gShowBlue = s.showBlue;
    gShowGreen = s.showGreen;
    gDefaultCK = s.defaultCK.trimmed();
    gDefaultEmp = s.defaultEmp.trimmed();
    gIfCosPrice = s.ifCosPrice;
    gAutoSpCode = s.autoSpCode;
    gAutoEmpCode = s.autoEmpCode;
    gAutoCusCode = s.autoCusCode;
    gBackupDir = s.autoDir.trimmed();
    gSavedPopPrint = s.savedPopPrint;
    gSaveAndSh = s.saveAndSh;
    const ServerSettings server = readServerSettings();
    gLinkFlag = server.linkFlag;
    gUKey = server.ukey;
    gServerIP = server.serverIp;

    // The company globals are loaded before SessionFromGlobals reads them; if ZlCompany has no
    // row, the globals keep their earlier values.
    LoadCompanyGlobals(ADOCon);
    // This replaces the whole session, including the company texts LoadCompanyGlobals has just put
    // there, with the one rebuilt from the globals.
    ADOCon.setSession(SessionFromGlobals());
    // The program folder is read only on a server whose link flag is not 3 and whose list
    // connection is open; otherwise gServerPath keeps its value.
    if (gDBType == dtSQLServer && gLinkFlag != 3 && ADOMutilCon.isOpen()) {
        QSqlQuery other = ADOMutilCon.exec(QStringLiteral("SELECT web003 FROM OtherInfo"));
        // Only the first OtherInfo row counts.
        if (other.next()) gServerPath = other.value(0).toString().trimmed();
    }
}

std::optional<CompanyTexts> ReadCompanyTexts(const Database& db) {
    QSqlQuery company = db.exec(QStringLiteral(
        "SELECT CompanyName, CompanyAddr, CompanyPhone, CompanyFax, CompanyMan, CompanyEMail FROM ZlCompany"));
    if (!company.next()) return std::nullopt;
    auto v = [&company](int i) { return company.value(i).toString().trimmed(); };
    return CompanyTexts{v(0), v(1), v(2), v(3), v(4), v(5)};
}

void LoadSessionCompany(const Database& db) {
    const std::optional<CompanyTexts> company = ReadCompanyTexts(db);
    if (!company) return;
    Session s = db.session();
    // Only the company changes; the operator, formats and options already in the session stay.
    s.company = *company;
    db.setSession(s);
}

void SetCompanyGlobals(const CompanyTexts& c) {
    gCompanyName = c.name;
    gCompanyAddr = c.addr;
    gCompanyPhone = c.phone;
    gCompanyFax = c.fax;
    gCompanyMan = c.man;
    gCompanyEmail = c.email;
}

// Same as LoadSessionCompany, but the globals are updated as well.
void LoadCompanyGlobals(const Database& db) {
    const std::optional<CompanyTexts> company = ReadCompanyTexts(db);
    if (!company) return;
    SetCompanyGlobals(*company);
    Session s = db.session();
    s.company = *company;
    db.setSession(s);
}

Session SessionFromGlobals() {
    // Each call builds the session from the globals' current values, so InitVar must set them
    // first.
    Session s(gUserCode, gUserName);
    s.company = {gCompanyName, gCompanyAddr, gCompanyPhone, gCompanyFax, gCompanyMan, gCompanyEmail};
    s.formats = {gPriceFormat, gCountFormat, gMoneyFormat};
    s.options.defaultWarehouse = gDefaultCK;
    s.options.defaultEmployee = gDefaultEmp;
    s.options.autoProductCode = gAutoSpCode;
    s.options.autoPartnerCode = gAutoCusCode;
    s.options.autoEmployeeCode = gAutoEmpCode;
    // The gSpState option is what makes the core hide disabled products.
    s.options.hideDisabledProducts = gSpState;
    return s;
}

// The whole array is replaced, and PendingCounts fills every one of its 14 entries.
void Tdm::GetSysTip() { gPendingCounts = PendingCounts(ADOCon); }

std::array<int, 14> PendingCounts(const Database& db) {
    std::array<int, 14> counts{};
    const Dialect d(db.engine());
    // In the order of the reminder panel's lines: the unaudited bills of a
    // kind, or (unsettled) its audited and unaudited bills not fully settled.
    struct Line {
        BillKindId kind;
        bool unsettled;
    };
    using K = BillKindId;
    // The order of this table sets the meaning of each gPendingCounts index; SXCH and SXTH appear
    // twice, once for audit and once for settlement.
    static const Line lines[14] = {{K::SXCH, false}, {K::SXTH, false}, {K::SXCH, true},  {K::SXTH, true},
                                   {K::CKJH, false}, {K::CKTH, false}, {K::CKJH, true},  {K::CKTH, true},
                                   {K::SPRK, false}, {K::SPCK, false}, {K::KCPD, false}, {K::SXSK, false},
                                   {K::JHFK, false}, {K::CKDB, false}};
    for (int i = 0; i < 14; ++i) {
        // The table name is put into the SQL text because it cannot be bound; it comes from the
        // fixed bill-kind table.
        const QLatin1String table(billKind(lines[i].kind).table);
        if (!lines[i].unsettled)
            counts[i] = db.scalar(QStringLiteral("SELECT count(*) AS Rec FROM %1 WHERE IsSH=:iSH").arg(table),
                                  {{QStringLiteral(":iSH"), false}}).toInt();
        else
            // Amounts compared as the decimals they are (SQLite keeps doubles).
            counts[i] = db.scalar(QStringLiteral("SELECT count(*) AS Rec FROM %1 WHERE %2 <> %3")
                                      .arg(table, d.amount(QStringLiteral("COALESCE(GetedMoney,0)")),
                                           d.amount(QStringLiteral("COALESCE(BillMoney,0)-COALESCE(NotGetMoney,0)"))))
                            .toInt();
    }
    return counts;
}
