// The report engine: template parsing, expressions, and the printed PDF read
// back with pdftotext.
#include "printing/ReportEngine.h"
#include "printing/ReportTemplate.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

namespace {

// A bill-like template: company title, page header with page numbers, the
// bill header, column captions, lines, numbered blank lines and the total.
QByteArray billTemplate(double detailHeight = 6) {
    // The template's %1 is the detail band's height, 6 by default; the page-break test passes 8 so
    // fewer lines fit on each page. Bracketed parts are expressions: a bare name reads a variable
    // such as CompanyName, Line, Page or TotalPages, 主表."…" reads a master field and 从表."…" a
    // field of the current detail row. The "blank" band prints the numbered empty rows, and the
    // fixed texts PH-, L, B, COLS and PAGE mark each band so that tests can find it in the printed
    // text.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="采购进货">
  <page size="A5" orientation="landscape" margins="10,10,10,10"/>
  <band kind="title" height="12">
    <text x="0" y="0" w="190" h="10" align="center" size="14" bold="true">[CompanyName]</text>
  </band>
  <band kind="pageHeader" height="6">
    <text x="0" y="0" w="100" h="6">PH-[主表."单据编号"]</text>
  </band>
  <band kind="masterHeader" height="6">
    <text x="0" y="0" w="100" h="6">供应商：[主表."供应商"]</text>
  </band>
  <band kind="detailHeader" height="6">
    <text x="0" y="0" w="40" h="6" frame="true">COLS</text>
  </band>
  <band kind="detail" height="%1">
    <text x="0" y="0" w="20" h="6" frame="true">L[Line]</text>
    <text x="20" y="0" w="60" h="6" frame="true">[从表."商品名称"]</text>
    <text x="80" y="0" w="30" h="6" frame="true" align="right" format="#,##0.00">[从表."金额"]</text>
    <line x1="0" y1="6" x2="110" y2="6"/>
  </band>
  <band kind="blank" height="6">
    <text x="0" y="0" w="20" h="6" frame="true">B[Line]</text>
    <box x="20" y="0" w="90" h="6"/>
  </band>
  <band kind="summary" height="8">
    <text x="0" y="0" w="150" h="8">合计：[SmallToBig(主表."金额")] 仓库：[GetCKName(主表."仓库")]</text>
  </band>
  <band kind="pageFooter" height="6">
    <text x="0" y="0" w="60" h="6">PAGE [Page]/[TotalPages]</text>
  </band>
</report>
)").arg(detailHeight).toUtf8();
}

// Builds the data behind the template: one master record, `lines` detail rows whose amount is 1000
// times the row number (row 3 gives 3000, printed as "3,000.00"), the variables CompanyName and
// SumRow (10), and two functions the summary band calls.
ReportData billData(int lines, const QString& company = QStringLiteral("恒拓商贸")) {
    ReportData d;
    d.master = {{"单据编号", "JH-0001"}, {"供应商", "东方电器"}, {"金额", 1234.5}, {"仓库", 2}};
    for (int i = 0; i < lines; ++i)
        d.detail.append({{"商品名称", QStringLiteral("商品%1").arg(i + 1)}, {"金额", 1000.0 * (i + 1)}});
    d.variables = {{"CompanyName", company}, {"SumRow", 10}};
    // Formats the argument as a double after "大写": 1234.5 gives "大写1234.5", and a non-numeric text
    // such as 'x' converts to 0 and gives "大写0", as the expression cases expect.
    d.functions.insert("SmallToBig", [](const QVariant& v) { return QStringLiteral("大写%1").arg(v.toDouble()); });
    // Maps warehouse 2 to "二号库"; any other value gives an empty text.
    d.functions.insert("GetCKName", [](const QVariant& v) { return v.toInt() == 2 ? QStringLiteral("二号库") : QString(); });
    return d;
}

// pdftotext maps some CJK glyphs to their Kangxi-radical code points (U+2F00…);
// both sides of a comparison are NFKC-normalised.
QString nfkc(const QString& s) { return s.normalized(QString::NormalizationForm_KC); }
// Only the searched text is normalised here, because print() has already normalised the page text
// before splitting it.
bool printedIn(const QString& page, const QString& text) { return page.contains(nfkc(text)); }

// Renders to a PDF and returns the text of each page.
struct Printed {
    RenderResult result;
    QStringList pages;
};

