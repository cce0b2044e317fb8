/*
 * Loads, checks, saves, deletes, audits and un-audits bills of every kind. It converts between the
 * text values a bill window carries and the typed values bound to schema columns: loaded and
 * recordOf when reading, bound, editableHeader and lineRow when writing. CheckBill validates a
 * bill against the account set. SaveNewBill and SaveEditedBill then fill master-data names through
 * withMasterNames and write the header and lines inside inTransaction. Edits, deletes and line
 * deletes all carry IsSH = false in their WHERE clause, so an audited bill is left as it is.
 * ChangeState flips the audit flag with a guarded UPDATE … RETURNING, and the returned header
 * values drive the stock or money posting.
 */
#include "bills/BillStore.h"

#include "bills/Posting.h"
#include "data/DataServices.h"
#include "data/Dialect.h"
#include "data/Schema.h"

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace bills {

namespace {

// BillCode ties lines to their header, and Sh numbers the lines within a bill. The store writes
// both itself and never takes them from a line's values.
const QString kBillCode = QStringLiteral("BillCode");
const QString kSh = QStringLiteral("Sh");

// Local time as text to the second, the form written to InputDate and LastDate.
QString nowText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// A kind naming a table the schema lacks is a programming error, so this throws std::logic_error
// and never DbError.
const TableDef& tableOf(const char* name) {
    const TableDef* t = findTable(QLatin1String(name));
    if (!t) throw std::logic_error("bill table missing from the schema");
    return *t;
}

// A stored value as a bill carries it: amounts as exact text, dates as text.
QVariant loaded(const QVariant& v, ColType type) {
    // Null and invalid values both come back as an invalid QVariant, so a missing value reads as
    // empty in a bill.
    if (v.isNull() || !v.isValid()) return {};
    switch (type) {
    case ColType::Money:
    case ColType::Qty: {
        // An amount that Fixed4 cannot read is passed through unchanged rather than dropped.
        const std::optional<Fixed4> f = Fixed4::fromVariant(v);
        return f ? QVariant(f->toString()) : v;
    }
    case ColType::Date:
        // Text dates keep their first ten characters, dropping any time part. Text date-times keep
        // nineteen characters and have an ISO 'T' separator replaced by a space.
        return v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString().left(10);
    case ColType::DateTime:
        return v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                  : v.toString().left(19).replace(u'T', u' ');
    case ColType::Bool:
        return v.toBool();
    case ColType::Int:
    case ColType::AutoInc:
        return v.toInt();
    case ColType::Text:
        return v.toString();
    }
    // Reached only for a ColType value outside the listed enumerators.
    return v;
}

// The schema columns of a result's fields (null for fields the table lacks
// and, with skipKey, for BillCode and Sh), looked up once per result.
QList<const ColumnDef*> columnsOf(const QSqlQuery& q, const TableDef& t, bool skipKey) {
    // Looked up once per result, so each row is converted by position without repeating name
    // lookups.
    QList<const ColumnDef*> out;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const ColumnDef* c = t.column(rec.fieldName(i));
        // With skipKey, a line's BillCode and Sh are kept out of its values. Sh is carried
        // separately in BillLine, and the code belongs to the bill.
        if (c && skipKey && (QLatin1String(c->name) == kBillCode || QLatin1String(c->name) == kSh)) c = nullptr;
        out << c;
    }
    return out;
}

QVariantMap recordOf(const QSqlQuery& q, const QList<const ColumnDef*>& columns) {
    QVariantMap out;
    for (int i = 0; i < columns.size(); ++i)
        if (const ColumnDef* c = columns[i]) out.insert(QLatin1String(c->name), loaded(q.value(i), c->type));
    return out;
}

// A yes/no value as a bill carries it: a bool, 0/1 or true/false text.
bool flagOf(const QVariant& v) {
    // Anything other than a true bool, 1 or case-insensitive "true" counts as false. For example,
    // the text 2 or yes is false.
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const QString text = v.toString().trimmed();
    return text == u"1" || text.compare(u"true", Qt::CaseInsensitive) == 0;
}

// A value of the bill as it is bound for its column. Amounts must be
// readable numbers (std::nullopt otherwise); blank amounts are NULL.
std::optional<QVariant> bound(const QVariant& v, const ColumnDef& c) {
    const QString text = v.toString().trimmed();
    switch (c.type) {
    case ColType::Money:
    case ColType::Qty: {
        // Blank amounts bind as a NULL of string type. Strings are parsed as decimal text and
        // other types go through Fixed4::fromVariant. Anything unreadable returns nullopt for the
        // caller to report with the column name.
        if (text.isEmpty()) return QVariant(QMetaType(QMetaType::QString));
        const std::optional<Fixed4> f = v.typeId() == QMetaType::QString ? Fixed4::parse(text) : Fixed4::fromVariant(v);
        if (!f) return std::nullopt;
        return f->toVariant();
    }
    case ColType::Int:
    case ColType::AutoInc: {
        // Blank integers bind NULL. Text such as 1.5 fails toInt and is refused.
        if (text.isEmpty()) return QVariant(QMetaType(QMetaType::Int));
        bool ok = false;
        const int n = text.toInt(&ok);
        if (!ok) return std::nullopt;
        return n;
    }
    case ColType::Bool:
        // Booleans never fail: any value maps to true or false through flagOf.
        return flagOf(v);
    case ColType::Date: {
        if (text.isEmpty()) return QVariant(QMetaType(QMetaType::QDate));
        // Dates bind as ISO text. Text input is read from its first ten characters, so a trailing
        // time is ignored, and an impossible date such as month 13 is refused.
        const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(text.left(10), Qt::ISODate);
        if (!d.isValid()) return std::nullopt;
        return d.toString(Qt::ISODate);
    }
    case ColType::DateTime:
        if (text.isEmpty()) return QVariant(QMetaType(QMetaType::QString));
        // Date-times are not parsed. Anything other than a QDateTime passes through as its trimmed
        // text.
        return v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : text;
    case ColType::Text:
        // Text is always stored trimmed.
        return text;
    }
    return v;
}

// A blank or unreadable amount counts as zero. Used for sums and stored balances.
Fixed4 amountOr0(const QVariant& v) { return Fixed4::fromVariant(v).value_or(Fixed4()); }


// No column, or a value that is not an integer, gives 0. CheckBill reads 0 as "no warehouse
// chosen".
int warehouseOf(const Bill& b, const QString& column) {
    if (column.isEmpty()) return 0;
    bool ok = false;
    const int id = b.value(column).toInt(&ok);
    return ok ? id : 0;
}

// The columns every line of the kind must fill, as numbers where they are amounts.
QStringList requiredLineColumns(const BillKind& k) {
    // These are required only of lines whose key column (see lineKeyColumn) is filled. Lines with
    // an empty key are ignored everywhere.
    switch (k.shape) {
    case LineShape::Trade:
        return {QStringLiteral("SpName"), QStringLiteral("SpQty"), QStringLiteral("SpPrice"), QStringLiteral("JK"),
                QStringLiteral("JKPrice"), QStringLiteral("SpMoney")};
    case LineShape::Goods:
        return {QStringLiteral("SpName"), QStringLiteral("SpQty"), QStringLiteral("SpPrice"), QStringLiteral("SpMoney")};
    case LineShape::StockTake:
        return {QStringLiteral("SpName"), QStringLiteral("SpPDQty"), QStringLiteral("SpSysQty"), QStringLiteral("SpQty")};
    case LineShape::Settlement:
        return {QStringLiteral("BusBillCode"), QStringLiteral("ThisGet")};
    case LineShape::Fee:
        return {QStringLiteral("FeeName"), QStringLiteral("FeeMoney")};
    }
    return {};
}

// The column whose emptiness marks a grid row as unused. Settlement lines use the settled bill's
// number, fee lines the fee name, and goods lines the product code.
QString lineKeyColumn(const BillKind& k) {
    switch (k.shape) {
    case LineShape::Settlement: return QStringLiteral("BusBillCode");
    case LineShape::Fee: return QStringLiteral("FeeName");
    default: return QStringLiteral("SpCode");
    }
}

// The header's totals over its lines: (column, exact sum) pairs.
QList<std::pair<QString, Fixed4>> totalsOf(const BillKind& k, const QList<BillLine>& lines) {
    // A blank or unreadable amount adds nothing. For example, lines with SpMoney 10.5, blank and 4
    // give BillMoney 14.5.
    auto sum = [&](const char* column) {
        Fixed4 s;
        for (const BillLine& l : lines) s += amountOr0(l.values.value(QLatin1String(column)));
        return s;
    };
    switch (k.shape) {
    case LineShape::Trade:
    case LineShape::Goods:
        return {{QStringLiteral("BillMoney"), sum("SpMoney")}, {QStringLiteral("BillQty"), sum("SpQty")}};
    case LineShape::Fee:
        return {{QStringLiteral("BillMoney"), sum("FeeMoney")}};
    case LineShape::Settlement:
        return {{QStringLiteral("GetedMoney"), sum("ThisGet")}};
    // Stock takes have no header totals, so their header is written exactly as the window gave it.
    case LineShape::StockTake:
        return {};
    }
    return {};
}

// Header columns the operator edits (written on save; the rest are the system's).
bool isSystemColumn(const QString& c) {
    // Matching is case-insensitive. The save, audit and invoice paths set these columns
    // themselves, so saving a window cannot reset IsSH, SHMan or GetedMoney.
    static const QStringList system = {QStringLiteral("BillCode"), QStringLiteral("OperMan"), QStringLiteral("InputDate"),
                                       QStringLiteral("LastDate"), QStringLiteral("IsSH"), QStringLiteral("SHMan"),
                                       QStringLiteral("IsOver"), QStringLiteral("IsPrint"), QStringLiteral("GetedMoney"),
                                       QStringLiteral("IsFp")};
    return system.contains(c, Qt::CaseInsensitive);
}

// The header values the operator gave, bound for their columns, plus the
// derived ones (the totals, the invoice flag). Throws DbError for a value
// that does not fit its column.
QList<std::pair<QString, QVariant>> editableHeader(const Bill& b, const QList<BillLine>& allLines) {
    const BillKind& k = *b.kind;
    const TableDef& t = tableOf(k.table);
    QList<std::pair<QString, QVariant>> out;
    // Totals are taken over the lines passed in and override any value the header holds for those
    // columns. On an edit, those lines are the new ones plus the stored lines kept.
    const auto totals = totalsOf(k, allLines);
    for (const ColumnDef& c : t.columns) {
        const QString name = QLatin1String(c.name);
        if (isSystemColumn(name)) continue;
        bool isTotal = false;
        for (const auto& [column, value] : totals) isTotal |= column == name;
        if (isTotal) continue;
        // Only columns the window filled are written, so on an edit a column absent from the
        // header keeps its stored value.
        if (!b.header.contains(name)) continue;
        QVariant v = b.header.value(name);
        // A discount of text such as abc, or a blank one, is stored as 0 rather than NULL or a
        // refusal.
        if (name == QLatin1String("NotGetMoney"))  // the discount box: blank or not a number stores 0
            v = Fixed4::parse(v.toString().trimmed()).value_or(Fixed4()).toVariant();
        const std::optional<QVariant> value = bound(v, c);
        // The DbError reaches the catch in SaveNewBill or SaveEditedBill and is reported with the
        // kind's save-fail prefix.
        if (!value) throw DbError(QStringLiteral("“%1”的值“%2”无效。").arg(name, v.toString()));
        out.append({name, *value});
    }
    for (const auto& [column, value] : totals)
        if (t.column(column)) out.append({column, value.toVariant()});
    // IsFp is derived from whether FpCode is filled, never taken from the window.
    if (t.column(QStringLiteral("IsFp"))) out.append({QStringLiteral("IsFp"), !b.value(QStringLiteral("FpCode")).isEmpty()});
    return out;
}

// Values follow the order of `columns`, so they line up with InsertRows' column list. BillCode and
// Sh come from the arguments, not from the line's values.
QList<QVariant> lineRow(const BillKind& k, const QString& billCode, const BillLine& l, const QStringList& columns) {
    const TableDef& t = tableOf(k.lineTable);
    QList<QVariant> row;
    for (const QString& name : columns) {
        if (name == kBillCode) {
            row << billCode;
        } else if (name == kSh) {
            row << l.sh;
        } else {
            const QVariant v = l.values.value(name);
            // The name always comes from the same line table's column list here, so the column
            // lookup finds it.
            const std::optional<QVariant> value = bound(v, *t.column(name));
            // The message names the line's Sh, so the operator can find the bad cell.
            if (!value) throw DbError(QStringLiteral("第%1行“%2”的值“%3”无效。").arg(l.sh).arg(name, v.toString()));
            row << *value;
        }
    }
    return row;
}

QStringList lineColumns(const BillKind& k) {
    QStringList out;
    for (const ColumnDef& c : tableOf(k.lineTable).columns) out << QLatin1String(c.name);
    return out;
}

// Every row is converted before InsertRows is called, so a refused value throws before any line of
// this bill is inserted.
void insertLines(const Database& db, const BillKind& k, const QString& billCode, const QList<BillLine>& lines) {
    const QStringList columns = lineColumns(k);
    QList<QVariantList> rows;
    for (const BillLine& l : lines) rows << lineRow(k, billCode, l, columns);
    InsertRows(db, QLatin1String(k.lineTable), columns, rows);
}

QList<BillLine> storedLines(const Database& db, const BillKind& k, const QString& billCode) {
    const TableDef& t = tableOf(k.lineTable);
    // Read on every audit and un-audit: positional, so SQLite keeps it prepared.
    QSqlQuery q = db.execPositional(
        QStringLiteral("SELECT * FROM %1 WHERE BillCode = ? ORDER BY Sh").arg(QLatin1String(k.lineTable)), {billCode});
    // Key columns are skipped so values hold only the line's own fields, while Sh is read by its
    // index in the record.
    const QList<const ColumnDef*> columns = columnsOf(q, t, true);
    const int sh = q.record().indexOf(kSh);
    QList<BillLine> out;
    while (q.next()) out.append({q.value(sh).toInt(), recordOf(q, columns)});
    return out;
}

QVariant falseValue() { return QVariant(false); }

}  // namespace

