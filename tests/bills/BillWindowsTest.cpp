// The trade bill windows' own flow: entering a purchase from the keyboard
// (the code-cell search, the Enter walk, totals), the save / audit / print
// buttons and their messages, barcode scans, the shortage question of a
// sale, deleting a stored line, and the layout file. The rules behind them
// are tested with the core.
#include "bills/Unit_CKJHBill.h"
#include "bills/Unit_SXCHBill.h"
#include "data/Schema.h"
#include "session/Globals.h"
#include "session/IniFile.h"
#include "session/UnitDm.h"
#include "shell/Messages.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace {

class BillWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        createAccountSet(db());
        gUserCode = QStringLiteral("admin");
        gUserName = QStringLiteral("超级管理员");
        db().setSession({gUserCode, gUserName});
        gPriceFormat = gCountFormat = gMoneyFormat = QStringLiteral("0.00");
        gNoOutStock = gSameRec = gIfCosPrice = gSaveAndSh = gSavedPopPrint = false;
        gDefaultEmp = QStringLiteral("张三");
        gDefaultCK = QStringLiteral("总仓");
        data.ADOCon = db();
        dm = &data;
        db().exec(QStringLiteral("INSERT INTO ZlCKInfo (CKName, IfDefault) VALUES ('总仓', :t)"), {{QStringLiteral(":t"), true}});
        // The partner the picker below hands back.
        db().exec(QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName) VALUES ('K00001', '上海华丰')"));
        for (int i = 1; i <= 3; ++i)
            db().exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpDw, SpSN, SpPrice, SpOutPrice, SpState, SpNote) "
                                     "VALUES (:c, :n, '个', :sn, 12.5, 20, '启用', '')"),
                      {{QStringLiteral(":c"), QStringLiteral("P%1").arg(i)}, {QStringLiteral(":n"), QStringLiteral("扳手%1").arg(i)},
                       {QStringLiteral(":sn"), QStringLiteral("69000%1").arg(i)}});
        TfrmBaseBillInput::pickProducts = [this](QWidget*, const Database&, const QString& code, int ck,
                                                 const std::optional<SqlText>& preset) {
            pickerCalls << QStringLiteral("%1/%2/%3").arg(code).arg(ck).arg(preset ? QStringLiteral("search") : QStringLiteral("list"));
            QList<PickedProduct> out;
            for (const QString& c : productsToPick) {
                PickedProduct p;
                p.spCode = c;
                p.spName = QStringLiteral("扳手");
                p.spDw = QStringLiteral("个");
                p.spPrice = *Fixed4::parse(u"12.5");
                p.spOutPrice = *Fixed4::parse(u"20");
                out << p;
            }
            return out;
        };
        TfrmBaseBillInput::pickPartner = [](QWidget*, const Database&) {
            PickedPartner p;
            p.cusCode = QStringLiteral("K00001");
            p.cusName = QStringLiteral("上海华丰");
            p.cusPrice = *Fixed4::parse(u"0.9");
            return std::optional<PickedPartner>(p);
        };
        TfrmBaseBillInput::printRows = [this](QWidget*, const BillKind& k, const QVariantMap& master,
                                              const QList<QVariantMap>& lines) {
            printed << QStringLiteral("%1 %2 %3").arg(QLatin1String(k.table), master.value(QStringLiteral("BillCode")).toString())
                           .arg(lines.size());
        };
    }
    void TearDown() override {
        TfrmBaseInput::modalRunner = nullptr;
        dm = nullptr;
        data.ADOCon = Database();
    }
    const Database& db() { return scratch.db(); }
    QString stock(const QString& code) {
        QSqlQuery q = db().exec(QStringLiteral("SELECT SpCount FROM StockInfo WHERE SpCode = :c"), {{QStringLiteral(":c"), code}});
        return q.next() ? Fixed4::fromVariant(q.value(0))->toString() : QStringLiteral("-");
    }
    // Types `text` into the current cell and presses Enter.
    static void type(TfrmBaseBillInput& w, const QString& text) {
        QLineEdit* line = nullptr;
        for (QLineEdit* e : w.strGrid->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) line = e;
        ASSERT_NE(line, nullptr) << "no cell editor open at column " << w.strGrid->col();
        line->selectAll();
        for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, c, Qt::NoModifier);
        QTest::keyClick(line, Qt::Key_Return);
    }

    TempHome home;
    ScratchDb scratch{Engine::SQLite};
    Tdm data;
    MessageRecorder rec;
    QStringList productsToPick{QStringLiteral("P1")};
    QStringList pickerCalls, printed;
};

