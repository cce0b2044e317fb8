/*
 * Tests DataGrid, the layout files and the stock warning window on a real database. The engine
 * tests check that the grid reads rows in blocks of DataGridModel::kFetchBlock. Footer sums come
 * from one statement after the first paint and read no rows, and sorting loads the whole list. The
 * SQLite tests cover sorting by a title click, the empty-list text, the session formats and field
 * lookup. The layout tests save and restore column order, widths and visibility through files
 * under GridDB. The stock warning test lists the product outside its limits and exports it.
 */
#include "shell/DataGrid.h"
#include "shell/GridLayout.h"
#include "app/Unit_ShowStockWarning.h"

#include "data/Schema.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Session formats changed by a test and given back afterwards.
struct FormatScope {
    // The formats are copied when the scope is made and restored in the destructor, so a failing
    // test still leaves the globals as it found them.
    QString money = gMoneyFormat, price = gPriceFormat, count = gCountFormat;
    ~FormatScope() {
        gMoneyFormat = money;
        gPriceFormat = price;
        gCountFormat = count;
    }
};

// Pads k to five digits, code(7) = S00007, so text order matches number order and ORDER BY SpCode
// gives the k order.
QString code(int k) { return QStringLiteral("S%1").arg(k, 5, 10, QLatin1Char('0')); }

void addProduct(const Database& db, const QString& spCode, const QVariant& name, const QVariant& price,
                const QVariant& count, const QVariant& note = {}) {
    db.exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpPrice, SpCount, SpNote) "
                           "VALUES (:c, :n, :p, :q, :note)"),
            {{QStringLiteral(":c"), spCode}, {QStringLiteral(":n"), name}, {QStringLiteral(":p"), price},
             {QStringLiteral(":q"), count}, {QStringLiteral(":note"), note}});
}

// Has no WHERE or ORDER BY, so tests can add their own.
const QString kProducts = QStringLiteral("SELECT SpCode, SpName, SpPrice, SpCount, SpNote FROM ZlSpInfo");

// Field, caption, kind and width. These widths are what a layout file that gives none leaves in
// place. Price is spelled in ASCII so the footer list can name it as price.
QList<GridColumn> productColumns() {
    return {{QStringLiteral("SpCode"), QStringLiteral("商品编码"), ColumnKind::Text, 90},
            {QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text, 140},
            {QStringLiteral("SpPrice"), QStringLiteral("Price"), ColumnKind::Money, 110},
            {QStringLiteral("SpCount"), QStringLiteral("数量"), ColumnKind::Count, 70},
            {QStringLiteral("SpNote"), QStringLiteral("备注"), ColumnKind::Text, 80}};
}

// Reads only the rows already loaded, so a sort must have loaded the whole list for this to cover
// it.
QStringList codesInOrder(const DataGrid& grid) {
    QStringList out;
    for (int r = 0; r < grid.loadedRowCount(); ++r) out << grid.value(r, QStringLiteral("SpCode")).toString();
    return out;
}

// ------------------------------------------------------------ both engines

class DataGridSqlTest : public EngineTest {
protected:
    static constexpr int kRows = 600;  // more than two fetch blocks

    void SetUp() override {
        EngineTest::SetUp();
        // The engine may be unavailable, in which case the test is skipped.
        if (IsSkipped() || HasFatalFailure()) return;
        createAccountSet(db());
        Transaction tx(db());
        for (int k = 1; k <= kRows; ++k) {
            // Large amounts with four decimals: a sum in doubles would lose the last digits.
            const Fixed4 price = Fixed4::fromRaw(1234567891234LL + 7LL * k);
            // k % 13 cycles the integer part from 0 to 12; at k = 13 the count is 0.0001.
            const Fixed4 count = Fixed4::fromRaw(1000LL * (k % 13) + 1);  // 0.1001, 1.1001, ...
            addProduct(db(), code(k), QStringLiteral("商品%1").arg(k), price.toVariant(), count.toVariant());
            prices.push_back(price);
            counts.push_back(count);
        }
        tx.commit();
    }

