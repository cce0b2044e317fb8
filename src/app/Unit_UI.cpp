/*
 * Builds the home page as a tab widget from a static table of tabs, groups and shortcuts; each
 * shortcut becomes a tool button bound to a main-menu item by its object name. A button is enabled
 * only when the main window knows that item and the item's action does not carry the
 * "jxcUnavailable" property. A click hands the item and caption to RunShortcut, which asks the
 * main window to run the item and shows a no-permission message when it returns false. The sales
 * tab also gets a monthly sales curve when a data module exists, and the page refuses every close
 * request.
 */
#include "app/Unit_UI.h"
#include "reports/ReportCharts.h"
#include "session/UnitDm.h"

#include "shell/Messages.h"
#include "app/UnitMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// caption is the button text and tooltip; item is the object name of the main-menu action the
// button runs.
struct Shortcut {
    const char* caption;
    const char* item;
};

// A titled group is framed in a QGroupBox; an untitled one sits in a plain widget.
struct Group {
    const char* title;  // nullptr: the tab's large buttons
    std::vector<Shortcut> shortcuts;
};

struct Tab {
    const char* title;
    std::vector<Group> groups;
};

// The table is a function-local static, built on the first call and shared by every home page;
// captions are UTF-8 and item names plain ASCII.
const std::vector<Tab>& homeTabs() {
    static const std::vector<Tab> tabs = {
        {"基础资料",
         {{nullptr,
           {{"商品资料", "mmSpInfo"}, {"客户供应商", "mmCustom"}, {"职员档案", "mmEmp"}, {"企业信息", "mmSysSet"},
            {"结算帐户", "mmBank"}, {"仓库设置", "mmCkInfo"}}}}},
        {"进货管理",
         {{nullptr,
           {{"采购入库单", "mmCKJH"}, {"查看库存", "mmViewStock"}, {"采购退货单", "mmCKTH"}, {"应付款汇总", "mmYfSum"},
            {"应付款明细", "mmYfCount"}, {"采购付款单", "mmCKFK"}}},
          {"相关报表",
           {{"采购入库明细表", "mmCKJHDetail"}, {"采购退货明细表", "mmCKTHDetail"}, {"采购付款明细表", "mmFKDetail"},
            {"采购进货退货统计表", "mmCKJHCount"}, {"采购付款统计表", "mmFKDJCount"}}}}},
        {"销售管理",
         {{nullptr,
           {{"销售开单", "mmSXCH"}, {"查看库存", "mmViewStock"}, {"销售退货单", "mmSXTH"}, {"应收款汇总", "mmYsSum"},
            {"应收款明细", "mmYSCount"}, {"销售收款单", "mmSXSK"}}},
          {"相关报表",
           {{"销售出货明细表", "mmSXCHDetail"}, {"销售退货明细表", "mmSXTHDetail"}, {"销售收款明细表", "mmSKDetail"},
            {"销售出货退货统计表", "mmSXCHCount"}, {"销售收款统计表", "mmSKDJCount"}, {"每日销售状况表", "mmDaySaleReport"},
            {"每月销售状况表", "mmMonthSaleReport"}, {"每年销售状况表", "mmYearSaleReport"}, {"商品销售利润表", "mmSpSaleLR"},
            {"客户销售利润表", "mmCusSaleLR"}, {"职员销售利润表", "mmEmpSaleLR"}}}}},
        {"仓库管理",
         {{nullptr,
           {{"其它入库单", "mmRKDJ"}, {"查看库存", "mmViewStock"}, {"其它出库单", "mmCKDJ"}, {"仓库调拨", "mmCKDB"},
            {"库存盘点", "mmKCPD"}}},
          {"相关报表",
           {{"其它入库明细表", "mmSPRKDetail"}, {"其它出库明细表", "mmSPCKDetail"}, {"库存盘点明细表", "mmKCPDDetail"},
            {"仓库调拨明细表", "mmCKDBDetail"}, {"其它入库统计表", "mmSPRKCount"}, {"其它出库统计表", "mmSPCKCOUNT"},
            {"库存出入明细表", "mmInOutDetail"}, {"进出存汇总表", "N21"}}}}},
        {"财务管理",
         {{"应收款相关",
           {{"销售收款", "mmSXSK"}, {"预收款", "mmYs"}, {"期初应收", "mmYsMoney"}, {"应收款对账单", "mmYSCount"},
            {"应收款汇总", "mmYsSum"}}},
          {"应付款相关",
           {{"应付款汇总", "mmYfSum"}, {"应付款对账单", "mmYfCount"}, {"期初应付", "mmYfMoney"}, {"预付款", "mmYf"},
            {"采购付款", "mmCKFK"}}},
          {"其它款项相关",
           {{"日常收入单", "mmSRDJ"}, {"日常支出单", "mmZCDJ"}, {"帐户明细", "mmBankDetail"}, {"收户余额", "mmBankView"}}}}},
        {"系统管理",
         {{nullptr,
           {{"系统设置", "mmSysSet"}, {"操作员管理", "mmOperMan"}, {"修改密码", "mmModPas"}, {"备份数据", "mmBackup"},
            {"退出系统", "mmOut"}, {"系统初始化", "mmClean"}, {"优化数据", "mmReBuildData"}, {"恢复旧数据", "mmRest"}}}}},
    };
    return tabs;
}

}  // namespace