// A purchase from the keyboard: the code-cell search fills the row, Enter
// walks 6 → 7 → 8 → 11 → the next row, totals follow, saving and auditing
// post the stored bill, printing hands its number over.
TEST_F(BillWindowsTest, PurchaseFromTheKeyboard) {
    rec.answers = {true};  // audit after saving
    TfrmBaseInput::modalRunner = [&](TfrmBaseInput* dlg) {
        auto& w = *static_cast<TfrmCKJHBill*>(dlg);
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("新建采购入库单"));
        EXPECT_EQ(w.lbTitle->text(), QStringLiteral("采购进货单"));
        EXPECT_EQ(w.edtEmp->text(), QStringLiteral("张三"));
        EXPECT_TRUE(w.cbbInStock->currentText().endsWith(QStringLiteral(")总仓")));
        EXPECT_TRUE(w.imgNo->isVisible());
        w.edtCustomNameRightButtonClick();
        EXPECT_EQ(w.edtCustomName->text(), QStringLiteral("K00001)上海华丰"));
        // Before saving the audit button refuses.
        w.btnSh->click();
        EXPECT_EQ(rec.texts().value(0), QStringLiteral("单据未保存或已审核，不能执行此操作。"));
        rec.clear();

        EXPECT_EQ(w.strGrid->row(), 0);
        EXPECT_EQ(w.strGrid->col(), 1);
        type(w, QStringLiteral("扳"));  // searched: the picker lists what matches
        EXPECT_EQ(pickerCalls.value(0), QStringLiteral("JH/1/search"));
        EXPECT_EQ(w.strGrid->grid()->text(0, 1), QStringLiteral("P1"));
        EXPECT_EQ(w.strGrid->grid()->text(0, 8), QStringLiteral("0.9"));  // the partner's discount
        EXPECT_EQ(w.strGrid->col(), 6);
        type(w, QStringLiteral("10"));
        EXPECT_EQ(w.strGrid->col(), 7);
        type(w, QStringLiteral("12.5"));
        EXPECT_EQ(w.strGrid->col(), 8);
        type(w, QStringLiteral("0.9"));
        EXPECT_EQ(w.strGrid->col(), 11);
        EXPECT_EQ(w.strGrid->grid()->text(0, 9), QStringLiteral("11.25"));
        EXPECT_EQ(w.strGrid->grid()->text(0, 10), QStringLiteral("112.50"));
        EXPECT_EQ(w.edtMoney->text(), QStringLiteral("112.50"));
        type(w, QStringLiteral("备"));
        EXPECT_EQ(w.strGrid->row(), 1);
        EXPECT_EQ(w.strGrid->col(), 1);
        w.edtYhMoney->setText(QStringLiteral("2.5"));
        emit w.edtYhMoney->textEdited(w.edtYhMoney->text());
        EXPECT_EQ(w.edtGetPay->text(), QStringLiteral("110.00"));

        w.btnSave->click();
        EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("单据信息已成功存入草稿，审核后单据正式生效，是否审核？"),
                                           QStringLiteral("单据信息已审核入账成功。")}));
        EXPECT_FALSE(w.btnSave->isEnabled());
        EXPECT_FALSE(w.strGrid->isEnabled());
        EXPECT_TRUE(w.btnAdd->isEnabled());
        EXPECT_FALSE(w.btnSh->isEnabled());
        EXPECT_FALSE(w.cbbInStock->isEnabled());  // the stored bill's warehouse stays
        EXPECT_TRUE(w.imgYes->isVisible());
        w.btnPrint->click();
        EXPECT_EQ(printed, QStringList{QStringLiteral("CKJH ") + w.edtCode->text() + QStringLiteral(" 1")});
        // "开单" starts the next bill.
        w.btnAdd->click();
        EXPECT_TRUE(w.btnSave->isEnabled());
        EXPECT_TRUE(w.strGrid->grid()->text(0, 1).isEmpty());
        w.btnClose->click();  // closing writes the layout file
        return w.result();
    };
    TfrmCKJHBill w;
    w.AddRecord();
    EXPECT_EQ(stock(QStringLiteral("P1")), QStringLiteral("10"));
    QSqlQuery q = db().exec(QStringLiteral("SELECT BillMoney, NotGetMoney, JhMan, UnitCode, IsSH FROM CKJH"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Fixed4::fromVariant(q.value(0))->toString(), QStringLiteral("112.5"));
    EXPECT_EQ(Fixed4::fromVariant(q.value(1))->toString(), QStringLiteral("2.5"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("张三"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("K00001"));
    EXPECT_TRUE(q.value(4).toBool());
    // The layout file keeps the window's size and column widths.
    IniFile ini(w.LayoutFile());
    EXPECT_TRUE(ini.exists());
    EXPECT_GT(ini.readInteger(QStringLiteral("FormGrid"), QStringLiteral("商品名称"), 0), 0);
}

// Scans add a product or count its row up; an unknown barcode warns; a full
// grid refuses a new product and changes nothing.
TEST_F(BillWindowsTest, BarcodeScans) {
    TfrmBaseInput::modalRunner = [&](TfrmBaseInput* dlg) {
        auto& w = *static_cast<TfrmSXCHBill*>(dlg);
        w.show();
        auto scan = [&](const QString& code) {
            w.edtSn->setText(code);
            QTest::keyClick(w.edtSn, Qt::Key_Return);
        };
        scan(QStringLiteral("690001"));
        scan(QStringLiteral("690001"));
        scan(QStringLiteral("690002"));
        BillGridModel* g = w.strGrid->grid();
        EXPECT_EQ(g->text(0, 1), QStringLiteral("P1"));
        EXPECT_EQ(g->text(0, 6), QStringLiteral("2"));
        EXPECT_EQ(g->text(0, 7), QStringLiteral("20"));  // a sale takes the sale price
        EXPECT_EQ(g->text(1, 1), QStringLiteral("P2"));
        scan(QStringLiteral("nothing"));
        EXPECT_EQ(rec.texts().value(0), QStringLiteral("找不到该商品条码，请确认商品资料管理中是否已录入该条形码。"));
        rec.clear();
        for (int r = 2; r < g->rowCount(); ++r) g->setText(r, 1, QStringLiteral("X%1").arg(r));
        const QList<billentry::Row> full = g->rows();
        scan(QStringLiteral("690003"));
        EXPECT_EQ(g->rows(), full);
        EXPECT_EQ(rec.texts().size(), 1);
        scan(QStringLiteral("690001"));  // still counted up
        EXPECT_EQ(g->text(0, 6), QStringLiteral("3"));
        return int(QDialog::Rejected);
    };
    TfrmSXCHBill w;
    w.AddRecord();
}

// A sale with NoOutStock asks before taking out more than the stock; a no
// leaves the bill unsaved.
TEST_F(BillWindowsTest, SaleAsksAboutShortStock) {
    gNoOutStock = true;
    db().exec(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpCount) VALUES (1, 'P1', 3)"));
    rec.answers = {false};
    TfrmBaseInput::modalRunner = [&](TfrmBaseInput* dlg) {
        auto& w = *static_cast<TfrmSXCHBill*>(dlg);
        w.show();
        w.edtCustomNameRightButtonClick();
        w.btnSelectSPClick();
        w.strGrid->grid()->setText(0, 6, QStringLiteral("5"));
        w.Recalculate();
        w.btnSave->click();
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("商品【P1】的当前出库数量大于该商品的库存数量，是否继续保存该单据？")});
        EXPECT_TRUE(w.btnSave->isEnabled());
        return int(QDialog::Rejected);
    };
    TfrmSXCHBill w;
    w.AddRecord();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SXCH")).toInt(), 0);
}

