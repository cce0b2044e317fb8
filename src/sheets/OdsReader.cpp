// .ods (OpenDocument spreadsheet): a zip whose content.xml holds every
// sheet as a table of rows and cells. A cell states its value type and
// value; rows and cells may be repeated (a run of empty rows or cells is
// written once with a count), which is never unfolded beyond the limits.
#include "sheets/SheetReaderParts.h"

#include <QDateTime>
#include <QXmlStreamReader>

namespace sheets::detail {

namespace {

const QString kContent = QStringLiteral("content.xml");
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

bool isTableElement(const QXmlStreamReader& x, QStringView name) {
    return x.name() == name && x.namespaceUri() == kTable;
}

// A repeat count, at most `most` (a longer run reaches past every limit anyway).
qint64 repeatOf(const QXmlStreamAttributes& a, const QString& name, qint64 most) {
    bool ok = false;
    const qint64 n = a.value(kTable, name).toLongLong(&ok);
    return ok && n > 1 ? std::min(n, most) : 1;
}

// The text of a cell: its paragraphs joined by line breaks, with the
// elements that stand for spaces, tabs and line breaks. The reader stands
// on the cell's start and ends on its end.
QString cellText(QXmlStreamReader& x) {
    QString text;
    int paragraphs = 0;
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        const QXmlStreamReader::TokenType t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView n = x.name();
            if (n == u"p" || n == u"h") {
                if (paragraphs++ > 0) text += u'\n';
            } else if (n == u"s") {
                bool ok = false;
                const int c = x.attributes().value(kText, QStringLiteral("c")).toInt(&ok);
                text += QString(ok && c > 0 ? std::min(c, 1000) : 1, u' ');
            } else if (n == u"tab") {
                text += u'\t';
            } else if (n == u"line-break") {
                text += u'\n';
            } else if (n == u"annotation") {
                x.skipCurrentElement();  // a comment is not the cell's value
                --depth;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
        } else if (t == QXmlStreamReader::Characters && depth > 1) {
            text += x.text();
        }
    }
    return text;
}

// A cell's value from its value type and attributes, or its text.
Cell cellValue(const QXmlStreamAttributes& a, const QString& text) {
    const QStringView type = a.value(kOffice, QStringLiteral("value-type"));
    if (type == u"float" || type == u"percentage" || type == u"currency") {
        bool ok = false;
        const double d = a.value(kOffice, QStringLiteral("value")).toDouble(&ok);
        if (ok) return {numberText(d), CellType::Number};
    } else if (type == u"date") {
        const QString v = a.value(kOffice, QStringLiteral("date-value")).toString();
        const QDateTime dt = QDateTime::fromString(v, Qt::ISODate);
        if (dt.isValid() && v.contains(u'T') && dt.time() != QTime(0, 0))
            return {dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), CellType::DateTime};
        const QDate d = QDate::fromString(v.left(10), Qt::ISODate);
        if (d.isValid()) return {d.toString(Qt::ISODate), CellType::Date};
    } else if (type == u"boolean") {
        return {a.value(kOffice, QStringLiteral("boolean-value")) == u"true" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                CellType::Bool};
    } else if (type == u"string" && a.hasAttribute(kOffice, QStringLiteral("string-value"))) {
        return {a.value(kOffice, QStringLiteral("string-value")).toString(), CellType::Text};
    }
    if (text.isEmpty()) return {};
    return {text, CellType::Text};
}

class OdsBook : public Workbook {
public:
    explicit OdsBook(const Limits& limits) : m_limits(limits) {}

    bool load(const QByteArray& bytes, QString& error) {
        if (!m_zip.open(bytes, error)) return false;
        if (!m_zip.has(kContent)) {
            error = unknownFormat();
            return false;
        }
        // A password-protected document keeps its parts encrypted; the
        // manifest says so.
        QByteArray manifest;
        if (m_zip.has(QStringLiteral("META-INF/manifest.xml")) &&
            m_zip.read(QStringLiteral("META-INF/manifest.xml"), m_limits, manifest, error) &&
            manifest.contains("encryption-data")) {
            error = encrypted();
            return false;
        }
        // The names: every table, skipped over without reading its rows.
        return scan(-1, nullptr, error);
    }

    QStringList sheetNames() const override { return m_names; }

