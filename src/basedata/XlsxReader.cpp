// .xlsx (Office Open XML): a zip of XML parts. The workbook part names the
// sheets and, through its relationships, their parts; cells hold numbers,
// indexes into the shared strings, inline strings, booleans, errors and
// formula results; a cell's style says whether its number is a date.
#include "basedata/SheetReaderParts.h"

#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>

namespace sheets::detail {

// When false, readSheet skips the byte scanner and parses each sheet with QXmlStreamReader alone.
// The results should match, so this can be used to compare the two paths.
bool xlsxFastPath = true;

namespace {

struct Relationship {
    QString target;  // the part's path in the archive
    QString type;
};

// The relationships of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels". For an empty part,
// slash is -1, so the path becomes "_rels/.rels", the package's own relationships.
QString relsPathOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Reads the error of a finished parse: the stream's bound, or the XML's fault.
QString parseError(const QXmlStreamReader& x, const ZipEntryStream& s, const Limits& limits, const QString& part) {
    // The stream's size bound is checked before the XML's error, so a part cut short at the limit
    // is reported as too large rather than as damaged.
    if (s.tooLarge()) return partTooLarge(limits);
    return damaged(part + QStringLiteral("：") + x.errorString());
}

// The relationships of a part (the package's own for an empty part name),
// by id; empty when it has none.
bool readRelationships(const ZipArchive& zip, const QString& part, const Limits& limits,
                       QHash<QString, Relationship>& out, QString& error) {
    // A part without a .rels file is not an error; `out` is just left unchanged.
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
            // Relationships marked External point outside the archive and are dropped. Each kept
            // target is resolved against the part's folder, and a repeated Id keeps the last one.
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
    // A complete escape takes 7 characters, "_x" plus four hex digits plus "_". For "a_x000D_b",
    // at=1, "000D" parses, position 7 is "_", and the 7 characters become one. The search then
    // resumes after the new character, so it is never read as the start of another escape.
    qsizetype at = t.indexOf(QStringLiteral("_x"));
    while (at >= 0 && at + 7 <= t.size()) {
        bool ok = false;
        const uint code = QStringView(t).mid(at + 2, 4).toUInt(&ok, 16);
        if (ok && t.at(at + 6) == u'_') {
            t.replace(at, 7, QChar(char16_t(code)));
            at = t.indexOf(QStringLiteral("_x"), at + 1);
        } else {
            // Anything that is not a complete escape is kept as it stands, and the search moves
            // past its "_x".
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
    // Whichever element the reader stands on (si or is) is the one whose end tag stops the loop.
    // That lets <si> and <is> share this code.
    const QString end = x.name().toString();
    while (!x.atEnd()) {
        const QXmlStreamReader::TokenType t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            // Every <t> at any depth is taken, so the <t> inside each rich-text run <r> is joined
            // in document order.
            if (x.name() == u"t") text += x.readElementText();
            else if (x.name() == u"rPh") x.skipCurrentElement();
        } else if (t == QXmlStreamReader::EndElement && x.name() == end) {
            break;
        }
    }
    // The contains() test avoids copying and scanning texts that have no escapes, which is most of
    // them.
    return text.contains(QStringLiteral("_x")) ? unescapeText(text) : text;
}

// Whether a stored number is already the text numberText() makes of it: a
// plain decimal of at most 15 significant digits without redundant zeros
// ("12.5", "-7", "0.25", "6901234567890"), as spreadsheet programs store
// most numbers. Saves formatting each of them again.
bool isShortestDecimal(QStringView v) {
    // Traces: "0" passes; "-0" fails, because the "-" makes i 1 and the "0" is the last character;
    // "007" fails because a zero is followed by a digit. A length of 17 allows a sign, a dot and
    // 15 digits.
    qsizetype i = v.startsWith(u'-') ? 1 : 0;
    const qsizetype n = v.size();
    if (i >= n || n > 17) return false;
    if (v[i] == u'0' && (i + 1 == n ? i == 1 : v[i + 1] != u'.')) return false;  // "-0", "007"
    int digits = 0;
    bool dot = false;
    for (; i < n; ++i) {
        const char16_t c = v[i].unicode();
        if (c == u'.') {
            if (dot) return false;
            dot = true;
        } else if (c >= u'0' && c <= u'9') {
            ++digits;
        } else {
            return false;
        }
    }
    // With a dot, a trailing "0" ("12.50") or a trailing "." ("12.") is not the shortest form.
    // Without a dot, "100" passes.
    return digits > 0 && digits <= 15 && !(dot && (v.endsWith(u'0') || v.endsWith(u'.')));
}

// "BC12" → column 54 (0-based), row 11. False for anything else.
bool parseReference(QStringView ref, qint64& row, qint64& column) {
    // Letters are read case-insensitively, at most 4 and only A to Z, and the row takes at most 9
    // digits. "$A$1", "A" and "12" all fail because they lack letters, lack digits, or hold other
    // characters.
    qsizetype i = 0;
    qint64 c = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        const char16_t ch = ref[i].toUpper().unicode();
        if (ch < u'A' || ch > u'Z' || i >= 4) return false;
        // Letters count in base 26 with A=1. "BC" gives 2·26+3=55, stored 0-based as 54.
        c = c * 26 + (ch - u'A' + 1);
        ++i;
    }
    if (i == 0 || i == ref.size() || ref.size() - i > 9) return false;
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    // Row 0 and a row with trailing characters ("12A") fail; only rows from 1 up are accepted.
    if (!ok || r < 1) return false;
    row = r - 1;
    column = c - 1;
    return true;
}

class XlsxBook : public Workbook {
public:
    XlsxBook(const Limits& limits) : m_limits(limits) {}