TfrmUI::TfrmUI(TfrmMain& main, QWidget* parent) : QWidget(parent), main_(main) {
    setObjectName(QStringLiteral("frmUI"));
    setWindowTitle(QStringLiteral("软件首页"));
    UIPage = new QTabWidget(this);
    UIPage->setObjectName(QStringLiteral("UIPage"));
    // Tahoma is used only when it is installed; otherwise the inherited font stays.
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
        QFont f = UIPage->font();
        f.setFamily(QStringLiteral("Tahoma"));
        UIPage->setFont(f);
    }

    for (const Tab& tab : homeTabs()) {
        auto* page = new QWidget(UIPage);
        auto* column = new QVBoxLayout(page);
        for (const Group& group : tab.groups) {
            QWidget* box = group.title ? new QGroupBox(QString::fromUtf8(group.title), page) : new QWidget(page);
            auto* grid = new QGridLayout(box);
            // Buttons are large in untitled groups and in every group of a tab with more than two
            // groups: 财务管理's three titled groups get large buttons, while 进货管理's 相关报表, one of two
            // groups, gets small ones.
            const bool big = !group.title || tab.groups.size() > 2;
            // The column count follows the size; e.g. 销售管理's eleven reports at four per row fill
            // rows of 4, 4 and 3.
            const int perRow = big ? 3 : 4;
            int n = 0;
            for (const Shortcut& s : group.shortcuts) {
                auto* b = new QToolButton(box);
                const QString caption = QString::fromUtf8(s.caption);
                const QString item = QLatin1String(s.item);
                b->setText(caption);
                // The position within the group is appended, e.g. the second button of 进货管理's
                // first group is "sb_mmViewStock_1".
                b->setObjectName(QStringLiteral("sb_") + item + QLatin1Char('_') + QString::number(n));
                b->setToolTip(caption);
                b->setMinimumSize(big ? QSize(150, 56) : QSize(150, 30));
                if (big) {
                    QFont f = b->font();
                    f.setPointSize(f.pointSize() + 3);
                    b->setFont(f);
                }
                // A shortcut to a window the program does not have yet stays disabled.
                const QAction* action = main_.menuItem(item);
                b->setEnabled(action && !action->property("jxcUnavailable").toBool());
                // item and caption are captured by value, so the click handler does not depend on
                // the loop's locals.
                connect(b, &QToolButton::clicked, this, [this, item, caption] { RunShortcut(item, caption); });
                // Position n fills rows left to right; with three per row, n = 4 goes to row 1,
                // column 1.
                grid->addWidget(b, n / perRow, n % perRow);
                ++n;
            }
            // The stretch on the empty column after the last one keeps the buttons packed to the
            // left.
            grid->setColumnStretch(perRow, 1);
            column->addWidget(box);
        }
        // The curve goes only on the tab titled 销售管理, for the current month; a null result adds
        // nothing, and otherwise the curve takes spare height (stretch 1).
        if (dm && QString::fromUtf8(tab.title) == QStringLiteral("销售管理"))
            if (QWidget* curve = NewMonthSalesCurve(dm->ADOCon, QDate::currentDate(), page)) column->addWidget(curve, 1);
        // The trailing stretch keeps the groups at the top of the page.
        column->addStretch();
        UIPage->addTab(page, QString::fromUtf8(tab.title));
    }
    // Index 2 is the third tab in the table, 销售管理; reordering the table changes which tab opens
    // first.
    UIPage->setCurrentIndex(2);  // 销售管理

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(UIPage);
}

void TfrmUI::RunShortcut(const QString& menuItem, const QString& caption) {
    // A false result from RunMenuItem is always answered with the no-permission message.
    if (main_.RunMenuItem(menuItem)) return;
    // The two texts differ only in one word; 商品资料 gets the first.
    InfoBox(caption == QStringLiteral("商品资料") ? QStringLiteral("对不起，您没有查看该应用的权限，请您与管理员联系。")
                                                   : QStringLiteral("对不起，您没有查看该应用的权限，请与管理员联系。"),
            QStringLiteral("友情提示"));
}

// Every close request is ignored, so the page stays until its parent destroys it.
void TfrmUI::closeEvent(QCloseEvent* event) { event->ignore(); }
