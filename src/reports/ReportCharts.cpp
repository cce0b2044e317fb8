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
    // Many bars (the days of a month) leave too little room for every label:
    // about ten are written, the others get blanks of their own (the axis
    // keeps only one of equal labels).
    const qsizetype step = (bars.size() + 9) / 10;
    for (qsizetype i = 0; i < bars.size(); ++i) {
        const auto& [label, v] = bars[i];
        *set << v;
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
    y->setRange(lo, hi > lo ? hi * 1.1 : lo + 1);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    auto* view = new QChartView(chart);
    view->setObjectName(objectName);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}
