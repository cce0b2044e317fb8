/*
 * Builds the catalogue of query reports once. Each report pairs a kind, a caption, a module name,
 * an optional print type, filter option bits, grid columns and footer captions with a function
 * that turns the chosen options into SQL for the engine. Callers look a report up by kind and get
 * the columns for their options; statistics reports change their columns with the grouping. They
 * then run the query through eachRow to export CSV or XLSX, or through ReportRows to get plain
 * maps. Both exports write a hidden temporary file in the target's folder and rename it onto the
 * target only after every row is written.
 */
#include "reports/QueryReports.h"

#include "data/BillKinds.h"
#include "data/Fixed4.h"
#include "money/BankAccounts.h"
#include "money/Settlement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlRecord>

#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace reports {

namespace {

// Carries only the period, product, warehouse and audit filters. Partner, employee and returns in
// the options are dropped, because the movement queries take no such filters.
MovementFilter movementFilter(const ReportOptions& o) {
    MovementFilter f;
    f.from = o.from;
    f.to = o.to;
    f.code = o.code;
    f.name = o.name;
    f.spec = o.spec;
    f.warehouse = o.warehouse;
    f.state = o.state;
    return f;
}

// Copies every filter the sales-based queries read, including partner, employee and the returns
// switch.
SalesFilter salesFilter(const ReportOptions& o) {
    SalesFilter f;
    f.from = o.from;
    f.to = o.to;
    f.partner = o.partner;
    f.employee = o.employee;
    f.code = o.code;
    f.name = o.name;
    f.spec = o.spec;
    f.warehouse = o.warehouse;
    f.state = o.state;
    f.returns = o.returns;
    return f;
}

QStringList fieldsOf(const QList<GridColumn>& c) {
    QStringList f;
    for (const GridColumn& g : c) f << g.field;
    return f;
}

// The three period sales reports differ only in kind, caption, module, print type and SalesPeriod.
// They share the same filter bits and footers, and they capture `p` so the query matches the
// columns built here.
QueryReport salesPeriod(const char* kind, const char* caption, const char* module, TBillType print, SalesPeriod p) {
    return {QLatin1String(kind),
            QString::fromUtf8(caption),
            QLatin1String(module),
            print,
            OptPeriod | OptWarehouse | OptState | OptKind | OptCode | OptName | OptSpec | OptPartner | OptEmployee,
            SalesPeriodColumns(p),
            SalesPeriodFooters(),
            [p](Engine e, const ReportOptions& o) { return SalesPeriodQuery(e, p, salesFilter(o)); }};
}

// Profit reports have no print type. Besides period and warehouse, each offers only the filter of
// its own key, passed as `keyOption`. The query still receives the whole sales filter built from
// the options.
QueryReport profit(const char* kind, const char* caption, const char* module, ProfitKey key, unsigned keyOption) {
    return {QLatin1String(kind),
            QString::fromUtf8(caption),
            QLatin1String(module),
            std::nullopt,
            OptPeriod | OptWarehouse | keyOption,
            ProfitColumns(key),
            ProfitFooters(key),
            [key](Engine e, const ReportOptions& o) { return ProfitQuery(e, key, salesFilter(o)); }};
}

// The detail report of each bill kind, the statistics and the receivable and
// payable ledgers and statements.
void addBillReports(QList<QueryReport>& r) {
    // Ties a bill kind to its window caption, module name and print type. Name, columns, footers
    // and filter bits all come from BillReports for that kind.
    struct Detail {
        BillKindId kind;
        const char* caption;
        const char* module;
        TBillType print;
    };
    const Detail details[] = {
        {BillKindId::CKJH, "采购入库明细统计", "mmCKJHDetail", btJHDetail},
        {BillKindId::CKTH, "采购退货明细报表", "mmCKTHDetail", btTHDetail},
        {BillKindId::SXCH, "销售出库明细报表", "mmSXCHDetail", btSXDetail},
        {BillKindId::SXTH, "销售退货明细报表", "mmSXTHDetail", btSTDetail},
        {BillKindId::SPRK, "其它入库明细报表", "mmSPRKDetail", btRKDetail},
        {BillKindId::SPCK, "其它出库明细报表", "mmSPCKDetail", btCKDetail},
        {BillKindId::KCPD, "库存盘点明细报表", "mmKCPDDetail", btPDDetail},
        {BillKindId::SRDJ, "收入单据明细报表", "mmSRDJDetail", btSRDetail},
        {BillKindId::ZCDJ, "支出单据明细报表", "mmZCDJDetail", btZCDetail},
        {BillKindId::SXSK, "销售收款单明细", "mmSKDetail", btSKDetail},
        {BillKindId::JHFK, "采购付款单据明细", "mmFKDetail", btFKDetail},
        {BillKindId::CKDB, "仓库调拨明细报表", "mmCKDBDetail", btCKDBDetail},
    };
    // Captures the kind by value, so each lambda builds the detail query for its own row of the
    // table.
    for (const Detail& d : details)
        r << QueryReport{BillDetailKindName(d.kind), QString::fromUtf8(d.caption), QLatin1String(d.module), d.print,
                         BillDetailOptions(d.kind), BillDetailColumns(d.kind), BillDetailFooters(d.kind),
                         [k = d.kind](Engine e, const ReportOptions& o) { return BillDetailQuery(e, k, o); }};

    struct Stat {
        StatKind kind;
        const char* caption;
        const char* module;
    };
    const Stat stats[] = {
        {StatKind::Purchase, "采购进货退货统计报表", "mmCKJHCount"}, {StatKind::Sales, "销售出库退货统计报表", "mmSXCHCount"},
        {StatKind::StockIn, "其它入库单统计报表", "mmSPRKCount"},    {StatKind::StockOut, "其它出库单统计报表", "mmSPCKCOUNT"},
        {StatKind::Payment, "采购付款单统计报表", "mmFKDJCount"},    {StatKind::Receipt, "销售收款单统计报表", "mmSKDJCount"},
    };
    // Only purchases and sales get the partner, employee, product, colour, brand, class and
    // warehouse filters. The other four kinds offer only period, audit state and grouping.
    for (const Stat& s : stats) {
        const bool trade = s.kind == StatKind::Purchase || s.kind == StatKind::Sales;
        const unsigned opts = OptPeriod | OptState | OptGroup |
                              (trade ? OptPartner | OptEmployee | OptCode | OptName | OptSpec | OptColour | OptBrand | OptClass |
                                           OptWarehouse
                                     : 0u);
        // The stored columns are those of the kind's default grouping. ReportColumns swaps them
        // when the options pick another grouping.
        r << QueryReport{StatKindName(s.kind), QString::fromUtf8(s.caption), QLatin1String(s.module), std::nullopt, opts,
                         StatColumns(s.kind, StatGroups(s.kind).first()), StatFooters(s.kind),
                         [k = s.kind](Engine e, const ReportOptions& o) { return StatQuery(e, k, o); }};
    }

    // Each side adds two reports: the ledger and the statement. The receivable side always comes
    // first.
    for (const bool receivable : {true, false}) {
        r << QueryReport{receivable ? QStringLiteral("YsSum") : QStringLiteral("YfSum"),
                         receivable ? QStringLiteral("应收客户账款总帐") : QStringLiteral("应付供应商账款总帐"),
                         receivable ? QStringLiteral("mmYsSum") : QStringLiteral("mmYfSum"),
                         receivable ? btYsSum : btYfSum,
                         OptPeriod | OptSettlement,
                         LedgerColumns(receivable),
                         LedgerFooters(),
                         [receivable](Engine e, const ReportOptions& o) { return LedgerQuery(e, receivable, o); }};
        r << QueryReport{receivable ? QStringLiteral("YsGetCount") : QStringLiteral("YfPayCount"),
                         receivable ? QStringLiteral("应收往来账款对账单") : QStringLiteral("应付往来账款对账单"),
                         receivable ? QStringLiteral("mmYSCount") : QStringLiteral("mmYfCount"),
                         receivable ? btNotGet : btNotPay,
                         OptPeriod | OptPartner | OptEmployee | OptSettlement,
                         StatementColumns(receivable),
                         StatementFooters(receivable),
                         [receivable](Engine e, const ReportOptions& o) { return StatementQuery(e, receivable, o); }};
    }
}

// The list order is the order queryReports returns: stock, movement, sales, profit, open bills and
// bank reports, then the bill reports appended last.
QList<QueryReport> buildReports() {
    QList<QueryReport> r;
    r << QueryReport{QStringLiteral("ViewStock"), QStringLiteral("查看商品库存"), QStringLiteral("mmViewStock"), btStockView,
                     OptWarehouse | OptSearch, StockViewColumns(), StockViewFooters(),
                     [](Engine e, const ReportOptions& o) {
                         StockViewFilter f;
                         f.field = o.searchField;
                         f.text = o.search;
                         f.warehouse = o.warehouse;
                         f.hideZero = o.hideZero;
                         f.hideDisabled = o.hideDisabled;
                         return StockViewQuery(e, f);
                     }};
    r << QueryReport{QStringLiteral("InOutDetail"), QStringLiteral("商品出入库明细报表"), QStringLiteral("mmInOutDetail"),
                     btInOutReport, OptPeriod | OptWarehouse | OptState | OptCode | OptName | OptSpec,
                     InOutDetailColumns(), InOutDetailFooters(),
                     [](Engine e, const ReportOptions& o) { return InOutDetailQuery(e, movementFilter(o)); }};
    r << QueryReport{QStringLiteral("InOutSum"), QStringLiteral("商品进出存汇总表"), QStringLiteral("N21"), std::nullopt,
                     OptPeriod | OptWarehouse | OptCode | OptName | OptSpec, InOutSumColumns(), InOutSumFooters(),
                     [](Engine e, const ReportOptions& o) { return InOutSumQuery(e, movementFilter(o)); }};
    r << salesPeriod("DaySale", "每日销售报表", "mmDaySaleReport", btDayReport, SalesPeriod::Day)
      << salesPeriod("MonthSale", "月度销售报表", "mmMonthSaleReport", btMonthReport, SalesPeriod::Month)
      << salesPeriod("YearSale", "年终销售报表", "mmYearSaleReport", btYearReport, SalesPeriod::Year);
    r << QueryReport{QStringLiteral("CustomSale"), QStringLiteral("客户销售排行榜"), QStringLiteral("mmCustomSaleReport"),
                     btCustomReport, OptPeriod | OptState | OptPartner, CustomSaleColumns(), CustomSaleFooters(),
                     [](Engine e, const ReportOptions& o) { return CustomSaleQuery(e, salesFilter(o)); }};
    r << profit("CountSpCos", "商品利润统计报表", "mmSpSaleLR", ProfitKey::Product, OptCode)
      << profit("CountCustomCos", "客户利润统计报表", "mmCusSaleLR", ProfitKey::Customer, OptPartner)
      << profit("CountEmpCos", "员工销售利润统计", "mmEmpSaleLR", ProfitKey::Employee, OptEmployee);
    // The open-bills picker has no module and no print type. `o.pay` chooses the payment kind,
    // otherwise the receipt kind. An invalid date is passed as no bound on that side instead of as
    // a date.
    r << QueryReport{QStringLiteral("OpenBills"), QStringLiteral("选择单据"), QString(), std::nullopt,
                     OptPartner | OptSide | OptPeriodOptional, money::OpenBillsColumns(),
                     {QStringLiteral("单据金额"), QStringLiteral("优惠金额"), QStringLiteral("应收应付"), QStringLiteral("已结金额"),
                      QStringLiteral("未结金额")},
                     [](Engine e, const ReportOptions& o) {
                         const BillKind& k = billKind(o.pay ? BillKindId::JHFK : BillKindId::SXSK);
                         return money::OpenBillsQuery(k, e, o.partner,
                                                      o.from.isValid() ? std::optional<QDate>(o.from) : std::nullopt,
                                                      o.to.isValid() ? std::optional<QDate>(o.to) : std::nullopt);
                     }};
    // Builds a visible column whose field and caption are the same text, so the bank query's
    // result names must equal the captions.
    auto c = [](const char* f, ColumnKind k, int w) { return GridColumn{QString::fromUtf8(f), QString::fromUtf8(f), k, w, true}; };
    r << QueryReport{QStringLiteral("BankDetail"), QStringLiteral("银行帐户收支明细"), QStringLiteral("mmBankDetail"),
                     std::nullopt, OptPeriod | OptBank,
                     {c("单据编号", ColumnKind::Text, 130), c("业务日期", ColumnKind::Date, 80), c("收支类型", ColumnKind::Text, 80),
                      c("帐户编号", ColumnKind::Integer, 60), c("银行名称", ColumnKind::Text, 120), c("卡号", ColumnKind::Text, 140),
                      c("摘要说明", ColumnKind::Text, 160), c("收支金额", ColumnKind::Money, 100)},
                     {QStringLiteral("收支金额")},
                     [](Engine e, const ReportOptions& o) { return money::BankDetailQuery(e, o.from, o.to, o.bank); }};
    addBillReports(r);
    return r;
}

// Quotes only when the text holds a comma, a quote or a line break, and doubles inner quotes. For
// example, a"b,c becomes "a""b,c".
QString csvField(const QString& s) {
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r')) return s;
    QString q = s;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Runs the query and calls `row` with each row's cells in column order.
int eachRow(const Database& db, const QueryReport& report, const SqlText& sql,
            const std::function<void(const QList<QVariant>&)>& row) {
    // Cells follow report.columns, not the query's own order. A column whose field the result
    // lacks has index −1 and yields a null cell, which exports as empty.
    QSqlQuery q = db.exec(sql.sql, sql.params);
    const QSqlRecord rec = q.record();
    QList<int> at;
    for (const GridColumn& c : report.columns) at << rec.indexOf(c.field);
    int n = 0;
    while (q.next()) {
        QList<QVariant> cells;
        for (int i : at) cells << (i < 0 ? QVariant() : q.value(i));
        row(cells);
        ++n;
    }
    return n;
}

QString tempBeside(const QString& file) {
    const QFileInfo info(file);
    if (!info.absoluteDir().exists()) throw std::runtime_error("the folder of " + file.toStdString() + " does not exist");
    return info.absoluteDir().filePath(QStringLiteral(".%1.%2.part")
                                           .arg(info.fileName())
                                           .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
}

// If the rename fails, the temporary file is removed, so nothing partial stays beside the target.
void moveInto(const QString& temp, const QString& file) {
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(QFileInfo(file).absoluteFilePath()).constData()) != 0) {
        QFile::remove(temp);
        throw std::runtime_error("cannot write " + file.toStdString());
    }
}

}  // namespace

