// The money windows' own flow: the settlement picker (what it offers, the
// period filter, marking) and a receipt entered in its window from picking
// the partner to the audit. The rules behind them are tested with the core.
#include "money/MoneyFixture.h"
#include "money/Unit_SXSKBill.h"
#include "money/Unit_SelectBill.h"
#include "session/Globals.h"
#include "session/UnitDm.h"
#include "shell/DataGrid.h"
#include "shell/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

class MoneyWindowsTest : public MoneyTest {
protected:
    void SetUp() override {
        MoneyTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        gUserCode = QStringLiteral("admin");
        gUserName = QStringLiteral("超级管理员");
        gMoneyFormat = gPriceFormat = gCountFormat = QStringLiteral("0.00");
        gSaveAndSh = gSavedPopPrint = false;
        gDefaultEmp = QStringLiteral("张三");
        data.ADOCon = db();
        dm = &data;
        sx = business("SXCH", QStringLiteral("SX.20261201-00001"), "K2", "300");
        st = business("SXTH", QStringLiteral("ST.20261110-00001"), "K2", "40");
        db().exec(QStringLiteral("UPDATE SXTH SET dDate = '2026-11-10'"));
    }
    void TearDown() override {
        TfrmBaseInput::modalRunner = nullptr;
        dm = nullptr;
        data.ADOCon = Database();
        MoneyTest::TearDown();
    }
    TempHome home;
    Tdm data;
    MessageRecorder rec;
    QString sx, st;
};

// The picker lists the partner's open bills, returns negated; "过滤" limits
// them to the period; the marked rows come back in marking order.
TEST_P(MoneyWindowsTest, SelectBillOffersAndMarks) {
    TfrmSelectBill w(db(), billKind(BillKindId::SXSK), QStringLiteral("K2"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("单据选择"));
    EXPECT_EQ(w.DBGrid->rowCount(), 2);
    EXPECT_FALSE(w.dtFrom->isEnabled());
    w.cbxFilter->setChecked(true);
    w.dtFrom->setDate(QDate(2026, 12, 1));
    w.dtTo->setDate(QDate(2026, 12, 31));
    w.btnSearch->click();
    EXPECT_EQ(w.DBGrid->rowCount(), 1) << "the return of November is outside";
    w.dtFrom->setDate(QDate(2027, 1, 1));
    w.dtTo->setDate(QDate(2027, 1, 31));
    w.btnSearch->click();
    w.btnOK->click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("当前没有业务单据信息。")});
    w.cbxFilter->setChecked(false);
    w.btnSearch->click();
    ASSERT_EQ(w.DBGrid->rowCount(), 2);
    // Rows by date: the return (November) first, then the sale. Mark the sale, then the return.
    auto* sel = w.DBGrid->view()->selectionModel();
    sel->select(w.DBGrid->view()->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(w.DBGrid->view()->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.btnOK->click();
    const QList<billentry::OpenBill> chosen = w.Chosen();
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[0].code, sx);
    EXPECT_EQ(chosen[0].open, QStringLiteral("300"));
    EXPECT_EQ(chosen[1].code, st);
    EXPECT_EQ(chosen[1].billMoney, QStringLiteral("-40"));
    EXPECT_EQ(chosen[1].open, QStringLiteral("-40"));
}

// A receipt from its window: the partner, the picked bills (a duplicate
// refused), the account, the total; settled out of the advance beyond the
// balance refused; saved and audited, the bills and the advance move.
TEST_P(MoneyWindowsTest, ReceiptFromItsWindow) {
    advance(money::kAdvanceReceipt, "K2", bank1, "200");
    TfrmBaseBillInput::pickPartner = [](QWidget*, const Database&) {
        PickedPartner p;
        p.cusCode = QStringLiteral("K2");
        p.cusName = QStringLiteral("单位K2");
        return std::optional<PickedPartner>(p);
    };
    QList<QList<billentry::OpenBill>> picks = {
        {{sx, QStringLiteral("300"), QStringLiteral("0"), QStringLiteral("300"), QStringLiteral("0"), QStringLiteral("300")},
         {st, QStringLiteral("-40"), QStringLiteral("0"), QStringLiteral("-40"), QStringLiteral("0"), QStringLiteral("-40")}},
        {{sx, QStringLiteral("300"), QStringLiteral("0"), QStringLiteral("300"), QStringLiteral("0"), QStringLiteral("300")}}};
    TfrmSettleBill::pickBills = [&](QWidget*, const Database&, const BillKind&, const QString& partner) {
        EXPECT_EQ(partner, QStringLiteral("K2"));
        return picks.isEmpty() ? QList<billentry::OpenBill>() : picks.takeFirst();
    };
    rec.answers = {true};  // audit after saving
    TfrmBaseInput::modalRunner = [&](TfrmBaseInput* dlg) {
        auto& w = *static_cast<TfrmSXSKBill*>(dlg);
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("新建收款单"));
        w.btnSelectSPClick();
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("请选择待收款的客户名称。")});
        rec.clear();
        w.edtCustomNameRightButtonClick();
        EXPECT_EQ(w.edtCustomName->text(), QStringLiteral("K2)单位K2"));
        EXPECT_EQ(w.edtYfMoney->text(), QStringLiteral("200.00"));
        w.strGrid->goTo(0, 1);
        w.btnSelectSPClick();
        BillGridModel* g = w.strGrid->grid();
        EXPECT_EQ(g->text(0, 2), QStringLiteral("销售出货单"));
        EXPECT_EQ(g->text(1, 2), QStringLiteral("销售退货单"));
        EXPECT_EQ(g->text(1, 8), QStringLiteral("-40"));
        EXPECT_EQ(w.edtMoney->text(), QStringLiteral("260.00"));
        w.strGrid->goTo(2, 1);
        w.btnSelectSPClick();  // the sale again, onto another row
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("表格中已存在相同业务单据信息，请重新选择。单号：") + sx});
        rec.clear();
        EXPECT_TRUE(g->text(2, 1).isEmpty());
        w.strGrid->goTo(0, 8);
        g->rows()[0][8] = QStringLiteral("240");  // the rest of the sale from the advance
        w.Recalculate();
        EXPECT_EQ(w.edtMoney->text(), QStringLiteral("200.00"));
        w.cbbBank->setCurrentIndex(1);
        w.cbxAdvance->setChecked(true);
        g->rows()[0][8] = QStringLiteral("240.01");
        w.Recalculate();
        w.btnSave->click();
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("客户预收款余额不足结算本次单据，请取消使用预收款结算。")});
        rec.clear();
        g->rows()[0][8] = QStringLiteral("240");
        w.Recalculate();
        w.btnSave->click();
        EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("单据信息已成功存入草稿，审核后单据正式生效，是否审核？"),
                                           QStringLiteral("单据信息已审核入账成功。")}));
        EXPECT_TRUE(w.imgYes->isVisible());
        return w.result();
    };
    TfrmSXSKBill w;
    w.AddRecord();
    EXPECT_EQ(geted("SXCH", sx), F("240"));
    EXPECT_EQ(geted("SXTH", st), F("40"));
    EXPECT_EQ(balance("YsMoney", "K2"), Fixed4());
    EXPECT_EQ(bankMoney(bank1), F("200")) << "out of the advance: only the advance receipt moved the account";
    EXPECT_EQ(inconsistency(), QString());
}

JXC_INSTANTIATE_ENGINES(MoneyWindowsTest);
