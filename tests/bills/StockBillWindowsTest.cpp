// The other stock-in, stock-take and transfer windows' own flow: the type a
// stock-in needs, the stock-take's picking and terminal import, the
// transfer's two warehouses and the price from the sending warehouse.
#include "bills/Unit_CKDBBill.h"
#include "bills/Unit_KCPDBill.h"
#include "bills/Unit_SPRKBill.h"
#include "data/Schema.h"
#include "session/Globals.h"
#include "session/UnitDm.h"
#include "shell/Messages.h"
#include "support/TestDb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {

// Each test gets a fresh SQLite account set with two warehouses, three products and one stock row.
// The product and lookup pickers are swapped for lambdas, so a window runs its whole flow without
// real dialogs.
class StockBillWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tables must exist before the session and the inserts below use them.
        createAccountSet(db());
        gUserCode = QStringLiteral("admin");
        gUserName = QStringLiteral("超级管理员");
        db().setSession({gUserCode, gUserName});
        // One chained assignment sets all three formats to "0.00", which is why the money columns
        // read "10.00".
        gPriceFormat = gCountFormat = gMoneyFormat = QStringLiteral("0.00");
        gNoOutStock = gSameRec = gSaveAndSh = gSavedPopPrint = false;
        gIfCosPrice = true;
        gDefaultEmp = QStringLiteral("张三");
        gDefaultCK = QStringLiteral("总仓");
        // The global dm points at this fixture's data module on the scratch connection. TearDown
        // clears both, so nothing keeps a pointer into a destroyed fixture.
        data.ADOCon = db();
        dm = &data;
        // Both warehouses are marked default. The tests count on insertion order giving 总仓 ID 1
        // and 分仓 ID 2.
        for (const char* ck : {"总仓", "分仓"})
            db().exec(QStringLiteral("INSERT INTO ZlCKInfo (CKName, IfDefault) VALUES (:n, :t)"),
                      {{QStringLiteral(":n"), QString::fromUtf8(ck)}, {QStringLiteral(":t"), true}});
        // P1 to P3 get the barcodes 6901 to 6903, which the stock-take import looks up.
        for (int i = 1; i <= 3; ++i)
            db().exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpDw, SpSN, SpPrice, SpOutPrice, SpState) "
                                     "VALUES (:c, '扳手', '个', :sn, 10, 20, '启用')"),
                      {{QStringLiteral(":c"), QStringLiteral("P%1").arg(i)}, {QStringLiteral(":sn"), QStringLiteral("690%1").arg(i)}});
        // Only P1 holds stock: 10 units in warehouse 1. SpMoney is the unit cost here, as the
        // average in the stock-in test shows.
        db().exec(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney) VALUES (1, 'P1', 10, 12)"));
        // The picker records which warehouse it was asked about and returns one product per code
        // in pick, each priced 10. The windows then show the warehouse cost of 12 in place of that
        // price.
        TfrmBaseBillInput::pickProducts = [this](QWidget*, const Database&, const QString&, int ck,
                                                 const std::optional<SqlText>&) {
            pickedWarehouses << ck;
            QList<PickedProduct> out;
            for (const QString& c : pick) {
                PickedProduct p;
                p.spCode = c;
                p.spName = QStringLiteral("扳手");
                p.spPrice = *Fixed4::parse(u"10");
                out << p;
            }
            return out;
        };
        // Any lookup the window opens, such as the stock-in type, answers 赠送.
        TfrmBaseBillInput::pickLookup = [](QWidget*, int) { return QStringLiteral("赠送"); };
    }
    void TearDown() override {
        // The runner captures each test's locals by reference, so it must not outlive the test.
        TfrmBaseInput::modalRunner = nullptr;
        dm = nullptr;
        data.ADOCon = Database();
    }
    const Database& db() { return scratch.db(); }
    // Returns "count@unit cost" for a stock row, or "-" when the warehouse has no row for the
    // product.
    QString stock(int ck, const char* code) {
        QSqlQuery q = db().exec(QStringLiteral("SELECT SpCount, SpMoney FROM StockInfo WHERE StockID = :k AND SpCode = :c"),
                                {{QStringLiteral(":k"), ck}, {QStringLiteral(":c"), QLatin1String(code)}});
        return q.next() ? Fixed4::fromVariant(q.value(0))->toString() + u'@' + Fixed4::fromVariant(q.value(1))->toString()
                        : QStringLiteral("-");
    }
    // The windows take the warehouse ID from the text before ")", so a single item "<id>)仓"
    // selects that ID. The part after ")" is what a transfer stores as the receiving name.
    static void choose(QComboBox* box, int id) {
        box->clear();
        box->addItem(QStringLiteral("%1)仓").arg(id));
        box->setCurrentIndex(0);
    }

    TempHome home;
    // Declared after home, so it is built after the temporary home and destroyed before it.
    ScratchDb scratch{Engine::SQLite};
    Tdm data;
    // Records the messages the windows show; its answers list replies to their questions.
    MessageRecorder rec;
    QStringList pick{QStringLiteral("P1")};
    QList<int> pickedWarehouses;
};

