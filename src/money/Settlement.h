#pragma once
// Settlement: what payments and receipts do to the business bills they
// settle, and what every audited money bill does to a bank account or a
// partner's advance balance.
//
// A payment (JHFK) settles purchases (JH…), purchase returns (TH…) and
// opening payables (YF…); a receipt (SXSK) sales (SX…), sales returns (ST…)
// and opening receivables (YS…). A line's amount (ThisGet) is added to the
// settled bill's GetedMoney when the payment is audited, taken off for a
// return (whose lines carry negative amounts), and the other way round when
// the audit is cancelled. The bill's open amount is BillMoney − NotGetMoney −
// GetedMoney (opening balances have no discount); nothing limits a line to
// it, so an over-settled bill shows a negative open amount.
//
// The total of a payment, receipt, income or expense bill moves its bank
// account (ZlBank.BankMoney) on audit: receipts and income add it, payments
// and expenses take it off. A payment or receipt settled out of the
// partner's advance balance (IFYF / IfYS) takes the total off that balance
// (ZlCustom.YfMoney / YsMoney) instead and leaves the account alone.
#include "data/BillKinds.h"
#include "bills/BillStore.h"
#include "data/Database.h"
#include "data/Fixed4.h"

#include <QDate>

#include <optional>

namespace money {

// The header of a money bill as its audit applies it.
struct MoneyHeader {
    int bankId = 0;
    Fixed4 total;           // the stored header total (GetedMoney / BillMoney)
    bool advance = false;   // settled out of the partner's advance balance
    QString partner;        // UnitCode
};

// Applies (audit) or reverses (un-audit) a stored money bill inside the
// caller's transaction: the settled bills' GetedMoney (settlements, from
// `lines`, several lines naming one bill added up first), then the bank
// account or the advance balance. Each table's rows change in one statement;
// on PostgreSQL they are locked in key order first. Lines whose kind text
// is foreign, or whose bill is missing, change nothing. Throws DbError (an
// unreadable stored amount too).
void PostMoney(const Database& db, const BillKind& kind, const MoneyHeader& header, const QList<BillLine>& lines,
               bool audit);

// The settled bills' amounts as they stand, beside the stored lines of a
// payment or receipt, by line number: Sh, BusBillCode, BillType, BillMoney,
// NotGetMoney, YMoney (due), GetedMoney, NoPay (open), ThisGet, GetNote.
// Returns are shown negated; opening balances with no discount. A line
// whose bill is missing shows its own columns only.
SqlText SettlementLinesQuery(const BillKind& kind, Engine engine, const QString& billCode);

// The business bills the settlement picker (TfrmSelectBill) offers a
// partner: audited bills whose amount due differs from what is settled,
// returns negated, with the columns 单据编号, 业务日期, 往来单位简码,
// 往来单位, 经手人, 单据金额, 优惠金额, 应收应付, 已结金额, 未结金额, 备注,
// by date and number. `from`/`to` limit the business date when given.
SqlText OpenBillsQuery(const BillKind& kind, Engine engine, const QString& partnerCode,
                       const std::optional<QDate>& from = std::nullopt, const std::optional<QDate>& to = std::nullopt);
// The picker's columns (captions as above, amounts in the money format).
QList<GridColumn> OpenBillsColumns();

}  // namespace money
