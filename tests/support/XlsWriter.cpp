/*
 * Writes a BIFF8 workbook (.xls) in memory from rows of typed cells. writeXls first builds every
 * worksheet substream, which fills one shared string table as text cells are met, then the globals
 * substream with fonts, cell formats, the sheet list and that table. The globals are built twice:
 * once to learn their size, which gives each sheet's byte offset, and again with those offsets.
 * The workbook stream is finally wrapped in a compound document with a single Workbook stream in
 * ordinary 512-byte sectors.
 */
#include "support/XlsWriter.h"

#include <QHash>
#include <QtEndian>

#include <cstring>
#include <stdexcept>

namespace xlswriter {

namespace {

// ---- little-endian building blocks ----

void u8(QByteArray& b, quint8 v) { b.append(char(v)); }
void u16(QByteArray& b, quint16 v) {
    char d[2];
    qToLittleEndian(v, d);
    b.append(d, 2);
}
void u32(QByteArray& b, quint32 v) {
    char d[4];
    qToLittleEndian(v, d);
    b.append(d, 4);
}
// The double's IEEE bits are copied unchanged and written little-endian.
void f64(QByteArray& b, double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char d[8];
    qToLittleEndian(bits, d);
    b.append(d, 8);
}
// Each QChar is one UTF-16 unit, so characters outside the BMP take two units, and s.size() counts
// those units.
void utf16(QByteArray& b, const QString& s) {
    for (const QChar c : s) u16(b, c.unicode());
}
// XLUnicodeString: 16-bit length, flags (UTF-16), characters.
QByteArray longString(const QString& s) {
    // Texts over 8000 units throw std::invalid_argument instead of being written.
    if (s.size() > 8000) throw std::invalid_argument("text too long for the writer");
    QByteArray b;
    u16(b, quint16(s.size()));
    u8(b, 0x01);
    utf16(b, s);
    return b;
}
// ShortXLUnicodeString: 8-bit length.
QByteArray shortString(const QString& s) {
    // The 8-bit length field limits names to 255 units; longer ones throw.
    if (s.size() > 255) throw std::invalid_argument("name too long");
    QByteArray b;
    u8(b, quint8(s.size()));
    u8(b, 0x01);
    utf16(b, s);
    return b;
}

// Every record is a 16-bit type, a 16-bit data length and the data.
void record(QByteArray& stream, quint16 type, const QByteArray& data) {
    u16(stream, type);
    u16(stream, quint16(data.size()));
    stream.append(data);
}

// The most data bytes a record may carry; writeStrings starts a new record before the shared
// string table passes it.
constexpr quint16 kMaxRecordData = 8224;

// Cell formats (XF indexes); 0–14 are style formats, 15 the default cell format.
enum : quint16 { kXfDefault = 15, kXfDate = 16, kXfDateTime = 17, kXfText = 18, kXfBoldText = 19 };

// The fonts differ only in weight: 700 bold, 400 plain.
QByteArray font(bool bold) {
    QByteArray b;
    u16(b, 220);            // 11 pt in twips
    u16(b, 0);              // no italic, strike-out …
    u16(b, 0x7FFF);         // automatic colour
    u16(b, bold ? 700 : 400);
    u16(b, 0);              // no super/subscript
    u8(b, 0);               // no underline
    u8(b, 2);               // family: Roman (serif)
    u8(b, 134);             // character set GB2312
    u8(b, 0);
    b.append(shortString(QStringLiteral("宋体")));
    return b;
}

// Style XFs and cell XFs differ only in the protection word and the attribute byte; every XF here
// has no borders.
QByteArray xf(quint16 fontIndex, quint16 format, bool style) {
    QByteArray b;
    u16(b, fontIndex);
    u16(b, format);
    u16(b, style ? 0xFFF5 : 0x0001);  // locked; style XFs have no parent
    u8(b, 0x20);                      // bottom aligned
    u8(b, 0);
    u8(b, 0);
    u8(b, style ? 0xF4 : 0xF8);       // which attributes this XF sets
    u32(b, 0);                        // no borders
    u32(b, 0);
    u16(b, 0x20C0);                   // default pattern colours
    return b;
}

QByteArray bof(quint16 kind) {
    QByteArray b;
    u16(b, 0x0600);  // BIFF8
    u16(b, kind);    // 0x0005 workbook globals, 0x0010 worksheet
    u16(b, 0x0DBB);  // build
    u16(b, 0x07CC);  // year
    u32(b, 0);
    u32(b, 0x00000006);
    return b;
}

// The shared string table: each text once, in order of first use.
struct StringTable {
    QList<QString> strings;
    QHash<QString, quint32> index;
    quint32 total = 0;
    // total counts every use, repeats included, while strings holds each text once: adding "a",
    // "b", "a" returns 0, 1, 0 and leaves total 3 with two strings.
    quint32 add(const QString& s) {
        ++total;
        auto it = index.constFind(s);
        if (it != index.constEnd()) return *it;
        const quint32 i = quint32(strings.size());
        strings << s;
        index.insert(s, i);
        return i;
    }
};

// SST (with CONTINUE records where it outgrows one record) and EXTSST.
void writeStrings(QByteArray& stream, const StringTable& sst) {
    struct Bucket {
        quint32 position;
        quint16 offset;
    };
    QList<Bucket> buckets;
    QByteArray data;
    u32(data, sst.total);
    u32(data, quint32(sst.strings.size()));
    qsizetype recordStart = stream.size();
    quint16 type = 0x00FC;
    for (int i = 0; i < sst.strings.size(); ++i) {
        const QByteArray s = longString(sst.strings[i]);
        if (data.size() + s.size() > kMaxRecordData) {
            record(stream, type, data);
            data.clear();
            type = 0x003C;
            recordStart = stream.size();
        }
        if (i % 8 == 0)
            buckets.append({quint32(recordStart + 4 + data.size()), quint16(4 + data.size())});
        data.append(s);
    }
    record(stream, type, data);
    QByteArray ext;
    u16(ext, 8);
    for (const Bucket& b : buckets) {
        u32(ext, b.position);
        u16(ext, b.offset);
        u16(ext, 0);
    }
    record(stream, 0x00FF, ext);
}

// Date kinds win over everything, so a date in the bold first row keeps the date format; the bold
// first row then wins over a text column.
quint16 cellXf(const XlsCell& c, const XlsSheet& sheet, int row, int column) {
    if (c.kind == XlsCell::Date) return kXfDate;
    if (c.kind == XlsCell::DateTime) return kXfDateTime;
    if (row == 0 && sheet.boldFirstRow) return kXfBoldText;
    if (sheet.textColumns.contains(column)) return kXfText;
    return kXfDefault;
}

QByteArray cellHead(int row, int column, quint16 xfIndex) {
    QByteArray b;
    u16(b, quint16(row));
    u16(b, quint16(column));
    u16(b, xfIndex);
    return b;
}

// A worksheet substream.
QByteArray sheetStream(const XlsSheet& sheet, StringTable& sst, bool first) {
    QByteArray s;
    record(s, 0x0809, bof(0x0010));
    int columns = 0;
    for (const auto& r : sheet.rows) columns = std::max(columns, int(r.size()));
    for (const int c : sheet.textColumns) columns = std::max(columns, c + 1);
    columns = std::max(columns, int(sheet.widths.size()));
    {
        QByteArray d;
        u32(d, 0);
        u32(d, quint32(sheet.rows.size()));
        u16(d, 0);
        u16(d, quint16(columns));
        u16(d, 0);
        record(s, 0x0200, d);  // DIMENSIONS
    }
    // A COLINFO record is written only for a column with a width or a text format; width is in
    // 1/256 of a character, so 12 becomes 3072, and a text column without a width gets 9.
    for (int c = 0; c < columns; ++c) {
        const int width = c < sheet.widths.size() ? sheet.widths[c] : 0;
        const bool text = sheet.textColumns.contains(c);
        if (width == 0 && !text) continue;
        QByteArray d;
        u16(d, quint16(c));
        u16(d, quint16(c));
        u16(d, quint16((width > 0 ? width : 9) * 256));
        u16(d, text ? kXfText : kXfDefault);
        u16(d, 0);
        u16(d, 0);
        record(s, 0x007D, d);  // COLINFO
    }
    // Every entry in a row gets a record, blanks included, so column indexes follow list
    // positions.
    for (int r = 0; r < sheet.rows.size(); ++r) {
        for (int c = 0; c < sheet.rows[r].size(); ++c) {
            const XlsCell& cell = sheet.rows[r][c];
            QByteArray d = cellHead(r, c, cellXf(cell, sheet, r, c));
            switch (cell.kind) {
            case XlsCell::Blank:
                record(s, 0x0201, d);  // BLANK
                break;
            case XlsCell::Text:
                u32(d, sst.add(cell.text));
                record(s, 0x00FD, d);  // LABELSST
                break;
            case XlsCell::Number:
            case XlsCell::Date:
            case XlsCell::DateTime:
                f64(d, cell.number);
                record(s, 0x0203, d);  // NUMBER
                break;
            case XlsCell::Bool:
            case XlsCell::Error:
                // The value byte comes from number; the second byte tells an error (1) from a
                // boolean (0).
                u8(d, quint8(cell.number));
                u8(d, cell.kind == XlsCell::Error ? 1 : 0);
                record(s, 0x0205, d);  // BOOLERR
                break;
            case XlsCell::FormulaNumber:
            case XlsCell::FormulaText: {
                const bool text = cell.kind == XlsCell::FormulaText;
                if (text) {  // the result follows in a STRING record
                    d.append(QByteArray("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8));
                } else {
                    f64(d, cell.number);
                }
                u16(d, 0);  // flags
                u32(d, 0);
                // The formula is just the constant, so a reader that recalculates it gets the same
                // value; a ptgStr holds at most 255 units, while the STRING record after the
                // FORMULA record holds the full text.
                QByteArray expr;  // the formula: the constant itself
                if (text) {
                    u8(expr, 0x17);  // ptgStr
                    expr.append(shortString(cell.text.left(255)));
                } else {
                    u8(expr, 0x1F);  // ptgNum
                    f64(expr, cell.number);
                }
                u16(d, quint16(expr.size()));
                d.append(expr);
                record(s, 0x0006, d);  // FORMULA
                if (text) record(s, 0x0207, longString(cell.text));  // STRING
                break;
            }
            }
        }
    }
    {
        QByteArray d;
        u16(d, first ? 0x06B6 : 0x00B6);  // grid, headers, zeros, outline; the first sheet selected and shown
        u16(d, 0);
        u16(d, 0);
        u16(d, 64);
        u16(d, 0);
        u16(d, 0);
        u16(d, 0);
        u32(d, 0);
        record(s, 0x023E, d);  // WINDOW2
    }
    record(s, 0x000A, {});  // EOF
    return s;
}

// Every record has a fixed size whatever the offsets are, which is why a pass with zero offsets
// measures the same size as the final one; sheets without an offset get 0.
QByteArray globalsStream(const QList<XlsSheet>& sheets, const QList<quint32>& offsets, const StringTable& sst,
                         bool date1904) {
    QByteArray g;
    record(g, 0x0809, bof(0x0005));
    {
        QByteArray d;
        u16(d, 0x04B0);
        record(g, 0x00E1, d);  // INTERFACEHDR
        record(g, 0x0042, d);  // CODEPAGE: UTF-16
    }
    {
        QByteArray d;
        u16(d, 0);
        u16(d, 0);
        u16(d, 0x4000);
        u16(d, 0x2000);
        u16(d, 0x0038);
        u16(d, 0);
        u16(d, 0);
        u16(d, 1);
        u16(d, 0x0258);
        record(g, 0x003D, d);  // WINDOW1
    }
    {
        QByteArray d;
        u16(d, date1904 ? 1 : 0);
        record(g, 0x0022, d);  // DATEMODE
    }
    // Fonts 0–3 and 5 (index 4 does not exist): four plain ones and a bold one.
    for (int i = 0; i < 4; ++i) record(g, 0x0031, font(false));
    record(g, 0x0031, font(true));
    // Fifteen style XFs fill indexes 0–14, so the five cell XFs that follow land on 15–19 as the
    // enum above expects.
    for (int i = 0; i < 15; ++i) record(g, 0x00E0, xf(0, 0, true));
    record(g, 0x00E0, xf(0, 0, false));    // 15 default
    record(g, 0x00E0, xf(0, 14, false));   // 16 date (built-in format 14)
    record(g, 0x00E0, xf(0, 22, false));   // 17 date and time (22)
    record(g, 0x00E0, xf(0, 49, false));   // 18 text (49: "@")
    record(g, 0x00E0, xf(5, 49, false));   // 19 bold text
    {
        QByteArray d;
        u16(d, 0x8000);  // built-in style "Normal" on XF 0
        u8(d, 0);
        u8(d, 0xFF);
        record(g, 0x0293, d);  // STYLE
    }
    // One BOUNDSHEET per sheet, in sheet order, each pointing at its substream's offset from the
    // start of the workbook stream.
    for (int i = 0; i < sheets.size(); ++i) {
        QByteArray d;
        u32(d, i < offsets.size() ? offsets[i] : 0);
        u8(d, 0);  // visible
        u8(d, 0);  // worksheet
        d.append(shortString(sheets[i].name));
        record(g, 0x0085, d);  // BOUNDSHEET
    }
    writeStrings(g, sst);
    record(g, 0x000A, {});
    return g;
}

// ---- the compound document around the workbook stream ----

constexpr quint32 kFree = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD, kNoStream = 0xFFFFFFFF;

// The name is written as UTF-16 and padded to the 64-byte field; its length counts bytes plus the
// terminator, so "Workbook" gives 18. An empty name makes an unused entry.
QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
    QByteArray e;
    if (!name.isEmpty()) utf16(e, name);
    e.append(QByteArray(64 - e.size(), '\0'));
    u16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    u8(e, type);
    u8(e, name.isEmpty() ? 0 : 1);  // black
    u32(e, kNoStream);               // left
    u32(e, kNoStream);               // right
    u32(e, child);
    e.append(QByteArray(16 + 4 + 8 + 8, '\0'));  // class, state, times
    u32(e, start);
    u32(e, size);
    u32(e, 0);
    return e;
}

// Sector layout: the FAT sectors come first, then one directory sector, then the workbook stream
// in consecutive sectors.
QByteArray compoundDocument(QByteArray workbook) {
    // Streams under 4096 bytes would belong in the mini stream; padding the
    // workbook stream keeps it in ordinary sectors (readers stop at its EOF).
    if (workbook.size() < 4096) workbook.append(QByteArray(4096 - workbook.size(), '\0'));
    // The directory records the stream size before padding to whole sectors.
    const quint32 size = quint32(workbook.size());
    workbook.append(QByteArray((512 - workbook.size() % 512) % 512, '\0'));
    const quint32 streamSectors = quint32(workbook.size() / 512);
    // Each FAT sector holds 128 entries and must cover the FAT sectors themselves, the directory
    // sector and the stream: a 4096-byte workbook has 8 sectors, and 1 + 1 + 8 = 10 fits in one
    // FAT sector.
    quint32 fatSectors = 1;
    while (fatSectors * 128 < fatSectors + 1 + streamSectors) ++fatSectors;
    // The header lists at most 109 FAT sectors and no DIFAT sectors are written, so a larger
    // workbook throws.
    if (fatSectors > 109) throw std::invalid_argument("workbook too large for the writer");
    const quint32 dirSector = fatSectors, firstStream = fatSectors + 1;

    QByteArray fat;
    for (quint32 i = 0; i < fatSectors; ++i) u32(fat, kFatSector);
    u32(fat, kEndOfChain);  // the directory
    // Each stream sector points to the next, and the last ends the chain.
    for (quint32 i = 0; i < streamSectors; ++i) u32(fat, i + 1 < streamSectors ? firstStream + i + 1 : kEndOfChain);
    while (fat.size() < qsizetype(fatSectors) * 512) u32(fat, kFree);

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    u16(header, 0x003E);
    u16(header, 0x0003);
    u16(header, 0xFFFE);
    u16(header, 9);  // 512-byte sectors
    u16(header, 6);  // 64-byte mini sectors
    header.append(QByteArray(6, '\0'));
    u32(header, 0);  // directory sectors (version 3: 0)
    u32(header, fatSectors);
    u32(header, dirSector);
    u32(header, 0);
    u32(header, 4096);
    u32(header, kEndOfChain);  // no mini FAT
    u32(header, 0);
    u32(header, kEndOfChain);  // no DIFAT sectors
    u32(header, 0);
    // The first fatSectors slots name FAT sectors 0, 1, …; the remaining slots are free.
    for (quint32 i = 0; i < 109; ++i) u32(header, i < fatSectors ? i : kFree);

    QByteArray dir;
    // The root's child is entry 1, the Workbook stream; the root has no mini stream, so it starts
    // at end of chain with size 0. The two empty entries fill the 512-byte directory sector (4 ×
    // 128 bytes).
    dir.append(directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0));
    dir.append(directoryEntry(QStringLiteral("Workbook"), 2, kNoStream, firstStream, size));
    dir.append(directoryEntry({}, 0, kNoStream, 0, 0));
    dir.append(directoryEntry({}, 0, kNoStream, 0, 0));

    return header + fat + dir + workbook;
}

}  // namespace

// Sheet offsets are counted from the start of the workbook stream, because the globals come first
// in it; date1904 only sets the DATEMODE record, and the serial numbers in the cells are written
// unchanged.
QByteArray writeXls(const QList<XlsSheet>& sheets, bool date1904) {
    // The sheets first, filling the string table the globals then carry;
    // the globals' size gives the sheets' offsets.
    StringTable sst;
    QList<QByteArray> streams;
    for (int i = 0; i < sheets.size(); ++i) streams << sheetStream(sheets[i], sst, i == 0);
    QList<quint32> offsets(sheets.size(), 0);
    quint32 at = quint32(globalsStream(sheets, offsets, sst, date1904).size());
    for (int i = 0; i < sheets.size(); ++i) {
        offsets[i] = at;
        at += quint32(streams[i].size());
    }
    QByteArray workbook = globalsStream(sheets, offsets, sst, date1904);
    for (const QByteArray& s : streams) workbook.append(s);
    return compoundDocument(workbook);
}

}  // namespace xlswriter