TEST_F(StockBillWindowsTest, StockInNeedsItsTypeAndPostsItsCost) {
    rec.answers = {true};
    // AddRecord opens the window through this runner rather than a modal loop. The checks run
    // inside the runner, and its return value becomes the dialog result.
    TfrmBaseInput::modalRunner = [&](TfrmBaseInput* dlg) {
        auto& w = *static_cast<TfrmSPRKBill*>(dlg);
        w.show();
        w.btnSelectSPClick();
        EXPECT_EQ(w.strGrid->grid()->text(0, 7), QStringLiteral("12"));  // the average cost in the warehouse
        // 4 × 2.5 gives line money 10.00 in column 8, and the same bill total after Recalculate.
        w.strGrid->grid()->setText(0, 6, QStringLiteral("4"));
        w.strGrid->grid()->setText(0, 7, QStringLiteral("2.5"));
        w.Recalculate();
        EXPECT_EQ(w.strGrid->grid()->text(0, 8), QStringLiteral("10.00"));
        EXPECT_EQ(w.edtMoney->text(), QStringLiteral("10.00"));
        // The first save stops because no stock-in type is set yet.
        w.btnSave->click();
        EXPECT_EQ(rec.texts().value(0), QStringLiteral("请选择入库类型。"));
        rec.clear();
        w.cbbType->setText(QStringLiteral("赠送"));
        w.btnSave->click();
        // After rec.clear() the success text is the second message of this save.
        EXPECT_EQ(rec.texts().value(1), QStringLiteral("单据信息已审核入账成功。"));
        return int(QDialog::Accepted);
    };
    TfrmSPRKBill w;
    w.AddRecord();
    EXPECT_EQ(stock(1, "P1"), QStringLiteral("14@9.2857"));  // (12×10 + 10) / 14
    // The type set in the window is stored on the bill header.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT InOutType FROM SPRK")).toString(), QStringLiteral("赠送"));
}

