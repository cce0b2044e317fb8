// The spreadsheet readers on real files of each format: the same content
// written as .xlsx (shared and inline strings), .xls, .ods and .csv (UTF-8
// and GBK) reads back as the same titled columns and cells; damaged, huge,
// encrypted and unknown files give a message quickly.
#include "sheets/SheetReader.h"
#include "sheets/SheetReaderParts.h"
#include "support/SheetFiles.h"

#include <QDate>
#include <QElapsedTimer>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <freexl.h>
#include <gtest/gtest.h>

using namespace sheets;
using namespace testsheets;

namespace {

// The six titles of the first row of every test file; each format must read them back unchanged as
// Sheet::columns, and their count sets how many columns the cell loop below checks.
const QStringList kTitles = {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("价格"),
                             QStringLiteral("日期"), QStringLiteral("备注"), QStringLiteral("条码")};

// The content every format writes, and what reading it gives.
Rows contentRows() {
    Rows rows;
    QVariantList titles;
    for (const QString& t : kTitles) titles << t;
    // The title row comes first, so the readers take it as the columns and the data starts on the
    // next sheet row.
    rows << titles;
    // Text, a fraction, a date, text that looks like a formula but must stay text, and a 13-digit
    // barcode that must print without an exponent.
    rows << QVariantList{QStringLiteral("S001"), QStringLiteral("商品一"), 12.5, QDate(2026, 3, 1),
                         QStringLiteral("=1+1"), 6901234567890.0};
    // Null cells that must read as Empty, a comma inside text that CSV has to quote, and 0.1 +
    // 0.2, which must print as 0.3 rather than its binary tail.
    rows << QVariantList{QVariant(), QStringLiteral("空编码"), QVariant(), QVariant(), QStringLiteral("a,b"), 0.1 + 0.2};
    // A quote inside text, a formula whose stored result 3 is what is read, a date with a time, a
    // line break inside a cell and a negative integer.
    rows << QVariantList{QStringLiteral("S003"), QStringLiteral("引号\"内"), formula(QStringLiteral("1+2"), 3),
                         QDateTime(QDate(2026, 3, 1), QTime(8, 30)), QStringLiteral("两行\n文本"), -7};
    // An empty row between data rows is kept as an empty row; only empty rows at the end are
    // dropped.
    rows << QVariantList{};
    // A row with one cell: every cell to its right must read as Empty.
    rows << QVariantList{QStringLiteral("S005")};
    return rows;
}

// The text and type one cell must read as.
struct Expected {
    QString text;
    CellType type;
};
// One list per data row, with the title row left out; a shorter list means the missing cells are
// Empty. A date reads as yyyy-MM-dd, and a date with a time adds HH:mm:ss, as in 2026-03-01
// 08:30:00.
const QList<QList<Expected>> kExpected = {
    {{"S001", CellType::Text}, {"商品一", CellType::Text}, {"12.5", CellType::Number}, {"2026-03-01", CellType::Date},
     {"=1+1", CellType::Text}, {"6901234567890", CellType::Number}},
    {{"", CellType::Empty}, {"空编码", CellType::Text}, {"", CellType::Empty}, {"", CellType::Empty},
     {"a,b", CellType::Text}, {"0.3", CellType::Number}},
    {{"S003", CellType::Text}, {"引号\"内", CellType::Text}, {"3", CellType::Number},
     {"2026-03-01 08:30:00", CellType::DateTime}, {"两行\n文本", CellType::Text}, {"-7", CellType::Number}},
    {},
    {{"S005", CellType::Text}},
};

// The same content written as CSV by hand: CRLF row ends, quotes around the comma and the line
// break, a doubled quote for a literal one, the formula as its result 3, and a trailing row of
// bare commas that must be dropped like an empty row.
QString csvText() {
    return QStringLiteral("编码,名称,价格,日期,备注,条码\r\n"
                          "S001,商品一,12.5,2026-03-01,=1+1,6901234567890\r\n"
                          ",空编码,,,\"a,b\",0.3\r\n"
                          "S003,\"引号\"\"内\",3,2026-03-01 08:30:00,\"两行\n文本\",-7\r\n"
                          "\r\n"
                          "S005,,,,,\r\n"
                          ",,,,,\r\n");
}

// One format under test.
struct Case {
    const char* name;
    QString fileName;
    // Builds the file bytes; it is called twice, once for the file on disk and once for the open
    // from memory.
    std::function<QByteArray()> make;
    bool typed;  // CSV cells are all text
    // The sheet names expected in order; a CSV gives one sheet named after the file without its
    // extension, here 商品.
    QStringList sheets;
};

// Each workbook format carries a second sheet holding only a title cell, so that reading index 1
// gives one column and no rows.
QList<Case> cases() {
    const QList<NamedSheet> book = {{QStringLiteral("商品"), contentRows()},
                                    {QStringLiteral("第二页"), {{QStringLiteral("别的")}}}};
    const QStringList both = {QStringLiteral("商品"), QStringLiteral("第二页")};
    // The BOM case checks that the byte-order mark does not end up in the first title; the GBK
    // case checks that text which is not UTF-8 still reads as the same Chinese titles and cells.
    return {
        {"xlsx", "a.xlsx", [=] { return xlsxOf(book); }, true, both},
        {"xlsx inline strings", "a.xlsx", [=] { return xlsxOf(book, true); }, true, both},
        {"xls", "a.xls", [=] { return xlsOf(book); }, true, both},
        {"ods", "a.ods", [=] { return odsOf(book); }, true, both},
        {"csv utf-8", "商品.csv", [] { return csvText().toUtf8(); }, false, {QStringLiteral("商品")}},
        {"csv utf-8 bom", "商品.csv", [] { return "\xEF\xBB\xBF" + csvText().toUtf8(); }, false, {QStringLiteral("商品")}},
        {"csv gbk", "商品.csv", [] { return QByteArray(QStringEncoder("GBK").encode(csvText())); }, false,
         {QStringLiteral("商品")}},
    };
}

}  // namespace