// Editing a stored bill: deleting a line removes the stored line at once and
// the header's total follows; copying puts the lines on the clipboard.
TEST_F(BillWindowsTest, EditDeletesStoredLines) {
    productsToPick = {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")};
    QString code;
    TfrmBaseInput::modalRunner = [&](TfrmBaseInput* dlg) {
        auto& w = *static_cast<TfrmCKJHBill*>(dlg);
        w.show();
        w.edtCustomNameRightButtonClick();
        w.strGrid->setCurrentIndex(w.strGrid->grid()->index(5, 2));  // several products go to the first empty rows
        w.btnSelectSPClick();
        w.Recalculate();
        rec.answers = {false};  // no audit
        w.btnSave->click();
        code = w.edtCode->text();
        return int(QDialog::Accepted);
    };
    {
        TfrmCKJHBill w;
        w.AddRecord();
    }
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM CKJH_2")).toInt(), 3);
    rec.clear();
    rec.answers = {true};
    TfrmBaseInput::modalRunner = [&](TfrmBaseInput* dlg) {
        auto& w = *static_cast<TfrmCKJHBill*>(dlg);
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("编辑采购入库单"));
        EXPECT_EQ(w.strGrid->grid()->text(2, 1), QStringLiteral("P3"));
        EXPECT_EQ(w.strGrid->grid()->text(3, 0), QStringLiteral("4"));  // numbered on after the last line
        w.strGrid->setCurrentIndex(w.strGrid->grid()->index(1, 2));
        w.mmDelClick();
        EXPECT_EQ(w.strGrid->grid()->text(1, 0), QStringLiteral("3"));  // line 3 moved up with its number
        w.N2Click();
        EXPECT_EQ(QApplication::clipboard()->text().count(QStringLiteral("\r\n")), 2);  // titles and two lines
        return int(QDialog::Rejected);  // closed without saving: the deletion stays
    };
    TfrmCKJHBill w;
    w.EditRecord(code);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM CKJH_2")).toInt(), 2);
    EXPECT_EQ(Fixed4::fromVariant(db().scalar(QStringLiteral("SELECT BillMoney FROM CKJH"))), *Fixed4::parse(u"22.5"));
}

}  // namespace
