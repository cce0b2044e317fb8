#include "reports/StockQueries.h"

#include "reports/QueryConditions.h"

#include "data/Dialect.h"
#include "data/Fixed4.h"

#include <QSqlQuery>

namespace reports {

namespace {

// One source of stock movements: a bill kind's lines as they move stock in
// one warehouse column. A transfer is two sources.
struct MovementSource {
    const char* kindText;     // 单据类型
    const char* table;
    const char* lineTable;
    const char* warehouse;    // header column of the warehouse moved
    int sign;
    int sumSlot;              // 1…9: the summary's column pair (9: stock-take)
    bool hasAmount;
};

const MovementSource kSources[] = {
    {"采购入库单", "CKJH", "CKJH_2", "CKid", 1, 1, true},
    {"采购退货单", "CKTH", "CKTH_2", "CKid", -1, 2, true},
    {"销售出货单", "SXCH", "SXCH_2", "CKid", -1, 3, true},
    {"销售退货单", "SXTH", "SXTH_2", "CKid", 1, 4, true},
    {"仓库调拨单", "CKDB", "CKDB_2", "InCK", 1, 7, true},
    {"仓库调拨单", "CKDB", "CKDB_2", "OutCK", -1, 8, true},
    {"其它入库单", "SPRK", "SPRK_2", "CKid", 1, 5, true},
    {"其它出库单", "SPCK", "SPCK_2", "CKid", -1, 6, true},
    {"库存盘点单", "KCPD", "KCPD_2", "CKid", 1, 9, false},
};

QString signedExpr(int sign, const QString& column) {
    return sign < 0 ? QStringLiteral("(0 - %1)").arg(column) : column;
}

GridColumn col(const char* field, ColumnKind kind, int width, const char* caption = nullptr) {
    return GridColumn{QString::fromUtf8(field), QString::fromUtf8(caption ? caption : field), kind, width, true};
}

// " AND <column> = :p" for each non-empty product field of the filter.
void addProductFilters(const MovementFilter& f, QString& where, SqlText& out) {
    addEquals(where, out, QStringLiteral("b.SpCode"), QStringLiteral("fSpCode"), f.code);
    addEquals(where, out, QStringLiteral("b.SpName"), QStringLiteral("fSpName"), f.name);
    addEquals(where, out, QStringLiteral("b.SpKg"), QStringLiteral("fSpKg"), f.spec);
    addEquals(where, out, QStringLiteral("b.SpColor"), QStringLiteral("fSpColor"), f.colour);
}

Outcome costFailed(const DbError& e) { return Outcome::warning(QStringLiteral("修改成本失败。") + e.message()); }

QString costChanged(const QString& code) {
    return QStringLiteral("商品编码： %1 的商品成本价修改成功，点刷新按钮获取最新数据。").arg(code);
}

// The latest audited purchase price of (StockInfo.StockID, StockInfo.SpCode),
// by bill creation time, as a correlated subquery.
QString lastPurchaseSql(const Dialect& d) {
    return Dialect::limit(QStringLiteral("SELECT b.JKPrice FROM CKJH a JOIN CKJH_2 b ON a.BillCode = b.BillCode "
                                         "WHERE a.IsSH = %1 AND a.CKid = StockInfo.StockID AND b.SpCode = StockInfo.SpCode "
                                         "ORDER BY a.InputDate DESC, a.BillCode DESC, b.Sh DESC")
                              .arg(d.boolLiteral(true)),
                          1);
}

}  // namespace

QStringList warehouseItems(const Database& db) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, CKName FROM ZlCKInfo ORDER BY ID"));
    QStringList items;
    while (q.next()) items << q.value(0).toString() + QLatin1Char(')') + q.value(1).toString();
    return items;
}

// --- stock view --------------------------------------------------------------

const QList<StockSearchField>& stockSearchFields() {
    static const QList<StockSearchField> fields = {
        {QStringLiteral("商品编码"), QStringLiteral("b.SpCode")}, {QStringLiteral("商品名称"), QStringLiteral("b.SpName")},
        {QStringLiteral("规格型号"), QStringLiteral("b.SpKg")},   {QStringLiteral("计量单位"), QStringLiteral("b.SpDW")},
        {QStringLiteral("颜色"), QStringLiteral("b.SpColor")},    {QStringLiteral("条形码"), QStringLiteral("a.SpSN")},
        {QStringLiteral("品牌"), QStringLiteral("a.SpPinPai")},   {QStringLiteral("拼音简码"), QStringLiteral("a.IMCode")}};
    return fields;
}

