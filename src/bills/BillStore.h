#pragma once
// Bills as stored: load, check, save (new and edited), delete, delete a
// line, the invoice number, audit and un-audit. Every window, list, jxc-admin
// and test goes through these functions; none of them saves or posts by
// itself. Texts come from the kind (BillKinds.h).
//
// A bill is its header and lines under their stored column names. Amounts
// and quantities are exact decimal text (Fixed4::toString) once loaded, and
// are parsed strictly when checked and saved; dates are yyyy-MM-dd text.
#include "data/BillKinds.h"
#include "data/Database.h"
#include "data/Fixed4.h"
#include "data/Outcome.h"
#include "data/Schema.h"

#include <QList>
#include <QSqlQuery>
#include <QVariantMap>

#include <functional>
#include <optional>

struct BillLine {
    int sh = 0;           // the line number, 1 upward; the line's key with the bill number
    QVariantMap values;   // stored line column → value (without BillCode and Sh)
    QString value(const QString& column) const { return values.value(column).toString().trimmed(); }
};

struct Bill {
    const BillKind* kind = nullptr;
    QVariantMap header;    // stored header column → value
    QList<BillLine> lines; // ascending Sh
    QString code() const { return header.value(QStringLiteral("BillCode")).toString().trimmed(); }
    QString value(const QString& column) const { return header.value(column).toString().trimmed(); }
};

namespace bills {

// A value as the store binds it for `column`: amounts exact (nullopt when
// unreadable, NULL when blank), whole numbers (nullopt when not one), flags
// from a bool, 0/1 or true/false, dates as yyyy-MM-dd (nullopt when not one).
std::optional<QVariant> BindValue(const QVariant& value, const ColumnDef& column);
// A stored value as a bill carries it: amounts as exact text, dates as text.
QVariant LoadedValue(const QVariant& value, ColType type);
// A stored row of `table` under its schema column names (fields the table
// lacks are left out).
QVariantMap RecordOf(const QSqlQuery& query, const TableDef& table);

// The stored bill with every header and line column (lines in ascending Sh);
// nullopt when there is none. Throws DbError.
std::optional<Bill> LoadBill(const Database& db, const BillKind& kind, const QString& billCode);

// What the input check needs besides the bill.
struct CheckOptions {
    bool noOutStock = false;  // the NoOutStock setting: ask before taking out more than the stock
    // Asks a yes/no question (caption "系统询问"); no aborts the save.
    std::function<bool(const QString& question)> confirm;
};

// The input check of the kind: handler, partner, warehouse(s), type, lines
// complete with every number readable, then that the warehouses, partner,
// bank account and products the bill names exist ("no warehouse with ID 9
// (CKid)", "no partner with code K9", "no bank account with iID 9", "no
// product with code P9"), and the stock-shortage question.
// A failure is a warning with the kind's text and the control to focus
// (edtCode, edtEmp, edtCustomName, cbbBank, cbbInStock, cbbOutCK, cbbInCK,
// cbbRKType, strGrid); a "no" to the question is a warning with an empty
// text. Reads the master data and the stock (DbError is thrown).
Outcome CheckBill(const Database& db, const Bill& bill, const CheckOptions& options);

// Saves a new bill in one transaction: draws its number (unless `keepNumber`
// and the header holds one), writes the header with the operator, the
// moments, the flags and the totals of its lines, then the lines. The number
// stored goes to `storedCode`. Database errors come back as a warning with
// the kind's save-failure prefix and the database's text.
Outcome SaveNewBill(const Database& db, const Bill& bill, QString* storedCode = nullptr, bool keepNumber = false);

// Saves an edited bill that is not audited: the header's editable columns,
// then each line (written again under its Sh, added when new). Stored lines
// that the bill does not hold stay. The header's totals become those of all
// its stored lines. An audited or missing bill is refused with the kind's
// cannot-edit text.
Outcome SaveEditedBill(const Database& db, const Bill& bill);

// Deletes a bill that is not audited, header and lines, in one transaction.
// Refused with the kind's cannot-delete text when audited, with its
// no-record text when missing.
Outcome DeleteBill(const Database& db, const BillKind& kind, const QString& billCode);

// Deletes one stored line of a bill that is not audited and writes the
// header's totals from the remaining lines, in one transaction. A bill not
// yet stored has nothing to delete (Ok). An audited bill is refused.
Outcome DeleteBillLine(const Database& db, const BillKind& kind, const QString& billCode, int sh);

// Sets FpCode and IsFp (true when not empty) of a trade bill, audited or not.
Outcome SetInvoiceNumber(const Database& db, const BillKind& kind, const QString& billCode, const QString& fpCode);

// The result of an audit or un-audit.
struct StateChange {
    enum Result {
        Done,
        Missing,    // no such bill
        Unchanged,  // already audited (audit) / not audited (un-audit)
        Settled,    // un-audit refused: a payment or receipt line names the bill
        Failed,     // a database or number error; nothing changed
    };
    Result result = Failed;
    QString error;  // the error's text for Failed
};

// One guarded state change, for every document with an audit: in one
// transaction, `UPDATE <table> SET IsSH = <new>, SHMan = <operator> WHERE
// BillCode = :code AND IsSH = <old>` (and the further conditions given),
// then the posting on the header columns the update returns. Zero rows
// changed: Missing when there is no such document, Unchanged when it is
// already in the new state, else what `refused` says (Unchanged without it).
// Two workstations doing the same post once. A DbError of the posting rolls
// everything back and comes back as Failed with its text.
struct GuardedChange {
    QString table;            // the header table, from the code's constants
    QStringList returning;    // header columns (or constants) the posting reads, from the code's constants
    QString guard;            // further conditions of the guard (SQL from constants; values in guardParams), or empty
    QVariantMap guardParams;
    // Applies (audit) or reverses (un-audit) inside the transaction, given
    // the changed header's `returning` columns in their order.
    std::function<void(const QSqlQuery& header, bool audit)> post;
    // Why a stored document in the old state was left alone (the further
    // conditions refused it), given its `returning` columns from 1.
    std::function<StateChange(const QSqlQuery& stored, bool audit)> refused;
};
StateChange ChangeState(const Database& db, const GuardedChange& change, const QString& billCode, bool audit);

// The partner's advance balance the kind settles out of (0 without a row or
// a kind without one). Throws DbError.
Fixed4 AdvanceBalance(const Database& db, const BillKind& kind, const QString& partnerCode);

// Audits a stored bill: sets IsSH and SHMan only where IsSH was false, and
// posts its stored lines in ascending Sh into the stock, or a money bill's
// total and settled amounts, in one transaction (ChangeState).
// Two workstations auditing the same bill post it once.
StateChange AuditBill(const Database& db, const BillKind& kind, const QString& billCode);
// The exact reverse, refused while a payment or receipt line names the bill.
StateChange UnauditBill(const Database& db, const BillKind& kind, const QString& billCode);

// The messages the bill list shows for an audit / un-audit result.
Outcome AuditOutcome(const BillKind& kind, const StateChange& change);
Outcome UnauditOutcome(const BillKind& kind, const StateChange& change);

}  // namespace bills
