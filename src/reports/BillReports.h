#pragma once
// The reports over bills: the detail report of each bill kind (one row per
// bill line, or per settlement line), the statistics (bill lines totalled
// per partner, employee or product, returns in their own columns) and the
// receivable and payable ledgers and statements. Every filter value and
// date is bound; totals are exact.
#include "data/BillKinds.h"
#include "reports/StockQueries.h"

namespace reports {

struct ReportOptions;

// --- detail reports ------------------------------------------------------------

// The detail report of a kind: the report kind name ("CKJHDetail"), its
// columns (field = caption) and the captions summed in the footer. The
// hidden IsSH column colours unaudited rows.
QString BillDetailKindName(BillKindId kind);
QList<GridColumn> BillDetailColumns(BillKindId kind);
QStringList BillDetailFooters(BillKindId kind);
// The lines of `kind` dated in the period with the kind's filters: partner
// (a.UnitCode), employee (the kind's handler column), product code, name
// and spec (the line's), category (exactly that ClassID of the product),
// warehouse, fee item and audit state. Ordered by date, number and line.
SqlText BillDetailQuery(Engine engine, BillKindId kind, const ReportOptions& options);
// The filter options (ReportOption bits) the kind's detail window has.
unsigned BillDetailOptions(BillKindId kind);

// --- statistics --------------------------------------------------------------------

// What a statistics report groups by (报表类型).
enum class StatGroup { Partner, Employee, Product };
// The statistics reports: CKJHCount (purchases and returns), SXCHCount
// (sales and returns), SPRKCount, SPCKCount, JHFKCount, SXSKCount.
enum class StatKind { Purchase, Sales, StockIn, StockOut, Payment, Receipt };
QString StatKindName(StatKind kind);
// The report types a kind offers, the first being its default.
QList<StatGroup> StatGroups(StatKind kind);
QString StatGroupCaption(StatKind kind, StatGroup group);  // "按供应商统计"
QList<GridColumn> StatColumns(StatKind kind, StatGroup group);
QStringList StatFooters(StatKind kind);
// The grouping of `options.group` (the kind's default when unset or not
// offered). The partner filter applies only when grouping by partner, the
// employee filter only when grouping by employee.
SqlText StatQuery(Engine engine, StatKind kind, const ReportOptions& options);

// --- receivables and payables ----------------------------------------------------

// Which bills the settlement-state box (结算状态) keeps.
enum class Settlement { All, Open, Settled };

// Per partner: audited sales (purchases) and negated returns of the period
// and the opening balances, with the open amounts aged by business date
// against the period's end (0–30, 31–60, 61–90, over 90 days). The state
// filter is tested on each source's subtotal per partner, before adding up,
// on the amounts as stored (a return's own due and settled amounts).
SqlText LedgerQuery(Engine engine, bool receivable, const ReportOptions& options);
QList<GridColumn> LedgerColumns(bool receivable);
QStringList LedgerFooters();
QStringList AgeingFields();

// One row per audited sale (purchase) and return and per opening balance of
// any audit state, dated in the period; filters partner, employee and state.
// 结算状态 is "已结算" only when settled equals due; the state filter keeps a
// bill settled when settled ≥ due (on the bill's own amounts).
SqlText StatementQuery(Engine engine, bool receivable, const ReportOptions& options);
QList<GridColumn> StatementColumns(bool receivable);
QStringList StatementFooters(bool receivable);

}  // namespace reports
