// A new account set: every table, the module catalogue, and the built-in
// administrator with every right.
#include "data/ModuleCatalogue.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"

#include <QSqlError>

void createAccountSet(const Database& db) {
    Transaction tx(db);
    db.execScript(schemaStatements(db.engine()));

    QSqlQuery ins(db.qdb());
    if (!ins.prepare(QStringLiteral("INSERT INTO ZlFunModule (MainKey, UpKey, ModuleEnName, ModuleChName, IfForm) "
                                    "VALUES (:k, :u, :en, :ch, :f)")))
        throw DbError(ins.lastError().text());
    for (const ModuleEntry& m : moduleCatalogue()) {
        ins.bindValue(QStringLiteral(":k"), m.mainKey);
        ins.bindValue(QStringLiteral(":u"), m.upKey);
        ins.bindValue(QStringLiteral(":en"), QString::fromUtf8(m.enName));
        ins.bindValue(QStringLiteral(":ch"), QString::fromUtf8(m.chName));
        ins.bindValue(QStringLiteral(":f"), m.ifForm);
        if (!ins.exec()) throw DbError(ins.lastError().databaseText(), ins.lastError().nativeErrorCode());
    }
    ins.finish();

    // The administrator logs in with an empty password until it is changed.
    db.exec(QStringLiteral("INSERT INTO ZlUserInfo (UserCode, UserName, UserPassWord, UserNote, UseState, UserWenTi, UserDaan) "
                           "VALUES (:c, :n, :p, :note, 1, '', '')"),
            {{QStringLiteral(":c"), QStringLiteral("admin")},
             {QStringLiteral(":n"), QStringLiteral("超级管理员")},
             {QStringLiteral(":p"), hashPassword(QString())},
             {QStringLiteral(":note"), QStringLiteral("系统内置的管理员")}});
    db.exec(QStringLiteral("INSERT INTO ZlUserModule (UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, CanPop) "
                           "SELECT :c, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, 1 FROM ZlFunModule"),
            {{QStringLiteral(":c"), QStringLiteral("admin")}});
    tx.commit();
}
