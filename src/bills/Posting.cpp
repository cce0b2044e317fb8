/*
 * Posts audited or un-audited bills into the stock table and the money tables. PostLines turns
 * each line into steps (stepsOf) and inserts or locks every touched StockInfo row in key order. It
 * then applies quantities and moving-average cost in memory with apply, line by line, and writes
 * all rows back in chunks. PostMoney adds each settlement line's amount to the GetedMoney of the
 * bill it names, summed per bill, and then moves the bank or partner advance balance by the header
 * total. Un-audit reverses every sign, and failures are thrown as DbError for the enclosing
 * transaction to undo.
 */
#include "bills/Posting.h"

#include "data/Dialect.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

namespace posting {

namespace {

// Stock rows bound per statement: well below both engines' limits on placeholders.
constexpr int kRowsPerStatement = 300;

// Orders by warehouse and then by the lower-cased code, so "AB" and "ab" in warehouse 1 are one
// key and one stock row. This order also sets the order in which rows are locked and written.
struct Key {
    Key(int w, const QString& c) : warehouse(w), code(c), folded(c.toLower()) {}
    int warehouse;
    QString code;    // as first spelled in the bill
    QString folded;  // codes compare without letter case
    bool operator<(const Key& o) const {
        if (warehouse != o.warehouse) return warehouse < o.warehouse;
        return folded < o.folded;
    }
};

// The hash key for a row, folded like Key. Warehouse 3 with code "Ab" and warehouse 3 with "AB"
// give the same text, so a row read back under its stored spelling is still found.
QString keyText(int warehouse, const QString& code) { return QString::number(warehouse) + u'\x1f' + code.toLower(); }

// An empty column name, for a kind without that column, gives 0. An unreadable value throws only
// when strict, which is used for the quantity; the amount and price fall back to 0.
Fixed4 number(const BillLine& line, const QString& column, bool strict) {
    if (column.isEmpty()) return Fixed4();
    const QVariant v = line.values.value(column);
    const std::optional<Fixed4> f = Fixed4::fromVariant(v);
    if (!f) {
        if (strict)
            throw DbError(QStringLiteral("第%1行的数量“%2”不是有效的数字。").arg(line.sh).arg(v.toString()));
        return Fixed4();
    }
    return *f;
}

}  // namespace

// With count 0 the new cost is the line's price (count 0, price 5 gives cost 5). If the count
// returns to 0 (4 in stock, qty -4), the old cost is kept. Otherwise the cost is recomputed, with
// Out passing the amount negated. A missing cost counts as 0, and std::overflow_error from the
// arithmetic reaches the caller.
void apply(StockRow& row, Fixed4 qty, CostMode mode, Fixed4 amount, Fixed4 price) {
    const Fixed4 c = row.count;
    const Fixed4 n = c + qty;
    if (mode != CostMode::None) {
        if (c.isZero()) {
            row.cost = price;
        } else if (!n.isZero()) {
            const Fixed4 k = row.cost.value_or(Fixed4());
            row.cost = Fixed4::mulAddDiv(k, c, mode == CostMode::In ? amount : -amount, n);
        }
        // c ≠ 0 and n = 0: the cost stays
    }
    row.count = n;
}

// Example for a transfer with stockSign 1 and qty 5: on audit it gives {warehouse, +5, In if
// costRule} and {fromWarehouse, -5, None}; on un-audit it gives {warehouse, -5, Out} and
// {fromWarehouse, +5, None}.
QList<Step> stepsOf(const BillKind& kind, int warehouse, int fromWarehouse, Fixed4 qty, Direction d) {
    const bool audit = d == Direction::Audit;
    // The receiving (or only) warehouse: the kind's sign on audit, the other way back.
    const int sign = audit ? kind.stockSign : -kind.stockSign;
    CostMode mode = CostMode::None;
    if (kind.costRule) mode = sign > 0 ? CostMode::In : CostMode::Out;
    QList<Step> steps{{warehouse, sign > 0 ? qty : -qty, mode}};
    if (!kind.fromWarehouseColumn.isEmpty())  // a transfer: the sending warehouse, cost unchanged
        steps.append({fromWarehouse, sign > 0 ? -qty : qty, CostMode::None});
    return steps;
}

void PostLines(const Database& db, const BillKind& kind, int warehouse, int fromWarehouse,
               const QList<BillLine>& lines, Direction d) {
    if (!kind.movesStock()) return;
    struct Planned {
        const BillLine* line;
        Step step;
        Fixed4 amount, price;
    };
    QList<Planned> plan;
    QMap<Key, const BillLine*> keys;  // first line naming each row, for the names of a new row
    for (const BillLine& line : lines) {
        const QString code = line.value(QStringLiteral("SpCode"));
        // Lines without a product code or with a blank quantity post nothing; a quantity that is
        // present but unreadable throws in number.
        if (code.isEmpty() || line.value(kind.qtyColumn).isEmpty()) continue;
        const Fixed4 qty = number(line, kind.qtyColumn, true);
        const Fixed4 amount = number(line, kind.amountColumn, false);
        const Fixed4 price = number(line, kind.priceColumn, false);
        for (const Step& s : stepsOf(kind, warehouse, fromWarehouse, qty, d)) {
            plan.append({&line, s, amount, price});
            keys.insert(Key{s.warehouse, code}, &line);  // keeps the first spelling
        }
    }
    // No steps means no statement is sent at all.
    if (plan.isEmpty()) return;

    const Dialect dialect(db.engine());
    using VK = Dialect::ValueKind;

    // Create the missing rows and lock every touched row, in key order, and
    // read what they hold. The no-op update locks a row that exists; it
    // touches no indexed column, so SQLite rewrites no index entry.
    QHash<QString, StockRow> rows;
    // QMap keys come out in ascending Key order, so every posting creates and locks its rows in
    // one fixed order.
    const QList<Key> ordered = keys.keys();
    // 300 rows use 1,800 placeholders in this insert and 2,400 in the eight-column update below.
    for (qsizetype start = 0; start < ordered.size(); start += kRowsPerStatement) {
        const QList<Key> chunk = ordered.mid(start, kRowsPerStatement);
        QVariantList values;
        for (const Key& k : chunk) {
            const BillLine* l = keys.value(k);
            values << k.warehouse << k.code << l->value(QStringLiteral("SpName")) << l->value(QStringLiteral("SpColor"))
                   << l->value(QStringLiteral("SpKg")) << l->value(QStringLiteral("SpDw"));
        }
        // The no-op ON CONFLICT update makes RETURNING yield existing rows as well as new ones, so
        // each touched row's current count and cost arrive in one round trip. New rows start at
        // SpCount 0. In SQLite, WHERE 1 = 1 keeps the ON CONFLICT clause from being read as part
        // of the SELECT.
        QSqlQuery q = db.execPositional(
            dialect.valuesTable(QStringLiteral("v"), {{QStringLiteral("sid"), VK::Int}, {QStringLiteral("code"), VK::Code},
                                                      {QStringLiteral("name"), VK::Text}, {QStringLiteral("color"), VK::Text},
                                                      {QStringLiteral("kg"), VK::Text}, {QStringLiteral("dw"), VK::Text}},
                                int(chunk.size())) +
                QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpColor, SpKg, SpDW, SpCount) "
                               "SELECT sid, code, name, color, kg, dw, 0 FROM v WHERE 1 = 1 ORDER BY sid, code "
                               "ON CONFLICT (StockID, SpCode) DO UPDATE SET SpCount = StockInfo.SpCount "
                               "RETURNING StockID, SpCode, SpCount, SpMoney"),
            values);
        while (q.next()) {
            StockRow r;
            const std::optional<Fixed4> count = Fixed4::fromVariant(q.value(2));
            // A stored count that does not parse stops the posting instead of being treated as 0.
            if (!count) throw DbError(QStringLiteral("库存数量“%1”不是有效的数字。").arg(q.value(2).toString()));
            r.count = *count;
            // A NULL SpMoney leaves cost empty, which apply treats as 0.
            if (!q.isNull(3)) {
                const std::optional<Fixed4> cost = Fixed4::fromVariant(q.value(3));
                if (!cost) throw DbError(QStringLiteral("库存成本“%1”不是有效的数字。").arg(q.value(3).toString()));
                r.cost = *cost;
            }
            rows.insert(keyText(q.value(0).toInt(), q.value(1).toString()), r);
        }
    }

    // The lines one after the other, in the order given (ascending Sh).
    for (const Planned& p : plan) {
        const QString key = keyText(p.step.warehouse, p.line->value(QStringLiteral("SpCode")));
        auto it = rows.find(key);
        // Every planned key was inserted or updated above, so a missing row means the statement
        // returned fewer rows than it was sent.
        if (it == rows.end()) throw DbError(QStringLiteral("库存行未能建立：") + p.line->value(QStringLiteral("SpCode")));
        try {
            apply(*it, p.step.qty, p.step.mode, p.amount, p.price);
        } catch (const std::overflow_error&) {
            // The moving average over a count near 0 can leave any range;
            // the whole posting is refused rather than stored cut off.
            throw DbError(QStringLiteral("第%1行商品“%2”的库存数量或成本超出可记录的范围，操作未执行。")
                              .arg(p.line->sh)
                              .arg(p.line->value(QStringLiteral("SpCode"))));
        }
    }

    // Write every row back; names come from the last line that posted to it.
    QMap<Key, const BillLine*> lastLine;
    for (const Planned& p : plan) lastLine.insert(Key{p.step.warehouse, p.line->value(QStringLiteral("SpCode"))}, p.line);
    for (qsizetype start = 0; start < ordered.size(); start += kRowsPerStatement) {
        const QList<Key> chunk = ordered.mid(start, kRowsPerStatement);
        QVariantList values;
        for (const Key& k : chunk) {
            const StockRow& r = rows[keyText(k.warehouse, k.code)];
            const BillLine* l = lastLine.value(k);
            values << k.warehouse << k.code << r.count.toVariant()
                   << (r.cost ? r.cost->toVariant() : QVariant(QMetaType(QMetaType::QString)))
                   << l->value(QStringLiteral("SpName")) << l->value(QStringLiteral("SpColor"))
                   << l->value(QStringLiteral("SpKg")) << l->value(QStringLiteral("SpDw"));
        }
        // Joins the bound values on StockID and SpCode and overwrites count, cost and the four
        // names in one statement per chunk.
        db.execPositional(
            dialect.valuesTable(QStringLiteral("v"), {{QStringLiteral("sid"), VK::Int}, {QStringLiteral("code"), VK::Code},
                                                      {QStringLiteral("cnt"), VK::Amount}, {QStringLiteral("cost"), VK::Amount},
                                                      {QStringLiteral("name"), VK::Text}, {QStringLiteral("color"), VK::Text},
                                                      {QStringLiteral("kg"), VK::Text}, {QStringLiteral("dw"), VK::Text}},
                                int(chunk.size())) +
                QStringLiteral("UPDATE StockInfo SET SpCount = v.cnt, SpMoney = v.cost, SpName = v.name, SpColor = v.color, "
                               "SpKg = v.kg, SpDW = v.dw FROM v WHERE StockInfo.StockID = v.sid AND StockInfo.SpCode = v.code"),
            values);
    }
}

