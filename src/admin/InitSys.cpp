/*
 * The table list of the data-initialisation window and the clearing of the checked rows.
 * InitTableRows is a fixed static array: 13 master-data rows, then stock, opening balances,
 * advances and 12 bill kinds, which are the business rows. ClearTables pairs checked[i] with row
 * i. For each checked row it asks TablesClearedBy which tables to empty, and runs those DELETEs in
 * their own transaction. A failing row is recorded and the loop moves on, so the result list has
 * one entry per row in the same order.
 */
#include "admin/InitSys.h"

#include "data/BillKinds.h"

std::span<const InitTableRow> InitTableRows() {
    // Static, so it is built once. The stored table pointers come from billKind, whose strings
    // must stay valid for the program's lifetime.
    static const InitTableRow rows[] = {
        {"ZlEmployeeClass", QStringLiteral("清空职员分类表"), false},
        {"ZlCustomClass", QStringLiteral("清空往来单位分类表"), false},
        {"ZlSpClass", QStringLiteral("清空商品分类表"), false},
        {"ZlSpColor", QStringLiteral("清空商品颜色表"), false},
        {"ZlSpKg", QStringLiteral("清空商品规格表"), false},
        {"ZlSpPinPai", QStringLiteral("清空商品品牌表"), false},
        {"ZlCkInfo", QStringLiteral("清空仓库信息表"), false},
        {"ZlEmployee", QStringLiteral("清空职员信息表"), false},
        {"ZlCustom", QStringLiteral("清空往来单位表"), false},
        {"ZlSpClass", QStringLiteral("清空商品类别表"), false},
        {"ZlSpInfo", QStringLiteral("清空商品资料表"), false},
        {"ZlFeeClass", QStringLiteral("清空费用项目类别表"), false},
        {"ZlBank", QStringLiteral("清空银行帐户信息表"), false},
        {"StockInfo", QStringLiteral("清空库存表"), true},
        {"ZlInitMoney", QStringLiteral("清空期初账款表"), true},
        {"YSYFMoney", QStringLiteral("清空预收预付款表"), true},
        {billKind(BillKindId::CKJH).table, QStringLiteral("清空采购入库表"), true},
        {billKind(BillKindId::CKTH).table, QStringLiteral("清空采购退货表"), true},
        {billKind(BillKindId::SXCH).table, QStringLiteral("清空销售出库表"), true},
        {billKind(BillKindId::SXTH).table, QStringLiteral("清空销售退货表"), true},
        {billKind(BillKindId::SPRK).table, QStringLiteral("清空其它入库表"), true},
        {billKind(BillKindId::SPCK).table, QStringLiteral("清空其它出库表"), true},
        {billKind(BillKindId::KCPD).table, QStringLiteral("清空库存盘点表"), true},
        {billKind(BillKindId::CKDB).table, QStringLiteral("清空仓库调拨表"), true},
        {billKind(BillKindId::SRDJ).table, QStringLiteral("清空收入单据表"), true},
        {billKind(BillKindId::ZCDJ).table, QStringLiteral("清空支出单据表"), true},
        {billKind(BillKindId::SXSK).table, QStringLiteral("清空销售收款表"), true},
        {billKind(BillKindId::JHFK).table, QStringLiteral("清空采购付款表"), true},
    };
    return rows;
}

QStringList TablesClearedBy(const QString& table) {
    // Lines first: on an engine with a foreign key they go before the header.
    if (const BillKind* k = billKindByTable(table)) return {QLatin1String(k->lineTable), table};
    return {table};
}

QList<InitRowResult> ClearTables(const Database& db, const QList<bool>& checked, QStringList* errors) {
    const std::span<const InitTableRow> rows = InitTableRows();
    QList<InitRowResult> results;
    for (size_t i = 0; i < rows.size(); ++i) {
        // value() gives false past the end of checked, so a shorter list leaves the remaining rows
        // NotChecked.
        if (!checked.value(qsizetype(i))) {
            results << InitRowResult::NotChecked;
            continue;
        }
        try {
            // The line table and the header are emptied within one transaction, so a failure keeps
            // both.
            Transaction tx(db);
            for (const QString& t : TablesClearedBy(QLatin1String(rows[i].table)))
                db.exec(QStringLiteral("DELETE FROM ") + t);
            tx.commit();
            results << InitRowResult::Cleared;
        } catch (const DbError& e) {
            results << InitRowResult::Failed;
            // Because ZlSpClass is listed twice, checking both rows clears it twice; the second
            // DELETE finds the table already empty.
            if (errors) errors->append(QLatin1String(rows[i].table) + QStringLiteral(": ") + e.message());
        }
    }
    return results;
}