// Parses, renders into a temporary PDF at 300 dpi and reads it back with pdftotext. On a parse
// error it records a test failure and returns no pages; on a render error it returns the failing
// result with no pages and leaves the check to the caller.
Printed print(const QByteArray& xml, const ReportData& data) {
    Printed out;
    const ParseResult parsed = parseTemplate(xml, "t.xml");
    if (!parsed.ok()) {
        ADD_FAILURE() << parsed.error.text().toStdString();
        return out;
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath("r.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        out.result = renderReport(*parsed.tpl, data, writer);
    }
    if (!out.result.ok) return out;
    QProcess p;
    // "-" sends the text to standard output; -layout keeps the items' horizontal positions, which
    // the column test's regular expressions rely on.
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
        return out;
    }
    // pdftotext ends each page with a form feed, so splitting on it leaves an empty last piece
    // after the final page, which the next line drops.
    out.pages = nfkc(QString::fromUtf8(p.readAllStandardOutput())).split(u'\f');
    if (!out.pages.isEmpty() && out.pages.last().trimmed().isEmpty()) out.pages.removeLast();
    return out;
}

}  // namespace

TEST(ReportExpressions, EvaluateAgainstDataVariablesAndFunctions) {
    ReportData d = billData(2);
    d.master.insert("日期", QDate(2026, 3, 5));
    d.master.insert("负零", "-0.001");
    // Each case is an expression text, the format applied to its value and the expected output.
    // They cover quoted and unquoted field names, case-insensitive function names, literal
    // arguments, number and date formats, a negative value that rounds to "0.00" without a sign, a
    // missing field printing nothing, "[[" standing for a literal bracket and a lone "]" kept as
    // it is.
    struct Case {
        const char* text;
        const char* format;
        const char* expected;
    } cases[] = {
        {"[主表.\"供应商\"]", "", "东方电器"},
        {"[主表.供应商]", "", "东方电器"},
        {"[从表.\"商品名称\"]", "", "商品1"},
        {"[CompanyName]", "", "恒拓商贸"},
        {"[RecordCount]/[SumRow]", "", "2/10"},
        {"[smalltobig(主表.\"金额\")]", "", "大写1234.5"},
        {"[GetCKName(2)]", "", "二号库"},
        {"[SmallToBig('x')]", "", "大写0"},
        {"[主表.\"金额\"]", "#,##0.00", "1,234.50"},
        {"[主表.\"金额\"]", "0", "1235"},
        {"[主表.\"负零\"]", "0.00", "0.00"},
        {"[主表.\"日期\"]", "yyyy年M月d日", "2026年3月5日"},
        {"[主表.\"缺少\"]|", "", "|"},
        {"[[不是字段]", "", "[不是字段]"},
        {"a]b", "", "a]b"},
    };
    for (const Case& c : cases) {
        QList<TextPart> parts;
        QString reason;
        ASSERT_TRUE(parseText(QString::fromUtf8(c.text), parts, reason)) << c.text << ": " << reason.toStdString();
        QString error;
        // Row 0 is the current detail row, so 从表."商品名称" reads the first line, "商品1".
        EXPECT_EQ(evaluateText(parts, QString::fromUtf8(c.format), d, 0, &error).toStdString(), c.expected)
            << c.text << " " << error.toStdString();
    }
}

