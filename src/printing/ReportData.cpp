// Reading a bill for printing, and the variables and functions that every
// template is offered.
#include "printing/ReportData.h"

#include "data/DataServices.h"
#include "data/Database.h"
#include "data/Fixed4.h"
#include "data/ReadOnlyQuery.h"
#include "data/Schema.h"
#include "data/Common.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// True only for kinds that have a bill definition marked as trade.
bool isTradeKind(TBillType t) { return reportKind(t).bill && reportKind(t).bill->isTrade(); }

// Goods lines are joined to the product table for barcode and brand; a
// line whose product is gone is left out.
bool joinsProducts(TBillType t) { return reportKind(t).bill && reportKind(t).bill->hasGoodsLines(); }

// Database values as templates print them: amounts and quantities as exact
// decimal text, dates as dates, yes/no as booleans.
QVariant normalise(const QVariant& v, ColType type) {
    // A null or invalid value becomes an empty QVariant, so the template prints nothing there.
    if (v.isNull() || !v.isValid())
        return {};
    switch (type) {
    case ColType::Money:
    case ColType::Qty:
        // A value that Fixed4 cannot read is passed on unchanged.
        if (auto f = Fixed4::fromVariant(v))
            return f->toString();
        return v;
    case ColType::Date: {
        // A text value is cut to its first ten characters, dropping any time part, and parsed as
        // an ISO date. If that fails, the original value is kept.
        const QDate d = v.typeId() == QMetaType::QDate ? v.toDate()
                                                       : QDate::fromString(v.toString().left(10), Qt::ISODate);
        return d.isValid() ? QVariant(d) : v;
    }
    case ColType::DateTime: {
        if (v.typeId() == QMetaType::QDateTime)
            return v;
        const QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODate);
        return dt.isValid() ? QVariant(dt) : v;
    }
    case ColType::Bool:
        return v.toBool();
    case ColType::Int:
    case ColType::AutoInc:
        return v.toInt();
    case ColType::Text:
        return v.toString();
    }
    // Reached only for a type that the switch does not list.
    return v;
}

// A "b." source is looked up in ZlSpInfo and any other source in the kind's line table. The
// two-character prefix is dropped, so "a.X" looks up column X. An unknown table or column is
// treated as text.
ColType sourceType(TBillType type, const QString& source) {
    const ReportKind& k = reportKind(type);
    const bool product = source.startsWith(QLatin1String("b."));
    const TableDef* t = findTable(product ? QStringLiteral("ZlSpInfo") : k.lineTable);
    const ColumnDef* c = t ? t->column(source.mid(2)) : nullptr;
    return c ? c->type : ColType::Text;
}

}  // namespace

QList<PrintColumn> billLineColumns(TBillType type) {
    const ReportKind& k = reportKind(type);
    return k.bill ? k.bill->printColumns : QList<PrintColumn>();
}

// This yields SELECT a.X AS "Alias", … FROM <lineTable> a. For kinds with goods lines it adds an
// inner join to ZlSpInfo on SpCode.
QString billLineSql(TBillType type) {
    const ReportKind& k = reportKind(type);
    const QList<PrintColumn> columns = billLineColumns(type);
    if (!k.isBill || columns.isEmpty())
        return {};
    QStringList select;
    for (const PrintColumn& c : columns)
        select << QStringLiteral("%1 AS \"%2\"").arg(c.source, c.alias);
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  k.lineTable + QStringLiteral(" a");
    if (joinsProducts(type))
        sql += QStringLiteral(", ZlSpInfo b WHERE a.SpCode = b.SpCode AND a.BillCode = :sCode");
    else
        sql += QStringLiteral(" WHERE a.BillCode = :sCode");
    // Money bills too are read in line order, so the printout follows the bill.
    return sql + QStringLiteral(" ORDER BY a.Sh ASC");
}

QString billMasterSql(TBillType type) {
    const ReportKind& k = reportKind(type);
    const TableDef* t = k.isBill ? findTable(k.headerTable) : nullptr;
    if (!t)
        return {};
    QStringList select;
    for (const ColumnDef& c : t->columns)
        select << QStringLiteral("%1 AS \"%1\"").arg(QLatin1String(c.name));
    return QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           k.headerTable + QStringLiteral(" WHERE BillCode = :sCode");
}

