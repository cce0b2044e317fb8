#pragma once
// Account sets: the list of them (data/MultiDB.MDB locally, the MutilDB
// database on a server), creating, deleting and re-securing local ones, and
// creating server ones for the server-side tool.
//
// Creating and deleting survive being killed at any moment: a set is either
// whole and listed, or gone after the next clean-up (recover(), which
// create, delete and start-up run). Only one process at a time creates,
// deletes or cleans up in a list: locally a lock on the data folder's
// ".MultiDB.lock" file, on a server an advisory lock in MutilDB; the
// operating system and the server drop either lock when its process dies.
//
// Locally a set is the file data/<name>.MDB. While it is made or deleted a
// second, hidden name of the same file (".new-xxxxxxxx.MDB" or
// ".del-xxxxxxxx.MDB") marks it: a clean-up that finds a marked file whose
// name is not listed removes it, and removes every marker.
//
// On a server a set is a database with a generated name ("jxc_" and twelve
// letters or digits), recorded in the list's DBCatalog column; the set's
// own name may be any length and is never an identifier. A database of that
// form that no list row names is what a killed create or drop left, and the
// clean-up drops it. Sets listed before DBCatalog existed keep their
// database, named like the set.
#include "data/Database.h"
#include "data/Outcome.h"

#include <QList>

#include <functional>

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

// The longest local name in bytes (UTF-8): the file and SQLite's files
// beside it ("<name>.MDB-journal") must fit the 255 bytes of a file name.
constexpr int kMaxLocalNameBytes = 255 - 12;
// The longest server name in characters (the list column's width).
constexpr int kMaxServerNameLength = 255;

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

    bool isRegistered(const QString& name) const;

    // Server: the database that holds the listed set `name` (its DBCatalog,
    // or the name itself for a set listed before DBCatalog existed); empty
    // when no such set is listed. Throws DbError.
    QString serverDatabaseOf(const QString& name) const;

    // Keeps other processes from creating, deleting or cleaning up sets of
    // this list while it lives (the lock described above). Waits up to
    // `waitMs` for another holder; held() tells whether it got the list.
    class Hold {
    public:
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&&) = delete;
        ~Hold();
        bool held() const { return fd_ >= 0 || advisory_; }

    private:
        friend class AccountSetList;
        Hold(const Database& db, int waitMs);
        Database db_;
        int fd_ = -1;
        bool advisory_ = false;
    };
    Hold hold(int waitMs) const { return Hold(db_, waitMs); }

    // Removes what a killed create or delete left behind (see above) and
    // returns how many sets' leftovers went. Throws DbError. The first form
    // needs the list held; the second holds it itself and does nothing
    // (returns 0) when another process holds it for longer than `waitMs`.
    int recover(const Hold& hold) const;
    int recover(int waitMs = 0) const;

private:
    friend Outcome createServerAccountSet(const ServerConfig&, const QString&, const QString&, const QString&);
    friend Outcome dropServerAccountSet(const ServerConfig&, const QString&);
    bool passwordMatches(const QString& name, const QString& password) const;
    // Adds the list row; the password comes hashed. Throws DbError.
    void insertRow(const QString& name, const QString& passwordHash, const QString& note,
                   const QString& catalog = {}) const;
    int recoverLocal() const;
    int recoverServer() const;

    Database db_;
};

// Prepares a local program folder: data/ (owner-only, like every file in it)
// with the list file and the template, Backup/, GridDB/, Reports/. Existing
// files are kept. Throws DbError.
void initLocalFolder();

// Writes a new, empty account set file from the schema (the template).
void writeTemplateFile(const QString& file);

// Server side: the list database, account sets as databases. Creating and
// dropping wait for another process that creates or drops on the same
// server, and tell the name that is taken by then.
void initServer(const ServerConfig& server);
Outcome createServerAccountSet(const ServerConfig& server, const QString& name, const QString& password,
                               const QString& note);
Outcome dropServerAccountSet(const ServerConfig& server, const QString& name);
// Replaces the database of the listed server set `name` by a new one that
// `fill` fills (given the new database's name): the new database is made
// under a generated name, filled, and only then named by the set's list row;
// the old database is dropped afterwards. A failing `fill` (it throws
// DbError) drops the new database and leaves the set as it was.
Outcome replaceServerAccountSetDatabase(const ServerConfig& server, const QString& name,
                                        const std::function<void(const QString& database)>& fill);

// The generated database names of server account sets.
bool isGeneratedServerDatabase(const QString& database);
