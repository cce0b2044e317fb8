/*
 * Builds chart widgets. BarChartView draws a bar chart from ready-made label and value pairs,
 * thinning the written labels when there are many. NewMonthSalesCurve reads daily sums through
 * DailySales and plots one point for each day of the current month.
 */
#include "reports/ReportCharts.h"

#include "data/Fixed4.h"
#include "reports/QueryReports.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <map>

QWidget* BarChartView(const QString& title, const QString& setName, const QList<std::pair<QString, double>>& bars,
                      int labelAngle, const QString& objectName) {
    auto* set = new QBarSet(setName);
    QStringList labels;
    double hi = 0, lo = 0;
    // Many bars (the days of a month) leave too little room for every label:
    // about ten are written, the others get blanks of their own (the axis
    // keeps only one of equal labels).
    const qsizetype step = (bars.size() + 9) / 10;
    for (qsizetype i = 0; i < bars.size(); ++i) {
        const auto& [label, v] = bars[i];
        *set << v;
        // Each blank is i zero-width spaces, so no two blanks are equal and the axis keeps every
        // one.
        labels << (i % step == 0 ? label : QString(i, QChar(0x200B)));
        hi = std::max(hi, v);
        lo = std::min(lo, v);
    }
    auto* series = new QBarSeries;
    series->append(set);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(title);
    chart->legend()->hide();
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    if (labelAngle) x->setLabelsAngle(labelAngle);
    if (step > 1) x->setTruncateLabels(false);  // the few written ones have room
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    // lo is 0 unless a value is negative. When every value is zero, hi equals lo and the range
    // becomes 0 to 1.
    y->setRange(lo, hi > lo ? hi * 1.1 : lo + 1);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    auto* view = new QChartView(chart);
    view->setObjectName(objectName);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

QWidget* NewMonthSalesCurve(const Database& db, const QDate& today, QWidget* parent) {
    const QDate first(today.year(), today.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    std::map<int, Fixed4> byDay;
    try {
        // A failed read gives no chart; a later entry for the same day replaces the earlier one.
        for (const auto& [day, amount] : reports::DailySales(db, first, last)) byDay[day.day()] = amount;
    } catch (const DbError&) {
        return nullptr;
    }
    auto* series = new QLineSeries;
    double hi = 0;
    for (int d = 1; d <= last.day(); ++d) {
        const double v = byDay.count(d) ? byDay[d].toDouble() : 0.0;
        series->append(d, v);
        hi = std::max(hi, v);
    }
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->legend()->hide();
    chart->setTitle(QStringLiteral("本月销售曲线（%1）").arg(first.toString(QStringLiteral("yyyy-MM"))));
    auto* x = new QValueAxis;
    x->setRange(1, last.day());
    x->setLabelFormat(QStringLiteral("%d"));
    x->setTickCount(std::min(last.day(), 11));
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    y->setRange(0, hi > 0 ? hi * 1.1 : 1);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QStringLiteral("chartMonthSales"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(240);
    return view;
}