TEST(SheetReader, EveryFormatReadsTheSameColumnsAndCells) {
    QTemporaryDir dir;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.fileName);
        // An ASSERT failure here ends the whole test, including the remaining cases; SCOPED_TRACE
        // names the case that failed.
        ASSERT_TRUE(writeFile(path, c.make()));
        OpenResult r = openWorkbook(path);
        ASSERT_TRUE(r.book) << r.error.toStdString();
        EXPECT_EQ(r.book->sheetNames(), c.sheets);
        Sheet s;
        QString error;
        ASSERT_TRUE(r.book->readSheet(0, s, error)) << error.toStdString();
        EXPECT_EQ(s.columns, kTitles);
        // firstRow is 1-based: the titles are on row 1, so the data starts on row 2.
        EXPECT_EQ(s.firstRow, 2);
        ASSERT_EQ(s.rows.size(), kExpected.size());  // the empty rows at the end are left out
        for (int row = 0; row < kExpected.size(); ++row) {
            for (int col = 0; col < kTitles.size(); ++col) {
                // Cells past the end of a shorter expected row, such as columns 1 to 5 of the S005
                // row, default to Empty text.
                Expected e = col < kExpected[row].size() ? kExpected[row][col] : Expected{"", CellType::Empty};
                // freexl gives no value for a formula cell of an .xls file.
                if (c.fileName.endsWith(u".xls") && row == 2 && col == 2) e = {"", CellType::Empty};
                const Cell& cell = s.cell(row, col);
                SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(row).arg(col).toStdString());
                EXPECT_EQ(cell.text, e.text);
                // The typed formats must give the expected type; CSV only compares text, and a CSV
                // cell must be Text unless it is empty.
                if (c.typed) EXPECT_EQ(cell.type, e.type);
                else EXPECT_EQ(cell.type, e.text.isEmpty() ? CellType::Empty : CellType::Text);
            }
        }
        // Only the workbook formats have a second sheet. Reading it into the same Sheet also shows
        // that readSheet replaces the rows of the first sheet instead of adding to them.
        if (c.sheets.size() > 1) {
            ASSERT_TRUE(r.book->readSheet(1, s, error)) << error.toStdString();
            EXPECT_EQ(s.columns, QStringList{QStringLiteral("别的")});
            EXPECT_TRUE(s.rows.isEmpty());
        }
        // The same bytes from memory, by their content alone.
        OpenResult m = openWorkbook(c.make(), Format::Unknown);
        ASSERT_TRUE(m.book) << m.error.toStdString();
        // Only the sheet count is compared for the copy read from memory.
        EXPECT_EQ(m.book->sheetNames().size(), c.sheets.size());
    }
}

