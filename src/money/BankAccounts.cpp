/*
 * Keeps the bank account master data (ZlBank) and builds the SQL that totals and lists account
 * movements from every bill kind whose bankSign is not 0, plus the advance receipts and payments
 * in YSYFMoney. The bank kinds come from billKinds(), and the helpers turn them into guards, a
 * balance recompute and a movement report, so a kind added there is picked up by each. Deletion
 * pairs an early inUse check with the same condition inside the DELETE itself. BankMoney is
 * written only by the recompute here; add and edit write the opening balance and leave BankMoney
 * alone.
 */
#include "money/BankAccounts.h"

#include "data/BillKinds.h"
#include "data/DataServices.h"
#include "data/Dialect.h"
#include "data/Fixed4.h"

#include <QDateTime>
#include <QSqlQuery>

namespace money {

namespace {

QString nowText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// A blank entry stores 0. Unparsable text also falls back to 0, but CheckBank refuses it before a
// save.
QVariant initMoney(const BankInput& in) {
    const QString t = in.initMoney.trimmed();
    return (t.isEmpty() ? Fixed4() : Fixed4::parse(t).value_or(Fixed4())).toVariant();
}

// The bills that move a bank account; the account may not go while they use it.
QList<const BillKind*> bankKinds() {
    QList<const BillKind*> out;
    for (const BillKind* k : billKinds())
        if (k->bankSign != 0) out << k;
    return out;
}

// One NOT EXISTS per bank kind, joined by AND, all using the same :id parameter. For kinds on
// tables A and B this gives "NOT EXISTS (... A ...) AND NOT EXISTS (... B ...)".
QString unusedGuard() {
    QStringList parts;
    for (const BillKind* k : bankKinds())
        parts << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE BankID = :id)").arg(QLatin1String(k->table));
    return parts.join(QStringLiteral(" AND "));
}

// One UNION ALL over every bank kind's table. A single row from any of them is enough, and the
// state of the bill does not matter.
bool inUse(const Database& db, int id) {
    QStringList parts;
    for (const BillKind* k : bankKinds()) parts << QStringLiteral("SELECT 1 FROM %1 WHERE BankID = :id").arg(QLatin1String(k->table));
    return db.exec(parts.join(QStringLiteral(" UNION ALL ")), {{QStringLiteral(":id"), id}}).next();
}

// What an audited bill of `k` adds to its account: the total, signed.
QString bankAmount(const BillKind& k) { return (k.bankSign < 0 ? QStringLiteral("0 - ") : QString()) + k.totalColumn; }

// Bills settled out of the partner's advance balance move no account.
QString bankCondition(const BillKind& k) {
    // A kind with an advance column counts only the rows where that flag is NULL or false. For
    // example, a receipt with the flag true is settled from the advance and moves no account. A
    // kind without the column gets no extra condition.
    return k.advanceColumn.isEmpty() ? QString() : QStringLiteral(" AND COALESCE(%1, :no) = :no").arg(k.advanceColumn);
}

}  // namespace

SqlText BankListQuery() { return {QStringLiteral("SELECT * FROM ZlBank ORDER BY iID"), {}}; }

SqlText BankBalanceQuery(Engine engine) {
    const Dialect d(engine);
    return {QStringLiteral("SELECT ZlBank.*, %1 AS BMoney FROM ZlBank ORDER BY iID")
                .arg(d.amount(QStringLiteral("COALESCE(BankMoney, 0) + COALESCE(BankInitMoney, 0)"))),
            {}};
}

QStringList BankAccountItems(const Database& db) {
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT iID, BankName, BankCode FROM ZlBank ORDER BY iID"));
    while (q.next())
        out << q.value(0).toString() + u')' + q.value(1).toString().trimmed() + u')' + q.value(2).toString().trimmed();
    return out;
}

// "12)Main)6222" gives 12, " 7 )x" gives 7, and "abc)x" or text without ')' gives 0.
int BankIdOf(const QString& item) {
    const QString t = item.trimmed();
    if (!t.contains(u')')) return 0;
    bool ok = false;
    const int id = t.left(t.indexOf(u')')).trimmed().toInt(&ok);
    return ok ? id : 0;
}