TEST(ReportTemplateParse, MalformedTemplatesNameFileLineAndReason) {
    // Every template must fail with the line number of the faulty element and a reason containing
    // the given text; the empty reason of the XML case matches any reason. The cases include
    // non-finite numbers (nan, inf), a page size too small or too long to parse, an unknown
    // barcode type, columns on a non-detail band or without a width, and a root element other than
    // report.
    struct Case {
        const char* xml;
        int line;
        const char* reason;  // part of the reason
    } cases[] = {
        {"<report>\n<band kind=\"detail\" height=\"5\">\n<text>abc\n</band>\n</report>", 4, ""},  // XML error
        {"<report>\n<band kind=\"body\"/>\n</report>", 2, "body"},
        {"<report>\n<band kind=\"detail\" height=\"5\">\n<text>[主表.\"金额\"</text>\n</band>\n</report>", 3, "右方括号"},
        {"<report>\n\n<band kind=\"detail\">\n<text>[甲表.\"金额\"]</text>\n</band>\n</report>", 4, "甲表"},
        {"<report>\n<band kind=\"detail\">\n<text>[SmallToBig(1]</text>\n</band>\n</report>", 3, "右括号"},
        {"<report>\n<page size=\"A9\"/>\n</report>", 2, "A9"},
        {"<report>\n<page size=\"0x40\"/>\n</report>", 2, "0x40"},
        {"<report>\n<band kind=\"detail\" height=\"abc\"/>\n</report>", 2, "height"},
        {"<report>\n<band kind=\"detail\" height=\"nan\"/>\n</report>", 2, "height"},
        {"<report>\n<band kind=\"detail\" height=\"inf\"/>\n</report>", 2, "height"},
        {"<report>\n<band kind=\"detail\">\n<box x=\"-inf\"/>\n</band>\n</report>", 3, "x"},
        {"<report>\n<page margins=\"10,nan,10,10\"/>\n</report>", 2, "页边距"},
        {"<report>\n<page margins=\"10,10,inf,10\"/>\n</report>", 2, "页边距"},
        {"<report>\n<page size=\"nanx40\"/>\n</report>", 2, "nanx40"},
        {"<report>\n<page size=\"infx40\"/>\n</report>", 2, "infx40"},
        {"<report>\n<page size=\"60x40222222222222222222222222\"/>\n</report>", 2, "60x4022"},  // written back as "-1x-1"
        {"<report>\n<page size=\"0.0001x40\"/>\n</report>", 2, "0.0001x40"},
        {"<report>\n<band kind=\"detail\">\n<barcode type=\"pdf999\" value=\"1\"/>\n</band>\n</report>", 3, "pdf999"},
        {"<report>\n<band kind=\"title\" columns=\"3\" columnWidth=\"70\"/>\n</report>", 2, "分栏"},
        {"<report>\n<band kind=\"detail\" columns=\"3\"/>\n</report>", 2, "columnWidth"},
        {"<report>\n<band kind=\"title\">\n<image x=\"0\"/>\n</band>\n</report>", 3, "src"},
        {"<bill/>", 1, "report"},
    };
    for (const Case& c : cases) {
        const ParseResult r = parseTemplate(QByteArray(c.xml), "坏模板.xml");
        ASSERT_FALSE(r.ok()) << c.xml;
        EXPECT_EQ(r.error.line, c.line) << c.xml << " -> " << r.error.text().toStdString();
        EXPECT_TRUE(r.error.reason.contains(QString::fromUtf8(c.reason))) << r.error.text().toStdString();
        // The error text starts with the file name as it was passed, followed by "第 ".
        EXPECT_TRUE(r.error.text().startsWith("坏模板.xml 第 ")) << r.error.text().toStdString();
    }
    // A template file that cannot be read also fails, and the message names the file.
    const ParseResult missing = loadTemplate("/nonexistent/模板.xml");
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error.text().contains("模板.xml"));
}

// Expressions nest and grow only so far: deeper or longer ones fail like any
// other template error (20 000 levels used to overflow the stack).
TEST(ReportTemplateParse, ExpressionDepthAndLengthAreLimited) {
    // nested(3) gives "f(f(f(1)))"; literal(n) gives a quoted text exactly n characters long,
    // quotes included.
    auto nested = [](int levels) {
        return QStringLiteral("f(").repeated(levels) + QStringLiteral("1") + QStringLiteral(")").repeated(levels);
    };
    auto literal = [](int chars) { return QLatin1Char('\'') + QString(chars - 2, QLatin1Char('x')) + QLatin1Char('\''); };
    struct Case {
        QString expr;
        const char* reason;  // empty: parses
    } cases[] = {
        {nested(kMaxExpressionDepth - 1), ""},
        {nested(kMaxExpressionDepth), "嵌套"},
        {nested(20000), "嵌套"},
        {literal(kMaxExpressionLength), ""},
        {literal(kMaxExpressionLength + 1), "超过"},
        {literal(1000000), "超过"},
        {QStringLiteral("主表.\"") + QString(kMaxExpressionLength, QLatin1Char('a')) + QStringLiteral("\""), "超过"},
    };
    for (const Case& c : cases) {
        const QByteArray xml = "<report>\n<band kind=\"title\" height=\"5\">\n<text>[" + c.expr.toUtf8() +
                               "]</text>\n</band>\n</report>";
        const ParseResult r = parseTemplate(xml, "深.xml");
        // An empty reason string marks a case that must parse.
        if (!*c.reason) {
            EXPECT_TRUE(r.ok()) << c.expr.left(60).toStdString() << ": " << r.error.text().toStdString();
            continue;
        }
        ASSERT_FALSE(r.ok()) << c.expr.left(60).toStdString();
        EXPECT_EQ(r.error.line, 3);
        EXPECT_TRUE(r.error.reason.contains(QString::fromUtf8(c.reason))) << r.error.text().left(200).toStdString();
    }
    // The deepest expression allowed evaluates (the printer recurses as deep).
    QList<TextPart> parts;
    QString reason;
    // f adds one to its argument, so applying it kMaxExpressionDepth − 1 times to 1 yields
    // kMaxExpressionDepth; with a depth of 100, for example, that is 1 + 99 = 100.
    ASSERT_TRUE(parseText(QLatin1Char('[') + nested(kMaxExpressionDepth - 1) + QLatin1Char(']'), parts, reason));
    ReportData data;
    data.functions.insert(QStringLiteral("f"), [](const QVariant& v) { return QString::number(v.toInt() + 1); });
    EXPECT_EQ(evaluateText(parts, {}, data, 0), QString::number(kMaxExpressionDepth));
}