QVariantMap readBillMaster(const Database& db, TBillType type, const QString& billCode) {
    const QString sql = billMasterSql(type);
    if (sql.isEmpty())
        return {};
    // The bill code is trimmed, so surrounding blanks still find the bill.
    QSqlQuery q = db.exec(sql, {{QStringLiteral(":sCode"), billCode.trimmed()}});
    // If no header row exists, the result is an empty map, which readBillData reports as not
    // found.
    if (!q.next())
        return {};
    const TableDef* t = findTable(reportKind(type).headerTable);
    QVariantMap row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const ColumnDef* c = t->column(rec.fieldName(i));
        row.insert(QLatin1String(c ? c->name : ""), normalise(q.value(i), c ? c->type : ColType::Text));
    }
    if (isTradeKind(type)) {
        // The bill lists' calculated columns: what is due, and what is still open.
        auto amount = [&](const char* name) {
            // A missing or unreadable amount counts as zero.
            return Fixed4::fromVariant(row.value(QLatin1String(name))).value_or(Fixed4());
        };
        const Fixed4 billMoney = amount("BillMoney"), notGet = amount("NotGetMoney"), geted = amount("GetedMoney");
        // Example: with BillMoney 100, NotGetMoney 20 and GetedMoney 50, YMoney is 80 and NoPay is
        // 30.
        row.insert(QStringLiteral("YMoney"), (billMoney - notGet).toString());
        row.insert(QStringLiteral("NoPay"), (billMoney - notGet - geted).toString());
    }
    if (type == btSXSK || type == btCKFK) {
        // The templates print the amount column SKMoney / FKMoney, which saving
        // leaves empty: the printout shows the bill's total there.
        const QString column = type == btSXSK ? QStringLiteral("SKMoney") : QStringLiteral("FKMoney");
        // The bill's own amount is kept when present, and GetedMoney is copied in only when the
        // field is blank.
        if (row.value(column).toString().trimmed().isEmpty()) row.insert(column, row.value(QStringLiteral("GetedMoney")));
    }
    return row;
}

QList<QVariantMap> readBillLines(const Database& db, TBillType type, const QString& billCode) {
    const QString sql = billLineSql(type);
    if (sql.isEmpty())
        return {};
    const QList<PrintColumn> columns = billLineColumns(type);
    QList<ColType> types;
    // Column types are resolved once, before the query runs, rather than once per row.
    for (const PrintColumn& c : columns)
        types << sourceType(type, c.source);
    QSqlQuery q = db.exec(sql, {{QStringLiteral(":sCode"), billCode.trimmed()}});
    QList<QVariantMap> rows;
    while (q.next()) {
        QVariantMap row;
        // Positional reading is sound because billLineSql builds its SELECT list from the same
        // columns, in the same order.
        for (int i = 0; i < columns.size(); ++i)
            row.insert(columns[i].alias, normalise(q.value(i), types[i]));
        rows.push_back(row);
    }
    return rows;
}

void addReportVariables(report::ReportData& data, const Database& db, const QDate& beginDate,
                        const QDate& endDate) {
    QVariantMap& v = data.variables;
    v.insert(QStringLiteral("SumRow"), 10);
    // This counts detail, so the caller must fill data.detail first; both readers below do.
    v.insert(QStringLiteral("RecordCount"), static_cast<int>(data.detail.size()));
    v.insert(QStringLiteral("htBeginDate"), beginDate);
    v.insert(QStringLiteral("htEndDate"), endDate);
    // Company texts go in as data: the engine prints them as they stand.
    const CompanyTexts& company = db.session().company;
    v.insert(QStringLiteral("CompanyName"), company.name);
    v.insert(QStringLiteral("CompanyPhone"), company.phone);
    v.insert(QStringLiteral("CompanyFax"), company.fax);
    v.insert(QStringLiteral("CompanyMan"), company.man);
    v.insert(QStringLiteral("CompanyEmail"), company.email);
    v.insert(QStringLiteral("CompanyAddress"), company.addr);

    data.functions.insert(QStringLiteral("SmallToBig"), [](const QVariant& arg) {
        // An argument that is not a number is spelled as zero.
        return MoneyToChinese(Fixed4::fromVariant(arg).value_or(Fixed4()));
    });
    // The data keeps a pointer to the connection: print before it closes.
    const Database* conn = &db;
    data.functions.insert(QStringLiteral("GetCKName"), [conn](const QVariant& arg) {
        bool ok = false;
        const int id = arg.toInt(&ok);
        // A non-integer argument returns an empty string without querying the database.
        return ok ? GetCKName(*conn, id) : QString();
    });
}

report::ReportData readBillData(const Database& db, TBillType type, const QString& billCode, bool* found) {
    report::ReportData data;
    data.master = readBillMaster(db, type, billCode);
    if (found)
        *found = !data.master.isEmpty();
    data.detail = readBillLines(db, type, billCode);
    // This runs after the lines are read, so RecordCount equals the number of lines.
    addReportVariables(data, db);
    return data;
}

report::ReportData readReportData(const Database& db, const QString& selectSql, const QDate& beginDate,
                                  const QDate& endDate, bool* truncated) {
    report::ReportData data;
    const QueryRows rows = RunReadOnlyQuery(db, selectSql);
    // Reports whether the read-only query cut its result short.
    if (truncated) *truncated = rows.truncated;
    for (const QVariantList& values : rows.rows) {
        QVariantMap row;
        for (int i = 0; i < rows.columns.size(); ++i) {
            QVariant v = values[i];
            // Only Double values are converted to exact decimal text; every other type passes
            // through as read.
            if (v.typeId() == QMetaType::Double)
                if (auto f = Fixed4::fromVariant(v)) v = f->toString();
            row.insert(rows.columns[i], v);
        }
        data.detail.push_back(row);
    }
    if (!data.detail.isEmpty())
        data.master = data.detail.first();
    addReportVariables(data, db, beginDate, endDate);
    return data;
}
