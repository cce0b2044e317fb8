/*
 * Runs a query report from the command line with the options its window would hold.
 * CheckReportArguments runs before the account set is opened. It refuses unknown kinds, options
 * the report's bits do not allow, anything other than exactly one output, and values that
 * readOptions rejects. RunReportCommand then parses the options again and builds the report's SQL
 * for the open database's engine. It writes CSV, XLSX, or a PDF rendered from the report's print
 * template. readOptions is the one place that turns option text into ReportOptions and fills in
 * the window's defaults.
 */
#include "cli/ReportCommands.h"

#include "reports/QueryReports.h"
#include "printing/ReportTemplate.h"
#include "session/Config.h"
#include "session/UnitDm.h"

#include <QTextStream>

#include <optional>
#include <stdexcept>

using namespace reports;

namespace {

// The filter options and the report option each needs.
struct OptionBit {
    // Used only by CheckReportArguments to refuse an option whose bits the report lacks.
    const char* name;
    unsigned bit;
};
// An option is accepted when the report has any of its bits, so --from and --to pass for reports
// with either period bit. --product and --code share OptCode.
const OptionBit kOptionBits[] = {
    {"from", OptPeriod | OptPeriodOptional}, {"to", OptPeriod | OptPeriodOptional}, {"warehouse", OptWarehouse},
    {"state", OptState},   {"kind", OptKind},          {"code", OptCode},     {"name", OptName},
    {"partner", OptPartner}, {"employee", OptEmployee}, {"search", OptSearch}, {"side", OptSide},
    {"bank", OptBank},     {"spec", OptSpec},          {"class", OptClass},   {"fee", OptFee},
    {"colour", OptColour}, {"brand", OptBrand},        {"group", OptGroup},   {"settlement", OptSettlement},
    {"product", OptCode},  // the product code box, by the name the later reports' commands use
};

// Returns a value only when the option was given. An option given with an empty value is still
// present.
std::optional<QString> option(const std::map<QString, QString>& o, const char* name) {
    auto it = o.find(QLatin1String(name));
    if (it == o.end()) return std::nullopt;
    return it->second;
}

// The options as the report's window would hold them; nullopt after a message.
std::optional<ReportOptions> readOptions(const QueryReport& r, const std::map<QString, QString>& o, QTextStream& err) {
    // Starts from ReportOptions' defaults. Each step either fills a field, or prints a message
    // after prefix and returns nullopt.
    ReportOptions ro;
    const QString prefix = QStringLiteral("jxc-admin: report %1: ").arg(r.kind);
    for (const char* name : {"from", "to"}) {
        if (const auto text = option(o, name)) {
            // Only the strict ISO form parses, so a month or day written without its leading zero
            // is refused.
            const QDate d = QDate::fromString(*text, Qt::ISODate);
            if (!d.isValid()) {
                err << prefix << "--" << name << " needs a date YYYY-MM-DD\n";
                return std::nullopt;
            }
            (QLatin1String(name) == QLatin1String("from") ? ro.from : ro.to) = d;
        }
    }
    // Only OptPeriod fills the missing ends, and reports with only OptPeriodOptional keep them
    // invalid. For a day in a leap-year February, from becomes the 1st, and to becomes the 1st
    // plus one month minus one day, the 29th. YearSale runs from January 1 to December 31.
    if (r.options & OptPeriod) {
        // The window's first period: this month (the year report: this year).
        const QDate today = QDate::currentDate();
        const bool year = r.kind == QLatin1String("YearSale");
        if (!ro.from.isValid()) ro.from = year ? QDate(today.year(), 1, 1) : QDate(today.year(), today.month(), 1);
        if (!ro.to.isValid()) ro.to = year ? QDate(today.year(), 12, 31) : QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1);
    }
    // Checked after the defaults, so a --from later than the default end of the month is refused
    // too.
    if (ro.from.isValid() && ro.to.isValid() && ro.from > ro.to) {
        err << prefix << "--from is after --to\n";
        return std::nullopt;
    }
    for (const char* name : {"warehouse", "bank", "class"}) {
        if (const auto text = option(o, name)) {
            bool ok = false;
            const int id = text->toInt(&ok);
            // Zero and negative ids are refused along with text that is not a number.
            if (!ok || id <= 0) {
                err << prefix << "--" << name << " needs an id (a whole number)\n";
                return std::nullopt;
            }
            (QLatin1String(name) == QLatin1String("bank")    ? ro.bank
             : QLatin1String(name) == QLatin1String("class") ? ro.classId
                                                              : ro.warehouse) = id;
        }
    }
    if (const auto s = option(o, "state")) {
        // Values are matched exactly, in lower case.
        if (*s == u"all") ro.state = StateFilter::All;
        else if (*s == u"audited") ro.state = StateFilter::Audited;
        else if (*s == u"unaudited") ro.state = StateFilter::Unaudited;
        else {
            err << prefix << "--state needs all, audited or unaudited\n";
            return std::nullopt;
        }
    }
    if (const auto k = option(o, "kind")) {
        // Only sale and return are accepted, and return sets the returns flag.
        if (*k != u"sale" && *k != u"return") {
            err << prefix << "--kind needs sale or return\n";
            return std::nullopt;
        }
        ro.returns = *k == u"return";
    }
    if (const auto g = option(o, "group")) {
        // Which groups are allowed depends on the report's statistics kind, so a report without
        // one accepts no --group.
        const std::optional<StatKind> k = StatKindOfReport(r);
        // Unknown text maps to Product only for the moment; the next test refuses it.
        const StatGroup group = *g == u"partner" ? StatGroup::Partner : *g == u"employee" ? StatGroup::Employee : StatGroup::Product;
        if ((*g != u"partner" && *g != u"employee" && *g != u"product") || !k || !StatGroups(*k).contains(group)) {
            QStringList names;
            for (StatGroup s : k ? StatGroups(*k) : QList<StatGroup>())
                names << (s == StatGroup::Partner ? QStringLiteral("partner") : s == StatGroup::Employee ? QStringLiteral("employee")
                                                                                                          : QStringLiteral("product"));
            err << prefix << "--group needs " << names.join(QStringLiteral(", ")) << "\n";
            return std::nullopt;
        }
        ro.group = group;
    }
    if (const auto s = option(o, "settlement")) {
        if (*s == u"all") ro.settlement = Settlement::All;
        else if (*s == u"open") ro.settlement = Settlement::Open;
        else if (*s == u"settled") ro.settlement = Settlement::Settled;
        else {
            err << prefix << "--settlement needs all, open or settled\n";
            return std::nullopt;
        }
    }
    // Reports with the side bit have no default side. They need both --side and a non-blank
    // --partner.
    if (r.options & OptSide) {
        const QString side = option(o, "side").value_or(QString());
        if (side != u"pay" && side != u"receipt") {
            err << prefix << "--side needs pay or receipt\n";
            return std::nullopt;
        }
        ro.pay = side == u"pay";
        if (option(o, "partner").value_or(QString()).trimmed().isEmpty()) {
            err << prefix << "--partner CODE is needed\n";
            return std::nullopt;
        }
    }
    // --code and --product fill the same field. Both may be given only when their values are
    // equal.
    const auto code = option(o, "code"), product = option(o, "product");
    if (code && product && *code != *product) {
        err << prefix << "--code and --product name the same box; give one\n";
        return std::nullopt;
    }
    // --code is used when given, then --product, and otherwise the field is empty.
    ro.code = code.value_or(product.value_or(QString()));
    ro.name = option(o, "name").value_or(QString());
    ro.partner = option(o, "partner").value_or(QString());
    ro.employee = option(o, "employee").value_or(QString());
    ro.search = option(o, "search").value_or(QString());
    ro.spec = option(o, "spec").value_or(QString());
    ro.fee = option(o, "fee").value_or(QString());
    ro.colour = option(o, "colour").value_or(QString());
    ro.brand = option(o, "brand").value_or(QString());
    // Search reports take two flags from the system settings instead of from options.
    if (r.options & OptSearch) {
        const SysSettings s = readSysSettings();
        ro.hideZero = s.showZero;
        ro.hideDisabled = s.spState;
    }
    return ro;
}

}  // namespace