// ---------------------------------------------------------------- money

namespace {

// An initType of 2 adds " AND t.BillType = 2" to the condition; an initType of 0 adds nothing, so
// every bill of the table matches.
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
        // On PostgreSQL the MATERIALIZED CTE takes FOR UPDATE locks ordered by BillCode before the
        // update runs; other engines use the plain UPDATE … FROM.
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

// Unlike the stock amounts, ThisGet is parsed strictly: a settlement line with an unreadable
// amount throws.
Fixed4 lineAmount(const BillLine& l) {
    const QVariant v = l.values.value(QStringLiteral("ThisGet"));
    const std::optional<Fixed4> f = Fixed4::fromVariant(v);
    if (!f) throw DbError(QStringLiteral("第%1行的金额“%2”不是有效的数字。").arg(l.sh).arg(v.toString()));
    return *f;
}

}  // namespace

// Paid out of the advance, the partner's advance column falls by the total (sign -1) and no bank
// changes. Otherwise the bank moves by bankSign and no balance column is touched.
MoneyEffect MoneyEffectOf(const BillKind& kind, bool outOfAdvance) {
    if (outOfAdvance && !kind.advanceBalance.isEmpty()) return {0, kind.advanceBalance, -1};
    return {kind.bankSign, QString(), 0};
}

