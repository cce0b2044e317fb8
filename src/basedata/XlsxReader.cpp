// .xlsx (Office Open XML): a zip of XML parts. The workbook part names the
// sheets and, through its relationships, their parts; cells hold numbers,
// indexes into the shared strings, inline strings, booleans, errors and
// formula results; a cell's style says whether its number is a date.
#include "basedata/SheetReaderParts.h"

#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>

namespace sheets::detail {

namespace {

struct Relationship {
    QString target;  // the part's path in the archive
    QString type;
};

QString relsPathOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Reads the error of a finished parse: the stream's bound, or the XML's fault.
QString parseError(const QXmlStreamReader& x, const ZipEntryStream& s, const Limits& limits, const QString& part) {
    if (s.tooLarge()) return partTooLarge(limits);
    return damaged(part + QStringLiteral("：") + x.errorString());
}

// The relationships of a part (the package's own for an empty part name),
// by id; empty when it has none.
bool readRelationships(const ZipArchive& zip, const QString& part, const Limits& limits,
                       QHash<QString, Relationship>& out, QString& error) {
    const QString rels = relsPathOf(part);
    if (!zip.has(rels)) return true;
    std::unique_ptr<ZipEntryStream> s = zip.stream(rels, limits, error);
    if (!s) return false;
    QXmlStreamReader x(s.get());
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship") {
            const QXmlStreamAttributes a = x.attributes();
            const QString target = a.value(QStringLiteral("Target")).toString();
            const bool external = a.value(QStringLiteral("TargetMode")) == u"External";
            if (!external) out.insert(a.value(QStringLiteral("Id")).toString(),
                                      {resolvePartPath(part, target), a.value(QStringLiteral("Type")).toString()});
        }
    }
    if (x.hasError()) {
        error = parseError(x, *s, limits, rels);
        return false;
    }
    return true;
}

// "_x000D_" in a text stands for the character U+000D.
QString unescapeText(QString t) {
    qsizetype at = t.indexOf(QStringLiteral("_x"));
    while (at >= 0 && at + 7 <= t.size()) {
        bool ok = false;
        const uint code = QStringView(t).mid(at + 2, 4).toUInt(&ok, 16);
        if (ok && t.at(at + 6) == u'_') {
            t.replace(at, 7, QChar(char16_t(code)));
            at = t.indexOf(QStringLiteral("_x"), at + 1);
        } else {
            at = t.indexOf(QStringLiteral("_x"), at + 2);
        }
    }
    return t;
}

// The text of a string item (<si> or <is>): its <t> elements, the runs'
// ones included, without phonetic guides (<rPh>). The reader stands on the
// item's start and ends on its end.
QString readStringItem(QXmlStreamReader& x) {
    QString text;
    const QString end = x.name().toString();
    while (!x.atEnd()) {
        const QXmlStreamReader::TokenType t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == u"t") text += x.readElementText();
            else if (x.name() == u"rPh") x.skipCurrentElement();
        } else if (t == QXmlStreamReader::EndElement && x.name() == end) {
            break;
        }
    }
    return text.contains(QStringLiteral("_x")) ? unescapeText(text) : text;
}

// "BC12" → column 54 (0-based), row 11. False for anything else.
bool parseReference(QStringView ref, qint64& row, qint64& column) {
    qsizetype i = 0;
    qint64 c = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        const char16_t ch = ref[i].toUpper().unicode();
        if (ch < u'A' || ch > u'Z' || i >= 4) return false;
        c = c * 26 + (ch - u'A' + 1);
        ++i;
    }
    if (i == 0 || i == ref.size() || ref.size() - i > 9) return false;
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    if (!ok || r < 1) return false;
    row = r - 1;
    column = c - 1;
    return true;
}

class XlsxBook : public Workbook {
public:
    XlsxBook(const Limits& limits) : m_limits(limits) {}