// These public wrappers expose the same conversions, so other modules bind and load values by the
// same rules as bills.
std::optional<QVariant> BindValue(const QVariant& value, const ColumnDef& column) { return bound(value, column); }

QVariant LoadedValue(const QVariant& value, ColType type) { return loaded(value, type); }

QVariantMap RecordOf(const QSqlQuery& query, const TableDef& table) { return recordOf(query, columnsOf(query, table, false)); }

// Returns nullopt when no header has the trimmed code. The lines are then read with the stored
// code, in Sh order.
std::optional<Bill> LoadBill(const Database& db, const BillKind& kind, const QString& billCode) {
    const QString code = billCode.trimmed();
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 WHERE BillCode = :c").arg(QLatin1String(kind.table)),
                          {{QStringLiteral(":c"), code}});
    if (!q.next()) return std::nullopt;
    Bill b;
    b.kind = &kind;
    b.header = recordOf(q, columnsOf(q, tableOf(kind.table), false));
    b.lines = storedLines(db, kind, b.code());
    return b;
}

namespace {

// True when any warehouse row has that ID.
bool warehouseExists(const Database& db, int id) {
    return db.exec(QStringLiteral("SELECT 1 FROM ZlCKInfo WHERE ID = :id"), {{QStringLiteral(":id"), id}}).next();
}

// The master records a bill names that the account set does not hold: the
// warehouses, the partner, the bank account, the products (in that order).
// Ok when all are there.
Outcome missingReference(const Database& db, const Bill& b) {
    const BillKind& k = *b.kind;
    // The transfer flag only decides which control gets focus when a warehouse is missing.
    const bool transfer = !k.fromWarehouseColumn.isEmpty();
    // Blank columns are skipped, since CheckBill has already required the ones that must be
    // filled. The focus goes to the source box for the from column, to the in box of a transfer,
    // or otherwise to the single warehouse box.
    for (const QString& column : {k.warehouseColumn, k.fromWarehouseColumn}) {
        if (column.isEmpty() || b.value(column).isEmpty()) continue;
        if (!warehouseExists(db, b.value(column).toInt()))
            return Outcome::warning(QStringLiteral("no warehouse with ID %1 (%2)").arg(b.value(column), column),
                                    column == k.fromWarehouseColumn ? QStringLiteral("cbbOutCK")
                                    : transfer                      ? QStringLiteral("cbbInCK")
                                                                    : QStringLiteral("cbbInStock"));
    }
    if (!k.partnerColumn.isEmpty() && !b.value(k.partnerColumn).isEmpty() &&
        !HaveValue(db, QStringLiteral("ZlCustom"), QStringLiteral("CusCode"), b.value(k.partnerColumn)))
        return Outcome::warning(QStringLiteral("no partner with code ") + b.value(k.partnerColumn), QStringLiteral("edtCustomName"));
    // The bank account is checked only for money kinds whose header carries BankID.
    if (k.isMoney() && b.header.contains(QStringLiteral("BankID")) &&
        !db.exec(QStringLiteral("SELECT 1 FROM ZlBank WHERE iID = :id"), {{QStringLiteral(":id"), b.value(QStringLiteral("BankID")).toInt()}}).next())
        return Outcome::warning(QStringLiteral("no bank account with iID ") + b.value(QStringLiteral("BankID")), QStringLiteral("cbbBank"));
    if (!k.hasGoodsLines()) return Outcome::ok();
    QStringList codes;
    for (const BillLine& l : b.lines) {
        const QString code = l.value(QStringLiteral("SpCode"));
        // Codes are deduplicated case-insensitively, keeping the first spelling seen.
        if (!code.isEmpty() && !codes.contains(code, Qt::CaseInsensitive)) codes << code;
    }
    // Codes are queried 500 at a time, which keeps the number of positional placeholders in each
    // IN list bounded.
    constexpr int kPerStatement = 500;
    for (qsizetype start = 0; start < codes.size(); start += kPerStatement) {
        const QStringList chunk = codes.mid(start, kPerStatement);
        QSet<QString> found;
        QSqlQuery q = db.execPositional(QStringLiteral("SELECT SpCode FROM ZlSpInfo WHERE SpCode IN (%1)")
                                            .arg(QStringList(chunk.size(), QStringLiteral("?")).join(u',')),
                                        QVariantList(chunk.begin(), chunk.end()));
        while (q.next()) found.insert(q.value(0).toString().trimmed().toLower());
        for (const QString& code : chunk)
            if (!found.contains(code.toLower())) return Outcome::warning(QStringLiteral("no product with code ") + code, QStringLiteral("strGrid"));
    }
    return Outcome::ok();
}

}  // namespace

