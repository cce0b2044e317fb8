/*
 * Entry window for one advance bill, a receipt or a payment depending on m_type, built on the
 * money-record input form. A new bill gets a generated read-only code and today's date; an
 * existing bill is loaded by code through money::LoadAdvance. Saving replaces the base save
 * handler: it checks the record, stores it through SaveNewAdvance or SaveEditedAdvance, then
 * switches to edit mode so the window keeps the stored draft. Audit works only after a successful
 * save in this window (m_saved), and once it succeeds it disables both saving and auditing.
 */
#include "money/Unit_YsYfMoneyBill.h"

#include "data/DataServices.h"
#include "data/Fixed4.h"
#include "money/Advances.h"
#include "money/BankAccounts.h"
#include "money/UnitSettleBillForm.h"
#include "session/UnitDm.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TfrmYsYfMoneyBill::TfrmYsYfMoneyBill(int billType, QWidget* parent) : TfrmMoneyRecordInput(parent), m_type(billType) {
    setObjectName(QStringLiteral("frmYsYfMoneyBill"));
    cbbBank = new QComboBox(this);
    cbbBank->setObjectName(QStringLiteral("cbbBank"));
    AddField(1, 0, QStringLiteral("结算帐户"), cbbBank);
    AddField(1, 1, QStringLiteral("往来单位"), edtCustomName);
    AddField(2, 0, QStringLiteral("经手人"), edtEmp);
    AddField(2, 1, QStringLiteral("本次金额"), edtMoney);
    AddField(3, 0, QStringLiteral("摘要说明"), edtNote, 2);
    btnSh = MakeButton(this, "btnSh", QStringLiteral("审核(&Y)"));
    Form->addWidget(btnSh, 4, 3);
    connect(btnSh, &QPushButton::clicked, this, [this] { Audit(); });
    // Saving keeps the window on the stored draft, ready for its audit.
    disconnect(btnSave, nullptr, this, nullptr);
    // Without the disconnect, one click would run both the base save and SaveBill.
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveBill(); });
}

void TfrmYsYfMoneyBill::newNumber() {
    try {
        // If code generation fails, the error is shown and the box keeps whatever text it already
        // held.
        edtCode->setText(GetBillCode(dm->ADOCon, QStringLiteral("YSYFMoney"), QStringLiteral("BillCode"), money::advanceTexts(m_type).prefix));
    } catch (const DbError& e) {
        ErrorBox(e.message());
    }
    edtCode->setReadOnly(true);
    dDate->setDate(QDate::currentDate());
    FillBankBox(cbbBank, dm->ADOCon, 0);
    // A fresh number means nothing has been saved yet, so Audit refuses to run until SaveBill
    // succeeds.
    m_saved = false;
    btnSh->setEnabled(true);
    cbbBank->setFocus();
}

void TfrmYsYfMoneyBill::AddRecord() {
    // The base add setup runs first, then the number is generated, and only then does the modal
    // loop start.
    TfrmBaseBaseInfoInput::AddRecord();
    setWindowTitle(QStringLiteral("新增记录"));
    newNumber();
    ShowModal();
}

// This is the base form's hook for starting another record; it resets the code, date, bank list,
// save flag and audit button.
void TfrmYsYfMoneyBill::NewRecordStarted() { newNumber(); }

bool TfrmYsYfMoneyBill::load(const QString& code) {
    std::optional<QVariantMap> r;
    try {
        r = money::LoadAdvance(dm->ADOCon, code);
    } catch (const DbError& e) {
        ErrorBox(e.message());
        return false;
    }
    // A missing bill returns false, so callers skip ShowModal instead of showing an empty window.
    if (!r) return false;
    edtCode->setText(r->value(QStringLiteral("BillCode")).toString().trimmed());
    edtCode->setReadOnly(true);
    showDateAndPartner(r->value(QStringLiteral("dDate")), r->value(QStringLiteral("CusCode")).toString(), r->value(QStringLiteral("CusName")).toString());
    FillBankBox(cbbBank, dm->ADOCon, r->value(QStringLiteral("BankID")).toInt());
    edtEmp->setText(r->value(QStringLiteral("yyMan")).toString().trimmed());
    // An amount that cannot be read shows as a default-constructed Fixed4.
    edtMoney->setText(Fixed4::fromVariant(r->value(QStringLiteral("yyMoney"))).value_or(Fixed4()).toString());
    edtNote->setText(r->value(QStringLiteral("yyNote")).toString().trimmed());
    return true;
}

