// Stock-take pieces: the terminal-file reader as a table of small files
// (encodings, line ends, quoting, bad lines, too many lines, binary data),
// and the count lines made from its rows in one warehouse on both engines
// (duplicates merged, unknown barcodes, rows past the bill's last line).
#include "bills/BillFixture.h"
#include "bills/StockTake.h"

#include <QStringEncoder>

using namespace stocktake;

namespace {

// Encodes text as GBK bytes, so the reader's handling of that encoding can be checked.
QByteArray gbk(const QString& s) {
    QStringEncoder e("GBK");
    return e.encode(s);
}

// Renders rows as "barcode=qty" joined by spaces, so a file with no rows compares equal to "".
QString rowsText(const TerminalFile& f) {
    QStringList out;
    for (const TerminalRow& r : f.rows) out << r.barcode + u'=' + r.qty.toString();
    return out.join(u' ');
}

}  // namespace

TEST(TerminalFile, ReadsWhatTerminalsWrite) {
    struct Case {
        const char* what;
        QByteArray bytes;
        Separator sep;
        const char* rows;
        const char* error;
    };
    // Each case gives raw bytes, the chosen separator, the expected rows and the expected error,
    // where "" means success. The third case shows a tab line is read even with Comma chosen. The
    // GBK case ends its only line with a bare CR.
    const Case cases[] = {
        {"comma, CR LF", "6901,12\r\n6902,3.5\r\n", Separator::Comma, "6901=12 6902=3.5", ""},
        {"tab, LF, blank lines", "6901\t12\n\n6902\t1\n", Separator::Tab, "6901=12 6902=1", ""},
        {"the same line with either separator", "6901,12\n6901\t12\n", Separator::Comma, "6901=12 6901=12", ""},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" "6901,2\n", Separator::Comma, "6901=2", ""},
        {"GBK text in a quoted field", gbk(QStringLiteral("\"条码 一\",4\r")), Separator::Comma, "条码 一=4", ""},
        {"UTF-8 text", QStringLiteral("条码,5").toUtf8(), Separator::Comma, "条码=5", ""},
        {"a bad quantity stops the reading", "6901,1\n6902,abc\n6903,1\n", Separator::Comma, "6901=1",
         "第2行的数量不是合法的数字"},
        {"a binary file", QByteArray("\x00\x01\x02PK\x03\x04", 8), Separator::Comma, "", "所选文件不是盘点机导出的文本文件。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The result carries the rows read so far plus an error. On a bad line the rows before it
        // survive and the rest are dropped, as the 6903 row shows.
        const TerminalFile f = ReadTerminalFile(c.bytes, c.sep);
        EXPECT_EQ(rowsText(f), QString::fromUtf8(c.rows));
        EXPECT_EQ(f.error, QString::fromUtf8(c.error));
    }
    QByteArray many;
    // 1003 valid lines, more than the reader keeps.
    for (int i = 0; i < 1003; ++i) many += QByteArray::number(i) + ",1\r\n";
    const TerminalFile f = ReadTerminalFile(many, Separator::Comma);
    // The rows stop at kTerminalRows, and leftOut counts the lines beyond it.
    EXPECT_EQ(f.rows.size(), kTerminalRows);
    EXPECT_EQ(f.leftOut, 3);

    // CheckTerminalRows validates text pairs, and the line numbers in its messages start at 1.
    EXPECT_EQ(CheckTerminalRows({{QStringLiteral("6901"), QStringLiteral("1")}, {QStringLiteral("6902"), QStringLiteral("x")}}).text,
              QStringLiteral("第2行的数量不是合法的数字"));
    // A single empty pair is treated as no data at all.
    EXPECT_EQ(CheckTerminalRows({{QString(), QString()}}).text, QStringLiteral("请导入盘点机的TXT文件数据。"));
    EXPECT_EQ(CheckTerminalRows({{QStringLiteral("6901"), QStringLiteral("2")}}).kind, Outcome::Ok);
}

// Runs on each engine through JXC_INSTANTIATE_ENGINES at the end.
class StockTakeTest : public BillTest {};

TEST_P(StockTakeTest, CountLinesFromTheTerminal) {
    // Gives P1 to P3 the barcodes 6901 to 6903 used in the rows below.
    for (int i = 1; i <= 3; ++i)
        db().exec(QStringLiteral("UPDATE ZlSpInfo SET SpSN = :sn WHERE SpCode = :c"),
                  {{QStringLiteral(":sn"), QStringLiteral("690%1").arg(i)}, {QStringLiteral(":c"), QStringLiteral("P%1").arg(i)}});
    setStock(ck1, QStringLiteral("P1"), "10", "5");
    setStock(ck1, QStringLiteral("P2"), "4", "5");
    setStock(ck2, QStringLiteral("P3"), "7", "5");  // another warehouse
    // Import order: 6901 is row 0, 6903 row 1 and 6902 row 2, followed by repeats of 6901 and 6902
    // at rows 3 and 4.
    const QList<TerminalRow> rows = {{QStringLiteral("6901"), F("8")}, {QStringLiteral("6903"), F("1")},
                                     {QStringLiteral("6902"), F("4")}, {QStringLiteral("6901"), F("2")},
                                     {QStringLiteral("6902"), F("1")}};
    // The last argument, 4, is the number of lines the bill has. P3's stock lives only in ck2, so
    // 6903 gets no line in ck1 and is reported in notFound.
    const CountLines lines = CountLinesFromTerminal(db(), ck1, rows, 4);
    ASSERT_EQ(lines.lines.size(), 2);
    EXPECT_EQ(lines.lines[0].row, 0);
    EXPECT_EQ(lines.lines[0].product.code, QStringLiteral("P1"));
    EXPECT_EQ(lines.lines[0].counted, F("10"));  // 8 + 2, counted once against the system 10
    EXPECT_EQ(lines.lines[0].product.system, F("10"));
    EXPECT_EQ(lines.lines[1].row, 2);                // import row 3 keeps its row; row 2 stays empty
    EXPECT_EQ(lines.lines[1].counted, F("5"));       // its duplicate past the last line is merged, not left over
    EXPECT_EQ(lines.notFound, QStringList{QStringLiteral("6903")});
    EXPECT_TRUE(lines.leftOver.isEmpty());
    // With a single line, 6901 takes row 0. 6902, a new product at row 1, falls past the end and
    // is left over.
    const CountLines short2 = CountLinesFromTerminal(db(), ck1, {{QStringLiteral("6901"), F("1")}, {QStringLiteral("6902"), F("1")}}, 1);
    EXPECT_EQ(short2.leftOver, QStringList{QStringLiteral("6902")});
}

JXC_INSTANTIATE_ENGINES(StockTakeTest);