TEST(ReportRender, UnknownVariableIsAnErrorWithTheItemLine) {
    const ParseResult r = parseTemplate("<report>\n<band kind=\"title\" height=\"5\">\n\n<text>[NoSuch]</text>\n</band>\n</report>",
                                        "x.xml");
    ASSERT_TRUE(r.ok());
    QTemporaryDir dir;
    QPdfWriter w(dir.filePath("x.pdf"));
    const RenderResult res = renderReport(*r.tpl, billData(1), w);
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.error.line, 4);
    EXPECT_TRUE(res.error.reason.contains("NoSuch"));
}

TEST(ReportRender, BillWithFieldsFunctionsAndNumberedBlankLines) {
    const Printed p = print(billTemplate(), billData(3));
    ASSERT_TRUE(p.result.ok) << p.result.error.text().toStdString();
    ASSERT_EQ(p.result.pages, 1);
    ASSERT_EQ(p.pages.size(), 1);
    const QString& t = p.pages[0];
    // Each text comes from a different source: a variable, a master field on the page header, a
    // detail field, a formatted amount, the Line counter, the two functions and the page numbers.
    for (const char* s : {"恒拓商贸", "PH-JH-0001", "供应商：东方电器", "商品1", "商品3", "3,000.00", "L3",
                          "合计：大写1234.5", "仓库：二号库", "PAGE 1/1"})
        EXPECT_TRUE(printedIn(t, QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // Blank lines are numbered RecordCount+1 … SumRow−1.
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(t.contains(QRegularExpression(QStringLiteral("\\bB%1\\b").arg(i))), i >= 4 && i <= 9) << i;
}

// Nine lines already reach SumRow − 1, so no blank band is printed at all.
TEST(ReportRender, NoBlankLinesWhenTheDetailFillsSumRow) {
    const Printed p = print(billTemplate(), billData(9));
    ASSERT_TRUE(p.result.ok);
    EXPECT_FALSE(p.pages.join("").contains(QRegularExpression("\\bB\\d")));
    EXPECT_TRUE(p.pages.join("").contains("L9"));
}

// An 8-high detail band with 60 lines needs more than three pages. Each page must carry the page
// header and "PAGE i/n", the title and master header only the first page, the detail header every
// page but the last, where it is not checked, and the summary the last page. Counting L-numbers
// across all pages proves that no line is lost or printed twice at a break.
TEST(ReportRender, LongDetailBreaksAcrossPagesWithRepeatedHeaders) {
    const int lines = 60;
    const Printed p = print(billTemplate(8), billData(lines));
    ASSERT_TRUE(p.result.ok);
    ASSERT_GT(p.result.pages, 3);
    ASSERT_EQ(p.pages.size(), p.result.pages);
    int printedLines = 0;
    for (int i = 0; i < p.pages.size(); ++i) {
        const QString& t = p.pages[i];
        EXPECT_TRUE(t.contains("PH-JH-0001")) << "page " << i + 1;
        EXPECT_TRUE(t.contains(QStringLiteral("PAGE %1/%2").arg(i + 1).arg(p.pages.size()))) << "page " << i + 1;
        EXPECT_EQ(printedIn(t, "恒拓商贸"), i == 0) << "title on the first page only";
        EXPECT_EQ(printedIn(t, "供应商："), i == 0) << "master header once";
        if (i + 1 < p.pages.size()) {
            EXPECT_TRUE(t.contains("COLS")) << "detail header on page " << i + 1;
        }
        printedLines += int(t.count(QRegularExpression("\\bL\\d+\\b")));
    }
    EXPECT_EQ(printedLines, lines);
    EXPECT_TRUE(printedIn(p.pages.last(), "合计："));
}

// The company name and a field value contain bracket expressions, quotes and call syntax; they
// must print as they are and not be evaluated a second time.
TEST(ReportRender, CompanyTextsAndFieldValuesPrintAsData) {
    const QString company = QStringLiteral("O'Brien [CompanyName] 商贸（\"总店\"）[主表.\"供应商\"] SmallToBig(1)");
    ReportData d = billData(1, company);
    d.detail[0]["商品名称"] = QStringLiteral("[从表.\"金额\"]'s");
    const Printed p = print(billTemplate(), d);
    ASSERT_TRUE(p.result.ok) << p.result.error.text().toStdString();
    const QString t = p.pages.join("");
    EXPECT_TRUE(printedIn(t, company)) << t.toStdString();
    EXPECT_TRUE(printedIn(t, QStringLiteral("[从表.\"金额\"]'s"))) << t.toStdString();
}

TEST(ReportRender, BarcodeItemPrintsItsTextBelowTheBars) {
    // &quot; in the attribute becomes a double quote, so the value is the expression 主表."条码"; the
    // test finds the digits printed as text beside the bars.
    const QByteArray xml = R"(<report><page size="60x40" margins="2,2,2,2"/>
      <band kind="title" height="30"><barcode x="2" y="2" w="50" h="20" type="code128" value="[主表.&quot;条码&quot;]"/></band>
      </report>)";
    ReportData d;
    d.master = {{"条码", "6901234567892"}};
    const Printed p = print(xml, d);
    ASSERT_TRUE(p.result.ok);
    EXPECT_TRUE(p.pages.join("").contains("6901234567892"));
}

TEST(ReportRender, ColumnDetailFillsRowsLeftToRightThenPages) {
    // Three labels across, two lines of labels on an A4 page: 7 rows give 6 + 1.
    const QByteArray xml = R"(<report><page size="A4" margins="0,10,0,10"/>
      <band kind="detail" height="130" columns="3" columnWidth="70">
        <text x="2" y="2" w="60" h="6">LBL-[从表."n"]</text></band>
      </report>)";
    ReportData d;
    for (int i = 1; i <= 7; ++i) d.detail.append({{"n", i}});
    const Printed p = print(xml, d);
    ASSERT_TRUE(p.result.ok) << p.result.error.text().toStdString();
    ASSERT_EQ(p.result.pages, 2);
    EXPECT_TRUE(p.pages[0].contains(QRegularExpression("LBL-1 +LBL-2 +LBL-3"))) << p.pages[0].toStdString();
    EXPECT_TRUE(p.pages[0].contains(QRegularExpression("LBL-4 +LBL-5 +LBL-6"))) << p.pages[0].toStdString();
    // The second page holds only the seventh label, so a new page starts again at the left column.
    EXPECT_EQ(p.pages[1].trimmed(), "LBL-7");
}

