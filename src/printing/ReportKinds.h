#pragma once
// The report kinds: which template file prints what, and for the bill kinds
// how the two template datasets ("主表", "从表") are read for a bill number.
#include "data/BillKinds.h"
#include "printing/ReportEngine.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Database;

// In this order; callers pass the value.
enum TBillType {
    btCKJH,          // 0  purchase
    btCKTH,          // 1  purchase return
    btSXCH,          // 2  sales (three templates, the operator chooses)
    btSXTH,          // 3  sales return
    btSPRK,          // 4  other stock-in
    btSPCK,          // 5  other stock-out
    btKCPD,          // 6  stock-take
    btSRDJ,          // 7  income
    btZCDJ,          // 8  expense
    btSXSK,          // 9  receipt
    btCKFK,          // 10 payment
    btNotGet,        // 11 receivable statement
    btNotPay,        // 12 payable statement
    btSXDetail,      // 13
    btSTDetail,      // 14
    btJHDetail,      // 15
    btTHDetail,      // 16
    btRKDetail,      // 17
    btCKDetail,      // 18
    btPDDetail,      // 19
    btSRDetail,      // 20
    btZCDetail,      // 21
    btSKCount,       // 22
    btFKCount,       // 23
    btDayReport,     // 24
    btMonthReport,   // 25
    btYearReport,    // 26
    btCustomReport,  // 27
    btInOutReport,   // 28
    btStockView,     // 29
    btFKDetail,      // 30
    btSKDetail,      // 31
    btSpCos,         // 32 no template
    btEmpCos,        // 33 no template
    btCusCos,        // 34 no template
    btCKDB,          // 35 transfer
    btYsSum,         // 36
    btYfSum,         // 37
    btCKDBDetail,    // 38
    btCKJHCount,     // 39 no template
    btCKTHCount,     // 40 no template
    btSXCHCount,     // 41 no template
    btSXTHCount,     // 42 no template
    btSPRKCount,     // 43 no template
    btSPCKCount,     // 44 no template
    btSXSKCount,     // 45 no template
    btJHFKCount,     // 46 no template
    btBarCodeBySn,   // 47 barcode labels
};

inline constexpr int kBillTypeCount = 48;

struct ReportKind {
    TBillType type;
    const char* name;     // the enum name without "bt": a bill kind's header table, "SXDetail" …
    QString caption;      // what is printed, for the window and messages
    // Template files in "Reports/", first the default. Empty: no template.
    // Only btSXCH has more than one (the operator chooses).
    QStringList files;
    // Bill kind: printed from a bill number; its data is read by readBillData.
    // Otherwise a report kind: the caller hands over the rows of its result.
    bool isBill = false;
    const BillKind* bill = nullptr;  // bill kinds: the kind's tables and printed columns
    QString headerTable;  // bill kinds: the kind's header table
    QString lineTable;    // bill kinds: the kind's line table
};

const ReportKind& reportKind(TBillType type);
// By the enum name without "bt" (a bill kind's table, "SXDetail" …), case-insensitive; false when unknown.
bool reportKindByName(const QString& name, TBillType* type);

// gAppPath + "Reports/" + the kind's template file (the first one unless
// index picks another of btSXCH's). Empty when the kind has no template.
QString templatePath(TBillType type, int index = 0);

// Bill kinds: the header record of the bill ("主表", with the derived
// columns of the bill list's header query) and its lines ("从表", the
// columns and order the templates use). Bill number trimmed, bound as a
// parameter. Throws DbError on database faults.
QVariantMap readBillMaster(const Database& db, TBillType type, const QString& billCode);
QList<QVariantMap> readBillLines(const Database& db, TBillType type, const QString& billCode);

// Everything a template of a bill kind sees: master, detail, variables and
// functions. found is false when the bill does not exist.
report::ReportData readBillData(const Database& db, TBillType type, const QString& billCode,
                                bool* found = nullptr);

// Report kinds: the rows of a report's own SELECT become "从表", the first
// of them "主表". The statement is the operator's text (as in 'jxc-admin
// print --sql'), run by RunReadOnlyQuery: one SELECT that can only read, at
// most kMaxQueryRows rows (`truncated` says when there were more); anything
// else is refused with a DbError. Whole-number and text values are kept;
// other numbers become exact decimal text rounded to 4 places, as amounts are stored.
report::ReportData readReportData(const Database& db, const QString& selectSql,
                                  const QDate& beginDate = {}, const QDate& endDate = {}, bool* truncated = nullptr);

// The variables ("SumRow", "RecordCount", "htBeginDate", "htEndDate", the
// company texts of the connection's session) and functions ("SmallToBig",
// "GetCKName") offered to every template. RecordCount is set from detail.
void addReportVariables(report::ReportData& data, const Database& db,
                        const QDate& beginDate = {}, const QDate& endDate = {});
