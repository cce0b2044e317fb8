#pragma once
// Account sets: the list of them (data/MultiDB.MDB locally, the MutilDB
// database on a server), creating, deleting and re-securing local ones, and
// creating server ones for the server-side tool.
#include "data/Database.h"
#include "data/Outcome.h"

#include <QList>

inline const QString kDefaultDBPassword = QStringLiteral("qm-t.kpw");
inline const QString kMakerWebAddress = QStringLiteral("https://jxc.example.org");
inline const QString kAccountListDatabase = QStringLiteral("MutilDB");

struct AccountSetRow {
    QString name;
    QString created;
    QString note;
};

// The characters a file name cannot hold; a name with one is refused.
bool isValidAccountSetName(const QString& name);

class AccountSetList {
public:
    // Opens data/MultiDB.MDB (which must exist) or the server's MutilDB.
    // Throws DbError.
    static AccountSetList openLocal(const QString& connectionName = QStringLiteral("MultiDBCon"));
    static AccountSetList openServer(const ServerConfig& server,
                                     const QString& connectionName = QStringLiteral("MultiDBCon"));
    explicit AccountSetList(Database db) : db_(std::move(db)) {}

    const Database& db() const { return db_; }
    void close() { db_.close(); }

    // The listed account sets; with a hosted server (linkFlag 3) only those of
    // the tenant whose key is `ukey`. Throws DbError.
    QList<AccountSetRow> load(int linkFlag = 1, const QString& ukey = {}) const;

    // The checks before opening, deleting or re-securing the selected set.
    Outcome checkLogin(int rowCount, const QString& name) const;
    Outcome checkDelete(int rowCount, const QString& name) const;
    Outcome checkChangePassword(int rowCount, const QString& name) const;

    // Local account sets. Each returns the message the window shows.
    Outcome create(const QString& name, const QString& password, const QString& note) const;
    Outcome remove(const QString& name, const QString& password) const;
    Outcome changePassword(const QString& name, const QString& oldPassword, const QString& newPassword,
                           const QString& repeatPassword) const;

    // Adds a row for an account set that already exists. Throws DbError.
    void registerSet(const QString& name, const QString& password, const QString& note) const;
    bool isRegistered(const QString& name) const;

private:
    bool passwordMatches(const QString& name, const QString& password) const;

    Database db_;
};

// Prepares a local program folder: data/ with the list file and the template,
// Backup/, GridDB/, Reports/. Existing files are kept. Throws DbError.
void initLocalFolder();

// Writes a new, empty account set file from the schema (the template).
void writeTemplateFile(const QString& file);

// Server side: the list database, account sets as databases.
void initServer(const ServerConfig& server);
Outcome createServerAccountSet(const ServerConfig& server, const QString& name, const QString& password,
                               const QString& note);
Outcome dropServerAccountSet(const ServerConfig& server, const QString& name);
