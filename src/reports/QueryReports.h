#pragma once
// The table of query reports: for each report its kind name (the window's
// name without "Tfrm"), caption, print kind, the filter options its window
// has, its columns and footer sums, and the core query it runs. The report
// windows and 'jxc-admin report' read it, so both run the same query.
#include "data/Fixed4.h"
#include "reports/BillReports.h"
#include "printing/ReportKinds.h"
#include "reports/SalesQueries.h"

#include <functional>
#include <utility>

namespace reports {

// The filter options a report takes (bits).
enum ReportOption : unsigned {
    OptPeriod = 1u << 0,     // --from/--to (required)
    OptWarehouse = 1u << 1,
    OptState = 1u << 2,
    OptKind = 1u << 3,       // sales or returns
    OptCode = 1u << 4,
    OptName = 1u << 5,
    OptSpec = 1u << 6,
    OptPartner = 1u << 7,
    OptEmployee = 1u << 8,
    OptSearch = 1u << 9,
    OptSide = 1u << 10,      // OpenBills: pay / receipt
    OptBank = 1u << 11,      // BankDetail
    OptPeriodOptional = 1u << 12,  // --from/--to may be left out
    OptClass = 1u << 13,     // product category (that category only)
    OptFee = 1u << 14,       // fee item
    OptColour = 1u << 15,
    OptBrand = 1u << 16,
    OptGroup = 1u << 17,     // statistics: partner / employee / product
    OptSettlement = 1u << 18,  // ledgers and statements: all / open / settled
};

// Every filter a report may take; a report reads the ones it has.
struct ReportOptions {
    QDate from, to;
    std::optional<int> warehouse;
    StateFilter state = StateFilter::All;
    bool returns = false;
    QString code, name, spec, partner, employee, search;
    QString searchField = QStringLiteral("商品名称");  // the stock view's 查询字段 for `search`
    bool pay = true;                                  // OpenBills: payments (suppliers) or receipts
    std::optional<int> bank;
    bool hideZero = false, hideDisabled = false;      // stock view settings
    std::optional<int> classId;                       // ZlSpClass.MainID
    QString fee, colour, brand;
    std::optional<StatGroup> group;                   // none: the report's default
    Settlement settlement = Settlement::All;
};

struct QueryReport {
    QString kind;       // "ViewStock"
    QString caption;    // "查看商品库存"
    QString module;     // rights entry / menu item ("mmViewStock"); empty when none
    std::optional<TBillType> print;  // report kind of its printout; none: no template
    unsigned options = 0;
    QList<GridColumn> columns;
    QStringList footers;  // fields with a footer sum
    std::function<SqlText(Engine, const ReportOptions&)> query;
};

const QList<QueryReport>& queryReports();
// By kind name (any letter case), or null.
const QueryReport* queryReportByKind(const QString& kind);
// The columns the report shows for these options: the statistics change
// theirs with the report type, the others keep report.columns.
QList<GridColumn> ReportColumns(const QueryReport& report, const ReportOptions& options);
// The statistics kind of a report, or none.
std::optional<StatKind> StatKindOfReport(const QueryReport& report);

// The text of a cell as written to a CSV file: dates yyyy-MM-dd, numbers as
// plain decimals (amounts and quantities to four places at most, trailing
// zeros dropped), text as stored.
QString exportText(const QVariant& value, ColumnKind kind);

// Writes the visible columns' titles and every row of `sql` as UTF-8 CSV
// (RFC 4180 quoting) or as an .xlsx sheet; written under a temporary name and
// renamed, so a failure leaves no partial file. Returns the number of rows;
// throws DbError on a database failure and std::runtime_error on a file error.
int WriteReportCsv(const Database& db, const QueryReport& report, const SqlText& sql, const QString& file);
int WriteReportXlsx(const Database& db, const QueryReport& report, const SqlText& sql, const QString& file);
// The rows as a template sees them ("从表"; the first row is "主表").
QList<QVariantMap> ReportRows(const Database& db, const SqlText& sql);

// The fee items (费用项目) the detail reports filter by, in the order they
// were entered. Throws DbError.
QStringList FeeItemNames(const Database& db);

// The sales amount of each day of a period that has sales (DailySalesQuery),
// by day. Throws DbError.
QList<std::pair<QDate, Fixed4>> DailySales(const Database& db, const QDate& from, const QDate& to);

}  // namespace reports
