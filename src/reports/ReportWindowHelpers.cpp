/*
 * Shared helpers for the query windows: a report looked up by kind, a bar chart built by summing a
 * grid's value column per label, the state combo box with its index-to-filter mapping, and the id
 * parsed from an "id)name" item. The chart helper loads every pending row of the grid before
 * summing. stateOf depends on the item order that stateBox sets.
 */
#include "reports/ReportWindowHelpers.h"

#include "data/Fixed4.h"
#include "reports/ReportCharts.h"
#include "shell/DataGrid.h"

#include <QComboBox>

#include <algorithm>
#include <map>
#include <vector>

using namespace reports;

namespace reportwindows {

// The lookup's result is dereferenced as it stands, so `kind` must be one the report table holds.
const QueryReport& reportOf(const char* kind) { return *queryReportByKind(QLatin1String(kind)); }

QWidget* barChart(const DataGrid* grid, const QString& title, const QString& labelField, const QString& valueField,
                  int top) {
    // The grid is changed here (fetchAll loads more rows), so the const pointer is cast away.
    auto* g = const_cast<DataGrid*>(grid);
    if (!g->isOpen() || g->isEmpty()) return nullptr;
    // All rows are loaded before reading, so the sums cover the whole result and not only the rows
    // fetched so far.
    g->fetchAll();
    // The map keeps keys sorted, which gives the label order when `top` is 0, and merges repeated
    // labels: rows ("A",2), ("B",1), ("A",3) give A=5, B=1.
    std::map<QString, Fixed4> sums;
    const int n = g->rowCount();
    for (int r = 0; r < n; ++r) {
        const QVariant label = g->value(r, labelField);
        // Days as yyyy-MM-dd text sort right and are shown as MM-dd below.
        const QString key = label.typeId() == QMetaType::QDate ? label.toDate().toString(Qt::ISODate) : label.toString();
        // A value that Fixed4 cannot read adds zero.
        sums[key] += Fixed4::fromVariant(g->value(r, valueField)).value_or(Fixed4());
    }
    std::vector<std::pair<QString, Fixed4>> bars(sums.begin(), sums.end());
    if (top > 0) {
        // Largest sum first; the stable sort keeps equal sums in label order.
        std::stable_sort(bars.begin(), bars.end(), [](const auto& a, const auto& b) { return b.second < a.second; });
        if (int(bars.size()) > top) bars.resize(size_t(top));
    } else if (bars.size() > 62) {
        // With no `top`, only the last 62 keys in sorted order stay; for yyyy-MM-dd keys these are
        // the most recent days.
        bars.erase(bars.begin(), bars.end() - 62);  // the latest periods
    }
    QList<std::pair<QString, double>> shown;
    for (const auto& [label, v] : bars) {
        // Only a 10-character key that parses as an ISO date is shortened to MM-dd; any other
        // label is shown unchanged.
        const QDate day = label.size() == 10 ? QDate::fromString(label, Qt::ISODate) : QDate();
        shown.append({day.isValid() ? day.toString(QStringLiteral("MM-dd")) : label, v.toDouble()});
    }
    return BarChartView(title, valueField, shown, -60, QStringLiteral("chartView"));
}

QComboBox* stateBox(QWidget* owner) {
    auto* c = new QComboBox(owner);
    c->setObjectName(QStringLiteral("cbState"));
    c->addItems({QStringLiteral("统计已审核单据"), QStringLiteral("统计未审核单据"), QStringLiteral("统计全部单据")});
    return c;
}

StateFilter stateOf(const QComboBox* c) {
    // Index 0 maps to Audited and 1 to Unaudited; anything else, including -1 for an empty box,
    // maps to All.
    return c->currentIndex() == 0 ? StateFilter::Audited : c->currentIndex() == 1 ? StateFilter::Unaudited : StateFilter::All;
}

std::optional<int> idBefore(const QString& item) {
    bool ok = false;
    // Takes the text before the first ')': "12)Main" gives 12. An item without ')' is parsed
    // whole, and text that is not a number gives nullopt.
    const int id = item.section(u')', 0, 0).toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

}  // namespace reportwindows