    // The expected values in insertion order; index k - 1 belongs to code(k).
    std::vector<Fixed4> prices, counts;
};
JXC_INSTANTIATE_ENGINES(DataGridSqlTest);

TEST_P(DataGridSqlTest, FooterSumsCoverEveryRowExactly) {
    FormatScope formats;
    gMoneyFormat = QStringLiteral("0.0000");
    gCountFormat = QStringLiteral("0.0000");
    const struct {
        const char* what;
        QString where;
        QVariantMap params;
        int rows;
    } cases[] = {
        {"whole list, rows still unread", {}, {}, kRows},
        {"short list, every row read", QStringLiteral(" WHERE SpCode <= :last ORDER BY SpCode"),
         {{QStringLiteral(":last"), code(100)}}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataGrid grid;
        grid.setColumns(productColumns());
        // Footers declared before the data, as list windows do it.
        DBGridEhSum(&grid, QStringLiteral("数量,price,没有这一列"));
        grid.setQuery(db(), kProducts + c.where, c.params);

        // Only the first block is loaded, or every row when the list is shorter than a block.
        EXPECT_EQ(grid.loadedRowCount(), qMin(c.rows, DataGridModel::kFetchBlock));
        Fixed4 price, count;
        // The 100-row list selects S00001 to S00100, so the first 100 stored values are its
        // expected sums.
        for (int k = 0; k < c.rows; ++k) {
            price += prices[size_t(k)];
            count += counts[size_t(k)];
        }
        EXPECT_TRUE(grid.isFooterVisible());
        grid.resize(600, 300);
        (void)grid.grab();  // the first paint shows the rows and leaves the sums for right after it
        EXPECT_TRUE(grid.model()->totalsPending());
        QCoreApplication::processEvents();
        EXPECT_FALSE(grid.model()->totalsPending());
        // The first column's footer holds the total label, because no sum was asked for it.
        EXPECT_EQ(grid.footerText(0), QStringLiteral("合计"));
        EXPECT_EQ(grid.footerText(1), QString());  // not listed
        EXPECT_EQ(grid.footerText(2), price.format(u"0.0000"));
        EXPECT_EQ(grid.footerText(3), count.format(u"0.0000"));
        EXPECT_EQ(grid.footerText(4), QString());
        EXPECT_EQ(grid.rowCount(), c.rows);
        // The sums come from their own statement, so they load no extra rows.
        EXPECT_EQ(grid.loadedRowCount(), qMin(c.rows, DataGridModel::kFetchBlock)) << "totals read no rows";
    }
}

// Reports name their fields by their Chinese titles, some with ASCII
// letters in them: the totals still come from one statement, reading no rows.
TEST_P(DataGridSqlTest, FooterSumsOverTitledFieldsReadNoRows) {
    FormatScope formats;
    gMoneyFormat = QStringLiteral("0.0000");
    gCountFormat = QStringLiteral("0.0000");
    DataGrid grid;
    grid.setColumns({{QStringLiteral("编码"), QStringLiteral("编码"), ColumnKind::Text, 90},
                     {QStringLiteral("单价"), QStringLiteral("单价"), ColumnKind::Money, 90},
                     {QStringLiteral("数量ID"), QStringLiteral("数量ID"), ColumnKind::Count, 90}});
    DBGridEhSum(&grid, QStringLiteral("单价,数量ID"));
    // Aliases made of Chinese titles, one with ASCII letters in it, must still be summed by one
    // statement.
    grid.setQuery(db(), QStringLiteral("SELECT SpCode AS 编码, SpPrice AS 单价, SpCount AS 数量ID FROM ZlSpInfo ORDER BY SpCode"));
    const Fixed4 price = std::accumulate(prices.begin(), prices.end(), Fixed4());
    const Fixed4 count = std::accumulate(counts.begin(), counts.end(), Fixed4());
    EXPECT_EQ(grid.footerText(1), price.format(u"0.0000"));
    EXPECT_EQ(grid.footerText(2), count.format(u"0.0000"));
    EXPECT_EQ(grid.loadedRowCount(), DataGridModel::kFetchBlock) << "totals read no rows";
}

TEST_P(DataGridSqlTest, LazyRowsKeepLoadingAcrossOtherStatementsAndSortCoversThem) {
    DataGrid grid;
    grid.setColumns(productColumns());
    grid.setQuery(db(), kProducts + QStringLiteral(" ORDER BY SpCode"));
    ASSERT_EQ(grid.loadedRowCount(), DataGridModel::kFetchBlock);
    // rowCount counts the rows of the query without loading them.
    EXPECT_EQ(grid.rowCount(), kRows);  // counted, not read
    EXPECT_EQ(grid.loadedRowCount(), DataGridModel::kFetchBlock);

    // The shared connection is busy with other work while the list is open.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo")).toInt(), kRows);
    {
        Transaction tx(db());
        db().exec(QStringLiteral("INSERT INTO ZlCKInfo (CKName) VALUES (:n)"), {{QStringLiteral(":n"), QStringLiteral("总仓")}});
        tx.commit();
    }
    // Scrolling to the bottom makes the view ask for more rows.
    grid.view()->scrollToBottom();  // the view asks for the next block
    EXPECT_GT(grid.loadedRowCount(), DataGridModel::kFetchBlock);
    grid.fetchAll();
    ASSERT_EQ(grid.loadedRowCount(), kRows);
    EXPECT_EQ(grid.value(kRows - 1, QStringLiteral("SpCode")).toString(), code(kRows));

    // Sorting a partly read list sorts all of it: the dearest product comes first.
    grid.setQuery(db(), kProducts + QStringLiteral(" ORDER BY SpCode"));
    ASSERT_EQ(grid.loadedRowCount(), DataGridModel::kFetchBlock);
    // Prices rise with k, so sorting the price column in descending order puts S00600 first. That
    // row can only come first if the sort loaded all 600 rows.
    grid.sortByColumn(2, Qt::DescendingOrder);
    EXPECT_EQ(grid.loadedRowCount(), kRows);
    EXPECT_EQ(grid.value(0, QStringLiteral("SpCode")).toString(), code(kRows));
    EXPECT_EQ(Fixed4::fromVariant(grid.value(0, QStringLiteral("SpPrice"))), prices.back());
}

// ------------------------------------------------------------ SQLite only

class DataGridTest : public ::testing::Test {
protected:
    void SetUp() override { createAccountSet(scratch.db()); }
    const Database& db() { return scratch.db(); }
    ScratchDb scratch{Engine::SQLite};
};

TEST_F(DataGridTest, TitleClickSortsNumbersByValueAndTextByPinyinIgnoringCase) {
    addProduct(db(), QStringLiteral("A02"), QStringLiteral("张三"), 10, 1, QStringLiteral("10"));
    addProduct(db(), QStringLiteral("b01"), QStringLiteral("李四"), 9, 2, QStringLiteral("9"));
    addProduct(db(), QStringLiteral("C03"), QStringLiteral("王五"), 100.5, 3, QStringLiteral("100.5"));
    addProduct(db(), QStringLiteral("d04"), {}, {}, 4, {});
    DataGrid grid;
    grid.setColumns(productColumns());
    grid.resize(700, 300);
    grid.show();
    // Ordered by count, the list starts as A02, b01, C03, d04.
    grid.setQuery(db(), kProducts + QStringLiteral(" ORDER BY SpCount"));

    const struct {
        const char* what;
        int column;
        Qt::SortOrder order;
        QStringList codes;
    } cases[] = {
        {"money ascending, empty first", 2, Qt::AscendingOrder, {"d04", "b01", "A02", "C03"}},
        {"money descending", 2, Qt::DescendingOrder, {"C03", "A02", "b01", "d04"}},
        {"the same digits as text", 4, Qt::AscendingOrder, {"d04", "A02", "C03", "b01"}},
        {"codes without letter case", 0, Qt::AscendingOrder, {"A02", "b01", "C03", "d04"}},
        {"names by pinyin", 1, Qt::AscendingOrder, {"d04", "b01", "C03", "A02"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        grid.sortByColumn(c.column, c.order);
        EXPECT_EQ(codesInOrder(grid), c.codes);
    }

    // Title clicks: the first sorts ascending, the next one descending.
    grid.sortByColumn(0, Qt::AscendingOrder);
    QHeaderView* header = grid.view()->horizontalHeader();
    const QPoint onPrice(header->sectionViewportPosition(2) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onPrice);
    EXPECT_EQ(codesInOrder(grid), cases[0].codes);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onPrice);
    EXPECT_EQ(codesInOrder(grid), cases[1].codes);
}

// Pixels in the middle band of the grid that differ from its background.
int inkInMiddle(DataGrid& grid) {
    const QImage img = grid.view()->viewport()->grab().toImage();
    const QRgb background = img.pixel(2, img.height() - 2);
    int ink = 0;
    for (int y = img.height() / 3; y < 2 * img.height() / 3; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != background) ++ink;
    return ink;
}

TEST_F(DataGridTest, EmptyResultShowsTheEmptyTextInsteadOfAnError) {
    DataGrid grid;
    grid.setColumns(productColumns());
    grid.resize(600, 300);
    grid.show();
    ASSERT_NO_THROW(grid.setQuery(db(), kProducts));
    EXPECT_TRUE(grid.isEmpty());
    EXPECT_EQ(grid.rowCount(), 0);
    // With no rows there is no current row, and reading a field gives an invalid value instead of
    // an error.
    EXPECT_EQ(grid.currentRow(), -1);
    EXPECT_FALSE(grid.value(QStringLiteral("SpCode")).isValid());
    EXPECT_GT(inkInMiddle(grid), 0);

    addProduct(db(), QStringLiteral("S1"), QStringLiteral("螺丝"), 1, 1);
    grid.refresh();
    EXPECT_FALSE(grid.isEmpty());
    // The single row is drawn at the top and the empty text is gone, so the middle band is blank.
    EXPECT_EQ(inkInMiddle(grid), 0);  // one row at the top, no text in the middle
}

TEST_F(DataGridTest, CellsShowSessionFormatsAndRecordsReadByFieldName) {
    FormatScope formats;
    gMoneyFormat = QStringLiteral("0.00");
    gCountFormat = QStringLiteral("0.000");
    addProduct(db(), QStringLiteral("S1"), QStringLiteral("螺丝"), 0.125, 2.5, QStringLiteral("备注"));
    DataGrid grid;
    grid.setColumns(productColumns());
    grid.setQuery(db(), QStringLiteral("SELECT * FROM ZlSpInfo"));
    QAbstractItemModel* m = grid.model();
    // Under 0.00, 0.125 is halfway between 0.12 and 0.13 and rounds to the even digit.
    EXPECT_EQ(m->index(0, 2).data().toString(), QStringLiteral("0.12"));  // ties to even
    EXPECT_EQ(m->index(0, 3).data().toString(), QStringLiteral("2.500"));
    // Money cells are aligned to the right.
    EXPECT_EQ(m->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
    grid.setCurrentRow(0);
    // Fields the grid does not show are there too, in any letter case.
    EXPECT_EQ(grid.value(QStringLiteral("spcode")).toString(), QStringLiteral("S1"));
    EXPECT_TRUE(grid.currentRecord().contains(QStringLiteral("SpState")));
}

// ------------------------------------------------------------ layouts

class GridLayoutTest : public DataGridTest {
protected:
    // Layout files are kept as GridDB/<form>.db under the test home, and the folder must exist
    // before one can be saved.
    void SetUp() override {
        DataGridTest::SetUp();
        QDir(home.path()).mkpath(QStringLiteral("GridDB"));
        addProduct(db(), QStringLiteral("S1"), QStringLiteral("螺丝"), 1, 1);
    }
    std::unique_ptr<DataGrid> openGrid() {
        auto grid = std::make_unique<DataGrid>();
        grid->setColumns(productColumns());
        grid->setQuery(db(), kProducts);
        return grid;
    }
    QString layoutFile() const { return home.path() + QStringLiteral("GridDB/frmTest.db"); }
    void writeLayout(const QByteArray& text) {
        QFile f(layoutFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    TempHome home{false};
};

TEST_F(GridLayoutTest, SavedOrderWidthsAndVisibilityComeBack) {
    auto grid = openGrid();
    grid->moveColumn(2, 0);          // 进价 first
    grid->setColumnWidth(1, 180);
    grid->setColumnWidth(3, 77);
    // The column is hidden after its width is set, so the restore must keep the width of a hidden
    // column.
    grid->setColumnVisible(3, false);  // a hidden column keeps its width
    SaveDBGridCol(QStringLiteral("frmTest"), grid.get());

    auto again = openGrid();
    GetDBGridCol(QStringLiteral("frmTest"), again.get());
    EXPECT_EQ(again->visualOrder(), grid->visualOrder());
    for (int c = 0; c < grid->columnCount(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(again->columnWidth(c), grid->columnWidth(c));
        EXPECT_EQ(again->isColumnVisible(c), grid->isColumnVisible(c));
    }
    EXPECT_EQ(again->columnWidth(3), 77);
    EXPECT_FALSE(again->isColumnVisible(3));

    // The layout survives a refresh of the data.
    again->refresh();
    EXPECT_EQ(again->visualOrder(), grid->visualOrder());
    EXPECT_FALSE(again->isColumnVisible(3));
}

TEST_F(GridLayoutTest, MissingOrDamagedFilesChangeNothingHarmful) {
    const QList<int> declaredOrder{0, 1, 2, 3, 4};
    const struct {
        const char* what;
        QByteArray file;  // empty: no file at all
        QList<int> order;
        QList<int> widths;
        QList<bool> visible;
    } cases[] = {
        {"no file: every column 100 wide", {}, declaredOrder, {100, 100, 100, 100, 100}, {1, 1, 1, 1, 1}},
        {"unknown columns and broken lines are passed over",
         "\xff\xfe garbage\r\n[DBGridParams]\r\nSpName=0,150,1\r\nNoSuch=1,50,1\r\nSpCode=abc\r\n"
         "SpPrice=1,-5,1\r\nSpCount=3,60\r\nSpNote=9,0,1\r\n",
         {1, 0, 2, 3, 4}, {90, 150, 110, 70, 80}, {1, 1, 1, 1, 1}},
        {"a file that hides every column keeps them visible",
         "[DBGridParams]\r\nSpCode=0,50,0\r\nSpName=1,50,0\r\nSpPrice=2,50,0\r\nSpCount=3,50,0\r\nSpNote=4,50,0\r\n",
         declaredOrder, {50, 50, 50, 50, 50}, {1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(layoutFile());
        if (!c.file.isEmpty()) writeLayout(c.file);
        auto grid = openGrid();
        GetDBGridCol(QStringLiteral("frmTest"), grid.get());
        EXPECT_EQ(grid->visualOrder(), c.order);
        for (int col = 0; col < grid->columnCount(); ++col) {
            EXPECT_EQ(grid->columnWidth(col), c.widths[col]) << col;
            EXPECT_EQ(grid->isColumnVisible(col), c.visible[col]) << col;
        }
    }
}

// A grid that has no query is not saved, and a missing GridDB folder is not created by a save.
TEST_F(GridLayoutTest, SavesOnlyAnOpenGridIntoAnExistingFolder) {
    DataGrid closed;
    closed.setColumns(productColumns());
    SaveDBGridCol(QStringLiteral("frmTest"), &closed);
    EXPECT_FALSE(QFile::exists(layoutFile()));

    auto grid = openGrid();
    QDir(home.path() + QStringLiteral("GridDB")).removeRecursively();
    SaveDBGridCol(QStringLiteral("frmTest"), grid.get());
    EXPECT_FALSE(QDir(home.path() + QStringLiteral("GridDB")).exists());
}

// ------------------------------------------------------------ stock warning

class StockWarningTest : public GridLayoutTest {
protected:
    void SetUp() override {
        GridLayoutTest::SetUp();
        db().exec(QStringLiteral("INSERT INTO ZlCKInfo (CKName) VALUES (:n)"), {{QStringLiteral(":n"), QStringLiteral("总仓")}});
        const int ck = db().scalar(QStringLiteral("SELECT ID FROM ZlCKInfo")).toInt();
        const struct {
            const char* code;
            double low, high, stock;
        } products[] = {{"S10", 10, 0, 5}, {"S20", 1, 100, 50}};  // below its limit; within
        for (const auto& p : products) {
            db().exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpLow, SpHi) VALUES (:c, :n, :lo, :hi)"),
                      {{QStringLiteral(":c"), QString::fromUtf8(p.code)}, {QStringLiteral(":n"), QStringLiteral("扳手")},
                       {QStringLiteral(":lo"), p.low}, {QStringLiteral(":hi"), p.high}});
            db().exec(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpCount) VALUES (:ck, :c, :q)"),
                      {{QStringLiteral(":ck"), ck}, {QStringLiteral(":c"), QString::fromUtf8(p.code)},
                       {QStringLiteral(":q"), p.stock}});
        }
    }
    QString warningLayout() const { return home.path() + QStringLiteral("GridDB/frmShowStockWarning.db"); }
};

TEST_F(StockWarningTest, ListsTheProductOutsideItsLimitsAndExportsIt) {
    QFile f(warningLayout());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The saved layout hides the colour column, at position 4 with width 60.
    f.write("[DBGridParams]\r\nSpColor=4,60,0\r\n");  // colour hidden last time
    f.close();

    MessageRecorder recorder;
    // The recorder answers no to the question that follows the export, so openExportedFile must
    // not be called.
    recorder.answers = {false};  // do not open the written file
    TfrmShowStockWarning w(db());
    QStringList opened;
    w.openExportedFile = [&](const QString& file) { opened << file; };
    w.show();

    EXPECT_EQ(w.windowTitle(), QStringLiteral("库存警报"));
    EXPECT_TRUE(w.isModal());
    EXPECT_EQ(w.lbTip->text(), QStringLiteral("提示：在【系统管理】-【系统参数设置】中可以取消该窗口的显示 "));
    QStringList captions;
    for (const GridColumn& c : w.DBGrid->columns()) captions << c.caption;
    EXPECT_EQ(captions, (QStringList{"商品编码", "商品名称", "规格型号", "计量单位", "颜色", "品牌", "库存下限",
                                     "库存上限", "库存数量", "所在仓库"}));
    EXPECT_FALSE(w.DBGrid->isColumnVisible(4));  // layout restored on show
    ASSERT_EQ(w.DBGrid->rowCount(), 1);
    EXPECT_EQ(w.DBGrid->value(0, QStringLiteral("SpCode")).toString(), QStringLiteral("S10"));
    QAbstractItemModel* m = w.DBGrid->model();
    // The stock column shows 5.00 and the warehouse column shows the warehouse name.
    EXPECT_EQ(m->index(0, 8).data().toString(), QStringLiteral("5.00"));
    EXPECT_EQ(m->index(0, 9).data().toString(), QStringLiteral("总仓"));

    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("库存警报"));
    // The chosen name has no extension, and the export adds .xlsx to it.
    w.chooseExportFile = [&] { return target; };
    w.btnExcel->click();
    QFile written(target + QStringLiteral(".xlsx"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.read(4), QByteArray("PK\x03\x04"));  // an .xlsx is a zip
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("文件已经成功导出，是否现在打开该文件？")});
    EXPECT_TRUE(opened.isEmpty());

    recorder.clear();
    // The same name is chosen again, and the file from the first export already exists.
    w.btnExcel->click();  // the same name again is refused
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("文件已经存在，请输入其它的文件名。")});

    // Closing with OK saves the layout. The saved file keeps the hidden colour column and also
    // lists the warehouse column, which the old file did not mention.
    w.btnOK->click();
    EXPECT_FALSE(w.isVisible());
    QFile saved(warningLayout());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("SpColor=4,60,0"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("CKName=9,100,1"))) << qPrintable(text);
}

}  // namespace
