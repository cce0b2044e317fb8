/*
 * Builds the detail report window for one bill kind. The report found for the kind's name carries
 * option bits, and the constructor adds only the filters whose bits are set, labelled from
 * detailTexts and the spaced CKJH/CKTH captions. Options() then adds the class id, the ticked fee
 * item and the state choice to the base options. ViewRecord opens the current row's bill by its
 * 单据编号 through the ViewBill command.
 */
#include "reports/UnitBillDetail.h"

#include "reports/ReportWindowHelpers.h"
#include "shell/CommandRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>

using namespace reports;
using reportwindows::idBefore;
using reportwindows::stateBox;
using reportwindows::stateOf;

namespace {

// The texts of a detail window: partner caption, no row and query error.
struct DetailTexts {
    // Caption of the partner filter; it is read only when the report sets OptPartner.
    const char* partner;
    const char* noRow;
    const char* error;
    // Copied to errorAsWarning; false only for SXCH, SRDJ and ZCDJ.
    bool errorIsWarning;
};

DetailTexts detailTexts(BillKindId k) {
    switch (k) {
    case BillKindId::CKJH: return {"供  应  商", "当前没有采购入库明细报表。", "生成采购入库明细报表出错,请重试：", true};
    case BillKindId::CKTH: return {"供  应  商", "当前没有采购退货明细报表。", "生成采购退货明细报表出错,请重试：", true};
    case BillKindId::SXCH: return {"客户名称", "当前没有销售出货明细报表。", "生成销售出货明细报表出错：", false};
    case BillKindId::SXTH: return {"客户名称", "当前没有销售退货明细报表。", "生成销售退货明细报表出错,请重试：", true};
    case BillKindId::SPRK: return {"", "当前没有其它入库明细报表。", "生成其它入库明细报表出错,请重试：", true};
    case BillKindId::SPCK: return {"", "当前没有其它出库明细报表。", "生成其它出库明细报表出错,请重试：", true};
    case BillKindId::KCPD: return {"", "当前没有库存盘点单据。", "生成库存盘点明细报表出错,请重试：", true};
    case BillKindId::SRDJ: return {"", "当前没有收入单据明细报表。", "生成收入单据明细报表出错：", false};
    case BillKindId::ZCDJ: return {"", "当前支出单据明细报表。", "生成支出单据明细报表出错：", false};
    case BillKindId::SXSK: return {"往来单位", "当前没有销售收款明细报表。", "生成销售收款明细报表出错,请重试：", true};
    case BillKindId::JHFK: return {"往来单位", "当前没有采购付款明细报表。", "生成采购付款明细报表出错,请重试：", true};
    case BillKindId::CKDB: return {"", "当前没有调拨单据明细报表。", "生成调拨明细报表出错,请重试：", true};
    }
    // Reached only for a value outside the listed kinds: every text is empty and errors are shown
    // as warnings.
    return {"", "", "", true};
}

}  // namespace

TfrmBillDetail::TfrmBillDetail(BillKindId kind, QWidget* parent)
    : TfrmBaseQueryLeftManager(*queryReportByKind(BillDetailKindName(kind)), parent), m_kind(kind) {
    const DetailTexts t = detailTexts(kind);
    errorPrefix = QString::fromUtf8(t.error);
    errorAsWarning = t.errorIsWarning;
    noDataText = QString::fromUtf8(t.noRow);
    // Each filter below is added only when its bit is set in the report's options, and the form
    // rows follow this order.
    const unsigned o = report().options;
    // CKJH and CKTH get the spaced 经  手  人 caption, and 规格型号 in place of 商品规格.
    const bool spaced = kind == BillKindId::CKJH || kind == BillKindId::CKTH;
    if (o & OptPartner) fltPartner = AddPickFilter("Unit", QString::fromUtf8(t.partner), PickKind::Partner);
    if (o & OptEmployee) fltEmployee = AddPickFilter("Man", spaced ? QStringLiteral("经  手  人") : QStringLiteral("经手人"), PickKind::Employee);
    if (o & OptCode) fltCode = AddPickFilter("SpCode", QStringLiteral("商品编码"), PickKind::ProductCode);
    if (o & OptName) fltName = AddPickFilter("SpName", QStringLiteral("商品名称"), PickKind::ProductName);
    if (o & OptSpec) fltSpec = AddPickFilter("SpKg", spaced ? QStringLiteral("规格型号") : QStringLiteral("商品规格"), PickKind::ProductSpec);
    if (o & OptClass) fltClass = AddPickFilter("Class", QStringLiteral("所属类别"), PickKind::ProductClass);
    if (o & OptWarehouse) fltWarehouse = AddWarehouseFilter("CK", QStringLiteral("所属仓库"));
    if (o & OptFee) {
        chkFee = new QCheckBox(QStringLiteral("费用项目"), this);
        chkFee->setObjectName(QStringLiteral("chkFee"));
        cbFee = new QComboBox(this);
        cbFee->setObjectName(QStringLiteral("cbFee"));
        // The fee list stays disabled until chkFee is ticked. A failed load leaves it empty, and
        // index -1 means no fee is preselected.
        cbFee->setEnabled(false);
        try {
            cbFee->addItems(FeeItemNames(db()));
        } catch (const DbError&) {
        }
        cbFee->setCurrentIndex(-1);
        connect(chkFee, &QCheckBox::toggled, cbFee, &QWidget::setEnabled);
        filters()->addRow(chkFee, cbFee);
    }
    if (o & OptState) {
        cbState = stateBox(this);
        filters()->addRow(QStringLiteral("状态选项"), cbState);
        // A user choice in the state box reruns the query at once.
        connect(cbState, &QComboBox::activated, this, [this] { RunQuery(); });
    }
}

ReportOptions TfrmBillDetail::Options() const {
    ReportOptions o = TfrmBaseQueryLeftManager::Options();
    if (fltClass.active()) o.classId = idBefore(fltClass.value());
    // cbFee is created together with chkFee, so it exists whenever chkFee does; an unticked box
    // sends no fee.
    if (chkFee && chkFee->isChecked()) o.fee = cbFee->currentText();
    // Kinds whose report lacks OptState have no state box, so they query all states.
    o.state = cbState ? stateOf(cbState) : StateFilter::All;
    return o;
}

void TfrmBillDetail::ViewRecord() {
    commands::open(QStringLiteral("ViewBill"), this, {{QStringLiteral("code"), DBGrid->value(QStringLiteral("单据编号")).toString()}});
}

void TfrmBillDetail::PrintRecord() { PrintRows(dtpBegin->date(), dtpEnd->date()); }
