#pragma once
// The data module: owns the connection to the chosen account set (ADOCon)
// and, on a server, to the account-set list (ADOMutilCon).
#include "data/Database.h"
#include "data/Dialect.h"
#include "session/Config.h"

#include <array>
#include <functional>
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
    // and, on a server, the server program folder into the session globals.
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

// The company texts of the login state (gCompanyName … gCompanyEmail) from
// the account set's ZlCompany; unchanged when it has no row.
void LoadCompanyGlobals(const Database& db);

// Bills waiting for audit or settlement, in the order of the reminder panel.
std::array<int, 14> PendingCounts(const Database& db);

// The one data module of the run (null until created).
inline Tdm* dm = nullptr;