    bool load(const QByteArray& bytes, QString& error) {
        if (!m_zip.open(bytes, error)) return false;
        // The workbook part: named by the package's relationships, usually xl/workbook.xml.
        QHash<QString, Relationship> root;
        if (!readRelationships(m_zip, QString(), m_limits, root, error)) return false;
        QString workbook = QStringLiteral("xl/workbook.xml");
        for (const Relationship& r : std::as_const(root))
            if (r.type.endsWith(QStringLiteral("/officeDocument"))) workbook = r.target;
        if (!m_zip.has(workbook)) {
            error = m_zip.has(QStringLiteral("EncryptedPackage")) ? encrypted() : unknownFormat();
            return false;
        }
        QHash<QString, Relationship> rels;
        if (!readRelationships(m_zip, workbook, m_limits, rels, error)) return false;
        for (const Relationship& r : std::as_const(rels)) {
            if (r.type.endsWith(QStringLiteral("/sharedStrings"))) m_sharedStrings = r.target;
            else if (r.type.endsWith(QStringLiteral("/styles"))) m_styles = r.target;
        }
        std::unique_ptr<ZipEntryStream> s = m_zip.stream(workbook, m_limits, error);
        if (!s) return false;
        QXmlStreamReader x(s.get());
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement) continue;
            if (x.name() == u"workbookPr") {
                const QStringView v = x.attributes().value(QStringLiteral("date1904"));
                m_date1904 = v == u"1" || v == u"true";
            } else if (x.name() == u"sheet") {
                const QXmlStreamAttributes a = x.attributes();
                QString id;
                for (const QXmlStreamAttribute& at : a)
                    if (at.name() == u"id" && !at.namespaceUri().isEmpty()) id = at.value().toString();
                const auto rel = rels.constFind(id);
                // Chart sheets and dialog sheets hold no cells.
                if (rel != rels.constEnd() && !rel->type.endsWith(QStringLiteral("/worksheet"))) continue;
                m_names << a.value(QStringLiteral("name")).toString();
                m_parts << (rel != rels.constEnd() ? rel->target : QStringLiteral("xl/worksheets/sheet%1.xml").arg(m_names.size()));
            }
        }
        if (x.hasError()) {
            error = parseError(x, *s, m_limits, workbook);
            return false;
        }
        return true;
    }

    QStringList sheetNames() const override { return m_names; }

    bool readSheet(int index, Sheet& out, QString& error) override {
        if (index < 0 || index >= m_parts.size()) {
            error = QStringLiteral("文件中没有该工作表。");
            return false;
        }
        if (!m_stylesRead && !readStyles(error)) return false;
        if (!m_stringsRead && !readSharedStrings(error)) return false;
        std::unique_ptr<ZipEntryStream> s = m_zip.stream(m_parts[index], m_limits, error);
        if (!s) return false;
        SheetBuilder b(m_limits);
        QXmlStreamReader x(s.get());
        qint64 row = -1, column = -1;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement) continue;
            const QStringView name = x.name();
            if (name == u"row") {
                bool ok = false;
                const qint64 r = x.attributes().value(QStringLiteral("r")).toLongLong(&ok);
                row = ok && r >= 1 ? r - 1 : row + 1;
                column = -1;
            } else if (name == u"c") {
                Cell cell;
                if (!readCell(x, row, column, cell, error)) return false;
                if (!b.set(row, column, std::move(cell))) {
                    error = b.error();
                    return false;
                }
            }
        }
        if (x.hasError()) {
            error = parseError(x, *s, m_limits, m_parts[index]);
            return false;
        }
        out = b.finish(m_names[index]);
        return true;
    }

