#pragma once
// Posting: what an audit (and the exact reverse, an un-audit) does to the
// stock, the bank accounts, the partners' advance balances and the amounts
// settled on business bills.
//
// Stock (StockInfo): quantities change by the line's quantity; the kinds
// that bring goods in at a price move the moving-average unit cost by the
// cost-in rule (and the reverse by the cost-out rule):
//   cost-in:  N = C + Q; K' = (K×C + A) / N when C ≠ 0 and N ≠ 0,
//             K when C ≠ 0 and N = 0, P when C = 0
//   cost-out: N = C − Q; K' = (K×C − A) / N, K, P likewise
// with C, K the stored count and cost, Q, A, P the line's quantity, amount
// and price, and one rounding of the exact quotient to 4 places (ties to even).
#include "data/BillKinds.h"
#include "bills/BillStore.h"
#include "data/Database.h"
#include "data/Fixed4.h"

#include <optional>

namespace posting {

// One stock row as posting sees it.
struct StockRow {
    Fixed4 count;
    std::optional<Fixed4> cost;  // NULL until a kind with cost posts to the row
};

enum class CostMode { None, In, Out };

// Adds `qty` (already signed) to the row and applies the cost rule.
void apply(StockRow& row, Fixed4 qty, CostMode mode, Fixed4 amount, Fixed4 price);

enum class Direction { Audit, Unaudit };

// One step of a line's posting: which warehouse, by how much, with which rule.
struct Step {
    int warehouse;
    Fixed4 qty;  // signed
    CostMode mode;
};

// The steps of one line of `kind` (a transfer has two: the receiving
// warehouse first, then the sending one).
QList<Step> stepsOf(const BillKind& kind, int warehouse, int fromWarehouse, Fixed4 qty, Direction d);

// Posts the lines (ascending Sh) of a stored bill, inside the caller's
// transaction: creates and locks every touched stock row in one statement in
// key order, folds the lines in memory, writes the rows back in one
// statement. Throws DbError; an unreadable number is a DbError too.
void PostLines(const Database& db, const BillKind& kind, int warehouse, int fromWarehouse,
               const QList<BillLine>& lines, Direction d);

// ---------------------------------------------------------------- money
//
// A payment (JHFK) settles purchases (JH…), purchase returns (TH…) and
// opening payables (YF…); a receipt (SXSK) sales (SX…), sales returns (ST…)
// and opening receivables (YS…). A line's amount (ThisGet) is added to the
// settled bill's GetedMoney when the payment is audited, taken off for a
// return (whose lines carry negative amounts), and the other way round when
// the audit is cancelled.
//
// The total of a money document moves a bank account (ZlBank.BankMoney)
// and a partner's advance balance (ZlCustom.YsMoney / YfMoney) as its
// MoneyEffect says: payments, receipts, income and expenses move the account
// by their kind's bank sign, or, settled out of the partner's advance
// balance (IFYF / IfYS), take the total off that balance and leave the
// account alone; an advance receipt or payment adds its amount to the
// balance and moves the account (receipts +, payments −).

// Which way an audit moves the account and the balance by the total; an
// un-audit moves them back. A sign of 0 leaves that side alone.
struct MoneyEffect {
    int bankSign = 0;
    QString balanceColumn;  // ZlCustom's YsMoney / YfMoney; empty: no balance
    int balanceSign = 0;
};

// The effect of an audited money bill of `kind`: its account by the kind's
// bank sign, or, settled out of the advance, the kind's balance taken down.
MoneyEffect MoneyEffectOf(const BillKind& kind, bool outOfAdvance);

// The header of a stored money document as its audit applies it.
struct MoneyHeader {
    int bankId = 0;
    Fixed4 total;           // the stored total (GetedMoney / BillMoney / yyMoney)
    QString partner;        // CusCode of the balance
};

// Moves the balance and then the account of `effect` by the total, inside
// the caller's transaction, each by one relative update (rounded on
// SQLite). A total of 0 changes nothing. Throws DbError.
void PostMoneyTotal(const Database& db, const MoneyEffect& effect, const MoneyHeader& header, Direction d);

// Applies (audit) or reverses (un-audit) a stored money bill inside the
// caller's transaction: the settled bills' GetedMoney (settlements, from
// `lines`, several lines naming one bill added up first), then the total by
// MoneyEffectOf(kind, outOfAdvance). Each table's rows change in one
// statement; on PostgreSQL they are locked in key order first. Lines whose
// kind text is foreign, or whose bill is missing, change nothing. Throws
// DbError (an unreadable stored amount too).
void PostMoney(const Database& db, const BillKind& kind, const MoneyHeader& header, bool outOfAdvance,
               const QList<BillLine>& lines, Direction d);

}  // namespace posting
