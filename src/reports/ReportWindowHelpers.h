#pragma once
// Small pieces the query and report windows share: their report's entry, the
// bar chart over a grid's rows, the state box and "id)name" items.
#include "reports/QueryReports.h"

#include <optional>

class DataGrid;
class QComboBox;
class QWidget;

namespace reportwindows {

// The report of a kind the table is known to hold ("ViewStock").
const reports::QueryReport& reportOf(const char* kind);

// A bar chart of `valueField` per `labelField` over every row of the grid:
// in label order, or the `top` largest first. Null without rows.
QWidget* barChart(const DataGrid* grid, const QString& title, const QString& labelField, const QString& valueField,
                  int top = 0);

// 状态选项: 统计已审核单据 / 统计未审核单据 / 统计全部单据 (object name cbState).
QComboBox* stateBox(QWidget* owner);
reports::StateFilter stateOf(const QComboBox* c);

// The id of an "id)name" item, or none.
std::optional<int> idBefore(const QString& item);

}  // namespace reportwindows