SqlText StockViewQuery(Engine engine, const StockViewFilter& f) {
    const Dialect d(engine);
    SqlText out;
    QString where;
    const QString text = f.text.trimmed();
    if (!text.isEmpty()) {
        for (const StockSearchField& s : stockSearchFields()) {
            if (s.caption != f.field) continue;
            where += QStringLiteral(" AND %1 %2 :text").arg(s.column, f.exact ? QStringLiteral("=") : QStringLiteral("LIKE"));
            out.params.insert(QStringLiteral(":text"), f.exact ? text : QLatin1Char('%') + text + QLatin1Char('%'));
        }
    }
    if (f.warehouse) {
        where += QStringLiteral(" AND b.StockID = :ck");
        out.params.insert(QStringLiteral(":ck"), *f.warehouse);
    }
    if (f.classIds) {
        QStringList ids;
        for (int id : *f.classIds) ids << QString::number(id);  // whole numbers from the tree, not text
        where += ids.isEmpty() ? QStringLiteral(" AND 1 = 0") : QStringLiteral(" AND a.ClassID IN (%1)").arg(ids.join(u','));
    }
    if (f.hideZero) where += QStringLiteral(" AND b.SpCount <> 0");
    if (f.hideDisabled) {
        where += QStringLiteral(" AND a.SpState = :enabled");
        out.params.insert(QStringLiteral(":enabled"), QStringLiteral("启用"));
    }
    out.sql = QStringLiteral("SELECT a.IMCode AS 拼音简码, b.SpColor AS 颜色, c.CKName AS 仓库名称, a.SpPinPai AS 品牌, "
                             "a.SpLow AS 库存下限, a.SpHi AS 库存上限, a.SpSN AS 条码, b.SpCode AS 编码, b.SpName AS 商品名称, "
                             "b.SpKg AS 规格型号, b.SpDW AS 单位, b.SpCount AS 库存数量, b.SpMoney AS 成本均价, "
                             "%1 AS 库存金额, b.StockID AS 仓库ID "
                             "FROM StockInfo b JOIN ZlCKInfo c ON c.ID = b.StockID JOIN ZlSpInfo a ON a.SpCode = b.SpCode "
                             "WHERE 1 = 1%2 ORDER BY b.StockID, b.SpCode")
                  .arg(d.amount(QStringLiteral("b.SpCount * b.SpMoney")), where);
    return out;
}

QList<GridColumn> StockViewColumns() {
    return {col("仓库名称", ColumnKind::Text, 90), col("品牌", ColumnKind::Text, 70),
            col("库存下限", ColumnKind::Count, 70), col("库存上限", ColumnKind::Count, 70),
            col("条码", ColumnKind::Text, 100),    col("编码", ColumnKind::Text, 90),
            col("商品名称", ColumnKind::Text, 140), col("规格型号", ColumnKind::Text, 90),
            col("单位", ColumnKind::Text, 50),     col("库存数量", ColumnKind::Count, 80),
            col("成本均价", ColumnKind::Money, 80), col("库存金额", ColumnKind::Money, 100),
            col("颜色", ColumnKind::Text, 60),     col("拼音简码", ColumnKind::Text, 80)};
}

QStringList StockViewFooters() {
    return {QStringLiteral("库存数量"), QStringLiteral("成本均价"), QStringLiteral("库存金额")};
}

StockColour stockRowColour(const QVariant& count, const QVariant& low, const QVariant& high,
                           std::optional<QString> alarmThreshold, bool showBlue, bool showGreen) {
    const Fixed4 n = Fixed4::fromVariant(count).value_or(Fixed4());
    StockColour c = StockColour::Normal;
    if (alarmThreshold && !alarmThreshold->trimmed().isEmpty()) {
        const std::optional<Fixed4> limit = Fixed4::parse(alarmThreshold->trimmed());
        if (limit && n < *limit) c = StockColour::Red;
    }
    const Fixed4 hi = Fixed4::fromVariant(high).value_or(Fixed4());
    if (showBlue && hi != Fixed4() && n > hi) c = StockColour::Blue;
    const Fixed4 lo = Fixed4::fromVariant(low).value_or(Fixed4());
    if (showGreen && lo != Fixed4() && n < lo) c = StockColour::Green;
    return c;
}

