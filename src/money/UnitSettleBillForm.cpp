/*
 * Provides the payment/receipt windows and the daily income/expense windows on top of the shared
 * bill-entry form. Each window supplies its header boxes, grid layout and pick handler through the
 * overrides. The base form drives these overrides to clear, show, read, total and lock the header.
 * Both windows fill the account box through FillBankBox. The payment/receipt window fills its grid
 * rows from the replaceable pickBills hook.
 */
#include "money/UnitSettleBillForm.h"

#include "basedata/MasterEditWidgets.h"
#include "bills/BillLists.h"
#include "data/Common.h"
#include "data/DataServices.h"
#include "data/LookupLists.h"
#include "money/BankAccounts.h"
#include "money/Unit_SelectBill.h"
#include "session/Globals.h"
#include "shell/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// These boxes are read-only and right-aligned because they show computed amounts, not typed ones.
QLineEdit* readOnlyBox(QWidget* parent, const char* name) {
    QLineEdit* e = NamedEdit(parent, name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QComboBox* bankBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("cbbBank"));
    box->setEditable(false);  // no typing: an account of the list
    return box;
}

}  // namespace

void FillBankBox(QComboBox* box, const Database& db, int id) {
    box->clear();
    // Item 0 is blank, so id 0, or an id that matches no account, leaves no account selected.
    box->addItem(QString());
    try {
        box->addItems(money::BankAccountItems(db));
    } catch (const DbError& e) {
        ErrorBox(e.message());
    }
    box->setCurrentIndex(0);
    // Each item's id is read back from its text. If several items match, the last match stays
    // selected.
    for (int i = 1; id > 0 && i < box->count(); ++i)
        if (money::BankIdOf(box->itemText(i)) == id) box->setCurrentIndex(i);
}

// ------------------------------------------------------------------ payments and receipts

std::function<QList<billentry::OpenBill>(QWidget*, const Database&, const BillKind&, const QString&)> TfrmSettleBill::pickBills =
    [](QWidget* parent, const Database& db, const BillKind& kind, const QString& partner) {
        // The default picker opens TfrmSelectBill for the partner code.
        return TfrmSelectBill::Pick(parent, db, kind, partner);
    };

TfrmSettleBill::TfrmSettleBill(const BillKind& kind, const SettleLabels& labels, QWidget* parent) : TfrmBaseBillInput(kind, parent) {
    edtCustomName = NamedEdit(this, "edtCustomName");
    edtCustomName->setReadOnly(true);
    AddPickButton(edtCustomName, "btnCustom", [this] { edtCustomNameRightButtonClick(); });
    cbbBank = bankBox(this);
    edtYfMoney = readOnlyBox(this, "edtYfMoney");
    cbxAdvance = new QCheckBox(labels.useAdvance, this);
    cbxAdvance->setObjectName(QStringLiteral("cbxAdvance"));
    edtMoney = readOnlyBox(this, "edtMoney");

    // The header boxes take rows 1 and 2, three per row.
    AddBox(1, 0, labels.partner, edtCustomName);
    AddBox(1, 1, QStringLiteral("结算帐户"), cbbBank);
    AddBox(1, 2, labels.advance, edtYfMoney);
    AddBox(2, 0, labels.total, edtMoney);
    AddBox(2, 1, QStringLiteral("摘要说明"), edtRemark);
    AddBox(2, 2, QString(), cbxAdvance);
    MoveOnEnter(edtRemark, nullptr);
    InitGrid();
}

void TfrmSettleBill::InitGrid() {
    // The payment kind gets the 付 captions; any other kind gets the 收 captions.
    const bool pay = kind().id == BillKindId::JHFK;
    strGrid->grid()->reset({QStringLiteral("序号"), QStringLiteral("业务单号"), QStringLiteral("单据类型"), QStringLiteral("单据金额"),
                            QStringLiteral("优惠金额"), pay ? QStringLiteral("本单应付") : QStringLiteral("本单应收"),
                            pay ? QStringLiteral("已付金额") : QStringLiteral("已收金额"),
                            pay ? QStringLiteral("未付金额") : QStringLiteral("未收金额"),
                            pay ? QStringLiteral("本次付款") : QStringLiteral("本次收款"), QStringLiteral("备注说明")},
                           kLineRows);
    // Only column 8 (this settlement's amount) and column 9 (the remark) are editable.
    setEditable({8, 9}, {8});
    strGrid->setColumnWidths({40, 150, 80, 80, 70, 80, 80, 80, 85, 120});
}

void TfrmSettleBill::AddRecord() {
    setWindowTitle(kind().texts.captionNew);
    FOpt = 0;
    // If no new bill could be made, the window is not shown.
    if (!NewBill()) {
        ErrorBox(QStringLiteral("新建单据失败。原因：生成单据出错。"));
        return;
    }
    ShowModal();
}