// The .xls test writer makes files freexl itself reads as it should: the
// templates shipped with the program are written by it.
TEST(SheetReader, XlsWriterFilesOpenInFreexl) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.xls"));
    ASSERT_TRUE(writeFile(path, xlsOf({{QStringLiteral("Sheet1"), contentRows()}})));
    const void* handle = nullptr;
    // freexl_open takes the path in the local 8-bit encoding, so the name goes through
    // QFile::encodeName.
    ASSERT_EQ(freexl_open(QFile::encodeName(path).constData(), &handle), FREEXL_OK);
    unsigned int sheetCount = 0;
    EXPECT_EQ(freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount), FREEXL_OK);
    EXPECT_EQ(sheetCount, 1u);
    // A worksheet must be selected before its dimensions or cells can be read.
    ASSERT_EQ(freexl_select_active_worksheet(handle, 0), FREEXL_OK);
    unsigned int rows = 0;
    unsigned short columns = 0;
    ASSERT_EQ(freexl_worksheet_dimensions(handle, &rows, &columns), FREEXL_OK);
    EXPECT_EQ(columns, 6);
    FreeXL_CellValue v;
    // Row and column are zero-based, so (1, 1) is the first data row under the 名称 title, which
    // holds 商品一.
    ASSERT_EQ(freexl_get_cell_value(handle, 1, 1, &v), FREEXL_OK);
    // The writer keeps its strings in the shared string table, which freexl reports as SST text.
    EXPECT_EQ(v.type, FREEXL_CELL_SST_TEXT);
    EXPECT_EQ(QString::fromUtf8(v.value.text_value), QStringLiteral("商品一"));
    freexl_close(handle);
}

// Blank and repeated titles get names a mapping can tell apart; a title row
// further down counts from there; OpenDocument's repeated rows and cells
// unfold only where they hold something.
TEST(SheetReader, TitlesAndRepeats) {
    // The table declares 1024 columns and two blank rows before the titles, has a title row with a
    // blank cell between two equal titles, then three copies of a row of two 1.5 cells, and
    // finally 1048000 blank rows of 1024 cells, which must not be unfolded.
    const QByteArray ods = odsOfTables(QStringLiteral(
        "<table:table table:name=\"S\">"
        "<table:table-column table:number-columns-repeated=\"1024\"/>"
        "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>名称</text:p></table:table-cell>"
        "<table:table-cell/><table:table-cell office:value-type=\"string\"><text:p>名称</text:p></table:table-cell></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell table:number-columns-repeated=\"2\" "
        "office:value-type=\"float\" office:value=\"1.5\"><text:p>1.5</text:p></table:table-cell></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>"
        "</table:table>"));
    OpenResult r = openWorkbook(ods, Format::Unknown);
    ASSERT_TRUE(r.book) << r.error.toStdString();
    Sheet s;
    QString error;
    ASSERT_TRUE(r.book->readSheet(0, s, error)) << error.toStdString();
    // A blank title is named after its 1-based column, F2; a repeated title gets its column number
    // appended, 名称_3.
    EXPECT_EQ(s.columns, (QStringList{QStringLiteral("名称"), QStringLiteral("F2"), QStringLiteral("名称_3")}));
    // The titles are on the third sheet row, so the data starts on row 4.
    EXPECT_EQ(s.firstRow, 4);
    // The three repeated rows unfold into three rows, and the 1048000 blank rows at the end add
    // none.
    ASSERT_EQ(s.rows.size(), 3);
    EXPECT_EQ(s.cell(2, 1).text, QStringLiteral("1.5"));
    // The repeated cell covers only the first two columns, so the third column is empty.
    EXPECT_TRUE(s.cell(2, 2).isEmpty());
}

