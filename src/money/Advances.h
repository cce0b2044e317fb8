#pragma once
// Advance receipts and payments (YSYFMoney): money received from a customer
// (BillType 1, numbers "RS.") or paid to a supplier (BillType 2, "RF.")
// before any bill. Saved as drafts; the audit adds the amount to the
// partner's advance balance (ZlCustom.YsMoney / YfMoney) and moves the bank
// account (receipts +, payments −); the un-audit reverses both and checks
// nothing, so a balance used by settlements meanwhile may become negative.
// The amount may be negative, never 0.
//
// A record is its row under the stored column names (BillCode, BillType,
// dDate, yyMan, CusCode, CusName, yyMoney, BankID, BankCode, BankName,
// yyNote; the rest is the program's). Amounts are exact decimal text.
#include "bills/BillStore.h"
#include "data/Database.h"
#include "data/Outcome.h"

#include <QVariantMap>

#include <optional>

namespace money {

inline constexpr int kAdvanceReceipt = 1;
inline constexpr int kAdvancePayment = 2;

// The texts of one side.
struct AdvanceTexts {
    QString caption;        // "预收款单据管理"
    QString module;         // "mmYs"
    QString prefix;         // "RS."
    QString partnerCaption; // "客户"
    QString amountCaption;  // "预收款金额"
    QString bankCaption;    // "银行帐户" / "银行帐号"
    QString noRow;          // "当前没有预收款信息。"
    QString noBill;         // the list's audit without a row: "没有预收款单据。"
    QString deleteQuestion; // "是否真的要删除当前选中的预收款信息。"
};
const AdvanceTexts& advanceTexts(int billType);  // 1 or 2

inline const QString kAdvanceCannotEdit = QStringLiteral("本单据已审核，修改失败，请作去审处理后再修改。");
inline const QString kAdvanceCannotDelete = QStringLiteral("本单据已审核不能删除，请作去审处理后再删除。");

// The list of one side, by number.
SqlText AdvanceListQuery(int billType);

std::optional<QVariantMap> LoadAdvance(const Database& db, const QString& billCode);

// The input check: number, account, handler, amount (not blank, a number,
// not 0), partner, and for a new bill a number not taken.
Outcome CheckAdvance(const Database& db, const QVariantMap& record, bool adding);

// Saves a new draft (a blank BillCode draws the next number) or the changes
// of a stored draft; the partner's name and the account's name and number
// come from the master data. An audited bill is refused with
// kAdvanceCannotEdit. Database errors: a warning "提示：" + the message.
Outcome SaveNewAdvance(const Database& db, const QVariantMap& record, QString* storedCode = nullptr);
Outcome SaveEditedAdvance(const Database& db, const QVariantMap& record);
// Deletes a draft; an audited one is refused with kAdvanceCannotDelete.
Outcome DeleteAdvance(const Database& db, const QString& billCode);

// Audit and un-audit, each one transaction guarded by the stored state.
bills::StateChange AuditAdvance(const Database& db, const QString& billCode);
bills::StateChange UnauditAdvance(const Database& db, const QString& billCode);
// The list's messages for them.
Outcome AdvanceAuditOutcome(int billType, const bills::StateChange& change);
Outcome AdvanceUnauditOutcome(int billType, const bills::StateChange& change);

}  // namespace money
