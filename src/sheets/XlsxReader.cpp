// .xlsx (Office Open XML): a zip of XML parts. The workbook part names the
// sheets and, through its relationships, their parts; cells hold numbers,
// indexes into the shared strings, inline strings, booleans, errors and
// formula results; a cell's style says whether its number is a date.
#include "sheets/SheetReaderParts.h"

#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>

namespace sheets::detail {

bool xlsxFastPath = true;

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

// The character `i` of a text as one code unit (QStringView) or byte (QByteArrayView).
char16_t unitAt(QStringView v, qsizetype i) { return v[i].unicode(); }
char16_t unitAt(QByteArrayView v, qsizetype i) { return char16_t(uchar(v[i])); }

// Whether a stored number is already the text numberText() makes of it: a
// plain decimal of at most 15 significant digits without redundant zeros
// ("12.5", "-7", "0.25", "6901234567890"), as spreadsheet programs store
// most numbers. Saves formatting each of them again.
template <class View>
bool isShortestDecimal(View v) {
    const qsizetype n = v.size();
    qsizetype i = n > 0 && unitAt(v, 0) == u'-' ? 1 : 0;
    if (i >= n || n > 17) return false;
    if (unitAt(v, i) == u'0' && (i + 1 == n ? i == 1 : unitAt(v, i + 1) != u'.')) return false;  // "-0", "007"
    int digits = 0;
    bool dot = false;
    for (; i < n; ++i) {
        const char16_t c = unitAt(v, i);
        if (c == u'.') {
            if (dot) return false;
            dot = true;
        } else if (c >= u'0' && c <= u'9') {
            ++digits;
        } else {
            return false;
        }
    }
    const char16_t last = unitAt(v, n - 1);
    return digits > 0 && digits <= 15 && !(dot && (last == u'0' || last == u'.'));
}

// "BC12" → column 54 (0-based), row 11. False for anything else.
template <class View>
bool parseReference(View ref, qint64& row, qint64& column) {
    qsizetype i = 0;
    qint64 c = 0;
    for (; i < ref.size(); ++i) {
        char16_t ch = unitAt(ref, i);
        if (ch >= u'a' && ch <= u'z') ch = char16_t(ch - 32);
        if (ch < u'A' || ch > u'Z') break;
        if (i >= 4) return false;
        c = c * 26 + (ch - u'A' + 1);
    }
    if (i == 0 || i == ref.size() || ref.size() - i > 9) return false;
    qint64 r = 0;
    for (qsizetype k = i; k < ref.size(); ++k) {
        const char16_t d = unitAt(ref, k);
        if (d < u'0' || d > u'9') return false;
        r = r * 10 + (d - u'0');
    }
    if (r < 1) return false;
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
        QByteArray xml;
        if (!m_zip.read(m_parts[index], m_limits, xml, error)) return false;
        {
            SheetBuilder b(m_limits);
            switch (xlsxFastPath ? readFast(xml, b, error) : Fast::NotHandled) {
            case Fast::Done: out = b.finish(m_names[index]); return true;
            case Fast::Failed: return false;
            case Fast::NotHandled: break;
            }
        }
        SheetBuilder b(m_limits);
        QXmlStreamReader x(xml);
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
            error = damaged(m_parts[index] + QStringLiteral("：") + x.errorString());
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
        const QByteArray type = a.value(QStringLiteral("t")).toUtf8();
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
        return cellValue(type, style, value, ref.toUtf8(), cell, error);
    }

