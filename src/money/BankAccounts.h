#pragma once
// Bank accounts (ZlBank): the accounts money bills are booked to. An
// account's balance is its opening balance (BankInitMoney, the one amount
// the edit window writes) plus its movement total (BankMoney), which only
// audits, un-audits and the recompute change. The recompute ("更新余额")
// sets every account with audited movements to their exact sum:
//   income + ; expense − ; receipts not settled from the advance + ;
//   payments not settled from the advance − ; advance receipts + ;
//   advance payments − .
// The movement report lists the same audited bills, one row each.
#include "data/Database.h"
#include "data/Outcome.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <optional>

namespace money {

// What the edit window holds.
struct BankInput {
    QString name;         // BankName "帐户名称"
    QString code;         // BankCode "银行帐号"
    QString man;          // BankMan
    QString addr;         // BankAddr
    QString initMoney;    // BankInitMoney "帐户余额" (blank: 0)
    QString note;         // BankNote
};

inline const QString kBankNoRow = QStringLiteral("当前没有银行帐户信息。");
inline const QString kBankInUse = QStringLiteral("该银行帐户已经开始在使用，不能删除，如不使用本帐户请修改为停止状态。");
inline const QString kBankDeleteQuestion = QStringLiteral("是否真的要删除当前选中的银行帐户信息。");

// The account list and the balance view (with BMoney = BankMoney + BankInitMoney).
SqlText BankListQuery();
SqlText BankBalanceQuery(Engine engine);

// The items of an account box: "iID)BankName)BankCode", by id.
QStringList BankAccountItems(const Database& db);
// The id before the first ")" of such an item, 0 when there is none.
int BankIdOf(const QString& item);

// The edit window's check: name and number given, the opening balance a
// number, and for a new account a number no account has.
Outcome CheckBank(const Database& db, const BankInput& in, bool adding);
// Adds an account (returns its iID) or writes the changes of one; BankMoney
// is not touched. Throws DbError.
int AddBank(const Database& db, const BankInput& in);
void EditBank(const Database& db, int id, const BankInput& in);

// Deletes an account after `confirm` said yes, unless an income, expense,
// payment or receipt bill of any state uses it (checked before the question
// and again in the delete). An account used only by advances may go.
Outcome DeleteBank(const Database& db, int id, const std::function<bool(const QString&)>& confirm, bool* deleted = nullptr);

// "更新余额", one transaction, one statement. Information on success, a
// warning "核算失败。" + the message on a failure.
Outcome RecomputeBankBalances(const Database& db);

// The account movements of a period (audited bills), by date and number:
// 单据编号, 业务日期, 收支类型, 帐户编号, 银行名称, 卡号, 摘要说明, 收支金额.
// `bankId` limits it to one account.
SqlText BankDetailQuery(Engine engine, const QDate& from, const QDate& to, std::optional<int> bankId = std::nullopt);

}  // namespace money