void TfrmYsYfMoneyBill::EditRecord(const QString& ACode) {
    TfrmBaseBaseInfoInput::EditRecord(ACode);
    // If loading fails, the window is never shown.
    if (!load(ACode)) return;
    ShowModal();
}

void TfrmYsYfMoneyBill::ViewRecord(const QString& ACode) {
    TfrmBaseBaseInfoInput::ViewRecord(ACode);
    if (!load(ACode)) return;
    // Auditing is disabled while viewing, and SaveBill refuses to save in view mode.
    btnSh->setEnabled(false);
    ShowModal();
}

// This one field map feeds CheckRecord and both save calls; BankID is derived from the combo box
// text by BankIdOf.
QVariantMap TfrmYsYfMoneyBill::record() const {
    return {{QStringLiteral("BillCode"), edtCode->text().trimmed()},
            {QStringLiteral("BillType"), m_type},
            {QStringLiteral("dDate"), dDate->date().toString(Qt::ISODate)},
            {QStringLiteral("BankID"), money::BankIdOf(cbbBank->currentText())},
            {QStringLiteral("yyMan"), edtEmp->text().trimmed()},
            {QStringLiteral("CusCode"), partnerCode()},
            {QStringLiteral("yyMoney"), edtMoney->text().trimmed()},
            {QStringLiteral("yyNote"), edtNote->text().trimmed()}};
}

bool TfrmYsYfMoneyBill::CheckRecord() {
    // The last argument tells the check whether the bill is new (otAdd) or being edited.
    return PassesCheck([this] { return money::CheckAdvance(dm->ADOCon, record(), FOpt == otAdd); });
}

void TfrmYsYfMoneyBill::SaveBill() {
    if (FOpt == otView) {
        ErrorBox(QStringLiteral("保存失败，不是新增或修改状态。"));
        return;
    }
    if (!CheckRecord()) return;
    const Outcome o = FOpt == otAdd ? money::SaveNewAdvance(dm->ADOCon, record()) : money::SaveEditedAdvance(dm->ADOCon, record());
    if (o.failed()) {
        ShowOutcome(o);
        ErrorBox(QStringLiteral("保存失败"));
        return;
    }
    // After a new bill is stored, later saves in this window update it instead of inserting it
    // again.
    FOpt = otEdit;
    m_saved = true;
    // Re-enabled so the user can start another bill after saving.
    btnAdd->setEnabled(true);
    InfoBox(QStringLiteral("已成功保存为草稿单据，需【审核】后单据才能生效入账。"));
}

void TfrmYsYfMoneyBill::Audit() {
    if (!m_saved) {
        WarningBox(QStringLiteral("单据未保存，不能执行审核过程。"));
        return;
    }
    const bills::StateChange c = money::AuditAdvance(dm->ADOCon, edtCode->text());
    // Missing means no stored bill carries this code.
    if (c.result == bills::StateChange::Missing) {
        WarningBox(QStringLiteral("本单据尚未保存，不能执行审核操作。"));
        return;
    }
    // Any result other than Done counts as a failure.
    if (c.result != bills::StateChange::Done) {
        ErrorBox(QStringLiteral("单据（审核）失败！"));
        return;
    }
    // Once audited, the bill can no longer be saved or audited again from this window.
    btnSh->setEnabled(false);
    btnSave->setEnabled(false);
    InfoBox(QStringLiteral("单据审核成功,本单已生效！"));
}
