#include "bills/StockTake.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringDecoder>

namespace stocktake {

namespace {

// The product and stock columns a count line takes, in kProductColumns' order.
const QString kProductColumns = QStringLiteral("a.SpCode, a.SpSN, a.SpName, a.SpColor, a.SpKg, a.SpDW, a.SpNote, b.SpCount");

CountProduct productOf(const QSqlQuery& q) {
    CountProduct p;
    p.code = q.value(0).toString().trimmed();
    p.barcode = q.value(1).toString().trimmed();
    p.name = q.value(2).toString().trimmed();
    p.color = q.value(3).toString().trimmed();
    p.spec = q.value(4).toString().trimmed();
    p.unit = q.value(5).toString().trimmed();
    p.note = q.value(6).toString().trimmed();
    p.system = Fixed4::fromVariant(q.value(7)).value_or(Fixed4());
    return p;
}

std::optional<CountProduct> productWhere(const Database& db, const QString& column, const QString& value, int ck) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM ZlSpInfo a, StockInfo b WHERE a.SpCode = b.SpCode AND a.%2 = :sCode "
                                         "AND b.StockID = :iID")
                              .arg(kProductColumns, column),
                          {{QStringLiteral(":sCode"), value.trimmed()}, {QStringLiteral(":iID"), ck}});
    if (!q.next()) return std::nullopt;
    return productOf(q);
}

// Text as the terminal wrote it: UTF-8 when the bytes are valid UTF-8
// (a BOM is dropped), otherwise GBK.
QString decode(const QByteArray& bytes) {
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b = b.mid(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(b);
    if (!utf8.hasError()) return text;
    QStringDecoder gbk("GBK");
    return gbk.decode(b);
}

bool looksBinary(const QByteArray& bytes) {
    int control = 0;
    for (const char c : bytes) {
        if (c == '\0') return true;
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\n' && c != '\r' && c != '\t') ++control;
    }
    return control > bytes.size() / 20 + 2;
}

// The fields of a line: split at the separator and at blanks; "a b" stays whole.
QStringList fieldsOf(const QString& line, QChar separator) {
    QStringList out;
    QString field;
    bool quoted = false, any = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = any = true;
        } else if (c == separator || c == u' ' || c == u'\t') {
            if (any) out << field;
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any) out << field;
    return out;
}

}  // namespace

std::optional<CountProduct> ProductInWarehouse(const Database& db, const QString& code, int ck) {
    return productWhere(db, QStringLiteral("SpCode"), code, ck);
}

std::optional<CountProduct> BarcodeInWarehouse(const Database& db, const QString& barcode, int ck) {
    return productWhere(db, QStringLiteral("SpSN"), barcode, ck);
}

TerminalFile ReadTerminalFile(const QByteArray& bytes, Separator separator) {
    TerminalFile out;
    if (looksBinary(bytes)) {
        out.error = QStringLiteral("所选文件不是盘点机导出的文本文件。");
        return out;
    }
    QString text = decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const QChar sep = separator == Separator::Comma ? QChar(u',') : QChar(u'\t');
    int lineNo = 0;
    for (const QString& line : text.split(u'\n')) {
        ++lineNo;
        const QStringList fields = fieldsOf(line, sep);
        if (fields.isEmpty()) continue;
        if (out.rows.size() >= kTerminalRows) {
            ++out.leftOut;
            continue;
        }
        const std::optional<Fixed4> qty = Fixed4::parse(fields.value(1).trimmed());
        if (!qty) {
            out.error = QStringLiteral("第%1行的数量不是合法的数字").arg(lineNo);
            return out;
        }
        out.rows.append({fields.at(0).trimmed(), *qty});
    }
    return out;
}

Outcome CheckTerminalRows(const QList<std::pair<QString, QString>>& rows) {
    bool any = false;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].first.trimmed().isEmpty()) continue;
        any = true;
        if (!Fixed4::parse(rows[i].second.trimmed()))
            return Outcome::info(QStringLiteral("第%1行的数量不是合法的数字").arg(i + 1));
    }
    if (!any) return Outcome::info(QStringLiteral("请导入盘点机的TXT文件数据。"));
    return Outcome::ok();
}

CountLines CountLinesFromTerminal(const Database& db, int ck, const QList<TerminalRow>& rows, int billRows) {
    // The products of every barcode that can take a row, read in one statement.
    QStringList wanted;
    for (int n = 0; n < rows.size() && n < billRows; ++n)
        if (!rows[n].barcode.trimmed().isEmpty()) wanted << rows[n].barcode.trimmed();
    wanted.removeDuplicates();
    QHash<QString, CountProduct> known;  // lower-cased barcode → product
    if (!wanted.isEmpty()) {
        QVariantList values{ck};
        for (const QString& b : wanted) values << b;
        QSqlQuery q = db.execPositional(
            QStringLiteral("SELECT %1 FROM ZlSpInfo a, StockInfo b WHERE a.SpCode = b.SpCode AND b.StockID = ? AND a.SpSN IN (%2)")
                .arg(kProductColumns, QStringList(wanted.size(), QStringLiteral("?")).join(u',')),
            values);
        while (q.next()) {
            const CountProduct p = productOf(q);
            if (!known.contains(p.barcode.toLower())) known.insert(p.barcode.toLower(), p);  // one barcode, two products: the first
        }
    }
    CountLines out;
    QHash<QString, qsizetype> first;  // barcode → index into out.lines
    for (int n = 0; n < rows.size(); ++n) {
        const QString barcode = rows[n].barcode.trimmed();
        if (barcode.isEmpty()) continue;
        const QString key = barcode.toLower();
        if (const auto it = first.constFind(key); it != first.cend()) {
            out.lines[*it].counted += rows[n].qty;  // the same product counted twice
            continue;
        }
        if (n >= billRows) {
            out.leftOver << barcode;
            continue;
        }
        const auto p = known.constFind(key);
        if (p == known.cend()) {
            out.notFound << barcode;
            continue;
        }
        first.insert(key, out.lines.size());
        out.lines.append({n, *p, rows[n].qty});
    }
    return out;
}

}  // namespace stocktake