// Whatever is wrong with a file, the reader answers with a message for the
// user, and quickly.
TEST(SheetReader, BadFilesGiveAMessageQuickly) {
    const QByteArray xlsx = xlsxOf({{QStringLiteral("S"), contentRows()}});
    const QByteArray xls = xlsOf({{QStringLiteral("S"), contentRows()}});
    // A 1 MB bound on each unpacked part and a 3-row bound; contentRows has more data rows than
    // that.
    Limits small;
    small.partBytes = 1024 * 1024;
    small.rows = 3;
    // A bound of 10 cells; the content has more than 10.
    Limits fewCells;
    fewCells.cells = 10;
    // A sheet part of 50 MB of blanks packs into a small file.
    const QByteArray bomb = [&] {
        // 50 MB of spaces compresses to a small zip, so the bound on unpacked size is hit without
        // a large input file.
        QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
        sheet += QByteArray(50 * 1024 * 1024, ' ');
        sheet += "</sheetData></worksheet>";
        return zipOf({{QStringLiteral("xl/workbook.xml"),
                       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets>"
                       "<sheet name=\"S\" sheetId=\"1\"/></sheets></workbook>"},
                      {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
    }();
    // Replacing the 32-byte UTF-16 stream name Workbook with EncryptedPackage of the same length
    // keeps every offset valid, so the file still parses but looks encrypted.
    QByteArray encrypted = xls;
    encrypted.replace(QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 32),
                      QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32));

    struct Bad {
        const char* name;
        QByteArray bytes;
        Format format;
        Limits limits;
        const char* message;  // a part of the message
    };
    const QList<Bad> bad = {
        {"xlsx cut in half", xlsx.left(xlsx.size() / 2), Format::Xlsx, {}, "已损坏"},
        {"xls cut short", xls.left(1500), Format::Xls, {}, "已损坏"},
        {"zip of something else", zipOf({{QStringLiteral("a.txt"), "x"}}), Format::Xlsx, {}, "不能识别"},
        {"unpacks past the bound", bomb, Format::Xlsx, small, "解压后太大"},
        {"encrypted", encrypted, Format::Unknown, {}, "已加密"},
        {"too many rows", xlsx, Format::Xlsx, small, "超过3行"},
        {"too many rows xls", xls, Format::Xls, small, "超过3行"},
        {"too many cells", xlsx, Format::Xlsx, fewCells, "超过10个单元格"},
        {"too many cells ods", odsOf({{QStringLiteral("S"), contentRows()}}), Format::Ods, fewCells, "超过10个单元格"},
        {"file too large", QByteArray(2048, 'a'), Format::Csv, Limits{1024}, "文件太大"},
        {"unclosed quote", "a,b\r\n\"x,y\r\n", Format::Csv, {}, "第2行的引号没有配对"},
        {"binary as csv", QByteArray("a,b\0c", 5), Format::Csv, {}, "不能识别"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        QElapsedTimer t;
        t.start();
        OpenResult r = openWorkbook(b.bytes, b.format, b.limits);
        QString error = r.error;
        // Some faults, such as the row and cell bounds, only show while a sheet is read. So when
        // the open succeeds, readSheet must fail and its message replaces the empty open error.
        if (r.book) {
            Sheet s;
            EXPECT_FALSE(r.book->readSheet(0, s, error));
        }
        EXPECT_TRUE(error.contains(QString::fromUtf8(b.message))) << error.toStdString();
        // Opening and reading together must finish within two seconds.
        EXPECT_LT(t.elapsed(), 2000);
    }
    // Unknown by name and content.
    QTemporaryDir dir;
    // Both the .pdf name and the PDF header fit no known format.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("x.pdf")), "%PDF-1.4"));
    EXPECT_TRUE(openWorkbook(dir.filePath(QStringLiteral("x.pdf"))).error.contains(QStringLiteral("不能识别")));
    Sheet s;
    QString error;
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("a.xlsx")), xlsx));
    // Looking up a sheet by a name that does not exist must fail, and the message must quote that
    // name.
    EXPECT_FALSE(readSheetOf(dir.filePath(QStringLiteral("a.xlsx")), QStringLiteral("无此页"), s, error));
    EXPECT_TRUE(error.contains(QStringLiteral("无此页")));
}