    // Opens the archive, finds the workbook part, and notes where its shared strings and styles
    // are without reading them. It then lists the worksheets. Cells are read only by readSheet.
    bool load(const QByteArray& bytes, QString& error) {
        if (!m_zip.open(bytes, error)) return false;
        // The workbook part: named by the package's relationships, usually xl/workbook.xml.
        QHash<QString, Relationship> root;
        if (!readRelationships(m_zip, QString(), m_limits, root, error)) return false;
        QString workbook = QStringLiteral("xl/workbook.xml");
        for (const Relationship& r : std::as_const(root))
            if (r.type.endsWith(QStringLiteral("/officeDocument"))) workbook = r.target;
        if (!m_zip.has(workbook)) {
            // A zip without the workbook part but with an EncryptedPackage entry is reported as
            // encrypted, not as an unknown format.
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
                // The 1904 flag changes how every date-styled number is converted, so it is kept
                // for cellValue.
                m_date1904 = v == u"1" || v == u"true";
            } else if (x.name() == u"sheet") {
                const QXmlStreamAttributes a = x.attributes();
                QString id;
                // The sheet's id attribute is the namespaced r:id. Any attribute named "id" that
                // has a namespace is taken, whatever its prefix.
                for (const QXmlStreamAttribute& at : a)
                    if (at.name() == u"id" && !at.namespaceUri().isEmpty()) id = at.value().toString();
                const auto rel = rels.constFind(id);
                // Chart sheets and dialog sheets hold no cells.
                if (rel != rels.constEnd() && !rel->type.endsWith(QStringLiteral("/worksheet"))) continue;
                m_names << a.value(QStringLiteral("name")).toString();
                // Without a matching relationship, the part is guessed from the sheet's position.
                // m_names has already grown, so the first sheet maps to sheet1.xml.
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

    // Shared strings and styles are read on the first call only. Their flags are set when each
    // read starts, so neither part is read twice.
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
                // A row without a usable r follows the previous one. The first such row goes from
                // -1 to 0.
                row = ok && r >= 1 ? r - 1 : row + 1;
                column = -1;
            } else if (name == u"c") {
                Cell cell;
                // Cells without a value still reach b.set, with an empty Cell.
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
        // A cell without r takes the next column. A cell before any <row> is put in row 0.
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
        // A missing s attribute gives style 0.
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
                    // A formula's text is skipped, so the cell shows only the result stored in
                    // <v>.
                    x.skipCurrentElement();  // the formula itself, extensions
                }
            } else if (t == QXmlStreamReader::EndElement && x.name() == u"c") {
                break;
            }
        }
        if (!hasValue) return true;  // empty, or a formula without a stored result
        return cellValue(type, style, value, ref, cell, error);
    }