Outcome CheckBank(const Database& db, const BankInput& in, bool adding) {
    if (in.name.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("帐户名称不能为空。"), QStringLiteral("edtCode"));
    if (in.code.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("银行帐号不能为空。"), QStringLiteral("edtBankCode"));
    if (!in.initMoney.trimmed().isEmpty() && !Fixed4::parse(in.initMoney.trimmed()))
        return Outcome::warning(QStringLiteral("帐户余额不是有效的数字。"), QStringLiteral("edtInitMoney"));
    // The duplicate check runs only when adding, so an edit may keep its own number.
    if (adding && HaveValue(db, QStringLiteral("ZlBank"), QStringLiteral("BankCode"), in.code.trimmed()))
        return Outcome::warning(QStringLiteral("系统已存在了相同的银行帐户，请输入另外一个。"), QStringLiteral("edtBankCode"));
    return Outcome::ok();
}

int AddBank(const Database& db, const BankInput& in) {
    const QString now = nowText();
    // BankMoney starts at 0. InputDate and LastDate get the same timestamp, and RETURNING hands
    // back the new iID.
    QSqlQuery q = db.exec(QStringLiteral("INSERT INTO ZlBank (BankName, BankCode, BankMan, BankInitMoney, BankAddr, BankNote, "
                                         "BankMoney, OperMan, InputDate, LastDate) VALUES (:n, :c, :m, %1, :a, :t, 0, :o, :now, :now) "
                                         "RETURNING iID")
                              .arg(Dialect(db.engine()).amountParam(QStringLiteral(":i"))),
                          {{QStringLiteral(":n"), in.name.trimmed()}, {QStringLiteral(":c"), in.code.trimmed()},
                           {QStringLiteral(":m"), in.man.trimmed()}, {QStringLiteral(":i"), initMoney(in)},
                           {QStringLiteral(":a"), in.addr.trimmed()}, {QStringLiteral(":t"), in.note.trimmed()},
                           {QStringLiteral(":o"), db.session().userName}, {QStringLiteral(":now"), now}});
    // A missing returned row becomes a DbError, so a caller never receives an id of 0.
    if (!q.next()) throw DbError(QStringLiteral("银行帐户未能保存。"));
    return q.value(0).toInt();
}

void EditBank(const Database& db, int id, const BankInput& in) {
    // Rewrites the input fields, OperMan and LastDate only. InputDate and BankMoney keep their
    // stored values.
    db.exec(QStringLiteral("UPDATE ZlBank SET BankName = :n, BankCode = :c, BankMan = :m, BankInitMoney = %1, BankAddr = :a, "
                           "BankNote = :t, OperMan = :o, LastDate = :now WHERE iID = :id")
                .arg(Dialect(db.engine()).amountParam(QStringLiteral(":i"))),
            {{QStringLiteral(":n"), in.name.trimmed()}, {QStringLiteral(":c"), in.code.trimmed()},
             {QStringLiteral(":m"), in.man.trimmed()}, {QStringLiteral(":i"), initMoney(in)},
             {QStringLiteral(":a"), in.addr.trimmed()}, {QStringLiteral(":t"), in.note.trimmed()},
             {QStringLiteral(":o"), db.session().userName}, {QStringLiteral(":now"), nowText()}, {QStringLiteral(":id"), id}});
}

Outcome DeleteBank(const Database& db, int id, const std::function<bool(const QString&)>& confirm, bool* deleted) {
    // Cleared first, so every early return reports that nothing was deleted.
    if (deleted) *deleted = false;
    try {
        if (inUse(db, id)) return Outcome::warning(kBankInUse);
        // With an empty confirm no question is asked and the delete goes ahead. A "no" answer
        // returns ok with deleted still false.
        if (confirm && !confirm(kBankDeleteQuestion)) return Outcome::ok();
        // A bill saved meanwhile keeps the account.
        const int n = db.execCount(QStringLiteral("DELETE FROM ZlBank WHERE iID = :id AND ") + unusedGuard(), {{QStringLiteral(":id"), id}});
        // A count other than 1 means the guard failed or the row was already gone. inUse is asked
        // again to tell the two apart.
        if (n != 1) return Outcome::warning(inUse(db, id) ? kBankInUse : kBankNoRow);
        if (deleted) *deleted = true;
        return Outcome::ok();
    } catch (const DbError& e) {
        return Outcome::error(QStringLiteral("删除失败。错误信息：") + e.message());
    }
}