TEST(SheetReader, NumbersAndDates) {
    EXPECT_EQ(numberText(6901234567890.0), QStringLiteral("6901234567890"));
    EXPECT_EQ(numberText(0.1 + 0.2), QStringLiteral("0.3"));
    // Large numbers print in full digits, never in exponent form.
    EXPECT_EQ(numberText(1e20), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(numberText(-0.000125), QStringLiteral("-0.000125"));
    // Serials count days in the 1900 system; 46082 is 2026-03-01, and the .5 adds twelve hours, so
    // the cell gains a time.
    EXPECT_EQ(dateCell(46082, false).text, QStringLiteral("2026-03-01"));
    EXPECT_EQ(dateCell(46082.5, false).text, QStringLiteral("2026-03-01 12:00:00"));
    // Serial 60 is the 1900-02-29 that the 1900 system counts even though it did not exist, so 59
    // is February 28 and 61 is March 1.
    EXPECT_EQ(dateCell(59, false).text, QStringLiteral("1900-02-28"));
    EXPECT_EQ(dateCell(61, false).text, QStringLiteral("1900-03-01"));
    // In the 1904 system serial 0 is 1904-01-01.
    EXPECT_EQ(dateCell(0, true).text, QStringLiteral("1904-01-01"));
    // A negative serial is not a date and stays a Number.
    EXPECT_EQ(dateCell(-1, false).type, CellType::Number);
    // Date formats include elapsed hours [h], minutes and seconds, and formats with a locale
    // prefix and quoted literals between the parts.
    for (const char* f : {"yyyy-mm-dd", "m/d/yy h:mm", "[$-804]yyyy\"年\"m\"月\"d\"日\"", "[h]:mm", "mm:ss"})
        EXPECT_TRUE(isDateFormat(QString::fromUtf8(f))) << f;
    // A colour section, d inside a quoted literal, General and a third section that is only the
    // literal "d" must not count as dates.
    for (const char* f : {"0.00", "[Red]#,##0", "\"day\"0", "General", "0;[Red]-0;\"d\""})
        EXPECT_FALSE(isDateFormat(QString::fromUtf8(f))) << f;
}

// The direct scanner of .xlsx sheets and the XML reader it falls back to
// read the same cells: files of libxlsxwriter, and a hand-written sheet with
// a namespace prefix, entities, line ends, rich and phonetic text, formulas
// and cells without a position.
TEST(SheetReader, XlsxScannerAgreesWithTheXmlReader) {
    // Every element of the hand-written parts uses this x: prefix instead of the default
    // namespace.
    const QByteArray ns = "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    // A1 is an inline string; B1 has no r attribute and takes the next column; its runs join while
    // the phonetic guide is dropped. C1 is a str formula whose value holds entities and numeric
    // character references. Row 2 has no r, its B2 has a CRLF, and it also holds an empty cell, a
    // boolean, an error, a formula with no value, shared strings 0, 1 and 3, and 0.250.
    const QByteArray sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<x:worksheet " + ns + "><x:dimension ref=\"A1:C3\"/>"
        "<x:sheetData>\r\n <x:row r=\"1\" spans=\"1:3\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>编码</x:t></x:is></x:c>"
        "<x:c t=\"inlineStr\"><x:is><x:r><x:rPr><x:b/></x:rPr><x:t>名</x:t></x:r><x:r><x:t xml:space=\"preserve\">称 </x:t></x:r>"
        "<x:rPh sb=\"0\" eb=\"1\"><x:t>ming</x:t></x:rPh></x:is></x:c><x:c r=\"C1\" t=\"str\"><x:f>A1&amp;\"x\"</x:f><x:v>a&lt;b&gt;&#x4E00;&#20108;</x:v></x:c></x:row>"
        "<x:row><x:c r=\"A2\"><x:v>1.5</x:v></x:c><x:c r=\"B2\" t=\"inlineStr\"><x:is><x:t>两\r\n行</x:t></x:is></x:c><x:c r=\"C2\"/>"
        "<x:c r=\"D2\" t=\"b\"><x:v>1</x:v></x:c><x:c r=\"E2\" t=\"e\"><x:v>#N/A</x:v></x:c><x:c r=\"F2\"><x:f>1/0</x:f></x:c>"
        "<x:c r=\"G2\" t=\"s\"><x:v>0</x:v></x:c><x:c r=\"H2\" t=\"s\"><x:v>1</x:v></x:c><x:c r=\"I2\" t=\"s\"><x:v>3</x:v></x:c>"
        "<x:c r=\"J2\" t=\"n\"><x:v>0.250</x:v></x:c></x:row>"
        "</x:sheetData></x:worksheet>";
    // The relationships part points to sharedStrings.xml, and the t="s" cells index into that
    // file.
    const QByteArray handMade = testsheets::zipOf(
        {{QStringLiteral("xl/workbook.xml"), "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets>"
                                             "<sheet name=\"S\" sheetId=\"1\"/></sheets></workbook>"},
         {QStringLiteral("xl/worksheets/sheet1.xml"), sheet},
         {QStringLiteral("xl/_rels/workbook.xml.rels"),
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId2\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
          "</Relationships>"},
         // Shared strings with an entity, runs with their formatting, a phonetic guide, an empty item, an escape.
         {QStringLiteral("xl/sharedStrings.xml"),
          "<x:sst " + ns + " count=\"4\"><x:si><x:t>甲&amp;乙</x:t></x:si><x:si><x:r><x:rPr><x:b/><x:sz val=\"11\"/></x:rPr>"
          "<x:t xml:space=\"preserve\">富 </x:t></x:r><x:r><x:t>文本</x:t></x:r><x:rPh sb=\"0\" eb=\"1\"><x:t>fu</x:t></x:rPh></x:si>"
          "<x:si/><x:si><x:t>_x0041_换</x:t></x:si></x:sst>"}});
    const QList<NamedSheet> book = {{QStringLiteral("S"), contentRows()}};
    // Each workbook is read twice, and read[fast] is indexed by the flag, so read[1] holds the
    // fast scanner's result and read[0] the XML reader's.
    for (const QByteArray& bytes : {handMade, xlsxOf(book), xlsxOf(book, true)}) {
        Sheet read[2];
        for (const bool fast : {true, false}) {
            // xlsxFastPath is shared global state that chooses the reader; it is set back to true
            // once both reads are done.
            sheets::detail::xlsxFastPath = fast;
            OpenResult r = openWorkbook(bytes, Format::Xlsx);
            QString error;
            ASSERT_TRUE(r.book && r.book->readSheet(0, read[fast], error)) << r.error.toStdString() << error.toStdString();
        }
        sheets::detail::xlsxFastPath = true;
        EXPECT_EQ(read[0].columns, read[1].columns);
        ASSERT_EQ(read[0].rows.size(), read[1].rows.size());
        for (int r = 0; r < read[0].rows.size(); ++r)
            for (int c = 0; c < read[0].columns.size(); ++c) {
                EXPECT_EQ(read[0].cell(r, c).text, read[1].cell(r, c).text) << r << "," << c;
                EXPECT_EQ(read[0].cell(r, c).type, read[1].cell(r, c).type) << r << "," << c;
            }
    }
    // What the hand-written sheet holds.
    OpenResult r = openWorkbook(handMade, Format::Xlsx);
    Sheet s;
    QString error;
    ASSERT_TRUE(r.book->readSheet(0, s, error));
    // The C1 formula's value becomes a title with its entities decoded. Row 2 reaches column J, so
    // D1 and E1 exist without titles and are named F4 and F5 by column.
    EXPECT_EQ(s.columns.mid(0, 5), (QStringList{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("a<b>一二"),
                                              QStringLiteral("F4"), QStringLiteral("F5")}));
    // The CRLF inside the inline string reads as a single line break.
    EXPECT_EQ(s.cell(0, 1).text, QStringLiteral("两\n行"));
    // A boolean 1 reads as TRUE.
    EXPECT_EQ(s.cell(0, 3).text, QStringLiteral("TRUE"));
    EXPECT_TRUE(s.cell(0, 5).isEmpty());  // F2, a formula without a stored result
    // G2 to J2: shared string 0 with its entity decoded; string 1 with its runs joined, the space
    // kept and the phonetic guide dropped; string 3 (string 2 is empty) with _x0041_ decoded to A;
    // and 0.250 printed as 0.25.
    EXPECT_EQ((QStringList{s.cell(0, 6).text, s.cell(0, 7).text, s.cell(0, 8).text, s.cell(0, 9).text}),
              (QStringList{"甲&乙", "富 文本", "A换", "0.25"}));
}