    bool readSheet(int index, Sheet& out, QString& error) override {
        if (index < 0 || index >= m_names.size()) {
            error = QStringLiteral("文件中没有该工作表。");
            return false;
        }
        SheetBuilder b(m_limits);
        if (!scan(index, &b, error)) return false;
        out = b.finish(m_names[index]);
        return true;
    }

private:
    // Walks content.xml: collects the table names (want < 0) or reads the
    // rows of table `want` into `b`.
    bool scan(int want, SheetBuilder* b, QString& error) {
        std::unique_ptr<ZipEntryStream> s = m_zip.stream(kContent, m_limits, error);
        if (!s) return false;
        QXmlStreamReader x(s.get());
        int table = -1;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement) continue;
            if (isTableElement(x, u"table")) {
                ++table;
                if (want < 0) {
                    m_names << x.attributes().value(kTable, QStringLiteral("name")).toString();
                    x.skipCurrentElement();
                } else if (table == want) {
                    if (!readTable(x, *b, error)) return false;
                    break;
                } else {
                    x.skipCurrentElement();
                }
            }
        }
        if (x.hasError()) {
            error = s->tooLarge() ? partTooLarge(m_limits) : damaged(kContent + QStringLiteral("：") + x.errorString());
            return false;
        }
        if (s->tooLarge()) {
            error = partTooLarge(m_limits);
            return false;
        }
        return true;
    }

    bool readTable(QXmlStreamReader& x, SheetBuilder& b, QString& error) {
        qint64 row = 0;
        while (!x.atEnd()) {
            const QXmlStreamReader::TokenType t = x.readNext();
            if (t == QXmlStreamReader::EndElement && isTableElement(x, u"table")) return true;
            if (t != QXmlStreamReader::StartElement) continue;
            if (!isTableElement(x, u"table-row")) {
                // Columns, shapes, named ranges hold no cells; row groups hold rows.
                if (!isTableElement(x, u"table-rows") && !isTableElement(x, u"table-header-rows") &&
                    !isTableElement(x, u"table-row-group"))
                    x.skipCurrentElement();
                continue;
            }
            const qint64 repeat = repeatOf(x.attributes(), QStringLiteral("number-rows-repeated"), m_limits.rows + 1LL);
            QList<std::pair<qint64, Cell>> cells;  // column, cell
            if (!readRow(x, cells, error)) return false;
            if (!cells.isEmpty()) {
                // A filled row repeated: each copy counts against the limits.
                for (qint64 r = 0; r < repeat; ++r)
                    for (const auto& [column, cell] : std::as_const(cells))
                        if (!b.set(row + r, column, cell)) {
                            error = b.error();
                            return false;
                        }
            }
            row += repeat;
        }
        return true;
    }

    bool readRow(QXmlStreamReader& x, QList<std::pair<qint64, Cell>>& cells, QString& error) {
        qint64 column = 0;
        while (!x.atEnd()) {
            const QXmlStreamReader::TokenType t = x.readNext();
            if (t == QXmlStreamReader::EndElement && isTableElement(x, u"table-row")) return true;
            if (t != QXmlStreamReader::StartElement) continue;
            const bool covered = isTableElement(x, u"covered-table-cell");
            if (!covered && !isTableElement(x, u"table-cell")) {
                x.skipCurrentElement();
                continue;
            }
            const QXmlStreamAttributes a = x.attributes();
            const qint64 repeat = repeatOf(a, QStringLiteral("number-columns-repeated"), m_limits.columns + 1LL);
            const QString text = cellText(x);
            const Cell cell = covered ? Cell() : cellValue(a, text);
            if (!cell.isEmpty()) {
                if (column + repeat > m_limits.columns) {
                    error = tooManyColumns(m_limits);
                    return false;
                }
                for (qint64 c = 0; c < repeat; ++c) cells.append({column + c, cell});
                if (cells.size() > m_limits.cells) {
                    error = tooManyCells(m_limits);
                    return false;
                }
            }
            column += repeat;
        }
        return true;
    }

    Limits m_limits;
    ZipArchive m_zip;
    QStringList m_names;
};

}  // namespace

OpenResult openOds(const QByteArray& bytes, const Limits& limits) {
    auto book = std::make_unique<OdsBook>(limits);
    QString error;
    if (!book->load(bytes, error)) return {nullptr, error};
    return {std::move(book), {}};
}

}  // namespace sheets::detail
