#pragma once
// The bar charts beside the query windows' grids, and the home page's
// sales curve.
#include <QDate>
#include <QList>
#include <QString>
#include <utility>

class Database;
class QWidget;

// A chart of one bar per (label, value), in the order given, with the value
// axis from the lowest (at most 0) to a little above the highest value.
// `labelAngle` turns crowded labels; `objectName` names the view for tests.
QWidget* BarChartView(const QString& title, const QString& setName, const QList<std::pair<QString, double>>& bars,
                      int labelAngle, const QString& objectName);

// This month's sales per day as a line chart (the home page's sales tab);
// null when it cannot be read.
QWidget* NewMonthSalesCurve(const Database& db, const QDate& today, QWidget* parent = nullptr);
