#include "money/Settlement.h"

#include "data/Dialect.h"

#include <QMap>
#include <QSqlQuery>

namespace money {

namespace {

// Settled bills bound per statement: well below both engines' limits on placeholders.
constexpr int kRowsPerStatement = 300;

QString initCondition(const SettledKind& s, const QString& alias) {
    return s.initType ? QStringLiteral(" AND %1.BillType = %2").arg(alias).arg(s.initType) : QString();
}

// The GetedMoney of the bills of one settled kind, each moved by its delta.
void moveSettled(const Database& db, const SettledKind& s, const QList<std::pair<QString, Fixed4>>& deltas) {
    const Dialect d(db.engine());
    using VK = Dialect::ValueKind;
    const QString table = QLatin1String(s.table);
    for (qsizetype start = 0; start < deltas.size(); start += kRowsPerStatement) {
        const auto chunk = deltas.mid(start, kRowsPerStatement);
        QVariantList values;
        for (const auto& [code, delta] : chunk) values << code << delta.toVariant();
        QString sql = d.valuesTable(QStringLiteral("v"), {{QStringLiteral("code"), VK::Code}, {QStringLiteral("d"), VK::Amount}},
                                    int(chunk.size()));
        QString where = QStringLiteral("%1.BillCode = v.code").arg(table) + initCondition(s, table);
        if (db.engine() == Engine::Postgres) {
            // Two workstations settling the same bills take their rows in one order.
            sql += QStringLiteral(", l AS MATERIALIZED (SELECT t.BillCode FROM %1 t WHERE t.BillCode IN (SELECT code FROM v)%2 "
                                  "ORDER BY t.BillCode FOR UPDATE) ")
                       .arg(table, initCondition(s, QStringLiteral("t")));
            sql += QStringLiteral("UPDATE %1 SET GetedMoney = %2 FROM v, l WHERE %3 AND %1.BillCode = l.BillCode")
                       .arg(table, d.addTo(QStringLiteral("%1.GetedMoney").arg(table), QStringLiteral("v.d")), where);
        } else {
            sql += QStringLiteral("UPDATE %1 SET GetedMoney = %2 FROM v WHERE %3")
                       .arg(table, d.addTo(QStringLiteral("%1.GetedMoney").arg(table), QStringLiteral("v.d")), where);
        }
        db.execPositional(sql, values);
    }
}

Fixed4 lineAmount(const BillLine& l) {
    const QVariant v = l.values.value(QStringLiteral("ThisGet"));
    const std::optional<Fixed4> f = Fixed4::fromVariant(v);
    if (!f) throw DbError(QStringLiteral("第%1行的金额“%2”不是有效的数字。").arg(l.sh).arg(v.toString()));
    return *f;
}

}  // namespace

void PostMoney(const Database& db, const BillKind& kind, const MoneyHeader& h, const QList<BillLine>& lines, bool audit) {
    if (!kind.isMoney()) return;
    const Fixed4 sign = Fixed4::fromInt(audit ? 1 : -1);
    if (kind.shape == LineShape::Settlement) {
        for (const SettledKind& s : kind.settles) {
            // Several lines may name one bill: its change is their sum (codes compare without letter case).
            QMap<QString, std::pair<QString, Fixed4>> byBill;
            for (const BillLine& l : lines) {
                const QString code = l.value(QStringLiteral("BusBillCode"));
                if (code.isEmpty() || kind.settledKindOfText(l.value(QStringLiteral("BillType"))) != &s) continue;
                auto& entry = byBill[code.toLower()];
                if (entry.first.isEmpty()) entry.first = code;
                entry.second += lineAmount(l) * Fixed4::fromInt(s.sign) * sign;
            }
            QList<std::pair<QString, Fixed4>> deltas;
            for (const auto& [code, delta] : byBill)
                if (!delta.isZero()) deltas.append({code, delta});
            if (!deltas.isEmpty()) moveSettled(db, s, deltas);
        }
    }
    if (h.total.isZero()) return;
    const Dialect d(db.engine());
    if (h.advance && !kind.advanceBalance.isEmpty()) {
        db.exec(QStringLiteral("UPDATE ZlCustom SET %1 = %2 WHERE CusCode = :c")
                    .arg(kind.advanceBalance, d.addTo(kind.advanceBalance, d.amountParam(QStringLiteral(":d")))),
                {{QStringLiteral(":c"), h.partner}, {QStringLiteral(":d"), (-(h.total * sign)).toVariant()}});
        return;
    }
    db.exec(QStringLiteral("UPDATE ZlBank SET BankMoney = %1 WHERE iID = :id")
                .arg(d.addTo(QStringLiteral("BankMoney"), d.amountParam(QStringLiteral(":d")))),
            {{QStringLiteral(":id"), h.bankId},
             {QStringLiteral(":d"), (h.total * sign * Fixed4::fromInt(kind.bankSign)).toVariant()}});
}

SqlText SettlementLinesQuery(const BillKind& kind, Engine engine, const QString& billCode) {
    const Dialect d(engine);
    SqlText out;
    out.params.insert(QStringLiteral(":sCode"), billCode.trimmed());
    // One join per settled kind, taken only by the lines of its kind text.
    QStringList joins;
    QStringList money, discount, due, settled, open;
    for (int i = 0; i < kind.settles.size(); ++i) {
        const SettledKind& s = kind.settles[i];
        const QString b = QStringLiteral("b%1").arg(i);
        const QString p = QStringLiteral(":k%1").arg(i);
        out.params.insert(p, s.kindText);
        joins << QStringLiteral(" LEFT JOIN %1 %2 ON a.BillType = %3 AND %2.BillCode = a.BusBillCode%4")
                     .arg(QLatin1String(s.table), b, p, initCondition(s, b));
        const QString neg = s.sign < 0 ? QStringLiteral("0 - ") : QString();
        const QString bm = QStringLiteral("COALESCE(%1.BillMoney, 0)").arg(b);
        const QString nm = s.hasDiscount() ? QStringLiteral("COALESCE(%1.NotGetMoney, 0)").arg(b) : QStringLiteral("0");
        const QString gm = QStringLiteral("COALESCE(%1.GetedMoney, 0)").arg(b);
        const QString when = QStringLiteral(" WHEN %1.BillCode IS NOT NULL THEN ").arg(b);
        money << when + d.amount(neg + QStringLiteral("(%1)").arg(bm));
        discount << when + d.amount(neg + QStringLiteral("(%1)").arg(nm));
        due << when + d.amount(neg + QStringLiteral("(%1 - %2)").arg(bm, nm));
        settled << when + d.amount(neg + QStringLiteral("(%1)").arg(gm));
        open << when + d.amount(neg + QStringLiteral("(%1 - %2 - %3)").arg(bm, nm, gm));
    }
    auto cased = [](const QStringList& whens, const char* alias) {
        return QStringLiteral("CASE") + whens.join(QString()) + QStringLiteral(" END AS ") + QLatin1String(alias);
    };
    out.sql = QStringLiteral("SELECT a.Sh AS Sh, a.BusBillCode AS BusBillCode, a.BillType AS BillType, ") +
              cased(money, "BillMoney") + QStringLiteral(", ") + cased(discount, "NotGetMoney") + QStringLiteral(", ") +
              cased(due, "YMoney") + QStringLiteral(", ") + cased(settled, "GetedMoney") + QStringLiteral(", ") +
              cased(open, "NoPay") + QStringLiteral(", a.ThisGet AS ThisGet, a.GetNote AS GetNote FROM ") +
              QLatin1String(kind.lineTable) + QStringLiteral(" a") + joins.join(QString()) +
              QStringLiteral(" WHERE a.BillCode = :sCode ORDER BY a.Sh");
    return out;
}

SqlText OpenBillsQuery(const BillKind& kind, Engine engine, const QString& partnerCode, const std::optional<QDate>& from,
                       const std::optional<QDate>& to) {
    const Dialect d(engine);
    SqlText out;
    out.params.insert(QStringLiteral(":unit"), partnerCode.trimmed());
    out.params.insert(QStringLiteral(":sh"), true);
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
        const QString neg = s.sign < 0 ? QStringLiteral("0 - ") : QString();
        const QString bm = QStringLiteral("COALESCE(BillMoney, 0)");
        const QString nm = s.hasDiscount() ? QStringLiteral("COALESCE(NotGetMoney, 0)") : QStringLiteral("0");
        const QString gm = QStringLiteral("COALESCE(GetedMoney, 0)");
        const QString due = QStringLiteral("%1 - %2").arg(bm, nm);
        parts << QStringLiteral("SELECT BillCode AS 单据编号, dDate AS 业务日期, UnitCode AS 往来单位简码, TheUnit AS 往来单位, "
                                "%1 AS 经手人, %2 AS 单据金额, %3 AS 优惠金额, %4 AS 应收应付, %5 AS 已结金额, %6 AS 未结金额, "
                                "%7 AS 备注 FROM %8 WHERE IsSH = :sh AND UnitCode = :unit AND %9 <> %10%11%12")
                     .arg(s.manColumn, d.amount(neg + QStringLiteral("(%1)").arg(bm)), d.amount(neg + QStringLiteral("(%1)").arg(nm)),
                          d.amount(neg + QStringLiteral("(%1)").arg(due)), d.amount(neg + QStringLiteral("(%1)").arg(gm)),
                          d.amount(neg + QStringLiteral("(%1 - %2)").arg(due, gm)), s.noteColumn, QLatin1String(s.table),
                          d.amount(due), d.amount(gm))
                     .arg(s.initType ? QStringLiteral(" AND BillType = %1").arg(s.initType) : QString(), period);
    }
    out.sql = parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 2, 1");
    return out;
}

QList<GridColumn> OpenBillsColumns() {
    auto c = [](const char* field, ColumnKind kind, int width) {
        return GridColumn{QString::fromUtf8(field), QString::fromUtf8(field), kind, width, true};
    };
    return {c("单据编号", ColumnKind::Text, 130),  c("业务日期", ColumnKind::Date, 80), c("往来单位简码", ColumnKind::Text, 90),
            c("往来单位", ColumnKind::Text, 150), c("经手人", ColumnKind::Text, 70),   c("单据金额", ColumnKind::Money, 85),
            c("优惠金额", ColumnKind::Money, 75), c("应收应付", ColumnKind::Money, 85), c("已结金额", ColumnKind::Money, 85),
            c("未结金额", ColumnKind::Money, 85), c("备注", ColumnKind::Text, 140)};
}

}  // namespace money