private:
    // One <c> element: its position (its own reference, or the next column of
    // the row) and its value. The reader ends on the cell's end.
    bool readCell(QXmlStreamReader& x, qint64& row, qint64& column, Cell& cell, QString& error) {
        const QXmlStreamAttributes a = x.attributes();
        const QStringView ref = a.value(QStringLiteral("r"));
        if (ref.isEmpty()) {
            ++column;
            if (row < 0) row = 0;
        } else if (!parseReference(ref, row, column)) {
            error = damaged(QStringLiteral("单元格位置“%1”不正确").arg(ref.toString()));
            return false;
        }
        const QStringView type = a.value(QStringLiteral("t"));
        const int style = a.value(QStringLiteral("s")).toInt();
        QString value;
        bool hasValue = false;
        while (!x.atEnd()) {
            const QXmlStreamReader::TokenType t = x.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (x.name() == u"v") {
                    value = x.readElementText();
                    hasValue = true;
                } else if (x.name() == u"is") {
                    value = readStringItem(x);
                    hasValue = true;
                } else {
                    x.skipCurrentElement();  // the formula itself, extensions
                }
            } else if (t == QXmlStreamReader::EndElement && x.name() == u"c") {
                break;
            }
        }
        if (!hasValue) return true;  // empty, or a formula without a stored result
        if (type == u"s") {
            bool ok = false;
            const int i = value.toInt(&ok);
            if (!ok || i < 0 || i >= m_strings.size()) {
                error = damaged(QStringLiteral("共享字符串编号%1不存在").arg(value));
                return false;
            }
            cell = {m_strings[i], CellType::Text};
        } else if (type == u"inlineStr" || type == u"str") {
            cell = {value.contains(QStringLiteral("_x")) ? unescapeText(value) : value, CellType::Text};
        } else if (type == u"b") {
            cell = {value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), CellType::Bool};
        } else if (type == u"e") {
            cell = {value, CellType::Error};
        } else if (type == u"d") {
            const QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            if (!dt.isValid()) cell = {value, CellType::Text};
            else if (dt.time() == QTime(0, 0)) cell = {dt.date().toString(Qt::ISODate), CellType::Date};
            else cell = {dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), CellType::DateTime};
        } else {
            if (value.trimmed().isEmpty()) return true;
            bool ok = false;
            const double d = value.toDouble(&ok);
            if (!ok) {
                error = damaged(QStringLiteral("单元格%1的数字“%2”不正确").arg(ref.toString(), value.left(40)));
                return false;
            }
            if (style >= 0 && style < m_dateStyles.size() && m_dateStyles[style]) cell = dateCell(d, m_date1904);
            else cell = {numberText(d), CellType::Number};
        }
        return true;
    }

    bool readSharedStrings(QString& error) {
        m_stringsRead = true;
        if (m_sharedStrings.isEmpty() || !m_zip.has(m_sharedStrings)) return true;
        std::unique_ptr<ZipEntryStream> s = m_zip.stream(m_sharedStrings, m_limits, error);
        if (!s) return false;
        QXmlStreamReader x(s.get());
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement || x.name() != u"si") continue;
            if (m_strings.size() >= m_limits.cells) {
                error = tooManyCells(m_limits);
                return false;
            }
            m_strings << readStringItem(x);
        }
        if (x.hasError()) {
            error = parseError(x, *s, m_limits, m_sharedStrings);
            return false;
        }
        return true;
    }

    // Which cell styles show numbers as dates: their number format's id is a
    // built-in date format or a format code of the file that shows a date.
    bool readStyles(QString& error) {
        m_stylesRead = true;
        if (m_styles.isEmpty() || !m_zip.has(m_styles)) return true;
        std::unique_ptr<ZipEntryStream> s = m_zip.stream(m_styles, m_limits, error);
        if (!s) return false;
        QHash<int, bool> customIsDate;
        QList<int> xfFormats;
        bool inCellXfs = false;
        QXmlStreamReader x(s.get());
        while (!x.atEnd()) {
            const QXmlStreamReader::TokenType t = x.readNext();
            if (t == QXmlStreamReader::EndElement && x.name() == u"cellXfs") inCellXfs = false;
            if (t != QXmlStreamReader::StartElement) continue;
            const QXmlStreamAttributes a = x.attributes();
            if (x.name() == u"numFmt") {
                customIsDate.insert(a.value(QStringLiteral("numFmtId")).toInt(),
                                    isDateFormat(a.value(QStringLiteral("formatCode")).toString()));
            } else if (x.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && x.name() == u"xf") {
                if (xfFormats.size() >= 65536) break;  // more styles than any program writes
                xfFormats << a.value(QStringLiteral("numFmtId")).toInt();
            }
        }
        if (x.hasError()) {
            error = parseError(x, *s, m_limits, m_styles);
            return false;
        }
        for (const int id : std::as_const(xfFormats))
            m_dateStyles << (customIsDate.contains(id) ? customIsDate.value(id) : isBuiltInDateFormat(id));
        return true;
    }

    Limits m_limits;
    ZipArchive m_zip;
    QStringList m_names;
    QStringList m_parts;
    QString m_sharedStrings;
    QString m_styles;
    bool m_date1904 = false;
    bool m_stylesRead = false;
    bool m_stringsRead = false;
    QList<QString> m_strings;
    QList<bool> m_dateStyles;
};

}  // namespace

OpenResult openXlsx(const QByteArray& bytes, const Limits& limits) {
    auto book = std::make_unique<XlsxBook>(limits);
    QString error;
    if (!book->load(bytes, error)) return {nullptr, error};
    return {std::move(book), {}};
}

}  // namespace sheets::detail
