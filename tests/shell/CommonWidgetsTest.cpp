/*
 * Exercises the shell's form and grid helpers on real widgets. SetViewOnly must disable a form's
 * widgets one by one except buttons named for print and close, whatever the letter case of the
 * name. ClearEdits empties text edits, sets dates to today and leaves combos and spin boxes alone.
 * FitColumnWidths sizes columns from the GBK byte length of their text. The ProcessWindow guard
 * shows a single progress window with a wait cursor that nested guards share. ExportGridToExcel's
 * .xlsx output is read back member by member through libzip.
 */
#include "shell/CommonWidgets.h"
#include "shell/Unit_Process.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

// One member of a zip file, or empty when it is missing.
QByteArray readZipMember(const QString& zipPath, const char* member) {
    // Finds the member's size with zip_stat, then reads it in one call; a missing archive, a
    // missing member or a short read all give an empty array.
    int err = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &err);
    if (!archive)
        return {};
    QByteArray data;
    zip_stat_t st;
    if (zip_stat(archive, member, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(archive, member, 0)) {
            data.resize(qsizetype(st.size));
            if (zip_fread(f, data.data(), st.size) != zip_int64_t(st.size))
                data.clear();
            zip_fclose(f);
        }
    }
    zip_close(archive);
    return data;
}

// Finds the TfrmProcess windows among the top-level widgets, so a test can tell whether a progress
// window is showing.
QList<TfrmProcess*> progressWindows() {
    QList<TfrmProcess*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TfrmProcess*>(w))
            out.append(p);
    return out;
}

TEST(FormHelpers, SetViewOnlyLeavesOnlyCloseAndPrintUsable) {
    QWidget form;
    auto* edtName = new QLineEdit(&form);
    auto* label = new QLabel(QStringLiteral("名称"), &form);
    auto* btnSave = new QPushButton(&form);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    auto* btnPrint = new QPushButton(&form);
    btnPrint->setObjectName(QStringLiteral("btnprint"));
    auto* panel = new QFrame(&form);  // a bottom bar holding the close button
    auto* edtMemo = new QLineEdit(panel);
    auto* btnClose = new QPushButton(panel);
    btnClose->setObjectName(QStringLiteral("BTNCLOSE"));

    // btnprint and BTNCLOSE differ in letter case from btnSave and stay enabled. The panel's edit
    // is disabled while the close button inside the same panel stays usable, so each widget is
    // disabled on its own rather than the whole panel.
    SetViewOnly(&form);

    for (QWidget* w : {static_cast<QWidget*>(edtName), static_cast<QWidget*>(label),
                       static_cast<QWidget*>(btnSave), static_cast<QWidget*>(edtMemo)})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_TRUE(btnPrint->isEnabled());
    EXPECT_TRUE(btnClose->isEnabled());
}

TEST(FormHelpers, ClearEditsEmptiesEditsAndSetsDatesToNow) {
    QWidget form;
    auto* edit = new QLineEdit(QStringLiteral("S00001"), &form);
    auto* text = new QTextEdit(QStringLiteral("备注"), &form);
    auto* plain = new QPlainTextEdit(QStringLiteral("地址"), &form);
    auto* date = new QDateEdit(QDate(2001, 2, 3), &form);
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("1)总仓"));
    auto* spin = new QSpinBox(&form);
    spin->setValue(5);

    ClearEdits(&form);

    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_TRUE(plain->toPlainText().isEmpty());
    EXPECT_EQ(date->date(), QDate::currentDate());
    // An editable combo keeps its text and a spin box keeps its value.
    EXPECT_EQ(combo->currentText(), QStringLiteral("1)总仓"));
    EXPECT_EQ(spin->value(), 5);
}

// Column 0: the trimmed 螺丝钉长款 has 5 characters of 2 GBK bytes each, 10 bytes, which is longer than
// the 4-byte title, so the width is (10 + 5) average characters. Column 2: the title Code has 4
// bytes and A1 has 2, so the width is (4 + 5).
TEST(FitColumnWidths, WidthIsTheLongestTextInGbkBytesPlusFive) {
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("很长的备注标题文字"),
                                     QStringLiteral("Code")});
    model.setItem(0, 0, new QStandardItem(QStringLiteral("螺丝")));
    model.setItem(1, 0, new QStandardItem(QStringLiteral(" 螺丝钉长款 ")));  // trimmed: 10 bytes
    model.setItem(1, 1, new QStandardItem(QStringLiteral("短")));       // row 0 empty: start 10
    model.setItem(0, 2, new QStandardItem(QStringLiteral("A1")));       // title 4 > values
    QTableView grid;
    grid.setModel(&model);
    FitColumnWidths(&grid);
    const int cw = grid.fontMetrics().averageCharWidth();
    EXPECT_EQ(grid.columnWidth(0), (10 + 5) * cw);
    EXPECT_EQ(grid.columnWidth(1), (10 + 5) * cw);
    EXPECT_EQ(grid.columnWidth(2), (4 + 5) * cw);
}

