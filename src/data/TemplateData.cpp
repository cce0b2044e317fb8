// A new account set: every table, the module catalogue, and the built-in
// administrator with every right.
#include "data/ModuleCatalogue.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"


// Builds the new set's tables and rows inside one Transaction, which is committed only after the
// last insert.
void createAccountSet(const Database& db) {
    Transaction tx(db);
    db.execScript(schemaStatements(db.engine()));

    // Each row's values follow the order of the column list given to InsertRows below.
    QList<QVariantList> modules;
    for (const ModuleEntry& m : moduleCatalogue())
        modules.append({m.mainKey, m.upKey, QString::fromUtf8(m.enName), QString::fromUtf8(m.chName), m.ifForm});
    InsertRows(db, QStringLiteral("ZlFunModule"),
               {QStringLiteral("MainKey"), QStringLiteral("UpKey"), QStringLiteral("ModuleEnName"),
                QStringLiteral("ModuleChName"), QStringLiteral("IfForm")},
               modules);

    // The administrator logs in with an empty password until it is changed.
    db.exec(QStringLiteral("INSERT INTO ZlUserInfo (UserCode, UserName, UserPassWord, UserNote, UseState, UserWenTi, UserDaan) "
                           "VALUES (:c, :n, :p, :note, 1, '', '')"),
            {{QStringLiteral(":c"), QStringLiteral("admin")},
             {QStringLiteral(":n"), QStringLiteral("超级管理员")},
             {QStringLiteral(":p"), hashPassword(QString())},
             {QStringLiteral(":note"), QStringLiteral("系统内置的管理员")}});
    // Copies every module row present at this point into the administrator's rights with CanPop 1.
    // It therefore has to follow the ZlFunModule insert; modules added later are not granted by
    // this.
    db.exec(QStringLiteral("INSERT INTO ZlUserModule (UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, CanPop) "
                           "SELECT :c, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, 1 FROM ZlFunModule"),
            {{QStringLiteral(":c"), QStringLiteral("admin")}});
    tx.commit();
}
