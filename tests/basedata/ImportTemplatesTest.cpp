// The import templates shipped in resources/Excel: .xls files (written by the
// test writer, read back through freexl) whose first row holds the captions
// of the window's mapping boxes, so that every box finds its column.
// JXC_WRITE_TEMPLATES=1 writes them anew from the mappings.
#include "basedata/SheetImport.h"
#include "support/SheetFiles.h"
#include "support/XlsWriter.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace sheetimport;

namespace {

QByteArray templateOf(const TargetSpec& spec) {
    xlswriter::XlsSheet s;
    s.name = QStringLiteral("Sheet1");
    s.boldFirstRow = true;
    QList<xlswriter::XlsCell> titles;
    for (int i = 0; i < spec.fields.size(); ++i) {
        const Field& f = spec.fields[i];
        titles << xlswriter::XlsCell::str(f.caption);
        // Codes, barcodes and phone numbers keep their leading zeros as text.
        const bool number = f.kind == ValueKind::Number || f.kind == ValueKind::Discount || f.kind == ValueKind::Date;
        if (!number) s.textColumns << i;
        s.widths << (f.kind == ValueKind::Note || f.kind == ValueKind::Name ? 24 : 14);
    }
    s.rows << titles;
    return xlswriter::writeXls({s});
}

}  // namespace

TEST(ImportTemplates, ShippedFilesHoldTheMappingCaptions) {
    for (const Target t : {Target::Products, Target::Partners, Target::Employees}) {
        const TargetSpec& spec = specOf(t);
        SCOPED_TRACE(spec.templateFile.toStdString());
        const QString path = QStringLiteral(JXC_SOURCE_DIR "/resources/") + spec.templateFile;
        const QByteArray made = templateOf(spec);
        if (qEnvironmentVariableIntValue("JXC_WRITE_TEMPLATES") == 1) ASSERT_TRUE(testsheets::writeFile(path, made));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), made) << "run this test with JXC_WRITE_TEMPLATES=1 to write the templates anew";
        sheets::Sheet sheet;
        QString error;
        ASSERT_TRUE(sheets::readSheetOf(path, QString(), sheet, error)) << error.toStdString();
        QStringList captions;
        for (const Field& fd : spec.fields) captions << fd.caption;
        EXPECT_EQ(sheet.columns, captions);
        EXPECT_TRUE(sheet.rows.isEmpty());
    }
}
