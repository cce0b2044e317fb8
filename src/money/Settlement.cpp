/*
 * Builds the query behind the settlement picker and the picker's column list. For each kind of
 * bill the payment or receipt settles, the query has one SELECT, and the SELECTs are joined with
 * UNION ALL. Every SELECT shares the same named parameters: partner, audited flag and an optional
 * period. The column aliases are the field names that OpenBillsColumns lists.
 */
#include "money/Settlement.h"

#include "data/Dialect.h"


namespace money {

SqlText OpenBillsQuery(const BillKind& kind, Engine engine, const QString& partnerCode, const std::optional<QDate>& from,
                       const std::optional<QDate>& to) {
    const Dialect d(engine);
    SqlText out;
    // The partner code is trimmed before binding. One ":unit" value serves every SELECT in the
    // union.
    out.params.insert(QStringLiteral(":unit"), partnerCode.trimmed());
    out.params.insert(QStringLiteral(":sh"), true);
    // The period clause is built once and appended to each SELECT. A bound that is not given adds
    // neither a condition nor a parameter.
    QString period;
    if (from) {
        period += QStringLiteral(" AND dDate >= :dFrom");
        out.params.insert(QStringLiteral(":dFrom"), from->toString(Qt::ISODate));
    }
    if (to) {
        period += QStringLiteral(" AND dDate <= :dTo");
        out.params.insert(QStringLiteral(":dTo"), to->toString(Qt::ISODate));
    }
    QStringList parts;
    for (const SettledKind& s : kind.settles) {
        // For a settled kind with a negative sign, such as a return, each shown amount becomes "0
        // - (x)". A return with BillMoney 100 therefore lists its 单据金额 as -100.
        const QString neg = s.sign < 0 ? QStringLiteral("0 - ") : QString();
        const QString bm = QStringLiteral("COALESCE(BillMoney, 0)");
        // Only kinds with a discount subtract NotGetMoney. For the other kinds the discount term
        // is the literal 0, so their due amount is simply BillMoney.
        const QString nm = s.hasDiscount() ? QStringLiteral("COALESCE(NotGetMoney, 0)") : QStringLiteral("0");
        const QString gm = QStringLiteral("COALESCE(GetedMoney, 0)");
        const QString due = QStringLiteral("%1 - %2").arg(bm, nm);
        // The filter compares the due amount with the settled amount before any negation, so bills
        // with nothing open are dropped. Example: BillMoney 100, NotGetMoney 10, GetedMoney 90
        // gives due 90, equal to settled, so the bill is excluded; with GetedMoney 50 it shows
        // 未结金额 40. A non-zero initType also restricts the table to that BillType.
        parts << QStringLiteral("SELECT BillCode AS 单据编号, dDate AS 业务日期, UnitCode AS 往来单位简码, TheUnit AS 往来单位, "
                                "%1 AS 经手人, %2 AS 单据金额, %3 AS 优惠金额, %4 AS 应收应付, %5 AS 已结金额, %6 AS 未结金额, "
                                "%7 AS 备注 FROM %8 WHERE IsSH = :sh AND UnitCode = :unit AND %9 <> %10%11%12")
                     .arg(s.manColumn, d.amount(neg + QStringLiteral("(%1)").arg(bm)), d.amount(neg + QStringLiteral("(%1)").arg(nm)),
                          d.amount(neg + QStringLiteral("(%1)").arg(due)), d.amount(neg + QStringLiteral("(%1)").arg(gm)),
                          d.amount(neg + QStringLiteral("(%1 - %2)").arg(due, gm)), s.noteColumn, QLatin1String(s.table),
                          d.amount(due), d.amount(gm))
                     .arg(s.initType ? QStringLiteral(" AND BillType = %1").arg(s.initType) : QString(), period);
    }
    // ORDER BY uses column positions, so it sorts the whole union by 业务日期 and then 单据编号.
    out.sql = parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 2, 1");
    return out;
}

QList<GridColumn> OpenBillsColumns() {
    // Each column uses the query alias as both its field and its caption, so these texts must
    // match the aliases in OpenBillsQuery exactly.
    auto c = [](const char* field, ColumnKind kind, int width) {
        return GridColumn{QString::fromUtf8(field), QString::fromUtf8(field), kind, width, true};
    };
    return {c("单据编号", ColumnKind::Text, 130),  c("业务日期", ColumnKind::Date, 80), c("往来单位简码", ColumnKind::Text, 90),
            c("往来单位", ColumnKind::Text, 150), c("经手人", ColumnKind::Text, 70),   c("单据金额", ColumnKind::Money, 85),
            c("优惠金额", ColumnKind::Money, 75), c("应收应付", ColumnKind::Money, 85), c("已结金额", ColumnKind::Money, 85),
            c("未结金额", ColumnKind::Money, 85), c("备注", ColumnKind::Text, 140)};
}

}  // namespace money