// Checks run in a fixed order and the first failure returns, naming the control to focus. The
// order is: number, handler, account, partner, money totals, warehouses, type, lines, references,
// then stock. Only the stock question reaches the user, through options.confirm.
Outcome CheckBill(const Database& db, const Bill& b, const CheckOptions& options) {
    const BillKind& k = *b.kind;
    const BillTexts& t = k.texts;
    // An empty number fails only when the header carries BillCode at all.
    if (b.header.contains(kBillCode) && b.code().isEmpty())
        return Outcome::warning(QStringLiteral("单据编号不能为空。"), QStringLiteral("edtCode"));
    if (!k.manColumn.isEmpty() && b.value(k.manColumn).isEmpty())
        return Outcome::warning(QStringLiteral("请选择经手人。"), QStringLiteral("edtEmp"));
    if (k.isMoney() && b.value(QStringLiteral("BankID")).toInt() <= 0)
        return Outcome::warning(t.noAccount, QStringLiteral("cbbBank"));
    if (!k.partnerColumn.isEmpty() && b.value(k.partnerColumn).isEmpty())
        return Outcome::warning(t.noPartner, QStringLiteral("edtCustomName"));
    if (k.isMoney()) {
        // The total as the lines give it, an unreadable amount counting 0.
        const QString amountColumn = k.shape == LineShape::Settlement ? QStringLiteral("ThisGet") : QStringLiteral("FeeMoney");
        // Only lines with a filled key count. For example, ThisGet values of 30, 20 and an
        // unreadable x give a total of 50.
        Fixed4 total;
        for (const BillLine& l : b.lines)
            if (!l.value(lineKeyColumn(k)).isEmpty())
                total += Fixed4::parse(l.value(amountColumn)).value_or(Fixed4());
        // A zero total is refused only for kinds that define the zeroTotal message.
        if (!t.zeroTotal.isEmpty() && total.isZero()) return Outcome::warning(t.zeroTotal, QStringLiteral("edtMoney"));
        // Settled out of the advance: no more than the partner's balance.
        if (!k.advanceColumn.isEmpty() && flagOf(b.header.value(k.advanceColumn))) {
            // When the advance box is ticked, the total may not exceed the balance read from the
            // partner's record. A kind with no balance column gets 0, so any positive total fails.
            const Fixed4 balance = AdvanceBalance(db, k, b.value(k.partnerColumn));
            if (total > balance) return Outcome::warning(t.advanceShort, QStringLiteral("cbxAdvance"));
        }
    }
    const int warehouse = warehouseOf(b, k.warehouseColumn);
    const bool transfer = !k.fromWarehouseColumn.isEmpty();
    // warehouseOf returns 0 for a blank or non-numeric choice, so either one counts as no
    // warehouse.
    if (k.movesStock() && warehouse == 0)
        return Outcome::warning(t.noWarehouse, transfer ? QStringLiteral("cbbInCK") : QStringLiteral("cbbInStock"));
    const int from = warehouseOf(b, k.fromWarehouseColumn);
    if (transfer && from == 0) return Outcome::warning(t.noFromWarehouse, QStringLiteral("cbbOutCK"));
    // A transfer with the same warehouse on both sides is refused here and again inside the save
    // transaction.
    if (transfer && from == warehouse)
        return Outcome::warning(QStringLiteral("调出与调入仓库相同，不能执行操作，请重新选择。"), QStringLiteral("cbbInCK"));
    // The in/out type is required only for kinds with a noType message. A positive stockSign
    // focuses the receipt-type box, anything else the issue-type box.
    if (!t.noType.isEmpty() && b.value(QStringLiteral("InOutType")).isEmpty())
        return Outcome::warning(t.noType, k.stockSign > 0 ? QStringLiteral("cbbRKType") : QStringLiteral("cbbCKType"));

    // Lines: at least one, each complete and every amount a readable number.
    const TableDef& lt = tableOf(k.lineTable);
    const QString keyColumn = lineKeyColumn(k);
    const QStringList required = requiredLineColumns(k);
    bool any = false;
    // Lines with an empty key are skipped, as they are when saving.
    for (const BillLine& l : b.lines) {
        if (l.value(keyColumn).isEmpty()) continue;
        any = true;
        // A settled bill's kind is told by its number; another number settles nothing.
        if (k.shape == LineShape::Settlement && !k.settledKindOfNumber(l.value(keyColumn)))
            return Outcome::warning(t.incompleteLines, QStringLiteral("strGrid"));
        for (const QString& c : required) {
            const ColumnDef* def = lt.column(c);
            const QVariant v = l.values.value(c);
            // Being filled is not enough: bound() must also accept the value. For example, a
            // quantity of abc marks the lines incomplete.
            if (v.toString().trimmed().isEmpty() || !bound(v, *def))
                return Outcome::warning(t.incompleteLines, QStringLiteral("strGrid"));
        }
    }
    // A bill whose lines all have an empty key is treated like a bill with no lines.
    if (!any) return Outcome::warning(t.incompleteLines, QStringLiteral("strGrid"));

    // What the bill names must be in the account set.
    const Outcome missing = missingReference(db, b);
    // Reference checks run after the form checks, so the database is queried only for a bill that
    // is otherwise complete.
    if (missing.failed()) return missing;

    // The shortage question: goods out of a warehouse that holds fewer.
    if (k.asksStock && options.noOutStock) {
        const int source = transfer ? from : warehouse;
        for (const BillLine& l : b.lines) {
            const QString code = l.value(QStringLiteral("SpCode"));
            if (code.isEmpty() || l.value(k.qtyColumn).isEmpty()) continue;
            const Fixed4 qty = Fixed4::parse(l.value(k.qtyColumn)).value_or(Fixed4());
            // A true result from CheckStock leads to the shortage question. Lines with enough
            // stock, or with a blank code or quantity, pass.
            if (!CheckStock(db, code, source, qty)) continue;
            const QString question = QStringLiteral("商品【") + code + QStringLiteral("】的当前出库数量大于该商品的库存数量，是否继续保存该单据？");
            // Each short line is asked separately. With no callback, or on a No answer, the check
            // fails with an empty message, so the window only focuses the grid.
            if (!options.confirm || !options.confirm(question)) return Outcome::warning(QString(), QStringLiteral("strGrid"));
        }
    }
    return Outcome::ok();
}

