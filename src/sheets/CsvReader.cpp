// .csv: text in UTF-8 (with or without BOM) or, failing that, GBK (what
// spreadsheet programs on Chinese Windows save). Fields are separated by
// commas (or, when the first line has none, by tabs or semicolons); a field in
// double quotes may hold separators, line breaks and doubled quotes. Every
// field is text: nothing in it is converted or evaluated.
#include "sheets/SheetReaderParts.h"

#include <QStringDecoder>

namespace sheets::detail {

namespace {

QString decodeText(const QByteArray& bytes) {
    QByteArrayView b(bytes);
    if (b.startsWith("\xEF\xBB\xBF")) b = b.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(b);
    if (!utf8.hasError()) return text;
    QStringDecoder gbk("GBK");
    return gbk.decode(b);
}

QChar separatorOf(const QString& text) {
    // The first line, outside quotes.
    int commas = 0, tabs = 0, semicolons = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"') quoted = !quoted;
        else if (quoted) continue;
        else if (c == u'\n' || c == u'\r') break;
        else if (c == u',') ++commas;
        else if (c == u'\t') ++tabs;
        else if (c == u';') ++semicolons;
    }
    if (commas > 0 || (tabs == 0 && semicolons == 0)) return u',';
    return tabs >= semicolons ? QChar(u'\t') : QChar(u';');
}

class CsvBook : public Workbook {
public:
    CsvBook(Sheet sheet) : m_sheet(std::move(sheet)) {}
    QStringList sheetNames() const override { return {m_sheet.name}; }
    bool readSheet(int index, Sheet& out, QString& error) override {
        if (index != 0) {
            error = QStringLiteral("文件中没有该工作表。");
            return false;
        }
        out = m_sheet;
        return true;
    }

private:
    Sheet m_sheet;
};

}  // namespace

OpenResult openCsv(const QByteArray& bytes, const QString& sheetName, const Limits& limits) {
    if (bytes.contains('\0')) return {nullptr, unknownFormat()};
    const QString text = decodeText(bytes);
    const QChar sep = separatorOf(text);
    SheetBuilder b(limits);
    qint64 row = 0, column = 0;
    QString field;
    bool quoted = false, wasQuoted = false;
    qint64 quoteLine = 0;  // where an open quote began, for the message
    qint64 line = 1;
    auto put = [&]() {
        const bool blank = field.isEmpty() && !wasQuoted;
        const bool ok = blank ? b.set(row, column, {}) : b.set(row, column, {field, CellType::Text});
        field.clear();
        wasQuoted = false;
        ++column;
        return ok;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
            quoteLine = line;
        } else if (c == sep) {
            if (!put()) return {nullptr, b.error()};
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
            if (!put()) return {nullptr, b.error()};
            ++row;
            ++line;
            column = 0;
        } else {
            field += c;
        }
    }
    if (quoted)
        return {nullptr, QStringLiteral("CSV文件第%1行的引号没有配对（一个以引号开始的字段没有结束的引号），不能导入。").arg(quoteLine)};
    if ((!field.isEmpty() || wasQuoted || column > 0) && !put()) return {nullptr, b.error()};
    return {std::make_unique<CsvBook>(b.finish(sheetName)), {}};
}

}  // namespace sheets::detail
