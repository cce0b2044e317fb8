#pragma once
// The data module: owns the connection to the chosen account set (ADOCon)
// and, on a server, to the account-set list (ADOMutilCon).
#include "data/Database.h"
#include "data/Dialect.h"
#include "session/Config.h"

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

// A start-up failure: the message to show, and whether the server settings
// window should follow it.
class StartupError : public std::runtime_error {
public:
    StartupError(const QString& message, bool offerServerSettings)
        : std::runtime_error(message.toStdString()), message_(message), offerServerSettings_(offerServerSettings) {}
    const QString& message() const { return message_; }
    bool offerServerSettings() const { return offerServerSettings_; }

private:
    QString message_;
    bool offerServerSettings_;
};

// The server to use for an account set or the list, from [Servercfg].
ServerConfig serverConfigFrom(const ServerSettings& s);

class Tdm {
public:
    Tdm() = default;
    ~Tdm();
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    // Connects to gDBName according to gDBType and writes a first SysSet.ini.
    // Throws StartupError with the message for the user.
    void DataModuleCreate();

    void ConnToAccess();     // local account-set file
    void ConnToMutil();      // server: the account-set list database
    void ConnToMSSQL2000();  // server: the account-set database
    void SetDBTimeOut();     // server: no statement time-out
    // Loads SysSet.ini (writing a first one when missing), the own company
    // and, on a server, the server program folder into the session globals,
    // and makes them the session of ADOCon.
    void InitVar();
    // Counts the bills waiting for audit or settlement into gPendingCounts.
    void GetSysTip();

    Database ADOCon;
    Database ADOMutilCon;
    // Told what is being connected before each server connection opens
    // (the window shows it in the progress window).
    std::function<void(const QString&)> onStep;
    Dialect dialect() const { return Dialect(ADOCon.engine()); }
};

// The account set's company texts: the first row of ZlCompany, trimmed;
// nullopt when the table has no row.
std::optional<CompanyTexts> ReadCompanyTexts(const Database& db);
// The company texts into the connection's session; unchanged when the table
// has no row. jxc-admin calls it before printing.
void LoadSessionCompany(const Database& db);
// The gCompanyName … gCompanyEmail globals from company texts.
void SetCompanyGlobals(const CompanyTexts& c);
// The company texts into the connection's session and the globals; both
// unchanged when the table has no row.
void LoadCompanyGlobals(const Database& db);

// The login state the session globals hold, as the core takes it: operator,
// company texts, number formats, defaults and switches.
Session SessionFromGlobals();

// Bills waiting for audit or settlement, in the order of the reminder panel.
std::array<int, 14> PendingCounts(const Database& db);

// The one data module of the run (null until created).
inline Tdm* dm = nullptr;