TEST(ProcessWindow, ShowsOneWindowAndNestedGuardsReuseIt) {
    ASSERT_TRUE(progressWindows().isEmpty());
    {
        ProcessWindow outer;
        ASSERT_EQ(progressWindows().size(), 1);
        TfrmProcess* w = progressWindows().first();
        EXPECT_TRUE(w->isVisible());
        // The window has a fixed 631 by 70 size, and the default title and label are used when the
        // guard is given no text.
        EXPECT_EQ(w->size(), QSize(631, 70));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("下载数据"));
        EXPECT_EQ(w->Label1->text(), QStringLiteral("正在获取数据...请稍后！"));
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            ProcessWindow inner(QStringLiteral("正在存入数据，请稍后..."));
            EXPECT_EQ(progressWindows().size(), 1);
            EXPECT_EQ(w->Label1->text(), QStringLiteral("正在存入数据，请稍后..."));
            // Progress can be reported through the inner guard; it still drives the one shared
            // window.
            inner.setProgress(5, 10);
        }
        // When the inner guard ends, the outer guard's text comes back.
        EXPECT_EQ(w->Label1->text(), QStringLiteral("正在获取数据...请稍后！"));
    }
    // When the last guard ends, the window goes away and the override cursor is removed.
    EXPECT_TRUE(progressWindows().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A grid of two rows in which column 1 is hidden and the quantity column is moved to the front on
// screen, so the export can be checked for column visibility and order.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        model.setHorizontalHeaderLabels({QStringLiteral("商品编码"), QStringLiteral("内部"),
                                         QStringLiteral("商品名称"), QStringLiteral("数量")});
        const struct { const char* code; const char* name; double qty; } rows[] = {
            {"00123", "螺丝钉", 12.5}, {"S00002", "A&B <型>", -3}};
        for (const auto& r : rows) {
            QList<QStandardItem*> items;
            items << new QStandardItem(QString::fromUtf8(r.code)) << new QStandardItem(QStringLiteral("secret"))
                  << new QStandardItem(QString::fromUtf8(r.name)) << new QStandardItem;
            // Quantities are stored as numbers in the edit role, which is why they must be
            // exported as <v> values.
            items[3]->setData(r.qty, Qt::EditRole);
            model.appendRow(items);
        }
        grid.setModel(&model);
        grid.setColumnHidden(1, true);
        grid.horizontalHeader()->moveSection(3, 0);  // 数量 shown first
    }

    QList<QString> filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

    QStandardItemModel model;
    QTableView grid;
    QTemporaryDir dir;
};

TEST_F(ExportTest, WritesVisibleColumnsInScreenOrderThenEveryRow) {
    const QString file = dir.filePath(QStringLiteral("商品.xlsx"));
    // The sheet name is passed with spaces around it; the workbook must list it trimmed.
    ASSERT_TRUE(ExportGridToExcel(&grid, QStringLiteral(" 商品资料 "), file));
    EXPECT_EQ(filesIn(dir.path()), QList<QString>{QStringLiteral("商品.xlsx")});  // no temporary left
    EXPECT_TRUE(progressWindows().isEmpty());

    const QString sheet = QString::fromUtf8(readZipMember(file, "xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    const QString wb = QString::fromUtf8(readZipMember(file, "xl/workbook.xml"));
    EXPECT_TRUE(wb.contains(QStringLiteral("name=\"商品资料\""))) << qPrintable(wb);

    // cells in document order: the title row, then the rows; numbers as <v>
    const QStringList expectedInOrder = {
        QStringLiteral("<t>数量</t>"), QStringLiteral("<t>商品编码</t>"), QStringLiteral("<t>商品名称</t>"),
        QStringLiteral("<v>12.5</v>"), QStringLiteral("<t>00123</t>"), QStringLiteral("<t>螺丝钉</t>"),
        QStringLiteral("<v>-3</v>"), QStringLiteral("<t>S00002</t>"), QStringLiteral("<t>A&amp;B &lt;型&gt;</t>"),
    };
    // Each cell is searched for from the position of the one before it, so a cell that is present
    // but out of order is still reported.
    qsizetype at = 0;
    for (const QString& cell : expectedInOrder) {
        const qsizetype found = sheet.indexOf(cell, at);
        EXPECT_GE(found, 0) << qPrintable(cell) << " missing or out of order";
        if (found >= 0)
            at = found;
    }
    EXPECT_FALSE(sheet.contains(QStringLiteral("内部")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("secret")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<cols>")));  // widths fitted
}

TEST_F(ExportTest, RefusesWithoutRowsOrFileAndLeavesNothingOnFailure) {
    const QString file = dir.filePath(QStringLiteral("out.xlsx"));
    // A blank file name, a folder that does not exist, and a grid with no rows must all fail, and
    // no file may be left behind in any of these cases.
    EXPECT_FALSE(ExportGridToExcel(&grid, QStringLiteral("s"), QStringLiteral("  ")));
    EXPECT_FALSE(ExportGridToExcel(&grid, QStringLiteral("s"), dir.filePath(QStringLiteral("no/such/dir/x.xlsx"))));
    model.removeRows(0, model.rowCount());
    EXPECT_FALSE(ExportGridToExcel(&grid, QStringLiteral("s"), file));
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

}  // namespace
