#pragma once
// The arithmetic of a bill window's grid and the filling of its rows with
// products, on the cell texts the grid shows. Cells are kept as texts: what
// the window stores is what it shows, rounded to the display formats.
//
// Two readings of a cell: lenient (an unreadable text counts as 0) for the
// live recalculation, strict (nullopt) where a wrong number must stop.
#include "basedata/Pickers.h"
#include "bills/BillStore.h"

#include <QList>
#include <QStringList>

namespace billentry {

// The display formats of the login ("0." followed by 0 to 4 zeros).
struct Formats {
    QString price = QStringLiteral("0.00");
    QString count = QStringLiteral("0.00");
    QString money = QStringLiteral("0.00");
};

// One grid row: column 0 is the line number, then the kind's columns.
using Row = QStringList;

Fixed4 lenient(const QString& text);
std::optional<Fixed4> strict(const QString& text);

// The grid columns of a kind's lines, in order from column 1, as stored
// columns ("SpCode", …); the stock-take's columns 6–8 are counted, system
// and difference.
QStringList gridColumns(const BillKind& kind);
int columnOf(const BillKind& kind, const QString& storedColumn);  // 1-based; -1 when missing

// Recalculates the rows after an edit in (currentRow, currentColumn), both
// indexes into `rows` (row) and 1-based grid columns. False when a number of
// the current row could not be read where it must be (the cells keep what
// was typed). Trade bills: price × discount and quantity × discounted price,
// or, when the amount was typed, the prices back from the amount; goods
// bills: quantity × price, or the price from a typed amount; stock-take: the
// difference counted − system.
bool Recalculate(const BillKind& kind, QList<Row>& rows, int currentRow, int currentColumn, const Formats& f);

struct Totals {
    Fixed4 qty;     // 合计数量 / 单据数量 / 损溢合计
    Fixed4 money;   // 合计金额 / 单据金额
    Fixed4 counted; // stock-take: 实盘合计
};
Totals TotalsOf(const BillKind& kind, const QList<Row>& rows);

// Which way a product reaches a row.
enum class FillSource { Picker, Scan };

// Writes a product into a row for the kind `code` ("JH", "TH", …): code,
// name, colour, model, unit, quantity 1, the price of the kind's rule and,
// for trade kinds, the partner's discount `fjk` (a scan writes it only where
// the kind says so); a picked line carries the product's note. `cost` is the
// reference cost of the warehouse (with IfCosPrice), nullopt to use the
// product's purchase price. False for a code without a fill rule (the row is
// left alone).
bool FillRow(Row& row, const QString& code, FillSource source, const PickedProduct& p, Fixed4 fjk,
             std::optional<Fixed4> cost);

// A business bill the settlement picker offered: its number and amounts
// (exact decimal text, returns negated).
struct OpenBill {
    QString code;
    QString billMoney, discount, due, settled, open;
};
// Fills a payment or receipt row from a picked bill: the number, the kind
// text of its prefix (empty for a foreign prefix), the five amounts as plain
// decimal text, and the open amount as this line's amount.
void FillSettlementRow(const BillKind& kind, Row& row, const OpenBill& bill);

// The lines a grid holds, for the store: every row with a product, by its
// line number, under the stored column names.
QList<BillLine> LinesOf(const BillKind& kind, const QList<Row>& rows);
// The stored lines as grid rows, in the display formats (rows after the
// last line are left as they are). Shown-only columns (a settlement's
// amounts of the settled bill) take the line's values of those names when
// it has them (SettlementLinesQuery).
void ShowLines(const BillKind& kind, const QList<BillLine>& lines, QList<Row>& rows, const Formats& f);

}  // namespace billentry