Outcome RecomputeBankBalances(const Database& db) {
    const Dialect d(db.engine());
    QStringList arms;
    for (const BillKind* k : bankKinds())
        arms << QStringLiteral("SELECT BankID, %1 FROM %2 WHERE IsSH = :yes%3")
                    .arg(bankAmount(*k), QLatin1String(k->table), bankCondition(*k));
    // Advances received and paid move the account too.
    arms << QStringLiteral("SELECT BankID, 0 - yyMoney FROM YSYFMoney WHERE ISSH = :yes AND BillType = 2")
         << QStringLiteral("SELECT BankID, yyMoney FROM YSYFMoney WHERE ISSH = :yes AND BillType = 1");
    // Rows without a BankID are dropped before grouping. Only accounts that appear in s are
    // updated, so an account with no audited movements keeps whatever BankMoney it had.
    const QString sql =
        QStringLiteral(
            "WITH k(BankID, m) AS (%1), "
            "s(BankID, total) AS (SELECT BankID, %2 FROM k WHERE BankID IS NOT NULL GROUP BY BankID) "
            "UPDATE ZlBank SET BankMoney = s.total FROM s WHERE ZlBank.iID = s.BankID")
            .arg(arms.join(QStringLiteral(" UNION ALL ")), d.sum(QStringLiteral("m")));
    try {
        // :yes and :no bind the audit flag and the advance flag used in the arms and in
        // bankCondition.
        inTransaction(db, [&] { db.exec(sql, {{QStringLiteral(":yes"), true}, {QStringLiteral(":no"), false}}); });
        return Outcome::info(QStringLiteral("更新余额成功，请点击本窗口的刷新按钮查看最新帐户状态。"));
    } catch (const DbError& e) {
        return Outcome::warning(QStringLiteral("核算失败。") + e.message());
    }
}

SqlText BankDetailQuery(Engine engine, const QDate& from, const QDate& to, std::optional<int> bankId) {
    const Dialect d(engine);
    struct Source {
        QString kind;
        QString table;
        QString note;
        QString amount;
        QString condition;
    };
    QList<Source> sources;
    for (const BillKind* k : bankKinds())
        sources.append({k->bankText, QLatin1String(k->table), k->bankNoteColumn, bankAmount(*k), bankCondition(*k)});
    // Advance receipts add yyMoney and advance payments subtract it, matching the recompute's
    // arms.
    sources.append({QStringLiteral("预收款项"), QStringLiteral("YSYFMoney"), QStringLiteral("yyNote"), QStringLiteral("yyMoney"),
                    QStringLiteral(" AND BillType = 1")});
    sources.append({QStringLiteral("预付款项"), QStringLiteral("YSYFMoney"), QStringLiteral("yyNote"), QStringLiteral("0 - yyMoney"),
                    QStringLiteral(" AND BillType = 2")});
    SqlText out;
    // Dates are bound as ISO text, and BETWEEN includes both ends. A period from 2 to 5 therefore
    // keeps bills dated on the 5th.
    out.params = {{QStringLiteral(":yes"), true}, {QStringLiteral(":no"), false},
                  {QStringLiteral(":dFrom"), from.toString(Qt::ISODate)}, {QStringLiteral(":dTo"), to.toString(Qt::ISODate)}};
    QStringList parts;
    int n = 0;
    for (const Source& s : sources) {
        // Each source's kind text is bound as its own parameter :k0, :k1 and so on, instead of
        // being spliced into the SQL. The CAST gives that column one type across all UNION ALL
        // arms.
        const QString kind = QStringLiteral(":k%1").arg(n++);
        out.params.insert(kind, s.kind);
        parts << QStringLiteral("SELECT BillCode AS 单据编号, dDate AS 业务日期, CAST(%1 AS TEXT) AS 收支类型, BankID AS 帐户编号, "
                                "BankName AS 银行名称, BankCode AS 卡号, %2 AS 摘要说明, %3 AS 收支金额 FROM %4 "
                                "WHERE IsSH = :yes AND dDate BETWEEN :dFrom AND :dTo%5%6")
                     .arg(kind, s.note, d.amount(s.amount), s.table, s.condition,
                          bankId ? QStringLiteral(" AND BankID = :bank") : QString());
    }
    // Every arm gets the same :bank filter, so the parameter is bound once, and only when an
    // account was chosen.
    if (bankId) out.params.insert(QStringLiteral(":bank"), *bankId);
    out.sql = QStringLiteral("SELECT * FROM (") + parts.join(QStringLiteral(" UNION ALL ")) +
              QStringLiteral(") BankTable ORDER BY 业务日期, 单据编号");
    return out;
}

}  // namespace money