TEST_F(StockBillWindowsTest, StockTakePicksAndImports) {
    TfrmBaseInput::modalRunner = [&](TfrmBaseInput* dlg) {
        auto& w = *static_cast<TfrmKCPDBill*>(dlg);
        w.show();
        pick = {QStringLiteral("P1"), QStringLiteral("P2")};  // P2 has no stock row in 总仓
        w.btnSelectSPClick();
        // Only P1 is added. P2 is refused with one message, and the second row stays empty.
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("该仓库下没有此商品存在。")});
        // Column 7 holds the system quantity, which is P1's 10 in warehouse 1.
        EXPECT_EQ(w.strGrid->grid()->text(0, 7), QStringLiteral("10"));
        EXPECT_TRUE(w.strGrid->grid()->text(1, 1).isEmpty());
        rec.clear();
        pick = {QStringLiteral("P1")};
        w.btnSelectSPClick();  // never twice, not even onto its own row
        EXPECT_TRUE(rec.texts().value(0).startsWith(QStringLiteral("表格中已存在相同编码的货品信息，请重新选择。编码：P1")));
        w.strGrid->grid()->setText(0, 6, QStringLiteral("8"));
        w.Recalculate();
        // The difference is counted minus system: 8 − 10 = −2, which is also the bill's total
        // quantity.
        EXPECT_EQ(w.strGrid->grid()->text(0, 8), QStringLiteral("-2.00"));
        EXPECT_EQ(w.edtQty->text(), QStringLiteral("-2.00"));
        // A terminal file replaces the grid.
        rec.clear();
        // The import is stubbed with a single row: barcode 6901, which is P1, counted 7.
        TfrmKCPDBill::importRows = [](QWidget*) {
            return std::optional(QList<stocktake::TerminalRow>{{QStringLiteral("6901"), *Fixed4::parse(u"7")}});
        };
        w.btnImportClick();
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("提示：导入盘点机数据将会覆盖当前表格数据。")});
        EXPECT_EQ(w.strGrid->grid()->text(0, 6), QStringLiteral("7"));
        // The import replaced the count of 8, so the difference is now 7 − 10 = −3.
        EXPECT_EQ(w.strGrid->grid()->text(0, 8), QStringLiteral("-3.00"));
        // Answers the question the save asks, so the bill is posted.
        rec.answers = {true};
        w.btnSave->click();
        return int(QDialog::Accepted);
    };
    TfrmKCPDBill w;
    w.AddRecord();
    // Posting sets the count to the counted 7 and leaves the unit cost of 12 alone.
    EXPECT_EQ(stock(1, "P1"), QStringLiteral("7@12"));
}

TEST_F(StockBillWindowsTest, TransferBetweenTwoWarehouses) {
    rec.answers = {true};
    TfrmBaseInput::modalRunner = [&](TfrmBaseInput* dlg) {
        auto& w = *static_cast<TfrmCKDBBill*>(dlg);
        w.show();
        EXPECT_TRUE(w.cbbOutCK->currentText().endsWith(QStringLiteral(")总仓")));  // the default warehouse sends
        EXPECT_TRUE(w.cbbInCK->currentText().isEmpty());
        w.btnSelectSPClick();
        // The picker is asked about the sending warehouse only.
        EXPECT_EQ(pickedWarehouses, QList<int>{1});
        EXPECT_EQ(w.strGrid->grid()->text(0, 7), QStringLiteral("12"));  // the sending warehouse's cost
        w.strGrid->grid()->setText(0, 6, QStringLiteral("5"));
        w.Recalculate();
        // The same ID on both sides makes the first save refuse.
        choose(w.cbbInCK, 1);
        w.btnSave->click();
        EXPECT_EQ(rec.texts().value(0), QStringLiteral("调出与调入仓库相同，不能执行操作，请重新选择。"));
        rec.clear();
        choose(w.cbbInCK, 2);
        w.btnSave->click();
        EXPECT_EQ(rec.texts().value(1), QStringLiteral("单据信息已审核入账成功。"));
        return int(QDialog::Accepted);
    };
    TfrmCKDBBill w;
    w.AddRecord();
    // Five of P1's 10 units leave warehouse 1. Warehouse 2 gets a new row with the sending
    // warehouse's cost of 12.
    EXPECT_EQ(stock(1, "P1"), QStringLiteral("5@12"));
    EXPECT_EQ(stock(2, "P1"), QStringLiteral("5@12"));
    // The stored receiving name is the text after ")" of the chosen item.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT InCKName FROM CKDB")).toString(), QStringLiteral("仓"));
}

}  // namespace
