#include "reports/ReportCharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QValueAxis>

#include <algorithm>

QWidget* BarChartView(const QString& title, const QString& setName, const QList<std::pair<QString, double>>& bars,
                      int labelAngle, const QString& objectName) {
    auto* set = new QBarSet(setName);
    QStringList labels;
    double hi = 0, lo = 0;
    for (const auto& [label, v] : bars) {
        *set << v;
        labels << label;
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
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    y->setRange(lo, hi > lo ? hi * 1.1 : lo + 1);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    auto* view = new QChartView(chart);
    view->setObjectName(objectName);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}