namespace {

// Why a stock bill's warehouses cannot take it, or empty: each must exist
// (one may have been deleted since the bill was begun), and a transfer's two
// must differ.
QString warehouseFault(const Database& db, const BillKind& k, int warehouse, int from) {
    // Kinds that move no stock always pass. A transfer checks both IDs, any other kind only its
    // warehouse.
    if (!k.movesStock()) return {};
    const bool transfer = !k.fromWarehouseColumn.isEmpty();
    if (transfer && warehouse == from) return QStringLiteral("调出与调入仓库相同，不能执行操作，请重新选择。");
    for (const int id : transfer ? QList<int>{warehouse, from} : QList<int>{warehouse}) {
        if (!warehouseExists(db, id))
            return QStringLiteral("仓库（编号%1）已不存在，请重新选择。").arg(id);
    }
    return {};
}

// A bill whose header lacks its warehouse column is not checked here.
QString warehouseFault(const Database& db, const Bill& b) {
    const BillKind& k = *b.kind;
    if (!k.movesStock() || !b.header.contains(k.warehouseColumn)) return {};
    return warehouseFault(db, k, b.value(k.warehouseColumn).toInt(),
                          k.fromWarehouseColumn.isEmpty() ? 0 : b.value(k.fromWarehouseColumn).toInt());
}

// The bill as it is stored: the partner's name, the account's name and
// number and the handler's name (when the bill gives an employee code) come
// from the master data, read in one statement; a settlement line's kind text
// comes from its bill number. Where the master data has no row, the bill's
// own text stays.
Bill withMasterNames(const Database& db, const Bill& given) {
    // Works on a copy, so the caller's bill keeps what the operator typed.
    Bill b = given;
    const BillKind& k = *b.kind;
    const TableDef& t = tableOf(k.table);
    // Each settlement line's BillType is rewritten from its number. A number no settled kind
    // claims gets an empty text.
    if (k.shape == LineShape::Settlement)
        for (BillLine& l : b.lines) {
            const SettledKind* s = k.settledKindOfNumber(l.value(QStringLiteral("BusBillCode")));
            l.values.insert(QStringLiteral("BillType"), s ? s->kindText : QString());
        }
    QStringList selects;
    QVariantMap params;
    // Each pair maps a header column to the position of its subquery in the single SELECT.
    QList<std::pair<QString, int>> targets;  // header column ← selected field
    if (!k.partnerColumn.isEmpty() && !b.value(k.partnerColumn).isEmpty()) {
        selects << QStringLiteral("(SELECT CusName FROM ZlCustom WHERE CusCode = :unit)");
        params.insert(QStringLiteral(":unit"), b.value(k.partnerColumn));
        targets.append({QStringLiteral("TheUnit"), int(selects.size()) - 1});
    }
    if (t.column(QStringLiteral("BankID")) && b.value(QStringLiteral("BankID")).toInt() > 0) {
        // Both bank subqueries share the :bank parameter.
        selects << QStringLiteral("(SELECT BankName FROM ZlBank WHERE iID = :bank)")
                << QStringLiteral("(SELECT BankCode FROM ZlBank WHERE iID = :bank)");
        params.insert(QStringLiteral(":bank"), b.value(QStringLiteral("BankID")).toInt());
        targets.append({QStringLiteral("BankName"), int(selects.size()) - 2});
        targets.append({QStringLiteral("BankCode"), int(selects.size()) - 1});
    }
    if (!k.manColumn.isEmpty() && !b.value(k.manColumn).isEmpty()) {
        // Only a code that is no employee's name: a name stays as it is.
        selects << QStringLiteral("(SELECT MIN(EmpName) FROM ZlEmployee WHERE EmpCode = :man AND NOT EXISTS "
                                  "(SELECT 1 FROM ZlEmployee e WHERE e.EmpName = :man))");
        // The name lookup uses MIN, so a code shared by several employees still yields a single
        // name.
        params.insert(QStringLiteral(":man"), b.value(k.manColumn));
        targets.append({k.manColumn, int(selects.size()) - 1});
    }
    // With nothing to look up, no statement is run.
    if (selects.isEmpty()) return b;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + selects.join(QStringLiteral(", ")), params);
    if (!q.next()) return b;
    for (const auto& [column, field] : targets)
        if (!q.isNull(field)) b.header.insert(column, q.value(field).toString().trimmed());
    return b;
}