Outcome RecomputeStock(const Database& db) {
    const Dialect d(db.engine());
    QStringList arms;
    for (const MovementSource& s : kSources)
        arms << QStringLiteral("SELECT a.%1 AS ck, b.SpCode AS code, %2 AS q FROM %3 a JOIN %4 b ON a.BillCode = b.BillCode "
                               "WHERE a.IsSH = :sh")
                    .arg(QLatin1String(s.warehouse), signedExpr(s.sign, QStringLiteral("b.SpQty")),
                         QLatin1String(s.table), QLatin1String(s.lineTable));
    const QString sums = QStringLiteral("SELECT ck, code, %1 AS q FROM (%2) m GROUP BY ck, code")
                             .arg(d.sum(QStringLiteral("q")), arms.join(QStringLiteral(" UNION ALL ")));
    try {
        inTransaction(db, [&] {
            // An audit elsewhere either committed before this (and is in the
            // sums) or waits for it and adds its movement afterwards.
            if (db.engine() == Engine::Postgres) db.exec(QStringLiteral("LOCK TABLE StockInfo IN EXCLUSIVE MODE"));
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
    const std::optional<Fixed4> cost = Fixed4::parse(typed.trimmed());
    if (!cost) return Outcome::info(QStringLiteral("请输入合法数字。"));
    try {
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
        const int n = db.execCount(QStringLiteral("UPDATE StockInfo SET SpMoney = (%1) WHERE StockID = :ck AND SpCode = :code "
                                                  "AND EXISTS (%1)")
                                       .arg(lastPurchaseSql(d)),
                                   {{QStringLiteral(":ck"), warehouse}, {QStringLiteral(":code"), code}});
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
    constexpr int kBlock = 400;
    inTransaction(db, [&] {
        for (qsizetype at = 0; at < rows.size(); at += kBlock) {
            const qsizetype n = qMin<qsizetype>(kBlock, rows.size() - at);
            QVariantList values;
            for (qsizetype i = at; i < at + n; ++i) values << rows[i].warehouse << rows[i].code;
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
    for (const char* table : {"CKJH", "CKTH", "SXCH", "SXTH", "SPCK", "SPRK", "KCPD"})
        arms << QStringLiteral("SELECT 1 FROM %1 a JOIN %1_2 b ON a.BillCode = b.BillCode WHERE a.CKid = :ck AND b.SpCode = :code")
                    .arg(QLatin1String(table));
    arms << QStringLiteral("SELECT 1 FROM CKDB a JOIN CKDB_2 b ON a.BillCode = b.BillCode WHERE a.InCK = :ck AND b.SpCode = :code");
    const QVariantMap params = {{QStringLiteral(":ck"), warehouse}, {QStringLiteral(":code"), code}};
    if (db.scalar(Dialect::limit(arms.join(QStringLiteral(" UNION ALL ")), 1), params).isValid())
        return Outcome::info(QStringLiteral("已有单据在引用了此件商品，不能删除。"));
    if (!confirm(QStringLiteral("确定要删除此库存记录？删除后不能恢复。"))) return Outcome::ok();
    db.exec(QStringLiteral("DELETE FROM StockInfo WHERE StockID = :ck AND SpCode = :code"), params);
    return Outcome::info(QStringLiteral("此库存记录已删除，请点击刷新按钮查看最新库存状况。"));
}

// --- movement detail ------------------------------------------------------------

SqlText InOutDetailQuery(Engine engine, const MovementFilter& f) {
    const Dialect d(engine);
    SqlText out;
    bindPeriod(out, f.from, f.to);
    QString where = QStringLiteral(" AND a.dDate BETWEEN :d1 AND :d2");
    addProductFilters(f, where, out);
    addState(where, out, f.state);
    if (f.warehouse) out.params.insert(QStringLiteral(":ck"), *f.warehouse);
    QStringList arms;
    for (const MovementSource& s : kSources) {
        const QString ck = QStringLiteral("a.") + QLatin1String(s.warehouse);
        arms << QStringLiteral("SELECT c.CKName AS 仓库名称, a.BillCode AS 单据编号, a.dDate AS 业务日期, '%1' AS 单据类型, "
                               "CASE WHEN a.IsSH = %2 THEN '已审核' ELSE '未审核' END AS 审核状态, %3 AS 库存变动, "
                               "b.SpCode AS 商品编码, b.SpName AS 商品名称, b.SpKg AS 规格型号, b.SpColor AS 颜色, "
                               "%4 AS 仓库ID, b.Sh AS Sh "
                               "FROM %5 a JOIN %6 b ON a.BillCode = b.BillCode JOIN ZlCKInfo c ON c.ID = %4 WHERE 1 = 1%7%8")
                    .arg(QString::fromUtf8(s.kindText), d.boolLiteral(true), signedExpr(s.sign, QStringLiteral("b.SpQty")), ck,
                         QLatin1String(s.table), QLatin1String(s.lineTable), where,
                         f.warehouse ? QStringLiteral(" AND %1 = :ck").arg(ck) : QString());
    }
    out.sql = QStringLiteral("SELECT * FROM (%1) SPINOUT ORDER BY 业务日期, 单据编号, Sh, 库存变动")
                  .arg(arms.join(QStringLiteral(" UNION ALL ")));
    return out;
}

QList<GridColumn> InOutDetailColumns() {
    return {col("仓库名称", ColumnKind::Text, 90),  col("单据编号", ColumnKind::Text, 130), col("业务日期", ColumnKind::Date, 80),
            col("单据类型", ColumnKind::Text, 80),  col("审核状态", ColumnKind::Text, 60),  col("库存变动", ColumnKind::Count, 80),
            col("商品编码", ColumnKind::Text, 90),  col("商品名称", ColumnKind::Text, 140), col("规格型号", ColumnKind::Text, 90),
            col("颜色", ColumnKind::Text, 60)};
}

QStringList InOutDetailFooters() { return {QStringLiteral("库存变动")}; }

// --- summary --------------------------------------------------------------------

namespace {

const char* const kSumPairs[] = {"采购入库", "采购退货", "销售出库", "销售退货", "其它入库", "其它出库", "调拨入库", "调拨出库"};
constexpr int kInboundSlots[] = {1, 4, 5, 7};
constexpr int kOutboundSlots[] = {2, 3, 6, 8};

QString slotList(const int (&kinds)[4], int extra = 0) {
    QStringList s;
    for (int i : kinds) s << QString::number(i);
    if (extra) s << QString::number(extra);
    return s.join(u',');
}

}  // namespace

SqlText InOutSumQuery(Engine engine, const MovementFilter& f) {
    const Dialect d(engine);
    SqlText out;
    bindPeriod(out, f.from, f.to);
    QString where;
    addState(where, out, StateFilter::Audited);
    where += QStringLiteral(" AND a.dDate BETWEEN :d1 AND :d2");
    addProductFilters(f, where, out);
    if (f.warehouse) out.params.insert(QStringLiteral(":ck"), *f.warehouse);
    QStringList arms;
    for (const MovementSource& s : kSources) {
        const QString ck = QStringLiteral("a.") + QLatin1String(s.warehouse);
        arms << QStringLiteral("SELECT %1 AS k, %2 AS ck, b.SpCode AS code, b.SpName AS name, b.SpKg AS spec, b.SpDw AS unit, "
                               "b.SpColor AS colour, b.SpQty AS q, %3 AS m FROM %4 a JOIN %5 b ON a.BillCode = b.BillCode "
                               "WHERE 1 = 1%6%7")
                    .arg(QString::number(s.sumSlot), ck, s.hasAmount ? QStringLiteral("b.SpMoney") : QStringLiteral("0"),
                         QLatin1String(s.table), QLatin1String(s.lineTable), where,
                         f.warehouse ? QStringLiteral(" AND %1 = :ck").arg(ck) : QString());
    }
    auto sumWhere = [&](const QString& kinds, const char* value, const QString& alias) {
        return QStringLiteral("%1 AS %2").arg(
            d.sum(QStringLiteral("CASE WHEN T.k IN (%1) THEN T.%2 ELSE 0 END").arg(kinds, QLatin1String(value))), alias);
    };
    QStringList select = {QStringLiteral("T.code AS 商品编码"), QStringLiteral("T.name AS 商品名称"),
                          QStringLiteral("T.spec AS 规格型号"), QStringLiteral("T.unit AS 单位"),
                          QStringLiteral("T.colour AS 颜色"), QStringLiteral("ck.CKName AS 仓库名称")};
    for (int i = 0; i < 8; ++i) {
        const QString name = QString::fromUtf8(kSumPairs[i]);
        select << sumWhere(QString::number(i + 1), "q", name + QStringLiteral("数量"))
               << sumWhere(QString::number(i + 1), "m", name + QStringLiteral("金额"));
    }
    select << sumWhere(QStringLiteral("9"), "q", QStringLiteral("盘点盈亏"))
           << sumWhere(slotList(kInboundSlots, 9), "q", QStringLiteral("入库总数量"))
           << sumWhere(slotList(kInboundSlots), "m", QStringLiteral("入库总金额"))
           << sumWhere(slotList(kOutboundSlots), "q", QStringLiteral("出库总数量"))
           << sumWhere(slotList(kOutboundSlots), "m", QStringLiteral("出库总金额"))
           << QStringLiteral("%1 AS 本期库存量")
                  .arg(d.sum(QStringLiteral("CASE WHEN T.k IN (%1) THEN T.q WHEN T.k IN (%2) THEN 0 - T.q ELSE 0 END")
                                 .arg(slotList(kInboundSlots, 9), slotList(kOutboundSlots))))
           << QStringLiteral("MAX(S.SpCount) AS 现有库存量") << QStringLiteral("T.ck AS 仓库ID");
    out.sql = QStringLiteral("SELECT %1 FROM (%2) T JOIN StockInfo S ON S.StockID = T.ck AND S.SpCode = T.code "
                             "JOIN ZlCKInfo ck ON ck.ID = T.ck "
                             "GROUP BY T.code, T.name, T.spec, T.unit, T.colour, T.ck, ck.CKName ORDER BY T.code, T.ck")
                  .arg(select.join(QStringLiteral(", ")), arms.join(QStringLiteral(" UNION ALL ")));
    return out;
}

QList<GridColumn> InOutSumColumns() {
    QList<GridColumn> c = {col("商品编码", ColumnKind::Text, 90), col("商品名称", ColumnKind::Text, 140),
                           col("规格型号", ColumnKind::Text, 90), col("单位", ColumnKind::Text, 50),
                           col("颜色", ColumnKind::Text, 60),     col("仓库名称", ColumnKind::Text, 90)};
    for (const char* p : kSumPairs) {
        const QString name = QString::fromUtf8(p);
        c << GridColumn{name + QStringLiteral("数量"), name + QStringLiteral("数量"), ColumnKind::Count, 80, true}
          << GridColumn{name + QStringLiteral("金额"), name + QStringLiteral("金额"), ColumnKind::Money, 90, true};
    }
    c << col("盘点盈亏", ColumnKind::Count, 80) << col("入库总数量", ColumnKind::Count, 85)
      << col("入库总金额", ColumnKind::Money, 95) << col("出库总数量", ColumnKind::Count, 85)
      << col("出库总金额", ColumnKind::Money, 95) << col("本期库存量", ColumnKind::Count, 85)
      << col("现有库存量", ColumnKind::Count, 85);
    return c;
}

QStringList InOutSumFooters() {
    QStringList f;
    for (const GridColumn& c : InOutSumColumns())
        if (isNumericKind(c.kind)) f << c.field;
    return f;
}

QStringList InOutSumInboundFields() {
    QStringList f;
    for (int slot : kInboundSlots) {
        const QString name = QString::fromUtf8(kSumPairs[slot - 1]);
        f << name + QStringLiteral("数量") << name + QStringLiteral("金额");
    }
    return f << QStringLiteral("盘点盈亏") << QStringLiteral("入库总数量") << QStringLiteral("入库总金额");
}

QStringList InOutSumOutboundFields() {
    QStringList f;
    for (int slot : kOutboundSlots) {
        const QString name = QString::fromUtf8(kSumPairs[slot - 1]);
        f << name + QStringLiteral("数量") << name + QStringLiteral("金额");
    }
    return f << QStringLiteral("出库总数量") << QStringLiteral("出库总金额");
}

}  // namespace reports
