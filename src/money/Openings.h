#pragma once
// Opening balances (ZlInitMoney): what a customer owed (期初应收, BillType 1,
// numbers "YS.") or what was owed to a supplier (期初应付, BillType 2, "YF.")
// when the books were started. A partner has at most one, of either type.
// An opening balance is audited when saved and is settled by receipts and
// payments like a sale or purchase; it can be changed or removed only while
// no payment or receipt line, audited or not, names it. Editing never
// touches what was settled (GetedMoney).
//
// A record is its row under the stored column names (BillCode, BillType,
// dDate, InMan, UnitCode, TheUnit, BillMoney, InNote; the rest is the
// program's). Amounts are exact decimal text.
#include "data/Database.h"
#include "data/Outcome.h"

#include <QVariantMap>

#include <optional>

namespace money {

inline constexpr int kOpeningReceivable = 1;
inline constexpr int kOpeningPayable = 2;

// The texts of one side.
struct OpeningTexts {
    QString caption;       // "应收账款期初管理"
    QString module;        // the rights entry its window asks for: "mmYsInit"
    QString prefix;        // "YS."
    QString amountCaption; // "期初应收金额"
    QString settledCaption;// "已收金额"
    QString cannotEdit;    // "不能修改，原因：在销售收款单管理中已有本单据的收款记录"
    QString cannotDelete;  // "不能删除，原因：…"
    QString settlementLines;  // the line table that may name it: the receipts' or the payments' lines
};
const OpeningTexts& openingTexts(int billType);  // 1 or 2

inline const QString kOpeningNoRow = QStringLiteral("当前没有期初账款管理记录。");
inline const QString kOpeningDeleteQuestion = QStringLiteral("是否真的要删除当前选中的期初账款信息。");

// The list of one side, by number.
SqlText OpeningListQuery(int billType);

std::optional<QVariantMap> LoadOpening(const Database& db, const QString& billCode);

// True when a payment or receipt line names the opening balance.
bool OpeningIsSettled(const Database& db, int billType, const QString& billCode);

// The input check (warnings with the control to focus): number, partner,
// handler, amount (not blank, a number, not 0), and for a new record a
// number not taken. Reads the database (DbError).
Outcome CheckOpening(const Database& db, const QVariantMap& record, bool adding);

// Saves a new opening balance, audited, in one transaction: refused when the
// partner has one of either type. A blank BillCode draws the next number.
// The partner's name comes from the partner. The number stored goes to
// `storedCode`. Database errors: a warning "提示：" + the message.
Outcome SaveNewOpening(const Database& db, const QVariantMap& record, QString* storedCode = nullptr);
// Saves the changes of a stored one (not GetedMoney, InputDate): refused
// while a line names it, and when the partner is changed to one that has
// another opening balance.
Outcome SaveEditedOpening(const Database& db, const QVariantMap& record);
// Deletes one: refused while a line names it; a missing one: kOpeningNoRow.
Outcome DeleteOpening(const Database& db, const QString& billCode);

}  // namespace money
