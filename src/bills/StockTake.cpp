/*
 * Reads a product together with its warehouse stock count by joining ZlSpInfo and StockInfo, and
 * turns a terminal's barcode rows into count lines. Every lookup selects kProductColumns, and
 * productOf reads the values back by position. CountLinesFromTerminal fetches all needed barcodes
 * in one query, keys them by lower-cased barcode, and then walks the rows in order.
 */
#include "bills/StockTake.h"

#include <QHash>
#include <QSqlQuery>

namespace stocktake {

namespace {

// The product and stock columns a count line takes, in kProductColumns' order.
const QString kProductColumns = QStringLiteral("a.SpCode, a.SpSN, a.SpName, a.SpColor, a.SpKg, a.SpDW, a.SpNote, b.SpCount");

// The indexes follow the column order of kProductColumns, so adding or reordering a column there
// means changing these reads too.
CountProduct productOf(const QSqlQuery& q) {
    CountProduct p;
    p.code = q.value(0).toString().trimmed();
    p.barcode = q.value(1).toString().trimmed();
    p.name = q.value(2).toString().trimmed();
    p.color = q.value(3).toString().trimmed();
    p.spec = q.value(4).toString().trimmed();
    p.unit = q.value(5).toString().trimmed();
    p.note = q.value(6).toString().trimmed();
    // If SpCount is NULL or unreadable, the system quantity becomes zero rather than failing.
    p.system = Fixed4::fromVariant(q.value(7)).value_or(Fixed4());
    return p;
}

std::optional<CountProduct> productWhere(const Database& db, const QString& column, const QString& value, int ck) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM ZlSpInfo a, StockInfo b WHERE a.SpCode = b.SpCode AND a.%2 = :sCode "
                                         "AND b.StockID = :iID")
                              .arg(kProductColumns, column),
                          {{QStringLiteral(":sCode"), value.trimmed()}, {QStringLiteral(":iID"), ck}});
    // Only the first matching row is used; any further rows for the same value are ignored.
    if (!q.next()) return std::nullopt;
    return productOf(q);
}

}  // namespace

std::optional<CountProduct> ProductInWarehouse(const Database& db, const QString& code, int ck) {
    return productWhere(db, QStringLiteral("SpCode"), code, ck);
}

std::optional<CountProduct> BarcodeInWarehouse(const Database& db, const QString& barcode, int ck) {
    return productWhere(db, QStringLiteral("SpSN"), barcode, ck);
}

CountLines CountLinesFromTerminal(const Database& db, int ck, const QList<TerminalRow>& rows, int billRows) {
    // The products of every barcode that can take a row, read in one statement.
    QStringList wanted;
    // Only rows that can fit on the bill are looked up. A row past billRows can still add to an
    // earlier line, but it never creates one.
    for (int n = 0; n < rows.size() && n < billRows; ++n)
        if (!rows[n].barcode.trimmed().isEmpty()) wanted << rows[n].barcode.trimmed();
    wanted.removeDuplicates();
    QHash<QString, CountProduct> known;  // lower-cased barcode → product
    if (!wanted.isEmpty()) {
        // The warehouse id fills the first placeholder, and the deduplicated barcodes fill the IN
        // list in order.
        QVariantList values{ck};
        for (const QString& b : wanted) values << b;
        QSqlQuery q = db.execPositional(
            QStringLiteral("SELECT %1 FROM ZlSpInfo a, StockInfo b WHERE a.SpCode = b.SpCode AND b.StockID = ? AND a.SpSN IN (%2)")
                .arg(kProductColumns, QStringList(wanted.size(), QStringLiteral("?")).join(u',')),
            values);
        while (q.next()) {
            const CountProduct p = productOf(q);
            // The first product returned for a lower-cased barcode is kept, and any later product
            // with the same barcode is dropped.
            if (!known.contains(p.barcode.toLower())) known.insert(p.barcode.toLower(), p);  // one barcode, two products: the first
        }
    }
    CountLines out;
    QHash<QString, qsizetype> first;  // barcode → index into out.lines
    for (int n = 0; n < rows.size(); ++n) {
        const QString barcode = rows[n].barcode.trimmed();
        if (barcode.isEmpty()) continue;
        const QString key = barcode.toLower();
        // The duplicate check comes before the billRows check. With rows A(2), B(3), A(1), the
        // third row adds 1 to A's line, giving 3, even if it sits past the bill's end.
        if (const auto it = first.constFind(key); it != first.cend()) {
            out.lines[*it].counted += rows[n].qty;  // the same product counted twice
            continue;
        }
        // Only a barcode's first appearance can be left over, since later rows with a known
        // barcode were added to its line above.
        if (n >= billRows) {
            out.leftOver << barcode;
            continue;
        }
        const auto p = known.constFind(key);
        if (p == known.cend()) {
            out.notFound << barcode;
            continue;
        }
        // A blank or not-found row still uses its index n, so bill row n stays empty. A not-found
        // barcode is listed again for each row that carries it.
        first.insert(key, out.lines.size());
        out.lines.append({n, *p, rows[n].qty});
    }
    return out;
}

}  // namespace stocktake
