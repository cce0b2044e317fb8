/*
 * Product in/out detail window with product and warehouse filters plus a state box. The box's
 * choice becomes the StateFilter in Options() and reruns the query at once. ViewRecord opens the
 * row's bill by its 单据编号 through ViewBill, and printing covers the chosen period.
 */
#include "reports/Unit_InOutDetail.h"

#include "reports/ReportWindowHelpers.h"
#include "shell/CommandRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>

using namespace reports;
using reportwindows::reportOf;

TfrmInOutDetail::TfrmInOutDetail(QWidget* parent) : TfrmBaseQueryLeftManager(reportOf("InOutDetail"), parent) {
    errorPrefix = QStringLiteral("生成商品出入库明细报表错误,请重试：");
    fltName = AddPickFilter("SpName", QStringLiteral("商品名称"), PickKind::ProductName);
    fltSpec = AddPickFilter("SpKg", QStringLiteral("规格型号"), PickKind::ProductSpec);
    fltCode = AddPickFilter("SpCode", QStringLiteral("商品编码"), PickKind::ProductCode);
    fltWarehouse = AddWarehouseFilter("CK", QStringLiteral("仓库过滤"));
    cbState = new QComboBox(this);
    cbState->setObjectName(QStringLiteral("cbState"));
    cbState->addItems({QStringLiteral("统计已审核单据"), QStringLiteral("统计未审核单据"), QStringLiteral("统计全部单据")});
    // Added without a label, so the box fills the whole form row.
    filters()->addRow(cbState);
    connect(cbState, &QComboBox::activated, this, [this] { RunQuery(); });
}

ReportOptions TfrmInOutDetail::Options() const {
    ReportOptions o = TfrmBaseQueryLeftManager::Options();
    // The first item becomes current after addItems, so audited bills are the default; index 2 or
    // any other value means All.
    o.state = cbState->currentIndex() == 0   ? StateFilter::Audited
              : cbState->currentIndex() == 1 ? StateFilter::Unaudited
                                             : StateFilter::All;
    return o;
}

void TfrmInOutDetail::ViewRecord() {
    commands::open(QStringLiteral("ViewBill"), this, {{QStringLiteral("code"), DBGrid->value(QStringLiteral("单据编号")).toString()}});
}

void TfrmInOutDetail::PrintRecord() { PrintRows(dtpBegin->date(), dtpEnd->date()); }