// Built on first call and kept for the life of the program, so references and pointers into it
// stay valid.
const QList<QueryReport>& queryReports() {
    static const QList<QueryReport> r = buildReports();
    return r;
}

// Kind names match regardless of case, and the first match wins. Returns nullptr when no report
// has that kind.
const QueryReport* queryReportByKind(const QString& kind) {
    for (const QueryReport& r : queryReports())
        if (r.kind.compare(kind, Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

// A report is a statistics report when its kind equals, ignoring case, one of the six statistics
// kind names.
std::optional<StatKind> StatKindOfReport(const QueryReport& report) {
    for (StatKind k : {StatKind::Purchase, StatKind::Sales, StatKind::StockIn, StatKind::StockOut, StatKind::Payment, StatKind::Receipt})
        if (StatKindName(k).compare(report.kind, Qt::CaseInsensitive) == 0) return k;
    return std::nullopt;
}

// Uses the same fallback as StatQuery: a grouping that is unset or not offered means the kind's
// first, default grouping. This keeps the columns matching the query's result.
QList<GridColumn> ReportColumns(const QueryReport& report, const ReportOptions& options) {
    const std::optional<StatKind> k = StatKindOfReport(report);
    if (!k) return report.columns;
    const QList<StatGroup> groups = StatGroups(*k);
    return StatColumns(*k, options.group && groups.contains(*options.group) ? *options.group : groups.first());
}

// Null or invalid values give empty text. Dates accept a QDate or text whose first ten characters
// parse as an ISO date; otherwise the original text is kept. Numeric kinds go through Fixed4 text,
// and booleans become 是 or 否.
QString exportText(const QVariant& value, ColumnKind kind) {
    if (value.isNull() || !value.isValid()) return {};
    switch (kind) {
    case ColumnKind::Date: {
        const QDate d = value.typeId() == QMetaType::QDate ? value.toDate() : QDate::fromString(value.toString().left(10), Qt::ISODate);
        return d.isValid() ? d.toString(Qt::ISODate) : value.toString();
    }
    case ColumnKind::Money:
    case ColumnKind::Price:
    case ColumnKind::Count:
    case ColumnKind::Integer: {
        const std::optional<Fixed4> f = Fixed4::fromVariant(value);
        return f ? f->toString() : value.toString();
    }
    case ColumnKind::Boolean: return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    default: return value.toString();
    }
}

// Writes UTF-8 with CRLF line ends. The header holds the captions of visible columns only, and
// each row skips the same hidden columns, so the fields stay aligned. Returns the number of data
// rows.
int WriteReportCsv(const Database& db, const QueryReport& report, const SqlText& sql, const QString& file) {
    const QString temp = tempBeside(file);
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + file.toStdString());
    QStringList titles;
    for (const GridColumn& c : report.columns)
        if (c.visible) titles << csvField(c.caption);
    out.write((titles.join(u',') + QStringLiteral("\r\n")).toUtf8());
    int n = 0;
    try {
        n = eachRow(db, report, sql, [&](const QList<QVariant>& cells) {
            QStringList line;
            for (int i = 0; i < cells.size(); ++i)
                if (report.columns[i].visible) line << csvField(exportText(cells[i], report.columns[i].kind));
            out.write((line.join(u',') + QStringLiteral("\r\n")).toUtf8());
        });
    } catch (...) {
        out.close();
        QFile::remove(temp);
        throw;
    }
    // Buffered data that cannot reach the disk is treated as a write failure before the rename.
    if (!out.flush()) {
        QFile::remove(temp);
        throw std::runtime_error("cannot write " + file.toStdString());
    }
    out.close();
    moveInto(temp, file);
    return n;
}

// Constant-memory mode writes rows strictly in order, which suits the single pass of eachRow. Row
// 0 holds the bold captions and data row n goes to sheet row n + 1.
int WriteReportXlsx(const Database& db, const QueryReport& report, const SqlText& sql, const QString& file) {
    const QString temp = tempBeside(file);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(temp).constData(), &options);
    if (!book) throw std::runtime_error("cannot write " + file.toStdString());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    int col = 0;
    for (const GridColumn& c : report.columns)
        if (c.visible) worksheet_write_string(sheet, 0, lxw_col_t(col++), c.caption.toUtf8().constData(), bold);
    int n = 0;
    try {
        n = eachRow(db, report, sql, [&](const QList<QVariant>& cells) {
            int x = 0;
            for (int i = 0; i < cells.size(); ++i) {
                const GridColumn& c = report.columns[i];
                if (!c.visible) continue;
                const QString text = exportText(cells[i], c.kind);
                // Numeric kinds are written as numbers parsed from the Fixed4 text. An empty cell
                // writes nothing but still advances x, so later columns keep their place.
                if (isNumericKind(c.kind) && !text.isEmpty())
                    worksheet_write_number(sheet, lxw_row_t(n + 1), lxw_col_t(x), text.toDouble(), nullptr);
                else if (!text.isEmpty())
                    worksheet_write_string(sheet, lxw_row_t(n + 1), lxw_col_t(x), text.toUtf8().constData(), nullptr);
                ++x;
            }
            ++n;
        });
    } catch (...) {
        // The book is closed to release it before the temporary file is removed.
        workbook_close(book);
        QFile::remove(temp);
        throw;
    }
    // Closing is where the workbook is assembled on disk, so its result decides success before the
    // rename.
    if (workbook_close(book) != LXW_NO_ERROR) {
        QFile::remove(temp);
        throw std::runtime_error("cannot write " + file.toStdString());
    }
    moveInto(temp, file);
    return n;
}

// Keys each row by the result's own field names, independent of any column list. A repeated field
// name keeps its last value.
QList<QVariantMap> ReportRows(const Database& db, const SqlText& sql) {
    QSqlQuery q = db.exec(sql.sql, sql.params);
    const QSqlRecord rec = q.record();
    QList<QVariantMap> rows;
    while (q.next()) {
        QVariantMap m;
        for (int i = 0; i < rec.count(); ++i) m.insert(rec.fieldName(i), q.value(i));
        rows << m;
    }
    return rows;
}

QStringList FeeItemNames(const Database& db) {
    // Fee item names in ID order, with no filter.
    QSqlQuery q = db.exec(QStringLiteral("SELECT FeeName FROM ZlFeeClass ORDER BY ID"));
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

// Days whose first value is not a valid date are skipped. An amount that Fixed4 cannot read counts
// as Fixed4().
QList<std::pair<QDate, Fixed4>> DailySales(const Database& db, const QDate& from, const QDate& to) {
    const SqlText q = DailySalesQuery(db.engine(), from, to);
    QSqlQuery r = db.exec(q.sql, q.params);
    QList<std::pair<QDate, Fixed4>> out;
    while (r.next()) {
        const QVariant d = r.value(0);
        const QDate day = d.typeId() == QMetaType::QDate ? d.toDate() : QDate::fromString(d.toString().left(10), Qt::ISODate);
        if (day.isValid()) out.append({day, Fixed4::fromVariant(r.value(1)).value_or(Fixed4())});
    }
    return out;
}

}  // namespace reports