// An empty prefix returns a warning with empty text, dropping the database message.
Outcome saveFailed(const BillKind& k, const QString& message) {
    return Outcome::warning(k.texts.saveFailPrefix.isEmpty() ? QString() : k.texts.saveFailPrefix + message);
}

}  // namespace

// Keeps only the lines with a filled key, then writes the header and lines within one
// inTransaction call. A DbError from any step ends in the catch below.
Outcome SaveNewBill(const Database& db, const Bill& given, QString* storedCode, bool keepNumber) {
    const BillKind& k = *given.kind;
    const TableDef& t = tableOf(k.table);
    try {
        const Bill b = withMasterNames(db, given);
        QList<BillLine> lines;
        for (const BillLine& l : b.lines)
            if (!l.value(lineKeyColumn(k)).isEmpty()) lines << l;
        QString code, refused;
        inTransaction(db, [&] {
            if (!(refused = warehouseFault(db, b)).isEmpty()) return;
            // keepNumber reuses a non-blank number from the bill. Otherwise DrawBillCode supplies
            // a new one with the kind's prefix.
            code = keepNumber && !b.code().isEmpty() ? b.code()
                                                     : DrawBillCode(db, QLatin1String(k.table), kBillCode, QLatin1String(k.prefix));
            QStringList columns{kBillCode};
            QVariantList values{code};
            for (const auto& [column, value] : editableHeader(b, lines)) {
                columns << column;
                values << value;
            }
            const QString now = nowText();
            const QList<std::pair<QString, QVariant>> system = {
                {QStringLiteral("OperMan"), db.session().userName}, {QStringLiteral("InputDate"), now},
                {QStringLiteral("LastDate"), now},                  {QStringLiteral("IsSH"), falseValue()},
                {QStringLiteral("IsOver"), falseValue()},           {QStringLiteral("GetedMoney"), Fixed4().toVariant()}};
            // A system column is added only when the table has it and the editable part did not
            // already supply it. New bills start unaudited, not over, with GetedMoney 0.
            for (const auto& [column, value] : system) {
                if (!t.column(column) || columns.contains(column)) continue;
                columns << column;
                values << value;
            }
            // A bill with no dDate in its header is dated today.
            if (!b.header.contains(QStringLiteral("dDate"))) {
                columns << QStringLiteral("dDate");
                values << QDate::currentDate().toString(Qt::ISODate);
            }
            InsertRows(db, QLatin1String(k.table), columns, {values});
            insertLines(db, k, code, lines);
        });
        // A warehouse fault returns before a number is drawn or any row is written, since the
        // lambda returned first.
        if (!refused.isEmpty()) return Outcome::warning(refused);
        // storedCode is set only on success and may be null.
        if (storedCode) *storedCode = code;
        return Outcome::ok();
    } catch (const DbError& e) {
        return saveFailed(k, e.message());
    }
}

