#pragma once
// Stock posting: what an audit (and the exact reverse, an un-audit) does to
// StockInfo. Quantities change by the line's quantity; the kinds that bring
// goods in at a price move the moving-average unit cost by the cost-in rule
// (and the reverse by the cost-out rule):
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

}  // namespace posting