void PostMoneyTotal(const Database& db, const MoneyEffect& effect, const MoneyHeader& h, Direction direction) {
    // A zero total issues no update.
    if (h.total.isZero()) return;
    // Example: total 100 with bankSign -1 takes 100 from BankMoney on audit and gives 100 back on
    // un-audit.
    const Fixed4 moved = direction == Direction::Audit ? h.total : -h.total;
    const Dialect d(db.engine());
    if (!effect.balanceColumn.isEmpty() && effect.balanceSign != 0)
        db.exec(QStringLiteral("UPDATE ZlCustom SET %1 = %2 WHERE CusCode = :c")
                    .arg(effect.balanceColumn, d.addTo(effect.balanceColumn, d.amountParam(QStringLiteral(":d")))),
                {{QStringLiteral(":c"), h.partner}, {QStringLiteral(":d"), (moved * Fixed4::fromInt(effect.balanceSign)).toVariant()}});
    if (effect.bankSign != 0)
        db.exec(QStringLiteral("UPDATE ZlBank SET BankMoney = %1 WHERE iID = :id")
                    .arg(d.addTo(QStringLiteral("BankMoney"), d.amountParam(QStringLiteral(":d")))),
                {{QStringLiteral(":id"), h.bankId}, {QStringLiteral(":d"), (moved * Fixed4::fromInt(effect.bankSign)).toVariant()}});
}