    // A cell's value from its type ("s", "inlineStr", "str", "b", "e", "d" or
    // none: a number), its style and the text of its value.
    bool cellValue(QStringView type, int style, const QString& value, QStringView ref, Cell& cell, QString& error) const {
        if (type == u"s") {
            bool ok = false;
            const int i = value.toInt(&ok);
            // "s" cells hold an index into m_strings, in the order of the <si> items. An index
            // that is not a number or is out of range counts as a damaged file.
            if (!ok || i < 0 || i >= m_strings.size()) {
                error = damaged(QStringLiteral("共享字符串编号%1不存在").arg(value));
                return false;
            }
            cell = {m_strings[i], CellType::Text};
        } else if (type == u"inlineStr" || type == u"str") {
            cell = {value.contains(QStringLiteral("_x")) ? unescapeText(value) : value, CellType::Text};
        } else if (type == u"b") {
            // Only "1" (trimmed) is true; any other text gives FALSE.
            cell = {value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), CellType::Bool};
        } else if (type == u"e") {
            cell = {value, CellType::Error};
        } else if (type == u"d") {
            const QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            // An ISO date-time at exactly midnight is shown as a date alone; any other time keeps
            // seconds. Text that does not parse is kept as text.
            if (!dt.isValid()) cell = {value, CellType::Text};
            else if (dt.time() == QTime(0, 0)) cell = {dt.date().toString(Qt::ISODate), CellType::Date};
            else cell = {dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), CellType::DateTime};
        } else {
            // A number cell with a blank value stays empty rather than failing.
            if (value.trimmed().isEmpty()) return true;
            bool ok = false;
            const double d = value.toDouble(&ok);
            if (!ok) {
                // At most 40 characters of the bad value go into the message.
                error = damaged(QStringLiteral("单元格%1的数字“%2”不正确").arg(ref.toString(), value.left(40)));
                return false;
            }
            // Only a style index inside the read cellXfs list can make a number a date. Other
            // numbers keep their stored text when it is already shortest, as in "12.5", and
            // otherwise go through numberText.
            if (style >= 0 && style < m_dateStyles.size() && m_dateStyles[style]) cell = dateCell(d, m_date1904);
            else cell = {isShortestDecimal(value) ? value : numberText(d), CellType::Number};
        }
        return true;
    }

    // The sheet part as spreadsheet programs write it, read straight from its
    // UTF-8 bytes: rows of cells with r, t and s attributes and v, is/t and f
    // children. Anything else (another encoding, comments, CDATA, unknown
    // markup) is NotHandled and the part is read with QXmlStreamReader.
    enum class Fast { Done, NotHandled, Failed };

    // The scanner works on byte offsets and never builds a DOM. Every construct it does not expect
    // returns NotHandled before any error is set, so only real cell faults (bad references,
    // cellValue, builder limits) return Failed.
    Fast readFast(const QByteArray& xml, SheetBuilder& b, QString& error) const {
        const char* p = xml.constData();
        const char* const end = p + xml.size();
        // A UTF-16 byte-order mark or a declared encoding other than UTF-8 means the bytes cannot
        // be scanned as UTF-8.
        if (xml.startsWith("\xFF\xFE") || xml.startsWith("\xFE\xFF")) return Fast::NotHandled;
        if (xml.startsWith("<?xml")) {
            const qsizetype close = xml.indexOf("?>");
            if (close < 0) return Fast::NotHandled;
            const QByteArray decl = xml.left(close).toLower();
            if (decl.contains("encoding") && !decl.contains("utf-8")) return Fast::NotHandled;
        }
        // The start of <sheetData> (perhaps with a prefix); what comes before
        // it (dimensions, views, column widths) holds no cells.
        const qsizetype data = xml.indexOf("sheetData");
        // At 0 there is no room for the "<" before the name, and -1 means no sheetData at all.
        if (data < 1) return Fast::NotHandled;
        qsizetype lt = data - 1;
        // For a prefixed name, the scan walks back over the prefix to the tag's "<". If the first
        // "sheetData" was found anywhere other than a tag name, the check below gives up.
        if (xml[lt] == ':')
            while (lt > 0 && xml[lt] != '<' && xml[lt] != ' ' && xml[lt] != '>') --lt;
        if (xml[lt] != '<') return Fast::NotHandled;
        // Steps over "sheetData" (9 bytes) and its attributes to the start tag's ">".
        p += data + 9;
        while (p < end && *p != '>') {
            if (*p == '<') return Fast::NotHandled;
            ++p;
        }
        if (p >= end) return Fast::NotHandled;
        // A self-closing sheetData holds no rows, so the sheet is empty.
        if (p[-1] == '/') return Fast::Done;  // <sheetData/>
        ++p;
        qint64 row = -1, column = -1;
        QByteArray value;
        for (;;) {
            Tag t;
            if (!nextTag(p, end, t)) return Fast::NotHandled;
            if (t.name == "sheetData" && t.closing) return Fast::Done;
            if (t.name == "row") {
                // Row end tags carry nothing. The next <row> sets the row again, and the next <c>
                // with an r sets both.
                if (t.closing) continue;
                const QByteArrayView r = t.attribute("r");
                bool ok = false;
                const qint64 n = r.toLongLong(&ok);
                row = ok && n >= 1 ? n - 1 : row + 1;
                column = -1;
                continue;
            }
            // Only <c> may come between rows, so any other element in sheetData is left to the XML
            // reader.
            if (t.name != "c" || t.closing) return Fast::NotHandled;
            const QString ref = QString::fromLatin1(t.attribute("r"));
            if (ref.isEmpty()) {
                ++column;
                if (row < 0) row = 0;
            } else if (!parseReference(ref, row, column)) {
                error = damaged(QStringLiteral("单元格位置“%1”不正确").arg(ref));
                return Fast::Failed;
            }
            const QString type = QString::fromLatin1(t.attribute("t"));
            // A missing or non-numeric s gives 0, as on the XML path.
            const int style = t.attribute("s").toInt();
            bool hasValue = false;
            QString text;
            if (!t.selfClosing) {
                for (;;) {
                    Tag c;
                    if (!nextTag(p, end, c)) return Fast::NotHandled;
                    if (c.closing) {
                        if (c.name == "c") break;
                        return Fast::NotHandled;
                    }
                    if (c.selfClosing) {
                        // An empty <v/> or <is/> still counts as a value with empty text, like the
                        // XML reader's empty element text.
                        if (c.name == "v" || c.name == "is") {
                            text.clear();
                            hasValue = true;
                        } else if (c.name != "f") {
                            return Fast::NotHandled;
                        }
                        continue;
                    }
                    if (c.name == "v") {
                        if (!textUntil(p, end, "v", value)) return Fast::NotHandled;
                        text = QString::fromUtf8(value);
                        hasValue = true;
                    } else if (c.name == "f") {
                        // A formula's text is read only to move past it; its result is in <v>.
                        if (!textUntil(p, end, "f", value)) return Fast::NotHandled;
                    } else if (c.name == "is") {
                        // <t> pieces of the item, without phonetic guides.
                        QString item;
                        for (;;) {
                            Tag i;
                            if (!nextTag(p, end, i)) return Fast::NotHandled;
                            if (i.name == "is" && i.closing) break;
                            if (i.name == "t" && !i.closing && !i.selfClosing) {
                                if (!textUntil(p, end, "t", value)) return Fast::NotHandled;
                                item += QString::fromUtf8(value);
                            } else if (i.name == "rPh" && !i.closing && !i.selfClosing) {
                                if (!skipUntil(p, end, "rPh")) return Fast::NotHandled;
                            } else if (i.name != "r" && i.name != "t" && i.name != "rPr" && !i.selfClosing) {
                                return Fast::NotHandled;
                            }
                        }
                        text = item.contains(QStringLiteral("_x")) ? unescapeText(item) : item;
                        hasValue = true;
                    } else {
                        return Fast::NotHandled;
                    }
                }
            }
            Cell cell;
            // Both paths share cellValue, so a cell gives the same result either way.
            if (hasValue && !cellValue(type, style, text, ref, cell, error)) return Fast::Failed;
            if (!b.set(row, column, std::move(cell))) {
                error = b.error();
                return Fast::Failed;
            }
        }
    }

    // One tag: its local name (a prefix dropped) and attributes as written.
    struct Tag {
        // The views point into the part's bytes, so a Tag is valid only while that QByteArray
        // lives.
        QByteArrayView name;        // both point into the part's bytes
        QByteArrayView attributes;
        bool closing = false;
        bool selfClosing = false;
        // An attribute's value; only values without entities are taken.
        QByteArrayView attribute(const char* want) const {
            // The key is the name plus "=" in an 8-byte buffer, so names of more than 7 characters
            // never match. No attribute this code looks for is that long.
            char keyText[8];
            const qsizetype length = qsizetype(qstrlen(want));
            if (length + 1 > qsizetype(sizeof keyText)) return {};
            memcpy(keyText, want, size_t(length));
            keyText[length] = '=';
            const QByteArrayView key(keyText, length + 1);
            qsizetype at = 0;
            while ((at = attributes.indexOf(key, at)) >= 0) {
                // The key must start the list or follow a blank, so "t=" does not match inside
                // ht="15". Values cannot hold entities, because nextTag refuses "&" anywhere in a
                // tag.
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
        // Text between tags, other than whitespace, makes this fail. That is what sends mixed
        // content to the XML reader.
        if (p >= end || *p != '<') return false;
        ++p;
        // "<!" starts comments and CDATA and "<?" starts processing instructions; both are
        // refused.
        if (p < end && (*p == '!' || *p == '?')) return false;
        if (p < end && *p == '/') {
            t.closing = true;
            ++p;
        }
        const char* name = p;
        while (p < end && *p != '>' && *p != '/' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
        if (p >= end || p == name) return false;
        QByteArrayView n(name, p - name);
        // The prefix is dropped, so x:c and c both give "c".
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
        // "</c/>" is not well formed.
        if (t.selfClosing && t.closing) return false;
        // The trailing "/" of a self-closing tag is cut off, and so are the blanks before it.
        t.attributes = QByteArrayView(attrs, (p - attrs) - (t.selfClosing ? 1 : 0)).trimmed();
        ++p;
        return true;
    }

    // The text up to the end tag of `name` (entities decoded, line ends as
    // the XML reader gives them); false when anything else comes first.
    static bool textUntil(const char*& p, const char* end, const char* name, QByteArray& out) {
        // The text runs up to the next "<", so a value holding a nested element fails the
        // closing-tag test below.
        out.clear();
        const char* start = p;
        while (p < end && *p != '<') ++p;
        if (p >= end) return false;
        QByteArrayView raw(start, p - start);
        // Only text with an entity or a carriage return is copied through decode; other text is
        // copied as it is.
        if (raw.contains('&') || raw.contains('\r')) {
            if (!decode(raw, out)) return false;
        } else {
            out = raw.toByteArray();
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
            // Start tags and text on the way are skipped. The first end tag with the name ends the
            // skip, even if it closes an inner element of the same name.
            if (t.closing && t.name == name) return true;
        }
    }

    static bool decode(QByteArrayView raw, QByteArray& out) {
        out.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const char c = raw[i];
            // XML line-end rules: "\r\n" and a lone "\r" both become "\n", as QXmlStreamReader
            // gives them.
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
            // A missing ";" or an entity longer than 10 bytes from "&" is refused. The XML reader
            // then decides.
            if (semi < 0 || semi - i > 10) return false;
            const QByteArrayView e = raw.sliced(i + 1, semi - i - 1);
            if (e == "amp") out += '&';
            else if (e == "lt") out += '<';
            else if (e == "gt") out += '>';
            else if (e == "quot") out += '"';
            else if (e == "apos") out += '\'';
            else if (e.startsWith('#')) {
                bool ok = false;
                // Decimal "&#65;" and hex "&#x41;" both give "A", appended as UTF-8 so the result
                // stays a UTF-8 byte string.
                const uint code = e.startsWith("#x") ? e.sliced(2).toByteArray().toUInt(&ok, 16) : e.sliced(1).toByteArray().toUInt(&ok, 10);
                // Only characters XML allows.
                if (!ok || code == 0 || code > 0x10FFFF || (code < 0x20 && code != 9 && code != 10 && code != 13) ||
                    (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
                    return false;
                const char32_t ch = char32_t(code);
                out += QString::fromUcs4(&ch, 1).toUtf8();
            } else {
                // Named entities other than the five predefined ones need a DTD, so they are left
                // to the XML reader.
                return false;
            }
            i = semi;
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
            // The number of strings is bounded by the cell limit, so a huge shared-strings part is
            // stopped before every item is held in memory.
            if (m_strings.size() >= m_limits.cells) {
                error = tooManyCells(m_limits);
                return false;
            }
            // Each <si> is appended in turn, so an "s" cell's index is its position in this list.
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
        // customIsDate maps a format id from <numFmt> to whether its code shows a date. xfFormats
        // holds each cellXfs entry's format id, in order, because a cell's s attribute indexes
        // that list.
        QHash<int, bool> customIsDate;
        QList<int> xfFormats;
        bool inCellXfs = false;
        QXmlStreamReader x(s.get());
        while (!x.atEnd()) {
            const QXmlStreamReader::TokenType t = x.readNext();
            // Only <xf> inside cellXfs count. Those in cellStyleXfs are named styles, not cell
            // styles, and are outside the flag.
            if (t == QXmlStreamReader::EndElement && x.name() == u"cellXfs") inCellXfs = false;
            if (t != QXmlStreamReader::StartElement) continue;
            const QXmlStreamAttributes a = x.attributes();
            if (x.name() == u"numFmt") {
                customIsDate.insert(a.value(QStringLiteral("numFmtId")).toInt(),
                                    isDateFormat(a.value(QStringLiteral("formatCode")).toString()));
            } else if (x.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && x.name() == u"xf") {
                // Reading stops at 65536 entries. Styles past that are out of range in cellValue,
                // so their numbers are never dates.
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
    // Holds the part of each name in m_names, at the same index.
    QStringList m_parts;
    QString m_sharedStrings;
    QString m_styles;
    bool m_date1904 = false;
    bool m_stylesRead = false;
    bool m_stringsRead = false;
    QList<QString> m_strings;
    // Indexed by a cell's s value. True means that style's numbers become dates.
    QList<bool> m_dateStyles;
};

}  // namespace

// Returns the workbook with an empty error, or no workbook and the error that load set. The
// archive and parts stay inside the returned object for later readSheet calls.
OpenResult openXlsx(const QByteArray& bytes, const Limits& limits) {
    auto book = std::make_unique<XlsxBook>(limits);
    QString error;
    if (!book->load(bytes, error)) return {nullptr, error};
    return {std::move(book), {}};
}

}  // namespace sheets::detail