QString ReportCommandUsage() {
    QStringList kinds;
    // Lists the kinds in the order queryReports returns them.
    for (const QueryReport& r : queryReports()) kinds << r.kind;
    return QStringLiteral(
               "  report KIND NAME [--from YYYY-MM-DD --to YYYY-MM-DD] [--warehouse ID] [--state all|audited|unaudited]\n"
               "         [--kind sale|return] [--code TEXT | --product TEXT] [--name TEXT] [--partner CODE] [--employee NAME]\n"
               "         [--search TEXT] [--side pay|receipt] [--bank ID] [--spec TEXT] [--class ID] [--fee TEXT]\n"
               "         [--colour TEXT] [--brand TEXT] [--group partner|employee|product]\n"
               "         [--settlement all|open|settled] (--csv FILE | --xlsx FILE | --pdf FILE)\n"
               "                               run a report of account set NAME as its window does (an option\n"
               "                               left out is the window's default; a report refuses options its\n"
               "                               window does not have) and write its rows; KIND is one of\n"
               "                               %1\n")
        .arg(kinds.join(QStringLiteral(", ")));
}

int CheckReportArguments(const QString& kind, const std::map<QString, QString>& options, QTextStream& err) {
    const QueryReport* r = queryReportByKind(kind);
    if (!r) {
        err << "jxc-admin: unknown report kind " << kind << "\n";
        return 2;
    }
    // Refuses the first option, in kOptionBits order, that the report's bits do not cover.
    for (const OptionBit& b : kOptionBits) {
        if (option(options, b.name) && !(r->options & b.bit)) {
            err << "jxc-admin: report " << r->kind << " does not take --" << b.name << "\n";
            return 2;
        }
    }
    int outputs = 0;
    // Zero outputs, or two or more, are refused.
    for (const char* name : {"csv", "xlsx", "pdf"})
        if (option(options, name)) ++outputs;
    if (outputs != 1) {
        err << "jxc-admin: report needs one of --csv FILE, --xlsx FILE or --pdf FILE\n";
        return 2;
    }
    // PDF output needs the report's print template. Reports without one offer only CSV and XLSX.
    if (option(options, "pdf") && !r->print) {
        err << "jxc-admin: report " << r->kind << " has no print template; write --csv or --xlsx\n";
        return 2;
    }
    // Parses every value now, so a bad value fails with 2 before the account set is opened. The
    // parsed result is discarded.
    return readOptions(*r, options, err) ? 0 : 2;
}

