/*
 * Handles advance receipts and advance payments, which share the YSYFMoney table and are told
 * apart by BillType. A saved record is first completed with partner and account names from the
 * master data. Only a fixed set of editable columns is bound from it, each through
 * bills::BindValue; the operator comes from the session. Edits and deletes change only rows whose
 * ISSH is false, and the affected-row count shows whether that held. Audit and unaudit go through
 * bills::ChangeState, whose callback books the amount with posting::PostMoneyTotal; the *Outcome
 * functions turn its result into messages.
 */
#include "money/Advances.h"

#include "bills/Posting.h"
#include "data/DataServices.h"
#include "data/Fixed4.h"
#include "data/Schema.h"

#include <QSqlQuery>

namespace money {

namespace {

const QString kTable = QStringLiteral("YSYFMoney");

const TableDef& table() { return *findTable(kTable); }

QString text(const QVariantMap& r, const char* column) { return r.value(QLatin1String(column)).toString().trimmed(); }

// Any BillType other than kAdvancePayment, a missing one included, counts as a receipt.
int typeOf(const QVariantMap& r) {
    return r.value(QStringLiteral("BillType")).toInt() == kAdvancePayment ? kAdvancePayment : kAdvanceReceipt;
}

// The record with the partner's name and the account's name and number from
// the master data (read in one statement), where it has them.
QVariantMap withNames(const Database& db, QVariantMap r) {
    // Each scalar subquery gives NULL when nothing matches. Such a name is then left as the caller
    // gave it, or absent. The :b placeholder serves both bank subqueries.
    QSqlQuery q = db.exec(QStringLiteral("SELECT (SELECT CusName FROM ZlCustom WHERE CusCode = :c), "
                                         "(SELECT BankName FROM ZlBank WHERE iID = :b), (SELECT BankCode FROM ZlBank WHERE iID = :b)"),
                          {{QStringLiteral(":c"), text(r, "CusCode")}, {QStringLiteral(":b"), r.value(QStringLiteral("BankID")).toInt()}});
    if (!q.next()) return r;
    const char* columns[] = {"CusName", "BankName", "BankCode"};
    for (int i = 0; i < 3; ++i)
        if (!q.isNull(i)) r.insert(QLatin1String(columns[i]), q.value(i).toString().trimmed());
    return r;
}

// Takes only the listed columns that the record contains. BillCode, ISSH, SHMan and OperMan are
// never taken here, so the save functions set those themselves. A value that BindValue cannot fit
// to its column throws DbError naming the column and the value.
QList<std::pair<QString, QVariant>> editable(const QVariantMap& r) {
    QList<std::pair<QString, QVariant>> out;
    for (const char* c : {"BillType", "dDate", "yyMan", "CusCode", "CusName", "yyMoney", "BankID", "BankCode", "BankName", "yyNote"}) {
        const QString name = QLatin1String(c);
        if (!r.contains(name)) continue;
        const std::optional<QVariant> v = bills::BindValue(r.value(name), *table().column(name));
        if (!v) throw DbError(QStringLiteral("“%1”的值“%2”无效。").arg(name, r.value(name).toString()));
        out.append({name, *v});
    }
    return out;
}

// What an audited advance does: the amount onto the partner's balance of its
// side, and into the account for a receipt, out of it for a payment.
posting::MoneyEffect effectOf(int billType) {
    if (billType == kAdvancePayment) return {-1, QStringLiteral("YfMoney"), +1};
    return {+1, QStringLiteral("YsMoney"), +1};
}

bills::StateChange changeState(const Database& db, const QString& billCode, bool audit) {
    bills::GuardedChange g;
    g.table = kTable;
    // The callback reads these by position: 0 type, 1 partner, 2 account id, 3 amount. Reordering
    // this list breaks the reads.
    g.returning = {QStringLiteral("BillType"), QStringLiteral("CusCode"), QStringLiteral("BankID"), QStringLiteral("yyMoney")};
    g.post = [&](const QSqlQuery& q, bool forward) {
        const std::optional<Fixed4> amount = Fixed4::fromVariant(q.value(3));
        if (!amount) throw DbError(QStringLiteral("本次金额“%1”不是有效的数字。").arg(q.value(3).toString()));
        // forward is true when auditing, which books the effect in the audit direction; unauditing
        // books it in the unaudit direction.
        posting::PostMoneyTotal(db, effectOf(q.value(0).toInt()), {q.value(2).toInt(), *amount, q.value(1).toString().trimmed()},
                                forward ? posting::Direction::Audit : posting::Direction::Unaudit);
    };
    return bills::ChangeState(db, g, billCode, audit);
}

}  // namespace

// Both text sets are built once on first call. Any type other than kAdvancePayment gets the
// receipt texts.
const AdvanceTexts& advanceTexts(int billType) {
    static const AdvanceTexts receipt{QStringLiteral("预收款单据管理"), QStringLiteral("mmYs"), QStringLiteral("RS."),
                                      QStringLiteral("客户"), QStringLiteral("预收款金额"), QStringLiteral("银行帐户"),
                                      QStringLiteral("当前没有预收款信息。"), QStringLiteral("没有预收款单据。"),
                                      QStringLiteral("是否真的要删除当前选中的预收款信息。")};
    static const AdvanceTexts payment{QStringLiteral("预付款单据管理"), QStringLiteral("mmYf"), QStringLiteral("RF."),
                                      QStringLiteral("供应商"), QStringLiteral("预付款金额"), QStringLiteral("银行帐号"),
                                      QStringLiteral("当前没有预付款信息。"), QStringLiteral("没有预付款单据。"),
                                      QStringLiteral("是否真的要删除当前选中的预付款信息。")};
    return billType == kAdvancePayment ? payment : receipt;
}

SqlText AdvanceListQuery(int billType) {
    return {QStringLiteral("SELECT * FROM YSYFMoney WHERE BillType = :t ORDER BY BillCode"), {{QStringLiteral(":t"), billType}}};
}

std::optional<QVariantMap> LoadAdvance(const Database& db, const QString& billCode) {
    // The code is trimmed before the lookup; no row gives nullopt.
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM YSYFMoney WHERE BillCode = :c"), {{QStringLiteral(":c"), billCode.trimmed()}});
    if (!q.next()) return std::nullopt;
    return bills::RecordOf(q, table());
}

// Checks run in a fixed order and stop at the first failure, whose message names the control to
// focus. On an edit the bill code must not be empty; on an add only a present-but-empty code is
// refused, and a missing one is drawn when saving.
Outcome CheckAdvance(const Database& db, const QVariantMap& r, bool adding) {
    if ((!adding || r.contains(QStringLiteral("BillCode"))) && text(r, "BillCode").isEmpty())
        return Outcome::warning(QStringLiteral("单据编号不能为空。"), QStringLiteral("edtCode"));
    if (r.value(QStringLiteral("BankID")).toInt() <= 0) return Outcome::warning(QStringLiteral("结算帐户不能为空。"), QStringLiteral("cbbBank"));
    if (text(r, "yyMan").isEmpty()) return Outcome::warning(QStringLiteral("经办人不能为空。"), QStringLiteral("edtEmp"));
    if (text(r, "yyMoney").isEmpty()) return Outcome::warning(QStringLiteral("本次金额不能为空。"), QStringLiteral("edtMoney"));
    const std::optional<Fixed4> amount = Fixed4::parse(text(r, "yyMoney"));
    // An amount that does not parse, such as "abc", or that is zero, such as "0.00", is refused.
    if (!amount || amount->isZero()) return Outcome::warning(QStringLiteral("请输入本次金额。"), QStringLiteral("edtMoney"));
    if (text(r, "CusCode").isEmpty()) return Outcome::warning(QStringLiteral("请选择往来单位。"), QStringLiteral("edtCustomName"));
    // The duplicate check runs only when adding with a code.
    if (adding && !text(r, "BillCode").isEmpty() && HaveValue(db, kTable, QStringLiteral("BillCode"), text(r, "BillCode")))
        return Outcome::warning(QStringLiteral("本单据已经保存，请新增另一张单据。"), QStringLiteral("edtCode"));
    return Outcome::ok();
}

// Everything in the lambda runs in one transaction, and any DbError becomes a warning. storedCode
// is written only after the transaction succeeds.
Outcome SaveNewAdvance(const Database& db, const QVariantMap& record, QString* storedCode) {
    try {
        QString code;
        inTransaction(db, [&] {
            QVariantMap r = withNames(db, record);
            const int type = typeOf(r);
            r.insert(QStringLiteral("BillType"), type);
            code = text(r, "BillCode");
            if (code.isEmpty()) code = DrawBillCode(db, kTable, QStringLiteral("BillCode"), advanceTexts(type).prefix);
            // With no date given, today's date is stored in ISO form.
            if (!r.contains(QStringLiteral("dDate"))) r.insert(QStringLiteral("dDate"), QDate::currentDate().toString(Qt::ISODate));
            QStringList columns{QStringLiteral("BillCode")};
            QVariantList row{code};
            for (const auto& [c, v] : editable(r)) {
                columns << c;
                row << v;
            }
            columns << QStringLiteral("ISSH") << QStringLiteral("SHMan") << QStringLiteral("OperMan");
            // A new advance is stored unaudited, with the current operator in both SHMan and
            // OperMan.
            row << false << db.session().userName << db.session().userName;
            InsertRows(db, kTable, columns, {row});
        });
        if (storedCode) *storedCode = code;
        return Outcome::ok();
    } catch (const DbError& e) {
        return Outcome::warning(QStringLiteral("提示：") + e.message());
    }
}

// The edit matches the code and ISSH false together, so a row that does not exist and an audited
// row both change nothing. Either way the count is not 1, and the edit is refused.
Outcome SaveEditedAdvance(const Database& db, const QVariantMap& record) {
    const QString code = text(record, "BillCode");
    try {
        bool refused = false;
        inTransaction(db, [&] {
            QVariantMap r = withNames(db, record);
            r.remove(QStringLiteral("BillType"));  // a receipt stays one
            QStringList sets{QStringLiteral("OperMan = :oper")};
            QVariantMap params{{QStringLiteral(":code"), code}, {QStringLiteral(":no"), false},
                               {QStringLiteral(":oper"), db.session().userName}};
            int n = 0;
            for (const auto& [c, v] : editable(r)) {
                // Each edited column gets its own placeholder: three editable columns become
                // ":v0", ":v1" and ":v2".
                const QString p = QStringLiteral(":v%1").arg(n++);
                sets << c + QStringLiteral(" = ") + p;
                params.insert(p, v);
            }
            refused = db.execCount(QStringLiteral("UPDATE YSYFMoney SET %1 WHERE BillCode = :code AND ISSH = :no")
                                       .arg(sets.join(QStringLiteral(", "))),
                                   params) != 1;
        });
        return refused ? Outcome::warning(kAdvanceCannotEdit) : Outcome::ok();
    } catch (const DbError& e) {
        return Outcome::warning(QStringLiteral("提示：") + e.message());
    }
}

Outcome DeleteAdvance(const Database& db, const QString& billCode) {
    const QString code = billCode.trimmed();
    try {
        // Only an unaudited row is deleted. When nothing is deleted, LoadAdvance tells an audited
        // bill, which cannot be deleted, from one that does not exist.
        if (db.execCount(QStringLiteral("DELETE FROM YSYFMoney WHERE BillCode = :code AND ISSH = :no"),
                         {{QStringLiteral(":code"), code}, {QStringLiteral(":no"), false}}) == 1)
            return Outcome::ok();
        const std::optional<QVariantMap> stored = LoadAdvance(db, code);
        return Outcome::warning(stored ? kAdvanceCannotDelete : advanceTexts(kAdvanceReceipt).noRow);
    } catch (const DbError& e) {
        // Unlike the save functions, a database failure here is returned as an error, not a
        // warning.
        return Outcome::error(QStringLiteral("删除失败。错误信息：") + e.message());
    }
}

bills::StateChange AuditAdvance(const Database& db, const QString& billCode) { return changeState(db, billCode, true); }

bills::StateChange UnauditAdvance(const Database& db, const QString& billCode) { return changeState(db, billCode, false); }

// Any result other than Done, Missing or Unchanged is reported as a failure with c.error appended.
Outcome AdvanceAuditOutcome(int billType, const bills::StateChange& c) {
    switch (c.result) {
    case bills::StateChange::Done: return Outcome::info(QStringLiteral("单据审核成功。"));
    case bills::StateChange::Missing: return Outcome::info(advanceTexts(billType).noBill);
    case bills::StateChange::Unchanged: return Outcome::warning(QStringLiteral("此单据已经处于审核状态，不需执行此操作。"));
    default: break;
    }
    return Outcome::error(QStringLiteral("单据审核失败。") + c.error);
}

Outcome AdvanceUnauditOutcome(int billType, const bills::StateChange& c) {
    switch (c.result) {
    case bills::StateChange::Done: return Outcome::info(QStringLiteral("单据去审核成功。"));
    case bills::StateChange::Missing: return Outcome::info(advanceTexts(billType).noBill);
    case bills::StateChange::Unchanged: return Outcome::warning(QStringLiteral("此单据已经处于未审核状态，不需执行此操作。"));
    default: break;
    }
    return Outcome::error(QStringLiteral("单据去审核失败。") + c.error);
}

}  // namespace money
