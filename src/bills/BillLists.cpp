/*
 * Builds the SQL text and bound parameters behind the bill list screens, and runs the
 * settlement-line and audit-state reads. BillListQuery selects every schema column of the kind's
 * header table plus any calculated amount columns the list grid names. It then adds the date
 * range, the optional search-field condition and the audit-state condition. BillDetailQuery hands
 * settlement kinds to SettlementLinesQuery, which left-joins each settled kind's table and picks
 * that bill's amounts with CASE arms. SettlementLines runs that query and turns each row into
 * display text. The period helpers map the year and month combo indexes to inclusive date ranges.
 */
#include "bills/BillLists.h"

#include "data/Dialect.h"
#include "data/Fixed4.h"
#include "data/Schema.h"

#include <QSqlQuery>

#include <stdexcept>

namespace {

// A kind whose table is not in the schema is a programming error, so this throws std::logic_error
// rather than a database error.
const TableDef& tableOf(const char* name) {
    const TableDef* t = findTable(QLatin1String(name));
    if (!t) throw std::logic_error("bill table missing from the schema");
    return *t;
}

// The calculated columns of the trade lists: amount due and amount still open.
QString calculated(const QString& field, const Dialect& d) {
    // Field names match case-insensitively. Any other field returns an empty string, which
    // BillListQuery takes as "not calculated" and skips. Example: BillMoney 100 with NotGetMoney
    // NULL gives YMoney 100, and with GetedMoney 30 also gives NoPay 70.
    if (field.compare(QLatin1String("YMoney"), Qt::CaseInsensitive) == 0)
        return d.amount(QStringLiteral("COALESCE(BillMoney, 0) - COALESCE(NotGetMoney, 0)"));
    if (field.compare(QLatin1String("NoPay"), Qt::CaseInsensitive) == 0)
        return d.amount(QStringLiteral("COALESCE(BillMoney, 0) - COALESCE(NotGetMoney, 0) - COALESCE(GetedMoney, 0)"));
    return {};
}

// A contains-pattern: the text anywhere. A typed % or _ stays a wildcard; a
// backslash is only itself (it is the ESCAPE character).
QString containsPattern(const QString& value) {
    // Only backslashes are doubled, so a typed backslash matches itself under ESCAPE '\'. Example:
    // a\b becomes %a\\b%, while a typed % is passed through.
    QString p = value;
    p.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('%') + p + QLatin1Char('%');
}

// A non-zero initType restricts the joined rows of that alias to that BillType. Zero adds nothing
// to the join.
QString initCondition(const SettledKind& s, const QString& alias) {
    return s.initType ? QStringLiteral(" AND %1.BillType = %2").arg(alias).arg(s.initType) : QString();
}

}  // namespace