void TfrmSettleBill::EditRecord(const QString& ABillCode) {
    bool found = false;
    try {
        // The bill is loaded once here only to confirm that it exists. A database error counts as
        // "not found", and the base EditRecord then loads it for display.
        found = bills::LoadBill(db(), kind(), ABillCode).has_value();
    } catch (const DbError&) {
    }
    if (!found) {
        ErrorBox(kind().id == BillKindId::JHFK ? QStringLiteral("获取该付款单据失败。") : QStringLiteral("获取该收款单据失败。"));
        return;
    }
    TfrmBaseBillInput::EditRecord(ABillCode);
}

void TfrmSettleBill::edtCustomNameRightButtonClick() {
    // FOpt 2 and a disabled partner box both ignore the pick, the same test as in
    // btnSelectSPClick.
    if (FOpt == 2 || !edtCustomName->isEnabled()) return;
    const std::optional<PickedPartner> p = pickPartner(this, db());
    if (!p) return;
    edtCustomName->setText(p->text());
    // The picked code is kept in FCusCode, and the advance balance box is refreshed for the new
    // partner.
    FCusCode = p->cusCode;
    showAdvance(p->cusCode);
}

void TfrmSettleBill::showAdvance(const QString& partnerCode) {
    try {
        edtYfMoney->setText(bills::AdvanceBalance(db(), kind(), partnerCode).format(gMoneyFormat));
    } catch (const DbError&) {
        // If the balance cannot be read, the box shows 0 instead of an error.
        edtYfMoney->setText(QStringLiteral("0"));
    }
}

void TfrmSettleBill::btnSelectSPClick() {
    if (FOpt == 2 || !strGrid->isEnabled()) return;
    const QString partner = edtCustomName->text().trimmed();
    if (partner.isEmpty()) {
        WarningBox(kind().texts.pickNoPartner);
        return;
    }
    // The partner code passed on is the text before ")" in the partner box.
    const QList<billentry::OpenBill> chosen = pickBills(this, db(), kind(), CopyBefore(partner, QStringLiteral(")")).trimmed());
    if (chosen.isEmpty()) return;
    QList<billentry::Row>& rows = strGrid->grid()->rows();
    const int current = strGrid->row();
    // A bill already in another row is not taken twice.
    for (int r = 0; r < rows.size(); ++r) {
        const QString there = strGrid->grid()->text(r, 1).trimmed();
        // The current row is skipped, so re-picking the bill already on that row is allowed. Any
        // clash with another row cancels the whole pick before any row is filled.
        if (there.isEmpty() || r == current) continue;
        for (const billentry::OpenBill& b : chosen)
            if (b.code.compare(there, Qt::CaseInsensitive) == 0) {
                WarningBox(kind().texts.pickDuplicate + b.code);
                return;
            }
    }
    for (const billentry::OpenBill& b : chosen) {
        int target = -1;
        // A single pick with a current row overwrites that row. Otherwise each bill goes to the
        // first row whose bill number is blank. Filling a row gives it a number, so the next bill
        // lands on the next blank row.
        if (chosen.size() == 1 && current >= 0) {
            target = current;
        } else {
            for (int r = 0; r < rows.size() && target < 0; ++r)
                if (strGrid->grid()->text(r, 1).trimmed().isEmpty()) target = r;
        }
        if (target < 0) {
            // Example: five bills picked with three blank rows fills three rows, warns, and drops
            // the other two.
            WarningBox(QStringLiteral("您批量选择的信息条数已超出表格现有的空行数，部份被截断，请在下一张单中录入。"));
            break;
        }
        billentry::FillSettlementRow(kind(), rows[target], b);
    }
    strGrid->grid()->rowsChanged();
    Recalculate();
    // The cursor moves to column 8, where this settlement's amount is typed, on the current row or
    // on row 0 when there is none.
    strGrid->goTo(qMax(0, strGrid->row()), 8);
}

void TfrmSettleBill::ClearHeader() {
    edtCustomName->clear();
    // Id 0 leaves the blank account selected.
    FillBankBox(cbbBank, db(), 0);
    cbxAdvance->setChecked(false);
    edtYfMoney->setText(QStringLiteral("0"));
    edtMoney->setText(QStringLiteral("0"));
}

void TfrmSettleBill::ShowHeader(const Bill& b) {
    const QString unit = b.value(QStringLiteral("UnitCode"));
    edtCustomName->setText(unit.isEmpty() ? QString() : unit + u')' + b.value(QStringLiteral("TheUnit")));
    FCusCode = unit;
    FillBankBox(cbbBank, db(), b.value(QStringLiteral("BankID")).toInt());
    const QString flag = b.value(kind().advanceColumn);
    // The stored advance flag counts as set for "1" or for "true" in any letter case.
    cbxAdvance->setChecked(flag == u"1" || flag.compare(u"true", Qt::CaseInsensitive) == 0);
    // The advance balance shown is the partner's current balance, read again from the database.
    showAdvance(unit);
}

void TfrmSettleBill::ReadHeader(QVariantMap& h) const {
    const QString partner = edtCustomName->text().trimmed();
    // Without ")" in the partner box, the whole trimmed text is stored as UnitCode.
    h.insert(QStringLiteral("UnitCode"), partner.contains(u')') ? CopyBefore(partner, QStringLiteral(")")).trimmed() : partner);
    h.insert(QStringLiteral("TheUnit"), CopyAfter(partner, QStringLiteral(")")).trimmed());
    h.insert(QStringLiteral("BankID"), money::BankIdOf(cbbBank->currentText()));
    h.insert(kind().advanceColumn, cbxAdvance->isChecked());
}

