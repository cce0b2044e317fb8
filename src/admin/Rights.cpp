/*
 * Reads and writes an operator's module rights in ZlUserModule, and decides who may change them.
 * The three readers each run one bound query for the trimmed user code and turn the rows into
 * RightsRow or ModuleRight lists with trimmed names. The two catalogue functions give the matching
 * names from the built-in module catalogue without touching the database. saveRights first passes
 * checkRightsChange, then groups the node states by value and writes them in batched UPDATEs
 * inside one transaction, logging and committing only when every distinct key matched a row.
 */
#include "admin/Rights.h"

#include "admin/Operators.h"
#include "data/SysLog.h"
#include "data/ModuleCatalogue.h"

#include <QMap>
#include <QSqlQuery>

namespace {

// Expects the module name in column 0 and CanPop in column 1, and reads the query from its current
// position to the end.
QList<ModuleRight> rightsFrom(QSqlQuery& q) {
    QList<ModuleRight> out;
    while (q.next()) out << ModuleRight{q.value(0).toString().trimmed(), q.value(1).toInt()};
    return out;
}

// Keys per UPDATE: well below the bound-parameter limits of both engines.
constexpr int kKeysPerStatement = 500;

}  // namespace

QList<RightsRow> operatorRights(const Database& db, const QString& userCode) {
    // Sorting by UpKey first puts the top entries (UpKey 0) ahead of every child entry.
    QSqlQuery q = db.exec(QStringLiteral("SELECT MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, CanPop "
                                         "FROM ZlUserModule WHERE UserCode=:sCode ORDER BY UpKey, MainKey"),
                          {{QStringLiteral(":sCode"), userCode.trimmed()}});
    QList<RightsRow> out;
    while (q.next()) {
        RightsRow r;
        r.mainKey = q.value(0).toInt();
        r.upKey = q.value(1).toInt();
        r.enName = q.value(2).toString().trimmed();
        r.chName = q.value(3).toString().trimmed();
        r.ifForm = q.value(4).toInt();
        r.canPop = q.value(5).toInt();
        out << r;
    }
    return out;
}

QList<ModuleRight> menuRights(const Database& db, const QString& userCode) {
    // IfForm is bound as 1, so only menu-item rows come back, with their CanPop as stored (0, 1 or
    // 2).
    QSqlQuery q = db.exec(QStringLiteral("SELECT ModuleEnName, CanPop FROM ZlUserModule WHERE UserCode=:sCode AND IfForm=:bForm"),
                          {{QStringLiteral(":sCode"), userCode.trimmed()}, {QStringLiteral(":bForm"), 1}});
    return rightsFrom(q);
}

QList<ModuleRight> controlRights(const Database& db, const QString& userCode, const QString& parentName) {
    // The user code is bound under two placeholders so the inner lookup of the parent's MainKey is
    // also limited to this operator's rows; when several entries carry the parent's name, the
    // children of all of them are returned.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ModuleEnName, CanPop FROM ZlUserModule WHERE UserCode=:sCode AND UpKey IN "
                                         "(SELECT MainKey FROM ZlUserModule WHERE UserCode=:sCode2 AND ModuleEnName=:sParent)"),
                          {{QStringLiteral(":sCode"), userCode.trimmed()},
                           {QStringLiteral(":sCode2"), userCode.trimmed()},
                           {QStringLiteral(":sParent"), parentName.trimmed()}});
    return rightsFrom(q);
}

// Catalogue order is kept; names are taken as stored, not trimmed.
QStringList catalogueMenuNames() {
    QStringList out;
    for (const ModuleEntry& m : moduleCatalogue())
        if (m.ifForm == 1) out << QString::fromUtf8(m.enName);
    return out;
}

// First pass collects the MainKey of every catalogue entry named like the trimmed parent; second
// pass takes each entry hanging below any of them, so two same-named parents give the children of
// both.
QStringList catalogueControlNames(const QString& parentName) {
    QList<int> parents;
    for (const ModuleEntry& m : moduleCatalogue())
        if (QString::fromUtf8(m.enName).compare(parentName.trimmed(), Qt::CaseInsensitive) == 0) parents << m.mainKey;
    QStringList out;
    for (const ModuleEntry& m : moduleCatalogue())
        if (parents.contains(m.upKey)) out << QString::fromUtf8(m.enName);
    return out;
}

