// The query windows' own flow over the hand-worked bills: what the filters
// hand to the core, the footer, the print hand-over, the chart, the summary
// that waits for 生成报表, the stock view's colours and refusals. The rows
// themselves are tested with the core queries.
#include "reports/ReportFixture.h"
#include "reports/Unit_DaySale.h"
#include "reports/Unit_InOutDetail.h"
#include "reports/Unit_InOutSum.h"
#include "reports/Unit_ViewStock.h"
#include "session/Globals.h"
#include "session/UnitDm.h"
#include "shell/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

class QueryWindowsTest : public ReportWindowsFixture<ReportsTest> {
protected:
    void SetUp() override {
        ReportWindowsFixture::SetUp();
        gShowZero = gSpState = gShowBlue = gShowGreen = false;
    }
    void TearDown() override {
        TfrmBaseQueryManager::showReport = saved;
        ReportWindowsFixture::TearDown();
    }

    decltype(TfrmBaseQueryManager::showReport) saved = TfrmBaseQueryManager::showReport;
};

TEST_P(QueryWindowsTest, DaySaleFiltersPrintsAndCharts) {
    TfrmDaySale w;
    w.show();  // the first query, this month
    january(w);
    w.btnOk->click();
    EXPECT_EQ(w.DBGrid->rowCount(), 2);
    EXPECT_EQ(footer(w.DBGrid, "总销售金额"), QStringLiteral("54.10"));
    EXPECT_EQ(w.chartBox, nullptr);  // built once the first rows are on screen
    QCoreApplication::processEvents();
    ASSERT_NE(w.chartBox, nullptr);
    w.chkChart->setChecked(false);
    EXPECT_TRUE(w.chartBox->isHidden());

    w.fltState.check->setChecked(true);
    w.fltState.combo->setCurrentText(QStringLiteral("已审核"));
    w.btnOk->click();
    EXPECT_EQ(w.DBGrid->rowCount(), 1);
    const QWidget* hidden = w.chartBox;
    QCoreApplication::processEvents();
    EXPECT_EQ(w.chartBox, hidden);  // not rebuilt while hidden
    w.chkChart->setChecked(true);
    EXPECT_NE(w.chartBox, hidden);  // rebuilt for the last query when shown again
    w.cbKind->setCurrentIndex(1);  // returns
    w.btnOk->click();
    EXPECT_EQ(footer(w.DBGrid, "总销售数量"), QStringLiteral("-1.00"));

    TBillType printed{};
    int rows = -1;
    QDate from, to;
    TfrmBaseQueryManager::showReport = [&](TBillType k, const QVariantMap&, const QList<QVariantMap>& r, const QDate& f,
                                           const QDate& t, QWidget*) {
        printed = k;
        rows = int(r.size());
        from = f;
        to = t;
    };
    w.btnPrint->click();
    EXPECT_EQ(printed, btDayReport);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(from, QDate(2026, 1, 1));
    EXPECT_EQ(to, QDate(2026, 1, 31));

    // Nothing to print: the window says so and hands nothing over.
    w.dtpBegin->setDate(QDate(2030, 1, 1));
    w.dtpEnd->setDate(QDate(2030, 1, 31));
    w.btnOk->click();
    rows = -1;
    rec.clear();
    w.btnPrint->click();
    EXPECT_EQ(rows, -1);
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("没有数据可打印。")});
}

TEST_P(QueryWindowsTest, SummaryRunsOnlyOnGenerate) {
    TfrmInOutSum w;
    w.show();
    EXPECT_FALSE(w.DBGrid->isOpen());
    w.btnExcel->click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("没有数据可导出。")});
    january(w);
    w.btnOk->click();
    EXPECT_EQ(w.DBGrid->rowCount(), 3);
    EXPECT_EQ(footer(w.DBGrid, "现有库存量"), QStringLiteral("19.00"));
    // Inbound columns shaded green, the title of 现有库存量 red.
    const int in = w.DBGrid->columnIndex(QStringLiteral("销售退货数量"));
    EXPECT_EQ(w.DBGrid->model()->index(0, in).data(Qt::BackgroundRole).value<QColor>(), QColor(0xCE, 0xFF, 0xE7));
    EXPECT_EQ(w.DBGrid->model()->headerData(w.DBGrid->columnIndex(QStringLiteral("现有库存量")), Qt::Horizontal, Qt::ForegroundRole)
                  .value<QColor>(),
              QColor(Qt::red));
}

TEST_P(QueryWindowsTest, MovementDetailStateChoiceRequeries) {
    TfrmInOutDetail w;
    january(w);
    w.show();
    w.btnOk->click();
    EXPECT_EQ(w.DBGrid->rowCount(), 5);  // audited by default
    w.cbState->setCurrentIndex(2);
    emit w.cbState->activated(2);
    EXPECT_EQ(w.DBGrid->rowCount(), 7);
    EXPECT_EQ(footer(w.DBGrid, "库存变动"), QStringLiteral("5.00"));
    w.fltWarehouse.check->setChecked(true);
    w.fltWarehouse.combo->setCurrentText(QString::number(ck3) + QStringLiteral(")总仓"));
    w.btnOk->click();
    EXPECT_EQ(w.DBGrid->rowCount(), 1);
}

TEST_P(QueryWindowsTest, StockViewColoursAndRefusals) {
    db().exec(QStringLiteral("UPDATE ZlSpInfo SET SpHi = 10, SpLow = 2"));
    TfrmViewStock w;
    w.show();
    ASSERT_EQ(w.DBGrid->rowCount(), 4);  // P1 and P2 in 总仓, P5 in 分仓, P2 in the second 总仓
    auto colour = [&](int row) { return w.DBGrid->model()->index(row, 0).data(Qt::ForegroundRole).value<QColor>(); };
    // P1 has 14 on hand: above the upper limit; P5 has 1: below the lower one.
    EXPECT_FALSE(colour(0).isValid());
    gShowBlue = gShowGreen = true;
    EXPECT_EQ(colour(0), QColor(Qt::blue));
    EXPECT_EQ(colour(2), QColor(Qt::darkGreen));
    EXPECT_EQ(colour(1), QColor(Qt::darkGreen));  // P2 in 总仓: 1 on hand
    w.chkAlarm->setChecked(true);
    w.edtAlarm->setText(QStringLiteral("5"));
    EXPECT_EQ(colour(1), QColor(Qt::darkGreen)) << "the lower limit wins over the alarm";
    gShowGreen = false;
    EXPECT_EQ(colour(1), QColor(Qt::red));

    w.cbField->setCurrentText(QStringLiteral("商品编码"));
    w.edtValue->setText(QStringLiteral("P2"));
    w.chkExact->setChecked(true);
    w.btnSearch->click();
    EXPECT_EQ(w.DBGrid->rowCount(), 2);
    rec.clear();
    w.btnDel->click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("已有单据在引用了此件商品，不能删除。")});
    w.edtValue->setText(QStringLiteral("none"));
    w.btnSearch->click();
    rec.clear();
    w.btnDel->click();
    w.ChangeCost(0);
    EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("当前没有库存记录可操作。"), QStringLiteral("没有库存数据。")}));
}

JXC_INSTANTIATE_ENGINES(QueryWindowsTest);

}  // namespace