// Updates the header only while it is unaudited, then replaces just the lines sent. Stored lines
// missing from the bill stay, and they count in the recomputed totals.
Outcome SaveEditedBill(const Database& db, const Bill& given) {
    const BillKind& k = *given.kind;
    const QString code = given.code();
    try {
        const Bill b = withMasterNames(db, given);
        QList<BillLine> lines;
        for (const BillLine& l : b.lines)
            if (!l.value(lineKeyColumn(k)).isEmpty()) lines << l;
        bool refused = false;
        QString fault;
        inTransaction(db, [&] {
            if (!(fault = warehouseFault(db, b)).isEmpty()) return;
            // The stored lines the bill does not hold stay and count in the totals.
            QList<BillLine> all = lines;
            for (const BillLine& stored : storedLines(db, k, code)) {
                bool replaced = false;
                for (const BillLine& l : lines) replaced |= l.sh == stored.sh;
                if (!replaced) all << stored;
            }
            QStringList sets;
            QVariantMap params{{QStringLiteral(":code"), code}, {QStringLiteral(":now"), nowText()},
                               {QStringLiteral(":oper"), db.session().userName}, {QStringLiteral(":no"), false}};
            int n = 0;
            for (const auto& [column, value] : editableHeader(b, all)) {
                // Parameters are named :h0, :h1 and so on, so column names never become parameter
                // names.
                const QString p = QStringLiteral(":h%1").arg(n++);
                sets << column + QStringLiteral(" = ") + p;
                params.insert(p, value);
            }
            sets << QStringLiteral("OperMan = :oper") << QStringLiteral("LastDate = :now");
            // The IsSH = :no condition makes an audited bill match no row. Any count other than
            // one, including a missing bill, is reported as cannotEdit.
            const int changed = db.execCount(QStringLiteral("UPDATE %1 SET %2 WHERE BillCode = :code AND IsSH = :no")
                                                 .arg(QLatin1String(k.table), sets.join(QStringLiteral(", "))),
                                             params);
            if (changed != 1) {
                refused = true;
                return;
            }
            // The sent lines are deleted by Sh and then reinserted. An edit with no keyed lines
            // leaves every stored line untouched.
            if (!lines.isEmpty()) {
                QStringList shs;
                for (const BillLine& l : lines) shs << QString::number(l.sh);
                db.exec(QStringLiteral("DELETE FROM %1 WHERE BillCode = :code AND Sh IN (%2)")
                            .arg(QLatin1String(k.lineTable), shs.join(u',')),
                        {{QStringLiteral(":code"), code}});
                insertLines(db, k, code, lines);
            }
        });
        if (!fault.isEmpty()) return Outcome::warning(fault);
        if (refused) return Outcome::warning(k.texts.cannotEdit);
        return Outcome::ok();
    } catch (const DbError& e) {
        return saveFailed(k, e.message());
    }
}

// The header delete carries the not-audited condition. When it removes nothing, a second read
// tells an audited bill (cannotDelete) from a missing one (noRecordView). Lines are deleted only
// after the header is gone.
Outcome DeleteBill(const Database& db, const BillKind& kind, const QString& billCode) {
    const QString code = billCode.trimmed();
    try {
        Outcome refused;
        inTransaction(db, [&] {
            const QVariantMap p{{QStringLiteral(":code"), code}, {QStringLiteral(":no"), false}};
            if (db.execCount(QStringLiteral("DELETE FROM %1 WHERE BillCode = :code AND IsSH = :no").arg(QLatin1String(kind.table)),
                             p) != 1) {
                const bool exists = db.exec(QStringLiteral("SELECT 1 FROM %1 WHERE BillCode = :code").arg(QLatin1String(kind.table)),
                                            {{QStringLiteral(":code"), code}})
                                        .next();
                refused = Outcome::warning(exists ? kind.texts.cannotDelete : kind.texts.noRecordView);
                return;
            }
            db.exec(QStringLiteral("DELETE FROM %1 WHERE BillCode = :code").arg(QLatin1String(kind.lineTable)),
                    {{QStringLiteral(":code"), code}});
        });
        return refused;
    } catch (const DbError& e) {
        return Outcome::error(kind.texts.deleteFailed + e.message());
    }
}

