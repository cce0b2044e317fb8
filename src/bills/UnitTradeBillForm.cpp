/*
 * Builds the purchase, purchase-return, sales and sales-return bill windows. The header holds the
 * partner, contact, settlement, warehouse, order and invoice boxes; the footer holds the totals,
 * the whole-bill discount and the amount due. Picking a partner fills the contact boxes and stores
 * its code, two balances and price factor in FCusCode, FYsMoney, FYfMoney and FJK. The due amount
 * is recomputed from ShowTotals and from typing in the discount. ReadHeader splits the partner
 * text "code)name" back into its two columns.
 */
#include "bills/UnitTradeBillForm.h"

#include "basedata/MasterEditWidgets.h"
#include "data/Common.h"
#include "data/DataServices.h"
#include "data/LookupLists.h"
#include "session/Globals.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Makes the read-only, right-aligned boxes that show computed footer figures.
QLineEdit* readOnlyBox(QWidget* parent, const char* name) {
    QLineEdit* e = NamedEdit(parent, name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

}  // namespace

TfrmTradeBill::TfrmTradeBill(const BillKind& kind, const TradeLabels& labels, QWidget* parent)
    : TfrmBaseBillInput(kind, parent) {
    edtCustomName = NamedEdit(this, "edtCustomName");
    // The partner is set only through the pick button, which keeps the "code)name" shape that
    // ReadHeader splits.
    edtCustomName->setReadOnly(true);
    AddPickButton(edtCustomName, "btnCustom", [this] { edtCustomNameRightButtonClick(); });
    edtAddr = NamedEdit(this, "edtAddr");
    edtMan = NamedEdit(this, "edtMan");
    edtPhone = NamedEdit(this, "edtPhone");
    cbbMoneyType = NamedEdit(this, "cbbMoneyType");
    AddPickButton(cbbMoneyType, "btnMoneyType", [this] {
        if (!cbbMoneyType->isEnabled()) return;
        const QString picked = pickLookup(this, LookupSettlement);
        if (!picked.isEmpty()) cbbMoneyType->setText(picked);
    });
    cbbInStock = MakeWarehouseBox("cbbInStock");
    edtDBillCode = NamedEdit(this, "edtDBillCode");
    edtFpCode->show();
    edtSn->show();

    AddBox(1, 0, labels.partner, edtCustomName);
    AddBox(1, 1, QStringLiteral("联系人"), edtMan);
    AddBox(1, 2, QStringLiteral("联系电话"), edtPhone);
    AddBox(2, 0, QStringLiteral("联系地址"), edtAddr);
    AddBox(2, 1, QStringLiteral("结算方式"), cbbMoneyType);
    AddBox(2, 2, labels.warehouse, cbbInStock);
    AddBox(3, 0, labels.orderNo, edtDBillCode);
    AddBox(3, 1, QStringLiteral("发票号码"), edtFpCode);
    AddBox(3, 2, QStringLiteral("摘要说明"), edtRemark);
    AddBox(4, 0, QStringLiteral("扫描条码"), edtSn);

    edtMoney = readOnlyBox(this, "edtMoney");
    edtQty = readOnlyBox(this, "edtQty");
    edtYhMoney = NamedEdit(this, "edtYhMoney");
    edtYhMoney->setAlignment(Qt::AlignRight);
    // The discount is the only footer box the user types in, and it is limited to numbers.
    NumbersOnly(edtYhMoney);
    edtGetPay = readOnlyBox(this, "edtGetPay");
    for (const auto& [caption, box] : {std::pair<const char*, QLineEdit*>{"合计金额", edtMoney}, {"合计数量", edtQty},
                                       {"优惠金额", edtYhMoney}, {"本单应付", edtGetPay}}) {
        footer()->addWidget(new QLabel(QString::fromUtf8(caption), pnlSn));
        footer()->addWidget(box, 1);
    }
    pnlSn->show();
    // textEdited fires on user typing only, so ShowHeader's setText of the discount does not
    // trigger this; ShowTotals recomputes the due amount instead.
    connect(edtYhMoney, &QLineEdit::textEdited, this, [this] { showDue(); });
    MoveOnEnter(edtEmp, edtDBillCode);
    MoveOnEnter(edtDBillCode, edtRemark);
    MoveOnEnter(edtRemark, nullptr);

    InitGrid();
}

void TfrmTradeBill::InitGrid() {
    TfrmBaseBillInput::InitGrid();
    // The discounted price follows price × discount, so it is not typed.
    setEditable({1, 6, 7, 8, 10, 11}, {6, 7, 8, 9, 10});
    // Twelve column widths, one per grid column.
    strGrid->setColumnWidths({40, 70, 114, 53, 98, 41, 48, 60, 49, 64, 65, 110});
}

void TfrmTradeBill::edtCustomNameRightButtonClick() {
    // Does nothing while FOpt is 2 or while the partner box is disabled.
    if (FOpt == 2 || !edtCustomName->isEnabled()) return;
    // When no partner is returned, the header is left unchanged.
    const std::optional<PickedPartner> p = pickPartner(this, db());
    if (!p) return;
    edtCustomName->setText(p->text());
    FCusCode = p->cusCode;
    edtAddr->setText(p->cusAddr.trimmed());
    edtPhone->setText(p->cusPhone.trimmed());
    edtMan->setText(p->cusMan.trimmed());
    // Both balances are kept as formatted money text.
    FYsMoney = p->ysMoney.format(gMoneyFormat);
    FYfMoney = p->yfMoney.format(gMoneyFormat);
    // FJK takes the partner's cusPrice; ShowHeader puts it back to 1.
    FJK = p->cusPrice;
}

void TfrmTradeBill::ClearHeader() {
    for (QLineEdit* e : {edtAddr, edtPhone, edtMan, edtCustomName, edtDBillCode}) e->clear();
    // Resetting the discount to "0" makes the due amount equal the total.
    edtYhMoney->setText(QStringLiteral("0"));
    ShowWarehouse(cbbInStock, 0);
    // A database error while reading the default warehouse is ignored, leaving the box as
    // ShowWarehouse filled it.
    try {
        const QString ck = GetDefaultCK(db(), gDefaultCK);
        if (!ck.isEmpty()) {
            cbbInStock->addItem(ck);
            cbbInStock->setCurrentIndex(0);
        }
    } catch (const DbError&) {
    }
    // The settlement method keeps its text from the previous bill.
}

void TfrmTradeBill::ShowHeader(const Bill& b) {
    const QString unit = b.value(QStringLiteral("UnitCode"));
    // When both code and name are empty, the box stays empty instead of showing a lone ")".
    edtCustomName->setText(unit.isEmpty() && b.value(QStringLiteral("TheUnit")).isEmpty()
                               ? QString()
                               : unit + u')' + b.value(QStringLiteral("TheUnit")));
    FCusCode = unit;
    edtAddr->setText(b.value(QStringLiteral("UnitAddr")));
    edtPhone->setText(b.value(QStringLiteral("UnitPhone")));
    edtMan->setText(b.value(QStringLiteral("UnitMan")));
    cbbMoneyType->setText(b.value(QStringLiteral("GetPay")));
    edtDBillCode->setText(b.value(QStringLiteral("DBillCode")));
    edtFpCode->setText(b.value(QStringLiteral("FpCode")));
    // The stored discount is parsed leniently and shown in money format.
    edtYhMoney->setText(billentry::lenient(b.value(QStringLiteral("NotGetMoney"))).format(gMoneyFormat));
    ShowWarehouse(cbbInStock, b.value(QStringLiteral("CKid")).toInt());
    // FJK stays 1: the partner's discount applies again only when the partner is chosen again.
    FJK = Fixed4::fromInt(1);
}

void TfrmTradeBill::ReadHeader(QVariantMap& h) const {
    const QString partner = edtCustomName->text().trimmed();
    // "C001)Acme" gives UnitCode "C001" and TheUnit "Acme"; text without ')' is saved whole as the
    // code.
    h.insert(QStringLiteral("UnitCode"), partner.contains(u')') ? CopyBefore(partner, QStringLiteral(")")).trimmed() : partner);
    h.insert(QStringLiteral("TheUnit"), CopyAfter(partner, QStringLiteral(")")).trimmed());
    h.insert(QStringLiteral("UnitAddr"), edtAddr->text().trimmed());
    h.insert(QStringLiteral("UnitPhone"), edtPhone->text().trimmed());
    h.insert(QStringLiteral("UnitMan"), edtMan->text().trimmed());
    h.insert(QStringLiteral("GetPay"), cbbMoneyType->text().trimmed());
    h.insert(QStringLiteral("CKid"), WarehouseId(cbbInStock));
    h.insert(QStringLiteral("DBillCode"), edtDBillCode->text().trimmed());
    // The discount is saved as the trimmed text typed, not in its formatted form.
    h.insert(QStringLiteral("NotGetMoney"), edtYhMoney->text().trimmed());
    h.insert(QStringLiteral("FpCode"), edtFpCode->text().trimmed());
}

void TfrmTradeBill::ShowTotals(const billentry::Totals& t) {
    edtMoney->setText(t.money.format(gMoneyFormat));
    edtQty->setText(t.qty.format(gCountFormat));
    showDue();
}

void TfrmTradeBill::showDue() {
    // The commas are stripped from the formatted total before parsing, so a total of "1,250.00"
    // less a discount of "50" shows 1200.00 as due.
    const Fixed4 due = billentry::lenient(edtMoney->text().remove(u',')) - billentry::lenient(edtYhMoney->text());
    edtGetPay->setText(due.format(gMoneyFormat));
}

void TfrmTradeBill::SetHeaderLocked(bool locked) {
    for (QWidget* w : std::initializer_list<QWidget*>{edtCustomName, edtAddr, edtMan, edtPhone, cbbMoneyType, cbbInStock,
                                                      edtDBillCode, edtFpCode, edtRemark, edtEmp, dDate, edtYhMoney, edtSn})
        w->setEnabled(!locked);
}

int TfrmTradeBill::PickWarehouse() const { return WarehouseId(cbbInStock); }
