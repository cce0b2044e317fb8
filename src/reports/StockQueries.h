#pragma once
// The stock windows' data: the stock view, the movement detail (one row per
// bill line that moves stock) and the in/out/on-hand summary. The stock
// maintenance the stock view offers (recompute, cost actions, delete) is in
// bills/StockMaintenance. Every value is bound; warehouses are matched by id
// (two warehouses may share a name).
#include "data/Columns.h"
#include "data/Database.h"
#include "data/Outcome.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <optional>

namespace reports {

// Which bills a report counts by their audit state ("审核状态").
enum class StateFilter { All, Audited, Unaudited };

// The items of a warehouse box: "id)name", by id. Throws DbError.
QStringList warehouseItems(const Database& db);

// --- stock view ------------------------------------------------------------

// The search fields of "查询字段": caption and the column it searches.
struct StockSearchField {
    QString caption;
    QString column;
};
const QList<StockSearchField>& stockSearchFields();

// The stock view's filter. Each action of the window sets one of them; the
// others stay empty (the filters replace each other).
struct StockViewFilter {
    // "查询": the caption of a field of stockSearchFields() and the text; a
    // text with no field, or an unknown field, searches nothing. Without
    // `exact` the text is searched anywhere (LIKE '%text%'); a typed "%"
    // stays a wildcard.
    QString field;
    QString text;
    bool exact = false;
    std::optional<int> warehouse;         // b.StockID
    std::optional<QList<int>> classIds;   // a category and its descendants
    bool hideZero = false;                // setting ShowZero
    bool hideDisabled = false;            // setting SpState: only "启用" products
};
SqlText StockViewQuery(Engine engine, const StockViewFilter& filter);
QList<GridColumn> StockViewColumns();
QStringList StockViewFooters();

// The colour of a stock-view row: the alarm (below the threshold: red), then
// above the upper limit (blue, with ShowBlue), then below the lower limit
// (green, with ShowGreen); later rules win; limits of 0 are ignored.
enum class StockColour { Normal, Red, Blue, Green };
StockColour stockRowColour(const QVariant& count, const QVariant& low, const QVariant& high,
                           std::optional<QString> alarmThreshold, bool showBlue, bool showGreen);

// --- movement detail and summary -------------------------------------------

struct MovementFilter {
    QDate from, to;
    QString code, name, spec, colour;  // exact product fields; empty: any
    std::optional<int> warehouse;
    StateFilter state = StateFilter::All;
};
// One row per bill line that moves stock, transfers as two rows (out of the
// sending, into the receiving warehouse): 仓库名称, 单据编号, 业务日期,
// 单据类型, 审核状态, 库存变动 (signed), 商品编码, 商品名称, 规格型号, 颜色,
// and the warehouse id 仓库ID.
SqlText InOutDetailQuery(Engine engine, const MovementFilter& filter);
QList<GridColumn> InOutDetailColumns();
QStringList InOutDetailFooters();

// Per product and warehouse, the audited movements of the period by kind
// (quantity and amount), the stock-take difference, the totals and the stock
// on hand; only pairs that have a stock row. `state` is ignored.
SqlText InOutSumQuery(Engine engine, const MovementFilter& filter);
QList<GridColumn> InOutSumColumns();
QStringList InOutSumFooters();
// Fields of the summary's inbound and outbound columns (shaded in the grid).
QStringList InOutSumInboundFields();
QStringList InOutSumOutboundFields();

}  // namespace reports
