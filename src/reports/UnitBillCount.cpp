/*
 * A statistics window for one StatKind, using the query report registered under that kind's name.
 * The 报表类型 combo picks the grouping; changing it rebuilds the grid's columns and footer sums and
 * shows the matching partner or employee box. Only purchase and sales get the partner, employee,
 * product and warehouse filters. Options() adds the group, colour, brand, class and the 状态选项 state
 * to the base options and clears any partner or employee filter that does not fit the group.
 */
#include "reports/UnitBillCount.h"

#include "printing/GridPrint.h"
#include "reports/ReportWindowHelpers.h"
#include "shell/GridLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QToolButton>

using namespace reports;
using reportwindows::idBefore;
using reportwindows::stateBox;
using reportwindows::stateOf;

// Any kind that is not matched earlier gets the 收款 prefix. Hiding 查看 also turns off double-click
// viewing. Each type item stores its StatGroup as an int in the item data, which group() reads
// back.
TfrmBillCount::TfrmBillCount(StatKind kind, QWidget* parent)
    : TfrmBaseQueryLeftManager(*queryReportByKind(StatKindName(kind)), parent), m_kind(kind) {
    const bool trade = kind == StatKind::Purchase || kind == StatKind::Sales;
    const bool purchase = kind == StatKind::Purchase;
    errorAsWarning = true;
    errorPrefix = kind == StatKind::Purchase  ? QStringLiteral("生成采购统计报表出错,请重试：")
                  : kind == StatKind::Sales   ? QStringLiteral("生成销售统计报表出错,请重试：")
                  : kind == StatKind::StockIn ? QStringLiteral("生成入库统计报表出错,请重试：")
                  : kind == StatKind::StockOut ? QStringLiteral("生成出库统计报表出错,请重试：")
                  : kind == StatKind::Payment ? QStringLiteral("生成付款统计报表出错,请重试：")
                                              : QStringLiteral("生成收款统计报表出错,请重试：");
    btnView->hide();
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    for (StatGroup g : StatGroups(kind)) cbType->addItem(StatGroupCaption(kind, g), int(g));
    filters()->insertRow(0, QStringLiteral("报表类型"), cbType);
    cbState = stateBox(this);
    filters()->addRow(QStringLiteral("状态选项"), cbState);
    // Changing the state option reruns the query at once, with no need to press 生成报表.
    connect(cbState, &QComboBox::activated, this, [this] { RunQuery(); });
    if (trade) {
        fltPartner = AddPickFilter("Unit", purchase ? QStringLiteral("供应商") : QStringLiteral("往来客户"), PickKind::Partner);
        fltEmployee = AddPickFilter("Man", QStringLiteral("经手人"), PickKind::Employee);
        fltCode = AddPickFilter("SpCode", QStringLiteral("货品编码"), PickKind::ProductCode);
        fltName = AddPickFilter("SpName", QStringLiteral("货品名称"), PickKind::ProductName);
        fltSpec = AddPickFilter("SpKg", QStringLiteral("规格型号"), PickKind::ProductSpec);
        fltColour = AddPickFilter("SpColor", QStringLiteral("颜色"), PickKind::ProductColour);
        fltBrand = AddPickFilter("SpPinPai", QStringLiteral("品牌"), PickKind::ProductBrand);
        fltClass = AddPickFilter("Class", QStringLiteral("货品分类"), PickKind::ProductClass);
        fltWarehouse = AddWarehouseFilter("CK", QStringLiteral("仓库"));
    }
    connect(cbType, &QComboBox::activated, this, [this] { TypeChanged(); });
    // Sets the columns for the initially selected group before the first show runs the query.
    TypeChanged();
}

// The subtitle holds the chosen report type and both dates in ISO form.
void TfrmBillCount::PrintRecord() {
    PreviewGrid(*DBGrid, windowTitle(),
                QStringLiteral("%1    日期：%2 至 %3")
                    .arg(cbType->currentText(), dtpBegin->date().toString(Qt::ISODate), dtpEnd->date().toString(Qt::ISODate)),
                this);
}

StatGroup TfrmBillCount::group() const { return StatGroup(cbType->currentData().toInt()); }

// Only the trade kinds have fltPartner.check, so other kinds skip the boxes. The employee group
// swaps the partner box for the employee box; for any other group except partner, the partner box
// stays visible but is disabled. The query is closed because its rows no longer fit the new
// columns, and footers are kept only for fields that the new columns contain.
void TfrmBillCount::TypeChanged() {
    const StatGroup g = group();
    if (fltPartner.check) {
        // One box in the partner's place: the partner, the employee, or disabled for products.
        fltEmployee.check->setVisible(g == StatGroup::Employee);
        fltEmployee.combo->setVisible(g == StatGroup::Employee);
        fltPartner.check->setVisible(g != StatGroup::Employee);
        fltPartner.combo->setVisible(g != StatGroup::Employee);
        fltPartner.check->setEnabled(g == StatGroup::Partner);
        fltPartner.combo->setEnabled(g == StatGroup::Partner && fltPartner.check->isChecked());
    }
    ReportOptions o;
    o.group = g;
    DBGrid->closeQuery();
    DBGrid->setColumns(ReportColumns(report(), o));
    QStringList sums;
    for (const QString& f : report().footers)
        if (DBGrid->columnIndex(f) >= 0) sums << f;
    DBGridEhSum(DBGrid, sums.join(u','));
}

// A partner or employee value is dropped unless the group matches, so a hidden or disabled box
// cannot filter. The class id is taken from the picked text with idBefore, and cbState replaces
// the base state filter.
ReportOptions TfrmBillCount::Options() const {
    ReportOptions o = TfrmBaseQueryLeftManager::Options();
    o.group = group();
    if (o.group != StatGroup::Partner) o.partner.clear();
    if (o.group != StatGroup::Employee) o.employee.clear();
    o.colour = fltColour.value();
    o.brand = fltBrand.value();
    if (fltClass.active()) o.classId = idBefore(fltClass.value());
    o.state = stateOf(cbState);
    return o;
}