Outcome DeleteBillLine(const Database& db, const BillKind& kind, const QString& billCode, int sh) {
    const QString code = billCode.trimmed();
    try {
        Outcome refused;
        inTransaction(db, [&] {
            // Hold the bill, not audited, before touching its lines: an audit
            // under way elsewhere posts the lines it read, so the delete
            // waits for it and then finds the bill audited.
            const QVariantMap held{{QStringLiteral(":code"), code}, {QStringLiteral(":no"), false}};
            if (db.execCount(QStringLiteral("UPDATE %1 SET IsSH = :no WHERE BillCode = :code AND IsSH = :no").arg(QLatin1String(kind.table)),
                             held) != 1) {
                // A row found here means the bill is audited. No row means nothing is deleted and
                // no warning is returned.
                QSqlQuery h = db.exec(QStringLiteral("SELECT IsSH FROM %1 WHERE BillCode = :code").arg(QLatin1String(kind.table)),
                                      {{QStringLiteral(":code"), code}});
                if (h.next())  // audited; a bill not stored yet has nothing to delete
                    refused = Outcome::warning(kind.texts.cannotEdit);
                return;
            }
            db.exec(QStringLiteral("DELETE FROM %1 WHERE BillCode = :code AND Sh = :sh").arg(QLatin1String(kind.lineTable)),
                    {{QStringLiteral(":code"), code}, {QStringLiteral(":sh"), sh}});
            // Totals are recomputed from the lines left. For example, removing a 40 line from a
            // bill of 100 sets BillMoney to 60. Stock takes have no totals and stop here.
            const auto totals = totalsOf(kind, storedLines(db, kind, code));
            if (totals.isEmpty()) return;
            QStringList sets;
            QVariantMap params{{QStringLiteral(":code"), code}, {QStringLiteral(":no"), false}};
            for (const auto& [column, value] : totals) {
                sets << column + QStringLiteral(" = :") + column;
                params.insert(QLatin1Char(':') + column, value.toVariant());
            }
            db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE BillCode = :code AND IsSH = :no")
                        .arg(QLatin1String(kind.table), sets.join(QStringLiteral(", "))),
                    params);
        });
        return refused;
    } catch (const DbError& e) {
        return Outcome::error(QStringLiteral("删除失败：") + e.message());
    }
}

// Calling this for a kind without an invoice number throws std::logic_error. A blank number clears
// IsFp. The update does not check the audit state.
Outcome SetInvoiceNumber(const Database& db, const BillKind& kind, const QString& billCode, const QString& fpCode) {
    if (!kind.hasInvoice) throw std::logic_error("SetInvoiceNumber: the kind has no invoice number");
    const QString fp = fpCode.trimmed();
    try {
        const int n = db.execCount(QStringLiteral("UPDATE %1 SET FpCode = :fp, IsFp = :isFp WHERE BillCode = :code")
                                       .arg(QLatin1String(kind.table)),
                                   {{QStringLiteral(":fp"), fp}, {QStringLiteral(":isFp"), !fp.isEmpty()},
                                    {QStringLiteral(":code"), billCode.trimmed()}});
        // Any count other than one, such as an unknown code, is reported as invoiceNoBill.
        if (n != 1) return Outcome::info(kind.texts.invoiceNoBill);
        return Outcome::info(QStringLiteral("更新发票号码成功。"));
    } catch (const DbError& e) {
        return Outcome::error(e.message());
    }
}

// Flips IsSH with a guarded UPDATE … RETURNING inside one transaction and passes the returned
// header to g.post. When no row changes, it reads the bill again and reports Missing, Unchanged,
// or whatever g.refused decides.
StateChange ChangeState(const Database& db, const GuardedChange& g, const QString& billCode, bool audit) {
    const QString code = billCode.trimmed();
    StateChange out;
    try {
        inTransaction(db, [&] {
            // The flag moves only from the other state: a second workstation
            // doing the same finds nothing to change. What the posting needs
            // of the header comes back with it.
            QVariantMap params = g.guardParams;
            params.insert(QStringLiteral(":code"), code);
            params.insert(QStringLiteral(":from"), !audit);
            params.insert(QStringLiteral(":to"), audit);
            params.insert(QStringLiteral(":man"), db.session().userName);
            // Without returning columns, BillCode is returned, so q.next() still tells whether a
            // row changed.
            const QString returning = g.returning.isEmpty() ? QStringLiteral("BillCode") : g.returning.join(QStringLiteral(", "));
            // The guard is joined with AND into the WHERE clause. Its parameters come from
            // g.guardParams, and the fixed ones are inserted after them.
            QSqlQuery q = db.exec(QStringLiteral("UPDATE %1 SET IsSH = :to, SHMan = :man WHERE BillCode = :code AND IsSH = :from%2 RETURNING %3")
                                      .arg(g.table, g.guard.isEmpty() ? QString() : QStringLiteral(" AND ") + g.guard, returning),
                                  params);
            if (!q.next()) {
                QSqlQuery state = db.exec(QStringLiteral("SELECT IsSH, %2 FROM %1 WHERE BillCode = :code").arg(g.table, returning),
                                          {{QStringLiteral(":code"), code}});
                // Already in the target state, or a guard failure with no refused callback, counts
                // as Unchanged. Otherwise the callback gets the stored row, with IsSH at index 0
                // and the returning columns after it.
                if (!state.next())
                    out.result = StateChange::Missing;
                else if (state.value(0).toBool() == audit || !g.refused)
                    out.result = StateChange::Unchanged;
                else
                    out = g.refused(state, audit);
                return;
            }
            // The posting runs in the same transaction as the flag change. A DbError it throws
            // reaches the catch and is reported as Failed.
            if (g.post) g.post(q, audit);
            out.result = StateChange::Done;
        });
    } catch (const DbError& e) {
        out.result = StateChange::Failed;
        out.error = e.message();
    }
    return out;
}

