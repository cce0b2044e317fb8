#pragma once
// The bar charts beside the query windows' grids.
#include <QList>
#include <QString>
#include <utility>

class QWidget;

// A chart of one bar per (label, value), in the order given, with the value
// axis from the lowest (at most 0) to a little above the highest value.
// `labelAngle` turns crowded labels; `objectName` names the view for tests.
QWidget* BarChartView(const QString& title, const QString& setName, const QList<std::pair<QString, double>>& bars,
                      int labelAngle, const QString& objectName);
