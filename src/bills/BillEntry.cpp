/*
 * Recalculates, totals and fills bill-window grid rows, and converts them to and from stored
 * lines. Each row is a list of cell texts: column 0 holds the line number, and the later columns
 * follow gridColumns for the kind's line shape. Recalculate and TotalsOf pick per-shape
 * arithmetic, which reads cells leniently or strictly and writes results back as formatted texts.
 * FillRow and FillSettlementRow write one row from a picked product or open bill. LinesOf and
 * ShowLines map rows to named line values and back, and leave the '='-prefixed columns out of
 * storage.
 */
#include "bills/BillEntry.h"

namespace billentry {

namespace {

// A column that is out of range, including a negative one, reads as empty text, and every read is
// trimmed, so short rows need no padding before they are read.
QString cell(const Row& r, int c) { return c >= 0 && c < r.size() ? r[c].trimmed() : QString(); }
// True only when every listed column holds non-blank text; this is the completeness test for
// calculating and totalling a line.
bool filled(const Row& r, std::initializer_list<int> columns) {
    for (int c : columns)
        if (cell(r, c).isEmpty()) return false;
    return true;
}
// Pads the row with empty cells up to column c before writing, so rows grow as needed.
void put(Row& r, int c, const QString& text) {
    while (r.size() <= c) r << QString();
    r[c] = text;
}

// Trade lines: 6 quantity, 7 price, 8 discount, 9 discounted price, 10 amount.
bool recalcTrade(QList<Row>& rows, int cur, int col, const Formats& f) {
    // The amount drives the calculation only after an edit in column 10 of a valid current row
    // whose amount is not blank; otherwise prices drive the amounts.
    const bool amountDriven = col == 10 && cur >= 0 && cur < rows.size() && !cell(rows[cur], 10).isEmpty();
    bool anyComplete = false;
    for (const Row& r : rows) anyComplete |= filled(r, {1, 6, 7, 8});
    if (amountDriven && anyComplete) {
        // The current row's discounted price from its typed amount.
        Row& r = rows[cur];
        // Strict reads: an unreadable quantity or amount returns false before this row is written.
        std::optional<Fixed4> qty = strict(cell(r, 6));
        const std::optional<Fixed4> amount = strict(cell(r, 10));
        if (!qty || !amount) return false;
        // A zero quantity becomes 1 and is written back, so the division has a divisor; e.g.
        // quantity 0 and amount 25 give quantity 1 and discounted price 25.
        if (qty->isZero()) {
            qty = Fixed4::fromInt(1);
            put(r, 6, qty->format(f.count));
        }
        put(r, 9, (*amount / *qty).format(f.price));
        const std::optional<Fixed4> discount = strict(cell(r, 8));
        if (!discount) return false;
        // A zero discount becomes 1, so the loop below can derive this row's price instead of
        // skipping it.
        if (discount->isZero()) put(r, 8, QStringLiteral("1"));
    }
    for (Row& r : rows) {
        if (!filled(r, {1, 6, 7, 8})) continue;
        // Every complete row's price is rederived here, not only the current row's; e.g.
        // discounted price 8.5 and discount 0.85 give price 10.
        if (amountDriven) {
            // The price back from the discounted price; a zero discount divides nothing.
            const Fixed4 discount = lenient(cell(r, 8));
            if (!discount.isZero()) put(r, 7, (lenient(cell(r, 9)) / discount).format(f.price));
        } else {
            // The amount is computed from the discounted price after it has been formatted; e.g.
            // price 10, discount 0.85 and quantity 3 give 8.50 and 25.50 with 0.00 formats.
            const QString discounted = (lenient(cell(r, 7)) * lenient(cell(r, 8))).format(f.price);
            put(r, 9, discounted);
            put(r, 10, (lenient(cell(r, 6)) * lenient(discounted)).format(f.money));
        }
    }
    return true;
}

// Goods lines: 6 quantity, 7 price, 8 amount.
bool recalcGoods(QList<Row>& rows, int cur, int col, const Formats& f) {
    const bool amountDriven = col == 8 && cur >= 0 && cur < rows.size() && !cell(rows[cur], 8).isEmpty();
    if (amountDriven) {
        Row& r = rows[cur];
        // An incomplete current row is left as typed and still counts as success.
        if (!filled(r, {1, 2, 6, 7})) return true;
        std::optional<Fixed4> qty = strict(cell(r, 6));
        const std::optional<Fixed4> amount = strict(cell(r, 8));
        if (!qty || !amount) return false;
        // This uses the same zero-quantity rule as trade lines; e.g. quantity 4 and amount 34 give
        // price 8.5 before formatting.
        if (qty->isZero()) {
            qty = Fixed4::fromInt(1);
            put(r, 6, qty->format(f.count));
        }
        put(r, 7, (*amount / *qty).format(f.price));
        return true;
    }
    for (Row& r : rows)
        if (filled(r, {1, 2, 6, 7})) put(r, 8, (lenient(cell(r, 6)) * lenient(cell(r, 7))).format(f.money));
    return true;
}

// Stock-take lines: 6 counted, 7 system, 8 difference.
void recalcStockTake(QList<Row>& rows, const Formats& f) {
    // E.g. counted 8 and system 10 give a difference of -2, in the count format.
    for (Row& r : rows)
        if (filled(r, {1, 2, 6, 7})) put(r, 8, (lenient(cell(r, 6)) - lenient(cell(r, 7))).format(f.count));
}

// An amount as plain decimal text ("12.5"); other text as it is.
QString plain(const QString& value) {
    const std::optional<Fixed4> n = Fixed4::parse(value.trimmed());
    // Text that does not parse passes through trimmed but otherwise unchanged.
    return n ? n->toString() : value.trimmed();
}

Fixed4 priceOf(PriceSource source, const PickedProduct& p, std::optional<Fixed4> cost) {
    switch (source) {
    // The warehouse cost is used when one is given; otherwise the purchase price is used.
    case PriceSource::ReferenceCost: return cost.value_or(p.spPrice);
    case PriceSource::PurchasePrice: return p.spPrice;
    case PriceSource::SalePrice: return p.spOutPrice;
    case PriceSource::None: break;
    }
    return Fixed4();
}

}  // namespace

Fixed4 lenient(const QString& text) { return Fixed4::parse(text.trimmed()).value_or(Fixed4()); }

std::optional<Fixed4> strict(const QString& text) { return Fixed4::parse(text.trimmed()); }

QStringList gridColumns(const BillKind& kind) {
    const QStringList head{QStringLiteral("SpCode"), QStringLiteral("SpName"), QStringLiteral("SpColor"),
                           QStringLiteral("SpKg"), QStringLiteral("SpDw")};
    switch (kind.shape) {
    case LineShape::Trade:
        return head + QStringList{QStringLiteral("SpQty"), QStringLiteral("SpPrice"), QStringLiteral("JK"),
                                  QStringLiteral("JKPrice"), QStringLiteral("SpMoney"), QStringLiteral("SpNote")};
    case LineShape::Goods:
        return head + QStringList{QStringLiteral("SpQty"), QStringLiteral("SpPrice"), QStringLiteral("SpMoney"),
                                  QStringLiteral("SpNote")};
    case LineShape::StockTake:
        return head + QStringList{QStringLiteral("SpPDQty"), QStringLiteral("SpSysQty"), QStringLiteral("SpQty"),
                                  QStringLiteral("SpNote")};
    case LineShape::Settlement:
        // Columns 3–7 show the settled bill's amounts; they are not stored.
        return {QStringLiteral("BusBillCode"), QStringLiteral("BillType"), QStringLiteral("=BillMoney"),
                QStringLiteral("=NotGetMoney"), QStringLiteral("=YMoney"), QStringLiteral("=GetedMoney"),
                QStringLiteral("=NoPay"), QStringLiteral("ThisGet"), QStringLiteral("GetNote")};
    case LineShape::Fee:
        return {QStringLiteral("FeeName"), QStringLiteral("FeeMoney"), QStringLiteral("FeeNote")};
    }
    return {};
}

// Adds 1 because grid column 0 is the line number; e.g. SpQty, at list index 5, is grid column 6.
int columnOf(const BillKind& kind, const QString& storedColumn) {
    const qsizetype i = gridColumns(kind).indexOf(storedColumn, 0);
    return i < 0 ? -1 : int(i) + 1;
}

bool Recalculate(const BillKind& kind, QList<Row>& rows, int currentRow, int currentColumn, const Formats& f) {
    switch (kind.shape) {
    case LineShape::Trade: return recalcTrade(rows, currentRow, currentColumn, f);
    case LineShape::Goods: return recalcGoods(rows, currentRow, currentColumn, f);
    case LineShape::StockTake: recalcStockTake(rows, f); return true;
    // Settlement and fee lines have no derived cells, so they report success untouched.
    case LineShape::Settlement:
    case LineShape::Fee: break;
    }
    return true;
}

Totals TotalsOf(const BillKind& kind, const QList<Row>& rows) {
    Totals t;
    // Only rows whose listed columns are all non-blank contribute, so a partly typed line adds
    // nothing.
    for (const Row& r : rows) {
        switch (kind.shape) {
        case LineShape::Trade:
            if (filled(r, {1, 6, 7, 10})) {
                t.qty += lenient(cell(r, 6));
                t.money += lenient(cell(r, 10));
            }
            break;
        case LineShape::Goods:
            if (filled(r, {1, 6, 7, 8})) {
                t.qty += lenient(cell(r, 6));
                t.money += lenient(cell(r, 8));
            }
            break;
        case LineShape::StockTake:
            if (filled(r, {1, 2, 6, 7})) {
                t.counted += lenient(cell(r, 6));
                // For stock-take, qty sums the difference column and counted sums the counted
                // column.
                t.qty += lenient(cell(r, 8));
            }
            break;
        case LineShape::Settlement:
            if (filled(r, {1, 2, 5, 6, 7, 8})) t.money += lenient(cell(r, 8));
            break;
        case LineShape::Fee:
            if (filled(r, {1, 2})) t.money += lenient(cell(r, 2));
            break;
        }
    }
    return t;
}

bool FillRow(Row& row, const QString& code, FillSource source, const PickedProduct& p, Fixed4 fjk,
             std::optional<Fixed4> cost) {
    const BillKind* k = billKindByCode(code);
    // An unknown code, a kind without goods lines or a stock-take kind leaves the row untouched.
    if (!k || !k->hasGoodsLines() || k->shape == LineShape::StockTake) return false;
    const PriceSource price = source == FillSource::Picker ? k->pickPrice : k->scanPrice;
    put(row, 1, p.spCode);
    put(row, 2, p.spName);
    put(row, 3, p.spColor);
    put(row, 4, p.spKg);
    put(row, 5, p.spDw);
    put(row, 6, QStringLiteral("1"));
    put(row, 7, priceOf(price, p, cost).toString());
    const bool trade = k->shape == LineShape::Trade;
    // A picked product writes fjk into column 8 for any kind; a scan writes it only into trade
    // kinds that ask for it.
    if (source == FillSource::Picker || (trade && k->scanWritesDiscount)) put(row, 8, fjk.toString());
    if (source == FillSource::Picker) put(row, trade ? 11 : 9, p.spNote);
    return true;
}

QList<BillLine> LinesOf(const BillKind& kind, const QList<Row>& rows) {
    const QStringList columns = gridColumns(kind);
    QList<BillLine> out;
    for (const Row& r : rows) {
        // Rows without a product code are not stored, even if their other cells hold text.
        if (cell(r, 1).isEmpty()) continue;
        BillLine l;
        // Column 0 text that is not an integer gives line number 0.
        l.sh = cell(r, 0).toInt();
        for (int c = 0; c < columns.size(); ++c)
            if (!columns[c].startsWith(u'=')) l.values.insert(columns[c], cell(r, c + 1));
        out << l;
    }
    return out;
}

void FillSettlementRow(const BillKind& kind, Row& row, const OpenBill& bill) {
    const SettledKind* s = kind.settledKindOfNumber(bill.code);
    put(row, 1, bill.code.trimmed());
    put(row, 2, s ? s->kindText : QString());
    put(row, 3, plain(bill.billMoney));
    put(row, 4, plain(bill.discount));
    put(row, 5, plain(bill.due));
    put(row, 6, plain(bill.settled));
    // The open amount also fills this line's own amount, so the line starts out settling the whole
    // open amount.
    put(row, 7, plain(bill.open));
    put(row, 8, plain(bill.open));
}

void ShowLines(const BillKind& kind, const QList<BillLine>& lines, QList<Row>& rows, const Formats& f) {
    const QStringList columns = gridColumns(kind);
    // Formats values by column name; blank or non-numeric values, and numbers in unnamed columns
    // such as JK, keep their stored text.
    auto shown = [&](const QString& column, const QString& value) {
        if (value.isEmpty()) return value;
        const std::optional<Fixed4> n = strict(value);
        if (!n) return value;
        if (column == u"SpPrice" || column == u"JKPrice") return n->format(f.price);
        if (column == u"SpMoney" || column == u"FeeMoney") return n->format(f.money);
        if (column == u"ThisGet") return n->toString();  // as the picker fills it: plain decimal text
        if (column == u"SpQty" || column == u"SpPDQty" || column == u"SpSysQty") return n->format(f.count);
        return value;  // the discount as its plain number
    };
    // The loop stops at whichever list runs out first: surplus lines are not shown, and surplus
    // rows keep their cells apart from their numbers.
    for (int i = 0; i < lines.size() && i < rows.size(); ++i) {
        Row& r = rows[i];
        put(r, 0, QString::number(lines[i].sh));
        for (int c = 0; c < columns.size(); ++c) {
            // A shown-only column takes the line's value under its name ("=NoPay" ← "NoPay"), when it has one.
            const QString column = columns[c].startsWith(u'=') ? columns[c].mid(1) : columns[c];
            const QString value = lines[i].value(column);
            put(r, c + 1, columns[c].startsWith(u'=') ? plain(value) : shown(column, value));
        }
    }
    // The rows after the lines are numbered on from the last line.
    int next = lines.isEmpty() ? 1 : lines.last().sh + 1;
    // E.g. with lines numbered 1 to 3 and ten rows, row indexes 3 to 9 are numbered 4 to 10.
    for (int i = int(lines.size()); i < rows.size(); ++i) put(rows[i], 0, QString::number(next++));
}

}  // namespace billentry