Fixed4 AdvanceBalance(const Database& db, const BillKind& kind, const QString& partnerCode) {
    // A kind with no balance column has no advance, so the balance is 0. A missing partner or an
    // unreadable value also gives 0.
    if (kind.advanceBalance.isEmpty()) return Fixed4();
    return amountOr0(db.scalar(QStringLiteral("SELECT %1 FROM ZlCustom WHERE CusCode = :c").arg(kind.advanceBalance),
                               {{QStringLiteral(":c"), partnerCode.trimmed()}}));
}

namespace {

// A bill's audit or un-audit as a guarded change: the stock kinds post their
// stored lines, the money kinds their total and settled amounts.
StateChange changeState(const Database& db, const BillKind& kind, const QString& billCode, bool audit) {
    const QString code = billCode.trimmed();
    GuardedChange g;
    g.table = QLatin1String(kind.table);
    // The returned columns, by position. Money kinds return BankID, total, advance flag and
    // partner. Stock kinds return warehouse and from-warehouse. A literal 0 or '' keeps the
    // positions when a kind lacks a column.
    if (kind.isMoney())
        g.returning = {QStringLiteral("BankID"), kind.totalColumn,
                       kind.advanceColumn.isEmpty() ? QStringLiteral("0") : kind.advanceColumn,
                       kind.partnerColumn.isEmpty() ? QStringLiteral("''") : kind.partnerColumn};
    else
        g.returning = {kind.warehouseColumn.isEmpty() ? QStringLiteral("0") : kind.warehouseColumn,
                       kind.fromWarehouseColumn.isEmpty() ? QStringLiteral("0") : kind.fromWarehouseColumn};
    QStringList guard;
    // Un-auditing is refused while any settlement line names this bill in BusBillCode.
    if (!audit && !kind.settlementLines.isEmpty())
        guard << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE BusBillCode = :code)").arg(kind.settlementLines);
    // The warehouses posted to still exist, and a transfer's two differ.
    for (const QString& column : {kind.warehouseColumn, kind.fromWarehouseColumn})
        if (kind.movesStock() && !column.isEmpty())
            guard << QStringLiteral("EXISTS (SELECT 1 FROM ZlCKInfo w WHERE w.ID = %1.%2)").arg(QLatin1String(kind.table), column);
    // Both warehouse conditions are re-checked against the stored row, because CheckBill ran only
    // when the bill was saved.
    if (kind.movesStock() && !kind.fromWarehouseColumn.isEmpty())
        guard << QStringLiteral("%1 <> %2").arg(kind.warehouseColumn, kind.fromWarehouseColumn);
    g.guard = guard.join(QStringLiteral(" AND "));
    // These lambdas capture by reference and run only within the ChangeState call below, while db,
    // kind and code are alive.
    g.post = [&](const QSqlQuery& q, bool forward) {
        const posting::Direction d = forward ? posting::Direction::Audit : posting::Direction::Unaudit;
        if (kind.isMoney()) {
            posting::MoneyHeader h;
            h.bankId = q.value(0).toInt();
            const std::optional<Fixed4> total = Fixed4::fromVariant(q.value(1));
            // An unreadable total throws DbError, which rolls the state change into Failed.
            if (!total) throw DbError(QStringLiteral("单据金额“%1”不是有效的数字。").arg(q.value(1).toString()));
            h.total = *total;
            h.partner = q.value(3).toString().trimmed();
            // Income and expenses move the account by their total alone.
            const QList<BillLine> lines = kind.shape == LineShape::Settlement ? storedLines(db, kind, code) : QList<BillLine>();
            // Income and expense kinds pass no lines. Settlement kinds pass their stored lines,
            // read after the flag change in the same transaction.
            posting::PostMoney(db, kind, h, q.value(2).toBool(), lines, d);
        } else {
            // Stock kinds post their stored lines against the two returned warehouse IDs, with 0
            // standing for an absent column.
            posting::PostLines(db, kind, q.value(0).toInt(), q.value(1).toInt(), storedLines(db, kind, code), d);
        }
    };
    // Called when the row is in the other state but the guard refused it. For stock kinds, the
    // stored warehouses at indexes 1 and 2 are re-checked to give a message. With no fault, the
    // refusal is reported as Settled.
    g.refused = [&](const QSqlQuery& stored, bool) {
        StateChange c;
        const QString fault = kind.isMoney() ? QString() : warehouseFault(db, kind, stored.value(1).toInt(), stored.value(2).toInt());
        if (!fault.isEmpty()) {
            c.result = StateChange::Failed;
            c.error = fault;
        } else {
            c.result = StateChange::Settled;
        }
        return c;
    };
    return ChangeState(db, g, code, audit);
}

}  // namespace

StateChange AuditBill(const Database& db, const BillKind& kind, const QString& billCode) {
    return changeState(db, kind, billCode, true);
}

StateChange UnauditBill(const Database& db, const BillKind& kind, const QString& billCode) {
    return changeState(db, kind, billCode, false);
}

// Settled and Failed both become an audit error with c.error appended. A missing auditDone text
// falls back to a fixed success message.
Outcome AuditOutcome(const BillKind& kind, const StateChange& c) {
    switch (c.result) {
    case StateChange::Done:
        return Outcome::info(kind.texts.auditDone.isEmpty() ? QStringLiteral("单据审核成功。") : kind.texts.auditDone);
    case StateChange::Missing: return Outcome::info(kind.texts.noBillAudit);
    case StateChange::Unchanged: return Outcome::warning(kind.texts.alreadyAudited);
    case StateChange::Settled:
    case StateChange::Failed: break;
    }
    return Outcome::error(QStringLiteral("单据审核失败。") + c.error);
}

// Only un-auditing reports Settled as its own warning. Failed appends c.error to the kind's
// cancelFailed text.
Outcome UnauditOutcome(const BillKind& kind, const StateChange& c) {
    switch (c.result) {
    case StateChange::Done: return Outcome::info(kind.texts.cancelDone);
    case StateChange::Missing: return Outcome::info(kind.texts.noBillCancel);
    case StateChange::Unchanged: return Outcome::warning(kind.texts.notAudited);
    case StateChange::Settled: return Outcome::warning(kind.texts.settled);
    case StateChange::Failed: break;
    }
    return Outcome::error(kind.texts.cancelFailed + c.error);
}

}  // namespace bills
