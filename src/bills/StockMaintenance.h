#pragma once
// Stock maintenance: the recompute of the stock quantities from the audited
// bills, the cost actions on stock rows and the delete check. The kinds
// table says which bills move which warehouse which way, as the posting reads
// it. Every value is bound; warehouses are matched by id.
#include "data/Database.h"
#include "data/Outcome.h"

#include <QList>
#include <QString>

#include <functional>

namespace bills {

// "重算库存": every stock row with audited movements gets their signed sum as
// its quantity; rows without any keep theirs, no row is created, costs stay.
// One statement in one transaction that holds the stock table against other
// writers, so an audit running meanwhile is counted either in the sum or
// after it. Information on success, warning "计算失败。" + message otherwise.
Outcome RecomputeStock(const Database& db);

// The cost actions on one stock row (warehouse id and product code).
Outcome SetStockCost(const Database& db, int warehouse, const QString& code, const QString& typed);
Outcome SetStockCostToPresetPrice(const Database& db, int warehouse, const QString& code);
Outcome SetStockCostToLastPurchase(const Database& db, int warehouse, const QString& code);
struct StockKey {
    int warehouse = 0;
    QString code;
};
// The batch actions over the rows shown: the preset price goes to every
// warehouse of each product; the last purchase price per warehouse, rows
// without an audited purchase unchanged. One transaction each.
Outcome BatchStockCostToPresetPrice(const Database& db, const QList<StockKey>& rows);
Outcome BatchStockCostToLastPurchase(const Database& db, const QList<StockKey>& rows);

// "删除": refused while a bill line of the product names the warehouse
// (transfers by their receiving warehouse); otherwise asks `confirm` and
// deletes the row.
Outcome DeleteStockRow(const Database& db, int warehouse, const QString& code,
                       const std::function<bool(const QString&)>& confirm);

}  // namespace bills
