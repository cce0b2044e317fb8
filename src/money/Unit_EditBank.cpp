/*
 * Provides the bank-account dialog. loadRecord maps the stored Bank* columns to the boxes, and
 * input() gathers the box texts into a BankInput. Checking and saving are handed to the money
 * functions. A database error while saving shows a "提示：" warning and returns false, so the record
 * stays unsaved.
 */
#include "money/Unit_EditBank.h"

#include "basedata/MasterEditWidgets.h"
#include "data/Fixed4.h"
#include "money/BankAccounts.h"
#include "session/UnitDm.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"

#include <QLabel>
#include <QLineEdit>

TfrmEditBank::TfrmEditBank(QWidget* parent) : TfrmBaseBaseInfoInput(parent) {
    setObjectName(QStringLiteral("frmEditBank"));
    setWindowTitle(QStringLiteral("银行帐户资料"));
    lblCode->setText(QStringLiteral("帐户名称"));
    edtBankCode = NamedEdit(this, "edtBankCode");
    edtMan = NamedEdit(this, "edtMan");
    edtAddr = NamedEdit(this, "edtAddr");
    edtInitMoney = NamedEdit(this, "edtInitMoney");
    // The opening balance is typed as text restricted to number characters.
    NumbersOnly(edtInitMoney);
    edtNote = NamedEdit(this, "edtNote");
    AddField(0, 1, QStringLiteral("银行帐号"), edtBankCode);
    AddField(1, 0, QStringLiteral("开  户  人"), edtMan);
    AddField(1, 1, QStringLiteral("开户地址"), edtAddr);
    AddField(2, 0, QStringLiteral("帐户余额"), edtInitMoney);
    AddField(3, 0, QStringLiteral("备注说明"), edtNote, 2);
}

void TfrmEditBank::AddRecord() {
    TfrmBaseBaseInfoInput::AddRecord();
    // Focus starts on the account name, which is the code box.
    edtCode->setFocus();
    ShowModal();
}

void TfrmEditBank::loadRecord() {
    const QVariantMap& r = FRecord;
    edtCode->setText(r.value(QStringLiteral("BankName")).toString().trimmed());
    edtBankCode->setText(r.value(QStringLiteral("BankCode")).toString().trimmed());
    edtMan->setText(r.value(QStringLiteral("BankMan")).toString().trimmed());
    edtAddr->setText(r.value(QStringLiteral("BankAddr")).toString().trimmed());
    // A missing or unreadable balance shows the default Fixed4 value.
    edtInitMoney->setText(Fixed4::fromVariant(r.value(QStringLiteral("BankInitMoney"))).value_or(Fixed4()).toString());
    edtNote->setText(r.value(QStringLiteral("BankNote")).toString().trimmed());
}

void TfrmEditBank::EditRecord(const QString& ACode) {
    TfrmBaseBaseInfoInput::EditRecord(ACode);
    // The name stays editable when editing, unlike a code.
    edtCode->setEnabled(true);  // bills keep the account by its iID
    loadRecord();
    edtCode->setFocus();
    ShowModal();
}

void TfrmEditBank::ViewRecord(const QString& ACode) {
    TfrmBaseBaseInfoInput::ViewRecord(ACode);
    loadRecord();
    ShowModal();
}

money::BankInput TfrmEditBank::input() const {
    // The texts are passed untrimmed, in the order of BankInput's fields.
    return {edtCode->text(), edtBankCode->text(), edtMan->text(), edtAddr->text(), edtInitMoney->text(), edtNote->text()};
}

bool TfrmEditBank::CheckRecord() {
    // The check is told whether this is an add from FOpt.
    return PassesCheck([this] { return money::CheckBank(dm->ADOCon, input(), FOpt == otAdd); });
}

bool TfrmEditBank::SaveNewRecord() {
    try {
        money::AddBank(dm->ADOCon, input());
    } catch (const DbError& e) {
        WarningBox(QStringLiteral("提示：") + e.message());
        return false;
    }
    return true;
}

bool TfrmEditBank::SaveEditedRecord() {
    try {
        // The update is keyed by the stored iID, not by the name, which may have changed in the
        // box.
        money::EditBank(dm->ADOCon, FRecord.value(QStringLiteral("iID")).toInt(), input());
    } catch (const DbError& e) {
        WarningBox(QStringLiteral("提示：") + e.message());
        return false;
    }
    return true;
}