namespace bills {

SqlText BillListQuery(const BillKind& kind, Engine engine, const TSearchObj& s) {
    const Dialect d(engine);
    const TableDef& t = tableOf(kind.table);
    QStringList select;
    // Columns come from the schema, not from the grid, so every stored header field is selected.
    // The calculated ones are appended after them, aliased to the grid's own field name.
    for (const ColumnDef& c : t.columns) select << QLatin1String(c.name);
    for (const GridColumn& c : kind.listColumns) {
        const QString expr = calculated(c.field, d);
        if (!expr.isEmpty()) select << expr + QStringLiteral(" AS ") + c.field;
    }

    SqlText out;
    // The range is inclusive at both ends, with both dates bound as ISO text.
    QString where = QStringLiteral(" WHERE dDate BETWEEN :dBegin AND :dEnd");
    out.params.insert(QStringLiteral(":dBegin"), s.FBeginDate.toString(Qt::ISODate));
    out.params.insert(QStringLiteral(":dEnd"), s.FEndDate.toString(Qt::ISODate));

    const QString field = s.FFieldName.trimmed();
    const QString value = s.FFieldValue.trimmed();
    if (!field.isEmpty()) {
        // The lookup is case-insensitive and the last match wins. The SQL then uses the kind's own
        // spelling of the column, never the text the user typed.
        const BillSearchField* found = nullptr;
        for (const BillSearchField& f : kind.searchFields)
            if (f.column.compare(field, Qt::CaseInsensitive) == 0) found = &f;
        // An unknown field throws before any condition is added, so only configured column names
        // are ever formatted into the query text.
        if (!found) throw std::invalid_argument("not a search field of the bill list: " + field.toStdString());
        const ColumnDef* def = t.column(found->column);
        // A blank value adds no text condition whichever field is chosen. Amount columns are told
        // apart by the schema type Money. For these, the contains-search casts the amount to text,
        // so typing 12 matches 112.5 or 1200.
        if (!value.isEmpty() && def && def->type == ColType::Money) {
            // An amount: the exact search compares numbers, the contains-search its digits.
            if (s.FLike) {
                where += QStringLiteral(" AND CAST(%1 AS TEXT) LIKE :sValue ESCAPE '\\'").arg(found->column);
                out.params.insert(QStringLiteral(":sValue"), containsPattern(value));
            } else if (const std::optional<Fixed4> amount = Fixed4::parse(value)) {
                where += QStringLiteral(" AND %1 = %2").arg(d.amount(found->column), d.amountParam(QStringLiteral(":sValue")));
                // The exact amount search binds the parsed Fixed4 through the dialect's amount
                // parameter, so both sides compare in the same numeric form. Text that Fixed4
                // cannot parse adds 1 = 0, which lists nothing.
                out.params.insert(QStringLiteral(":sValue"), amount->toVariant());
            } else {
                where += QStringLiteral(" AND 1 = 0");  // no amount is that text
            }
        } else if (!value.isEmpty()) {
            // For non-amount columns, the contains-search binds the escaped pattern and the exact
            // search binds the trimmed text as is.
            if (s.FLike) {
                where += QStringLiteral(" AND %1 LIKE :sValue ESCAPE '\\'").arg(found->column);
                out.params.insert(QStringLiteral(":sValue"), containsPattern(value));
            } else {
                where += QStringLiteral(" AND %1 = :sValue").arg(found->column);
                out.params.insert(QStringLiteral(":sValue"), value);
            }
        }
    }
    // bsAll, bsOver and bsNotOver add no audit condition. bsComfir binds true and bsCancel binds
    // false to IsSH.
    if (s.FBs == TBillState::bsComfir || s.FBs == TBillState::bsCancel) {
        where += QStringLiteral(" AND IsSH = :bSH");
        out.params.insert(QStringLiteral(":bSH"), s.FBs == TBillState::bsComfir);
    }
    // Ordering by date then number keeps bills of the same day in a fixed order.
    out.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
              QLatin1String(kind.table) + where + QStringLiteral(" ORDER BY dDate, BillCode");
    return out;
}

SqlText BillDetailQuery(const BillKind& kind, Engine engine, const QString& billCode) {
    // Settlement kinds need the amounts of the bills they settle, so they delegate. The engine is
    // used only on that path. Other kinds select just the detail grid's fields, in Sh order.
    if (kind.shape == LineShape::Settlement) return SettlementLinesQuery(kind, engine, billCode);
    QStringList select;
    for (const GridColumn& c : kind.detailColumns) select << c.field;
    return {QStringLiteral("SELECT %1 FROM %2 WHERE BillCode = :sCode ORDER BY Sh")
                .arg(select.join(QStringLiteral(", ")), QLatin1String(kind.lineTable)),
            {{QStringLiteral(":sCode"), billCode.trimmed()}}};
}

// Builds one left join and one WHEN arm per settled kind. The five amount columns each become a
// CASE over those arms, and the line's own Sh, BusBillCode, BillType, ThisGet and GetNote are
// selected directly.
SqlText SettlementLinesQuery(const BillKind& kind, Engine engine, const QString& billCode) {
    const Dialect d(engine);
    SqlText out;
    out.params.insert(QStringLiteral(":sCode"), billCode.trimmed());
    // One join per settled kind, taken only by the lines of its kind text.
    QStringList joins;
    QStringList money, discount, due, settled, open;
    // Settled kind i gets alias b<i> and parameter :k<i>, bound to its kind text. A join finds a
    // row only when the line's BillType equals that text and the number matches.
    for (int i = 0; i < kind.settles.size(); ++i) {
        const SettledKind& s = kind.settles[i];
        const QString b = QStringLiteral("b%1").arg(i);
        const QString p = QStringLiteral(":k%1").arg(i);
        out.params.insert(p, s.kindText);
        joins << QStringLiteral(" LEFT JOIN %1 %2 ON a.BillType = %3 AND %2.BillCode = a.BusBillCode%4")
                     .arg(QLatin1String(s.table), b, p, initCondition(s, b));
        // A negative sign wraps the amount as 0 - (...). So a return with BillMoney 100 and
        // GetedMoney 40 shows BillMoney -100 and NoPay -60.
        const QString neg = s.sign < 0 ? QStringLiteral("0 - ") : QString();
        const QString bm = QStringLiteral("COALESCE(%1.BillMoney, 0)").arg(b);
        // Kinds without a discount use a literal 0, so their due amount equals BillMoney.
        const QString nm = s.hasDiscount() ? QStringLiteral("COALESCE(%1.NotGetMoney, 0)").arg(b) : QStringLiteral("0");
        const QString gm = QStringLiteral("COALESCE(%1.GetedMoney, 0)").arg(b);
        // An arm fires only when its join found a row. No CASE has an ELSE, so a line whose bill
        // matches no join gets NULL in all five amount columns.
        const QString when = QStringLiteral(" WHEN %1.BillCode IS NOT NULL THEN ").arg(b);
        money << when + d.amount(neg + QStringLiteral("(%1)").arg(bm));
        discount << when + d.amount(neg + QStringLiteral("(%1)").arg(nm));
        due << when + d.amount(neg + QStringLiteral("(%1 - %2)").arg(bm, nm));
        settled << when + d.amount(neg + QStringLiteral("(%1)").arg(gm));
        open << when + d.amount(neg + QStringLiteral("(%1 - %2 - %3)").arg(bm, nm, gm));
    }
    // Joins the collected WHEN arms in settled-kind order into a single CASE with the given alias.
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

QList<BillLine> SettlementLines(const Database& db, const BillKind& kind, const QString& billCode) {
    // Runs the same SQL as the list's detail query, so the window and the grid show the same
    // numbers.
    const SqlText q = SettlementLinesQuery(kind, db.engine(), billCode);
    QSqlQuery r = db.exec(q.sql, q.params);
    QList<BillLine> out;
    while (r.next()) {
        BillLine l;
        l.sh = r.value(QStringLiteral("Sh")).toInt();
        // Columns are read by name, so their order in the SELECT does not matter here.
        for (const char* c : {"BusBillCode", "BillType", "BillMoney", "NotGetMoney", "YMoney", "GetedMoney", "NoPay", "ThisGet", "GetNote"}) {
            const QString column = QLatin1String(c);
            const QVariant v = r.value(column);
            // The three text columns are never parsed as numbers, so a bill number made only of
            // digits stays text.
            const bool text = column == QLatin1String("BusBillCode") || column == QLatin1String("BillType") || column == QLatin1String("GetNote");
            // An amount that Fixed4 can read is written as its exact decimal text. A NULL or an
            // unreadable value keeps its trimmed toString text instead.
            const std::optional<Fixed4> n = v.isNull() || text ? std::nullopt : Fixed4::fromVariant(v);
            l.values.insert(column, n ? n->toString() : v.toString().trimmed());
        }
        out << l;
    }
    return out;
}

// Reads only the first row. nullopt means no bill has that code, which callers can tell apart from
// an unaudited bill (false).
std::optional<bool> StoredAuditState(const Database& db, const BillKind& kind, const QString& billCode) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT IsSH FROM %1 WHERE BillCode = :sCode").arg(QLatin1String(kind.table)),
                          {{QStringLiteral(":sCode"), billCode.trimmed()}});
    if (!q.next()) return std::nullopt;
    return q.value(0).toBool();
}

}  // namespace bills

