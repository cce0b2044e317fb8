/*
 * Builds the stock-maintenance SQL from the kinds table, binds every value and runs it through the
 * shared Database, turning each DbError into a warning Outcome. RecomputeStock unions one SELECT
 * per stock side of every kind into grouped sums and writes them into StockInfo.SpCount. The cost
 * actions each rewrite StockInfo.SpMoney from a typed number, the product's ZlSpInfo.SpPrice, or
 * the newest audited purchase line. The batch actions send their keys through overRows, which
 * prefixes a VALUES table v(ck, code) to the statement in blocks within one transaction.
 * DeleteStockRow queries the bill lines before it asks for confirmation.
 */
#include "bills/StockMaintenance.h"

#include "data/BillKinds.h"
#include "data/Dialect.h"
#include "data/Fixed4.h"

namespace bills {

namespace {

// A negative sign becomes "(0 - column)", so outgoing sides subtract in the sum; a zero or
// positive sign leaves the column as it is.
QString signedExpr(int sign, const QString& column) {
    return sign < 0 ? QStringLiteral("(0 - %1)").arg(column) : column;
}

Outcome costFailed(const DbError& e) { return Outcome::warning(QStringLiteral("修改成本失败。") + e.message()); }

QString costChanged(const QString& code) {
    return QStringLiteral("商品编码： %1 的商品成本价修改成功，点刷新按钮获取最新数据。").arg(code);
}

// The latest audited purchase price of (StockInfo.StockID, StockInfo.SpCode),
// by bill creation time, as a correlated subquery.
QString lastPurchaseSql(const Dialect& d) {
    // The purchase kind supplies the tables and columns. The query refers to the outer StockInfo
    // row, so it only works inside a statement on StockInfo. Ties on InputDate fall to the higher
    // BillCode and then the higher line number. The LIMIT 1 keeps a single price.
    const BillKind& k = billKind(BillKindId::CKJH);
    return Dialect::limit(QStringLiteral("SELECT b.%1 FROM %2 a JOIN %3 b ON a.BillCode = b.BillCode "
                                         "WHERE a.IsSH = %4 AND a.%5 = StockInfo.StockID AND b.SpCode = StockInfo.SpCode "
                                         "ORDER BY a.InputDate DESC, a.BillCode DESC, b.Sh DESC")
                              .arg(k.priceColumn, QLatin1String(k.table), QLatin1String(k.lineTable), d.boolLiteral(true),
                                   k.warehouseColumn),
                          1);
}

}  // namespace

// A kind with two stock sides, such as a transfer, adds two arms, one per warehouse column, each
// carrying that side's sign. Lines of unaudited bills are left out through :sh, which is bound to
// true.
Outcome RecomputeStock(const Database& db) {
    const Dialect d(db.engine());
    QStringList arms;
    for (const BillKind* k : billKinds())
        for (const StockSide& s : k->stockSides)
            arms << QStringLiteral("SELECT a.%1 AS ck, b.SpCode AS code, %2 AS q FROM %3 a JOIN %4 b ON a.BillCode = b.BillCode "
                                   "WHERE a.IsSH = :sh")
                        .arg(s.warehouseColumn, signedExpr(s.sign, QStringLiteral("b.") + k->qtyColumn),
                             QLatin1String(k->table), QLatin1String(k->lineTable));
    // UNION ALL keeps duplicate rows, so equal movements from different bills are all counted. The
    // outer GROUP BY gives one (ck, code, q) row for each warehouse and product that has audited
    // movements.
    const QString sums = QStringLiteral("SELECT ck, code, %1 AS q FROM (%2) m GROUP BY ck, code")
                             .arg(d.sum(QStringLiteral("q")), arms.join(QStringLiteral(" UNION ALL ")));
    try {
        inTransaction(db, [&] {
            // An audit elsewhere either committed before this (and is in the
            // sums) or waits for it and adds its movement afterwards.
            if (db.engine() == Engine::Postgres) db.exec(QStringLiteral("LOCK TABLE StockInfo IN EXCLUSIVE MODE"));
            // The SET subquery and the EXISTS guard read the same sums. Without the guard, rows
            // with no audited movement would get NULL instead of keeping their count. Rows that
            // appear only in the sums are never inserted.
            db.exec(QStringLiteral("WITH s AS (%1) UPDATE StockInfo SET SpCount = "
                                   "(SELECT s.q FROM s WHERE s.ck = StockInfo.StockID AND s.code = StockInfo.SpCode) "
                                   "WHERE EXISTS (SELECT 1 FROM s WHERE s.ck = StockInfo.StockID AND s.code = StockInfo.SpCode)")
                        .arg(sums),
                    {{QStringLiteral(":sh"), true}});
        });
    } catch (const DbError& e) {
        return Outcome::warning(QStringLiteral("计算失败。") + e.message());
    }
    return Outcome::info(QStringLiteral("计算完成，请点击本窗口的刷新按钮查看最新库存状态。"));
}

Outcome SetStockCost(const Database& db, int warehouse, const QString& code, const QString& typed) {
    // Text that does not parse gives an information message, and nothing is written.
    const std::optional<Fixed4> cost = Fixed4::parse(typed.trimmed());
    if (!cost) return Outcome::info(QStringLiteral("请输入合法数字。"));
    try {
        // The dialect supplies the placeholder expression for the amount, so the value stays bound
        // and is not spliced into the SQL text.
        db.exec(QStringLiteral("UPDATE StockInfo SET SpMoney = %1 WHERE StockID = :ck AND SpCode = :code")
                    .arg(Dialect(db.engine()).amountParam(QStringLiteral(":cost"))),
                {{QStringLiteral(":cost"), cost->toVariant()}, {QStringLiteral(":ck"), warehouse}, {QStringLiteral(":code"), code}});
    } catch (const DbError& e) {
        return costFailed(e);
    }
    return Outcome::info(costChanged(code));
}

Outcome SetStockCostToPresetPrice(const Database& db, int warehouse, const QString& code) {
    try {
        // Sets the row's cost to the product's preset SpPrice. If ZlSpInfo has no row for the
        // code, the subquery yields NULL.
        db.exec(QStringLiteral("UPDATE StockInfo SET SpMoney = (SELECT p.SpPrice FROM ZlSpInfo p WHERE p.SpCode = StockInfo.SpCode) "
                               "WHERE StockID = :ck AND SpCode = :code"),
                {{QStringLiteral(":ck"), warehouse}, {QStringLiteral(":code"), code}});
    } catch (const DbError& e) {
        return costFailed(e);
    }
    return Outcome::info(costChanged(code));
}

Outcome SetStockCostToLastPurchase(const Database& db, int warehouse, const QString& code) {
    const Dialect d(db.engine());
    try {
        // The same correlated subquery fills %1 twice. The EXISTS copy keeps a row with no audited
        // purchase from being set to NULL.
        const int n = db.execCount(QStringLiteral("UPDATE StockInfo SET SpMoney = (%1) WHERE StockID = :ck AND SpCode = :code "
                                                  "AND EXISTS (%1)")
                                       .arg(lastPurchaseSql(d)),
                                   {{QStringLiteral(":ck"), warehouse}, {QStringLiteral(":code"), code}});
        // A count of zero means no row was both present and backed by an audited purchase. That
        // case is reported as "no purchase record".
        if (n == 0) return Outcome::info(QStringLiteral("没有采购进货记录"));
    } catch (const DbError& e) {
        return costFailed(e);
    }
    return Outcome::info(QStringLiteral("当前库存成本价已更新为最后一次采购价。点刷新按钮获取最新数据。"));
}

namespace {

// Runs `statement` (a WITH v(ck, code) … prefix is put before it) over the
// rows in blocks, in one transaction.
void overRows(const Database& db, const QList<StockKey>& rows, const QString& statement) {
    const Dialect d(db.engine());
    // Each block binds at most 400 keys, which is 800 positional values for one statement. For
    // example, 1,000 rows run as blocks of 400, 400 and 200.
    constexpr int kBlock = 400;
    inTransaction(db, [&] {
        for (qsizetype at = 0; at < rows.size(); at += kBlock) {
            const qsizetype n = qMin<qsizetype>(kBlock, rows.size() - at);
            QVariantList values;
            // Values are pushed as pairs in (ck, code) order, matching the column list of the
            // VALUES table.
            for (qsizetype i = at; i < at + n; ++i) values << rows[i].warehouse << rows[i].code;
            // The v table is rebuilt per block with n rows, so `statement` can only see the
            // current block's keys.
            db.execPositional(d.valuesTable(QStringLiteral("v"), {{QStringLiteral("ck"), Dialect::ValueKind::Int},
                                                                 {QStringLiteral("code"), Dialect::ValueKind::Code}},
                                            int(n)) +
                                  statement,
                              values);
        }
    });
}

}  // namespace

Outcome BatchStockCostToPresetPrice(const Database& db, const QList<StockKey>& rows) {
    try {
        // Only the codes in v are matched, not the warehouses, so every warehouse row of a listed
        // product takes the preset price.
        overRows(db, rows,
                 QStringLiteral("UPDATE StockInfo SET SpMoney = (SELECT p.SpPrice FROM ZlSpInfo p WHERE p.SpCode = StockInfo.SpCode) "
                                "WHERE SpCode IN (SELECT code FROM v)"));
    } catch (const DbError& e) {
        return costFailed(e);
    }
    return Outcome::info(QStringLiteral("成本价修改成功，点刷新按钮获取最新数据。"));
}

Outcome BatchStockCostToLastPurchase(const Database& db, const QList<StockKey>& rows) {
    const Dialect d(db.engine());
    try {
        // Here both warehouse and code must match a key in v. The second EXISTS leaves rows with
        // no audited purchase unchanged.
        overRows(db, rows,
                 QStringLiteral("UPDATE StockInfo SET SpMoney = (%1) WHERE EXISTS (SELECT 1 FROM v WHERE v.ck = StockInfo.StockID "
                                "AND v.code = StockInfo.SpCode) AND EXISTS (%1)")
                     .arg(lastPurchaseSql(d)));
    } catch (const DbError& e) {
        return Outcome::warning(QStringLiteral("修改成本失败。") + e.message());
    }
    return Outcome::info(QStringLiteral("批量修改成本价成功。点击刷新按钮获取最新数据"));
}

Outcome DeleteStockRow(const Database& db, int warehouse, const QString& code,
                       const std::function<bool(const QString&)>& confirm) {
    QStringList arms;
    // Only kinds that move stock are checked, and each kind is matched through its warehouseColumn
    // alone.
    for (const BillKind* k : billKinds())
        if (k->movesStock())
            arms << QStringLiteral("SELECT 1 FROM %1 a JOIN %2 b ON a.BillCode = b.BillCode WHERE a.%3 = :ck AND b.SpCode = :code")
                        .arg(QLatin1String(k->table), QLatin1String(k->lineTable), k->warehouseColumn);
    const QVariantMap params = {{QStringLiteral(":ck"), warehouse}, {QStringLiteral(":code"), code}};
    // Any single matching line is enough, so the union is cut to one row. If the result is valid,
    // the row is referenced and the delete is refused.
    if (db.scalar(Dialect::limit(arms.join(QStringLiteral(" UNION ALL ")), 1), params).isValid())
        return Outcome::info(QStringLiteral("已有单据在引用了此件商品，不能删除。"));
    // If the user declines, the result is a plain ok with no message and no delete.
    if (!confirm(QStringLiteral("确定要删除此库存记录？删除后不能恢复。"))) return Outcome::ok();
    db.exec(QStringLiteral("DELETE FROM StockInfo WHERE StockID = :ck AND SpCode = :code"), params);
    return Outcome::info(QStringLiteral("此库存记录已删除，请点击刷新按钮查看最新库存状况。"));
}

}  // namespace bills