TEST(ReportRender, ImageItemsComeFromTheTemplatesFolder) {
    // The test is skipped where pdfimages is not installed.
    if (QStandardPaths::findExecutable("pdfimages").isEmpty()) GTEST_SKIP() << "no pdfimages";
    QTemporaryDir dir;
    QImage logo(60, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(dir.filePath("logo.png")));
    // src is a bare file name; the picture is found because it lies in the same folder as the
    // template that loadTemplate reads.
    const QByteArray xml = "<report>\n<band kind=\"title\" height=\"30\">\n"
                           "<image x=\"0\" y=\"0\" w=\"60\" h=\"20\" src=\"logo.png\"/>\n</band>\n</report>\n";
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("logo.fr3", xml);
    const ParseResult tpl = loadTemplate(dir.filePath("logo.fr3"));
    ASSERT_TRUE(tpl.ok()) << tpl.error.text().toStdString();
    const QString pdf = dir.filePath("logo.pdf");
    const RenderResult r = renderToPdf(*tpl.tpl, ReportData(), pdf);
    ASSERT_TRUE(r.ok) << r.error.text().toStdString();
    QProcess list;
    list.start("pdfimages", {"-list", pdf});
    ASSERT_TRUE(list.waitForFinished(30000));
    // pdfimages -list prints two header lines and then one line for each image, so three lines
    // mean exactly one image.
    const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 3) << "a header of two lines and one image";

    // A missing picture fails the print with its line; the earlier PDF stays.
    write("missing.fr3", QByteArray(xml).replace("logo.png", "nologo.png"));
    const ParseResult missing = loadTemplate(dir.filePath("missing.fr3"));
    ASSERT_TRUE(missing.ok());
    const RenderResult m = renderToPdf(*missing.tpl, ReportData(), pdf);
    ASSERT_FALSE(m.ok);
    EXPECT_EQ(m.error.line, 3);
    EXPECT_TRUE(m.error.reason.contains("nologo.png")) << m.error.text().toStdString();
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().startsWith("%PDF"));
}