// ------------------------------------------------------------ periods

namespace {

// The whole calendar year, from 1 January to 31 December, both days inclusive.
BillPeriod yearPeriod(int year) { return {QDate(year, 1, 1), QDate(year, 12, 31)}; }

}  // namespace

BillPeriod MonthOf(const QDate& day) {
    // The first day's daysInMonth gives the last day. For example, any day in February of a leap
    // year gives the 1st to the 29th.
    const QDate first(day.year(), day.month(), 1);
    return {first, QDate(day.year(), day.month(), first.daysInMonth())};
}

const QStringList& YearChoices() {
    // The position in this list is the index that YearChoicePeriod switches on. Reordering it
    // changes which period each entry picks.
    static const QStringList list = {QStringLiteral("上一年"), QStringLiteral("下一年"), QStringLiteral("前年"),
                                     QStringLiteral("去年"), QStringLiteral("今年")};
    return list;
}

std::optional<BillPeriod> YearChoicePeriod(int index, const QDate& today, const QDate& shownBegin) {
    switch (index) {
    // Indexes 0 and 1 step from the period currently shown, not from today. With the shown period
    // beginning in year Y, they give all of Y-1 and all of Y+1.
    case 0: return yearPeriod(shownBegin.year() - 1);
    case 1: return yearPeriod(shownBegin.year() + 1);
    // Indexes 2 to 4 ignore shownBegin. With today in year Y, they give the whole of Y-2, Y-1 and
    // Y.
    case 2: return yearPeriod(today.year() - 2);
    case 3: return yearPeriod(today.year() - 1);
    case 4: return yearPeriod(today.year());
    default: return std::nullopt;
    }
}

const QStringList& MonthChoices() {
    // Built once on first use. Indexes 0 to 11 are the months, 12 the whole year, and 13 and 14
    // the two halves, matching MonthChoicePeriod.
    static const QStringList list = [] {
        QStringList l;
        for (int m = 1; m <= 12; ++m) l << QStringLiteral("%1月份").arg(m);
        l << QStringLiteral("全年") << QStringLiteral("上半年") << QStringLiteral("下半年");
        return l;
    }();
    return list;
}

std::optional<BillPeriod> MonthChoicePeriod(int index, int year) {
    // Index 1 gives February of `year`, with its last day worked out by MonthOf.
    if (index >= 0 && index < 12) return MonthOf(QDate(year, index + 1, 1));
    switch (index) {
    case 12: return yearPeriod(year);
    // The halves are 1 January to 30 June and 1 July to 31 December.
    case 13: return BillPeriod{QDate(year, 1, 1), QDate(year, 6, 30)};
    case 14: return BillPeriod{QDate(year, 7, 1), QDate(year, 12, 31)};
    default: return std::nullopt;
    }
}