void PostMoney(const Database& db, const BillKind& kind, const MoneyHeader& h, bool outOfAdvance, const QList<BillLine>& lines,
               Direction direction) {
    if (!kind.isMoney()) return;
    const Fixed4 sign = Fixed4::fromInt(direction == Direction::Audit ? 1 : -1);
    if (kind.shape == LineShape::Settlement) {
        for (const SettledKind& s : kind.settles) {
            // Several lines may name one bill: its change is their sum (codes compare without letter case).
            QMap<QString, std::pair<QString, Fixed4>> byBill;
            for (const BillLine& l : lines) {
                const QString code = l.value(QStringLiteral("BusBillCode"));
                // Lines with no BusBillCode, or whose BillType text names another settled kind,
                // are skipped for this kind.
                if (code.isEmpty() || kind.settledKindOfText(l.value(QStringLiteral("BillType"))) != &s) continue;
                auto& entry = byBill[code.toLower()];
                // The first spelling seen is the one bound; lines "a1" 30 and "A1" 20 with sign 1
                // on audit give one delta of 50 under "a1".
                if (entry.first.isEmpty()) entry.first = code;
                entry.second += lineAmount(l) * Fixed4::fromInt(s.sign) * sign;
            }
            QList<std::pair<QString, Fixed4>> deltas;
            for (const auto& [code, delta] : byBill)
                if (!delta.isZero()) deltas.append({code, delta});
            if (!deltas.isEmpty()) moveSettled(db, s, deltas);
        }
    }
    // Runs for every money kind, settlement or not, after any GetedMoney changes.
    PostMoneyTotal(db, MoneyEffectOf(kind, outOfAdvance), h, direction);
}

}  // namespace posting