    // A cell's value from its type ("s", "inlineStr", "str", "b", "e", "d" or
    // none: a number), its style and the text of its value.
    bool cellValue(QByteArrayView type, int style, const QString& value, QByteArrayView ref, Cell& cell, QString& error) const {
        if (type == "s") {
            bool ok = false;
            const int i = value.toInt(&ok);
            if (!ok || i < 0 || i >= m_strings.size()) {
                error = damaged(QStringLiteral("共享字符串编号%1不存在").arg(value));
                return false;
            }
            cell = {m_strings[i], CellType::Text};
        } else if (type == "inlineStr" || type == "str") {
            cell = {value.contains(QStringLiteral("_x")) ? unescapeText(value) : value, CellType::Text};
        } else if (type == "b") {
            cell = {value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), CellType::Bool};
        } else if (type == "e") {
            cell = {value, CellType::Error};
        } else if (type == "d") {
            const QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            if (!dt.isValid()) cell = {value, CellType::Text};
            else if (dt.time() == QTime(0, 0)) cell = {dt.date().toString(Qt::ISODate), CellType::Date};
            else cell = {dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), CellType::DateTime};
        } else {
            if (value.trimmed().isEmpty()) return true;
            bool ok = false;
            const double d = value.toDouble(&ok);
            if (!ok) {
                error = damaged(QStringLiteral("单元格%1的数字“%2”不正确").arg(QString::fromUtf8(ref), value.left(40)));
                return false;
            }
            if (isDateStyle(style)) cell = dateCell(d, m_date1904);
            else cell = {isShortestDecimal(QStringView(value)) ? value : numberText(d), CellType::Number};
        }
        return true;
    }

    bool isDateStyle(int style) const { return style >= 0 && style < m_dateStyles.size() && m_dateStyles[style]; }

    // cellValue for a value still in the part's UTF-8 bytes: shared strings
    // and plain numbers, most of a sheet, without making texts on the way.
    bool cellValueOfBytes(QByteArrayView type, int style, QByteArrayView raw, QByteArrayView ref, Cell& cell,
                          QString& error) const {
        if (type == "s") {
            bool ok = false;
            const int i = raw.toInt(&ok);
            if (ok && i >= 0 && i < m_strings.size()) {
                cell = {m_strings[i], CellType::Text};
                return true;
            }
        } else if ((type.isEmpty() || type == "n") && !isDateStyle(style) && isShortestDecimal(raw)) {
            cell = {QString::fromLatin1(raw), CellType::Number};
            return true;
        }
        return cellValue(type, style, QString::fromUtf8(raw), ref, cell, error);
    }

    // The sheet part as spreadsheet programs write it, read straight from its
    // UTF-8 bytes: rows of cells with r, t and s attributes and v, is/t and f
    // children. Anything else (another encoding, comments, CDATA, unknown
    // markup) is NotHandled and the part is read with QXmlStreamReader.
    enum class Fast { Done, NotHandled, Failed };

    // Whether a part is UTF-8, the only encoding the scanner reads.
    static bool isUtf8Part(const QByteArray& xml) {
        if (xml.startsWith("\xFF\xFE") || xml.startsWith("\xFE\xFF")) return false;
        if (xml.startsWith("<?xml")) {
            const qsizetype close = xml.indexOf("?>");
            if (close < 0) return false;
            const QByteArray decl = xml.left(close).toLower();
            if (decl.contains("encoding") && !decl.contains("utf-8")) return false;
        }
        return true;
    }

    Fast readFast(const QByteArray& xml, SheetBuilder& b, QString& error) const {
        const char* p = xml.constData();
        const char* const end = p + xml.size();
        if (!isUtf8Part(xml)) return Fast::NotHandled;
        // The start of <sheetData> (perhaps with a prefix); what comes before
        // it (dimensions, views, column widths) holds no cells.
        const qsizetype data = xml.indexOf("sheetData");
        if (data < 1) return Fast::NotHandled;
        qsizetype lt = data - 1;
        if (xml[lt] == ':')
            while (lt > 0 && xml[lt] != '<' && xml[lt] != ' ' && xml[lt] != '>') --lt;
        if (xml[lt] != '<') return Fast::NotHandled;
        p += data + 9;
        while (p < end && *p != '>') {
            if (*p == '<') return Fast::NotHandled;
            ++p;
        }
        if (p >= end) return Fast::NotHandled;
        if (p[-1] == '/') return Fast::Done;  // <sheetData/>
        ++p;
        qint64 row = -1, column = -1;
        QByteArray value, formulaScratch;
        for (;;) {
            Tag t;
            if (!nextTag(p, end, t)) return Fast::NotHandled;
            if (t.name == "sheetData" && t.closing) return Fast::Done;
            if (t.name == "row") {
                if (t.closing) continue;
                const QByteArrayView r = t.attribute("r");
                bool ok = false;
                const qint64 n = r.toLongLong(&ok);
                row = ok && n >= 1 ? n - 1 : row + 1;
                column = -1;
                continue;
            }
            if (t.name != "c" || t.closing) return Fast::NotHandled;
            const QByteArrayView ref = t.attribute("r");
            if (ref.isEmpty()) {
                ++column;
                if (row < 0) row = 0;
            } else if (!parseReference(ref, row, column)) {
                error = damaged(QStringLiteral("单元格位置“%1”不正确").arg(QString::fromUtf8(ref)));
                return Fast::Failed;
            }
            const QByteArrayView type = t.attribute("t");
            const int style = t.attribute("s").toInt();
            bool hasValue = false;
            QByteArrayView raw;     // the value as the part holds it (v)
            QString text;           // or as a text already (is)
            bool isText = false;
            if (!t.selfClosing) {
                for (;;) {
                    Tag c;
                    if (!nextTag(p, end, c)) return Fast::NotHandled;
                    if (c.closing) {
                        if (c.name == "c") break;
                        return Fast::NotHandled;
                    }
                    if (c.selfClosing) {
                        if (c.name == "v" || c.name == "is") {
                            raw = {};
                            isText = false;
                            hasValue = true;
                        } else if (c.name != "f") {
                            return Fast::NotHandled;
                        }
                        continue;
                    }
                    if (c.name == "v") {
                        if (!textUntil(p, end, "v", value, raw)) return Fast::NotHandled;
                        isText = false;
                        hasValue = true;
                    } else if (c.name == "f") {
                        QByteArrayView formula;  // decoded apart, `raw` may point into `value`
                        if (!textUntil(p, end, "f", formulaScratch, formula)) return Fast::NotHandled;
                    } else if (c.name == "is") {
                        // <t> pieces of the item, without phonetic guides.
                        if (!readItemFast(p, end, "is", value, text)) return Fast::NotHandled;
                        isText = true;
                        hasValue = true;
                    } else {
                        return Fast::NotHandled;
                    }
                }
            }
            Cell cell;
            if (hasValue && !(isText ? cellValue(type, style, text, ref, cell, error)
                                     : cellValueOfBytes(type, style, raw, ref, cell, error)))
                return Fast::Failed;
            if (!b.set(row, column, std::move(cell))) {
                error = b.error();
                return Fast::Failed;
            }
        }
    }

    // The text of a string item (<si> or <is>) whose start was read, up to
    // its end: its <t> pieces (the runs' ones included), without phonetic
    // guides. False on anything the scanner leaves to the XML reader.
    static bool readItemFast(const char*& p, const char* end, const char* itemName, QByteArray& scratch, QString& out) {
        out.clear();
        QByteArrayView piece;
        for (;;) {
            Tag i;
            if (!nextTag(p, end, i)) return false;
            if (i.name == itemName && i.closing) break;
            if (i.name == "t" && !i.closing && !i.selfClosing) {
                if (!textUntil(p, end, "t", scratch, piece)) return false;
                out += QString::fromUtf8(piece);
            } else if (i.name == "rPh" && !i.closing && !i.selfClosing) {
                if (!skipUntil(p, end, "rPh")) return false;
            } else if (i.name != "r" && i.name != "t" && i.name != "rPr" && !i.selfClosing) {
                return false;
            }
        }
        if (out.contains(QStringLiteral("_x"))) out = unescapeText(out);
        return true;
    }

    // One tag: its local name (a prefix dropped) and attributes as written.
    struct Tag {
        QByteArrayView name;        // both point into the part's bytes
        QByteArrayView attributes;
        bool closing = false;
        bool selfClosing = false;
        // An attribute's value; only values without entities are taken.
        QByteArrayView attribute(const char* want) const {
            char keyText[8];
            const qsizetype length = qsizetype(qstrlen(want));
            if (length + 1 > qsizetype(sizeof keyText)) return {};
            memcpy(keyText, want, size_t(length));
            keyText[length] = '=';
            const QByteArrayView key(keyText, length + 1);
            qsizetype at = 0;
            while ((at = attributes.indexOf(key, at)) >= 0) {
                if (at == 0 || attributes[at - 1] == ' ' || attributes[at - 1] == '\t' || attributes[at - 1] == '\n' ||
                    attributes[at - 1] == '\r') {
                    const qsizetype q = at + key.size();
                    if (q >= attributes.size()) return {};
                    const char quote = attributes[q];
                    const qsizetype close = attributes.indexOf(quote, q + 1);
                    if ((quote != '"' && quote != '\'') || close < 0) return {};
                    return attributes.sliced(q + 1, close - q - 1);
                }
                at += key.size();
            }
            return {};
        }
    };

    // The next tag after blanks; false on anything but a plain tag (text
    // outside a value, comments, CDATA, declarations, entities in attributes).
    static bool nextTag(const char*& p, const char* end, Tag& t) {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
        if (p >= end || *p != '<') return false;
        ++p;
        if (p < end && (*p == '!' || *p == '?')) return false;
        if (p < end && *p == '/') {
            t.closing = true;
            ++p;
        }
        const char* name = p;
        while (p < end && *p != '>' && *p != '/' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
        if (p >= end || p == name) return false;
        QByteArrayView n(name, p - name);
        if (const qsizetype colon = n.indexOf(':'); colon >= 0) n = n.sliced(colon + 1);
        t.name = n;
        const char* attrs = p;
        while (p < end && *p != '>') {
            // Entities, and blanks around "=", are left to the XML reader.
            if (*p == '<' || *p == '&' || (*p == '=' && (p[-1] == ' ' || (p + 1 < end && p[1] == ' ')))) return false;
            ++p;
        }
        if (p >= end) return false;
        t.selfClosing = p[-1] == '/';
        if (t.selfClosing && t.closing) return false;
        t.attributes = QByteArrayView(attrs, (p - attrs) - (t.selfClosing ? 1 : 0)).trimmed();
        ++p;
        return true;
    }

    // The text up to the end tag of `name` (entities decoded, line ends as
    // the XML reader gives them), as a view into the part or, when it had to
    // be decoded, into `scratch`; false when anything else comes first.
    static bool textUntil(const char*& p, const char* end, const char* name, QByteArray& scratch, QByteArrayView& out) {
        const char* start = p;
        while (p < end && *p != '<') ++p;
        if (p >= end) return false;
        out = QByteArrayView(start, p - start);
        if (out.contains('&') || out.contains('\r')) {
            scratch.clear();
            if (!decode(out, scratch)) return false;
            out = scratch;
        }
        Tag t;
        return nextTag(p, end, t) && t.closing && t.name == name;
    }

    // Skips an element whose start was read, up to its end (no nesting of the same name).
    static bool skipUntil(const char*& p, const char* end, const char* name) {
        for (;;) {
            while (p < end && *p != '<') ++p;
            Tag t;
            if (!nextTag(p, end, t)) return false;
            if (t.closing && t.name == name) return true;
        }
    }

    static bool decode(QByteArrayView raw, QByteArray& out) {
        out.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const char c = raw[i];
            if (c == '\r') {
                out += '\n';
                if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
                continue;
            }
            if (c != '&') {
                out += c;
                continue;
            }
            const qsizetype semi = raw.indexOf(';', i);
            if (semi < 0 || semi - i > 10) return false;
            const QByteArrayView e = raw.sliced(i + 1, semi - i - 1);
            if (e == "amp") out += '&';
            else if (e == "lt") out += '<';
            else if (e == "gt") out += '>';
            else if (e == "quot") out += '"';
            else if (e == "apos") out += '\'';
            else if (e.startsWith('#')) {
                bool ok = false;
                const uint code = e.startsWith("#x") ? e.sliced(2).toByteArray().toUInt(&ok, 16) : e.sliced(1).toByteArray().toUInt(&ok, 10);
                // Only characters XML allows.
                if (!ok || code == 0 || code > 0x10FFFF || (code < 0x20 && code != 9 && code != 10 && code != 13) ||
                    (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
                    return false;
                const char32_t ch = char32_t(code);
                out += QString::fromUcs4(&ch, 1).toUtf8();
            } else {
                return false;
            }
            i = semi;
        }
        return true;
    }

    bool readSharedStrings(QString& error) {
        m_stringsRead = true;
        if (m_sharedStrings.isEmpty() || !m_zip.has(m_sharedStrings)) return true;
        QByteArray xml;
        if (!m_zip.read(m_sharedStrings, m_limits, xml, error)) return false;
        if (xlsxFastPath) {
            switch (readSharedStringsFast(xml, error)) {
            case Fast::Done: return true;
            case Fast::Failed: return false;
            case Fast::NotHandled: m_strings.clear(); break;
            }
        }
        QXmlStreamReader x(xml);
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement || x.name() != u"si") continue;
            if (m_strings.size() >= m_limits.cells) {
                error = tooManyCells(m_limits);
                return false;
            }
            m_strings << readStringItem(x);
        }
        if (x.hasError()) {
            error = damaged(m_sharedStrings + QStringLiteral("：") + x.errorString());
            return false;
        }
        return true;
    }

    // The shared strings as spreadsheet programs write them, read by the
    // scanner: <si> items of <t> pieces and runs.
    Fast readSharedStringsFast(const QByteArray& xml, QString& error) {
        if (!isUtf8Part(xml)) return Fast::NotHandled;
        const qsizetype sst = xml.indexOf("sst");
        if (sst < 1) return Fast::NotHandled;
        const char* p = xml.constData() + sst - 1;
        const char* const end = xml.constData() + xml.size();
        while (p > xml.constData() && *p != '<') --p;  // a prefix ("x:sst")
        Tag root;
        if (!nextTag(p, end, root) || root.name != "sst" || root.closing) return Fast::NotHandled;
        if (root.selfClosing) return Fast::Done;
        QByteArray scratch;
        QString item;
        for (;;) {
            Tag t;
            if (!nextTag(p, end, t)) return Fast::NotHandled;
            if (t.name == "sst" && t.closing) return Fast::Done;
            if (t.name != "si" || t.closing) return Fast::NotHandled;
            if (m_strings.size() >= m_limits.cells) {
                error = tooManyCells(m_limits);
                return Fast::Failed;
            }
            if (t.selfClosing) item.clear();
            else if (!readItemFast(p, end, "si", scratch, item)) return Fast::NotHandled;
            m_strings << item;
        }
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
