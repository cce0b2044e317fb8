/*
 * Turns the bytes of a stock-taking terminal's export into barcode and quantity rows, and checks
 * the rows of the import grid before a stock-take is generated. ReadTerminalFile first refuses
 * binary input, then decodes the text and normalises line ends. It then splits each line with
 * fieldsOf and parses the quantity. CheckTerminalRows checks the grid's text pairs on their own.
 */
#include "bills/TerminalFile.h"

#include <QStringDecoder>
#include <QStringList>

namespace stocktake {

namespace {

// Text as the terminal wrote it: UTF-8 when the bytes are valid UTF-8
// (a BOM is dropped), otherwise GBK.
QString decode(const QByteArray& bytes) {
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b = b.mid(3);
    // The decoder is stateless and is checked with hasError, so any byte sequence that is not
    // valid UTF-8 sends the whole file to GBK.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(b);
    if (!utf8.hasError()) return text;
    QStringDecoder gbk("GBK");
    return gbk.decode(b);
}

// A NUL byte always means binary. Otherwise the file is binary when it has more than one control
// character per twenty bytes plus two; for 100 bytes the limit is 100/20+2 = 7, so 8 stray control
// characters refuse the file. Line feed, carriage return and tab are not counted.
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

TerminalFile ReadTerminalFile(const QByteArray& bytes, Separator separator) {
    TerminalFile out;
    if (looksBinary(bytes)) {
        out.error = QStringLiteral("所选文件不是盘点机导出的文本文件。");
        return out;
    }
    QString text = decode(bytes);
    // CR LF must be replaced before a lone CR; otherwise each CR LF would become two line ends and
    // add a blank line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const QChar sep = separator == Separator::Comma ? QChar(u',') : QChar(u'\t');
    // lineNo also counts blank lines, so the line number in an error matches the line in the file.
    int lineNo = 0;
    for (const QString& line : text.split(u'\n')) {
        ++lineNo;
        const QStringList fields = fieldsOf(line, sep);
        if (fields.isEmpty()) continue;
        // Once the grid is full, later non-blank lines are only counted in leftOut, and their
        // quantities are no longer checked.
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
        // A row with a blank barcode is skipped whatever its quantity holds, and i+1 is the row's
        // number in the grid.
        if (rows[i].first.trimmed().isEmpty()) continue;
        any = true;
        if (!Fixed4::parse(rows[i].second.trimmed()))
            return Outcome::info(QStringLiteral("第%1行的数量不是合法的数字").arg(i + 1));
    }
    if (!any) return Outcome::info(QStringLiteral("请导入盘点机的TXT文件数据。"));
    return Outcome::ok();
}

}  // namespace stocktake