Outcome checkRightsChange(RightsAction action, const QString& actingCode, const QString& targetCode) {
    if (targetCode.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("请选中列表中的用户。"));
    // True when the acting operator is neither an admin nor the target itself.
    const bool other = !isAdminCode(actingCode) && !sameOperatorCode(actingCode, targetCode);
    switch (action) {
    case RightsAction::SelectAll:
    case RightsAction::ClearAll:
        // Here the acting operator is checked before the target, unlike Save, where an admin
        // target is refused first whoever acts.
        if (other)
            return Outcome::warning(QStringLiteral("您不是系统管理员，不能更改其它操作员信息，请联系管理员来操作。"));
        if (isAdminCode(targetCode))
            return Outcome::warning(action == RightsAction::SelectAll
                                        ? QStringLiteral("当前选中的为系统操作员，已捅有全权，不需再执行此操作。")
                                        : QStringLiteral("系经内置的管理员帐号，不能修改权限。"));
        break;
    case RightsAction::Save:
        if (isAdminCode(targetCode)) return Outcome::warning(QStringLiteral("当前选中的为系统管理员，不能更改权限。"));
        if (other)
            return Outcome::warning(QStringLiteral("您不是系统管理员，不能保存其它操作员信息，请联系管理员来操作。"));
        break;
    }
    return Outcome::ok();
}

Outcome saveRights(const Database& db, const QString& actingCode, const QString& targetCode,
                   const QList<RightsNode>& nodes) {
    if (Outcome o = checkRightsChange(RightsAction::Save, actingCode, targetCode); o.failed()) return o;
    const Outcome failed = Outcome::error(QStringLiteral("保存操作员权限失败，请重试。"));

    // State → keys; a key given twice keeps its last state.
    QMap<int, int> stateOf;
    for (const RightsNode& n : nodes) {
        // One out-of-range state rejects the whole save before any statement runs.
        if (n.canPop < 0 || n.canPop > 2) return failed;
        stateOf.insert(n.mainKey, n.canPop);
    }
    QMap<int, QList<int>> keysOf;
    // Inverts to state → ascending keys, so each state needs its own statements: nodes {5:1, 7:0,
    // 9:1} give {0:[7], 1:[5,9]} and two UPDATEs.
    for (auto it = stateOf.cbegin(); it != stateOf.cend(); ++it) keysOf[it.value()] << it.key();

    const QString code = targetCode.trimmed();
    try {
        Transaction tx(db);
        qsizetype changed = 0;
        for (auto it = keysOf.cbegin(); it != keysOf.cend(); ++it) {
            const QList<int>& keys = it.value();
            // 1200 keys of one state run as statements of 500, 500 and 200 keys; the placeholders
            // restart at :k0 for each statement.
            for (qsizetype from = 0; from < keys.size(); from += kKeysPerStatement) {
                const qsizetype to = qMin(keys.size(), from + kKeysPerStatement);
                QVariantMap params{{QStringLiteral(":iCanPop"), it.key()}, {QStringLiteral(":sUserCode"), code}};
                QStringList marks;
                for (qsizetype i = from; i < to; ++i) {
                    const QString mark = QStringLiteral(":k%1").arg(i - from);
                    marks << mark;
                    params.insert(mark, keys[i]);
                }
                // The counts of updated rows are summed over all statements and compared below
                // with the number of distinct keys.
                changed += db.execCount(QStringLiteral("UPDATE ZlUserModule SET CanPop=:iCanPop WHERE UserCode=:sUserCode "
                                                       "AND MainKey IN (") +
                                            marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                        params);
            }
        }
        // A node without its row (the operator or entry removed meanwhile)
        // would be lost silently: store nothing instead.
        if (changed != stateOf.size()) return failed;
        // The log entry is written inside the same transaction, so a failing log write throws
        // DbError and the rights are not committed either.
        WriteLog(db, QStringLiteral("分配操作员权限：") + code);
        tx.commit();
    } catch (const DbError&) {
        // Any database failure, during the updates, the log write or the commit, gives the same
        // generic error outcome.
        return failed;
    }
    return Outcome::info(QStringLiteral("操作员权限已分配成功，该操作员在下次登陆系统后设置方可生效。"));
}