void TfrmSettleBill::ShowTotals(const billentry::Totals& t) { edtMoney->setText(t.money.format(gMoneyFormat)); }

void TfrmSettleBill::SetHeaderLocked(bool locked) {
    // Locking disables the header boxes; the total box is read-only in any case.
    for (QWidget* w : std::initializer_list<QWidget*>{edtCustomName, cbbBank, cbxAdvance, edtRemark, edtEmp, dDate}) w->setEnabled(!locked);
}

QList<BillLine> TfrmSettleBill::LinesToShow(const Bill& bill) const {
    // The stored lines with the settled bills' amounts as they stand.
    try {
        // Lines are reread with the settled bills' current amounts. If that fails, the lines
        // stored with the bill are shown as they are.
        return bills::SettlementLines(db(), kind(), bill.code());
    } catch (const DbError&) {
        return bill.lines;
    }
}

// ------------------------------------------------------------------ income and expenses

TfrmFeeBill::TfrmFeeBill(const BillKind& kind, QWidget* parent) : TfrmBaseBillInput(kind, parent) {
    cbbBank = bankBox(this);
    edtRemark2 = NamedEdit(this, "edtRemark2");
    edtMoney = readOnlyBox(this, "edtMoney");
    // Only the SRDJ kind is income; any other kind gets the expense captions.
    const bool income = kind.id == BillKindId::SRDJ;
    AddBox(1, 0, QStringLiteral("结算帐户"), cbbBank);
    AddBox(1, 1, QStringLiteral("单据金额"), edtMoney);
    AddBox(1, 2, QStringLiteral("摘要说明"), edtRemark);
    // The second remark spans three columns of row 2.
    AddBox(2, 0, income ? QStringLiteral("收入说明") : QStringLiteral("支出说明"), edtRemark2, 3);
    MoveOnEnter(edtRemark, edtRemark2);
    MoveOnEnter(edtRemark2, nullptr);
    InitGrid();
}

void TfrmFeeBill::InitGrid() {
    strGrid->grid()->reset({QStringLiteral("序号"), QStringLiteral("费用项目(名称)"),
                            kind().id == BillKindId::SRDJ ? QStringLiteral("收入金额") : QStringLiteral("支出金额"), QStringLiteral("备注")},
                           kLineRows);
    // Only the amount and remark columns are editable; the fee item comes from the picker.
    setEditable({2, 3}, {2});
    strGrid->setColumnWidths({40, 200, 120, 260});
}

void TfrmFeeBill::btnSelectSPClick() {
    if (FOpt == 2 || !strGrid->isEnabled()) return;
    const QString picked = pickLookup(this, LookupFeeType).trimmed();
    if (picked.isEmpty()) return;
    // The picked item goes into the current row, or row 0 when there is none, and replaces
    // whatever fee item was there.
    const int current = qMax(0, strGrid->row());
    // Every row is checked, the current one too, so a fee item can appear at most once in the
    // grid.
    for (int r = 0; r < strGrid->grid()->rowCount(); ++r)
        if (strGrid->grid()->text(r, 1).trimmed() == picked) {
            WarningBox(QStringLiteral("表格中已存在相同的行信息，请重新选择。"));
            return;
        }
    try {
        // A name that is not in ZlFeeClass is dropped without a message.
        if (!HaveValue(db(), QStringLiteral("ZlFeeClass"), QStringLiteral("FeeName"), picked)) return;
    } catch (const DbError& e) {
        ErrorBox(e.message());
        return;
    }
    strGrid->grid()->rows()[current][1] = picked;
    strGrid->grid()->rowsChanged();
    Recalculate();
    // The cursor moves to the amount column of the filled row.
    strGrid->goTo(current, 2);
}

void TfrmFeeBill::ClearHeader() {
    FillBankBox(cbbBank, db(), 0);
    edtRemark2->clear();
    edtMoney->setText(QStringLiteral("0"));
}

void TfrmFeeBill::ShowHeader(const Bill& b) {
    FillBankBox(cbbBank, db(), b.value(QStringLiteral("BankID")).toInt());
    edtRemark2->setText(b.value(kind().remarkColumn));
}

void TfrmFeeBill::ReadHeader(QVariantMap& h) const {
    h.insert(QStringLiteral("BankID"), money::BankIdOf(cbbBank->currentText()));
    h.insert(kind().remarkColumn, edtRemark2->text().trimmed());
}

void TfrmFeeBill::ShowTotals(const billentry::Totals& t) { edtMoney->setText(t.money.format(gMoneyFormat)); }

void TfrmFeeBill::SetHeaderLocked(bool locked) {
    for (QWidget* w : std::initializer_list<QWidget*>{cbbBank, edtRemark, edtRemark2, edtEmp, dDate}) w->setEnabled(!locked);
}