int RunReportCommand(const QString& kind, const std::map<QString, QString>& options, const Database& db, QTextStream& out,
                     QTextStream& err) {
    // Dereferenced without a test, so CheckReportArguments must already have accepted this kind.
    const QueryReport& found = *queryReportByKind(kind);
    const std::optional<ReportOptions> ro = readOptions(found, options, err);
    if (!ro) return 2;
    QueryReport r = found;  // the statistics' columns follow --group
    // Columns are recomputed from the options on a copy, so the shared report entry stays
    // unchanged.
    r.columns = ReportColumns(found, *ro);
    // The SQL text is built for the open database's engine.
    const SqlText q = r.query(db.engine(), *ro);
    try {
        if (const auto file = option(options, "csv")) {
            const int n = WriteReportCsv(db, r, q, *file);
            out << "wrote " << n << " rows to " << *file << "\n";
        } else if (const auto file = option(options, "xlsx")) {
            const int n = WriteReportXlsx(db, r, q, *file);
            out << "wrote " << n << " rows to " << *file << "\n";
        } else {
            const QString pdf = *option(options, "pdf");
            const report::ParseResult tpl = report::loadTemplate(templatePath(*r.print));
            if (!tpl.ok()) {
                err << "jxc-admin: " << tpl.error.text() << "\n";
                return 1;
            }
            LoadSessionCompany(db);  // the report header's company texts
            report::ReportData data;
            data.detail = ReportRows(db, q);
            // The first row doubles as the master record. An empty result leaves master empty.
            if (!data.detail.isEmpty()) data.master = data.detail.first();
            // The period passed here stays invalid for reports without one.
            addReportVariables(data, db, ro->from, ro->to);
            const report::RenderResult res = report::renderToPdf(*tpl.tpl, data, pdf, r.caption);
            if (!res.ok) {
                err << "jxc-admin: " << res.error.text() << "\n";
                return 1;
            }
            // Reports the row count and the page count, with one page in the singular.
            out << "printed " << data.detail.size() << " rows (" << res.pages << (res.pages == 1 ? " page" : " pages")
                << ") to " << pdf << "\n";
        }
    } catch (const std::runtime_error& e) {
        // DbError is rethrown for the caller to handle. Any other runtime error becomes a message
        // and exit code 1.
        if (dynamic_cast<const DbError*>(&e)) throw;
        err << "jxc-admin: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
