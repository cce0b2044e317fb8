/*
 * Builds and runs the trading-partner edit dialog: code tools for automatic numbering and
 * renaming, contact and bank fields, a discount box, a state list and a category picker. load()
 * fetches a PartnerRecord by code, keeps its code in m_code and shows it. input() collects the
 * boxes back into a PartnerRecord for partners::CheckRecord, Add and Save. The automatic-code
 * switch is kept both in gAutoCusCode and through partners::SetAutoCode. It fills the code box
 * when a record is added and again for each further record started in the same session.
 */
#include "basedata/Unit_EditCustom.h"

#include "basedata/MasterEditWidgets.h"
#include "data/DataServices.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"
#include "session/UnitDm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using partners::PartnerRecord;

namespace {
// The two entries of the state list. AddRecord selects kStateOn by text, so this text must match
// the list entry exactly.
const QString kStateOn = QStringLiteral("启用");
const QString kStateOff = QStringLiteral("停用");
}  // namespace

TfrmEditCustom::TfrmEditCustom(QWidget* parent) : TfrmBaseBaseInfoInput(parent) {
    setObjectName(QStringLiteral("frmEditCustom"));
    lblCode->setText(QStringLiteral("编        码"));

    AddCodeTools(btnAutoCode, btnEditCode);

    edtName = NamedEdit(this, "edtName");
    edtIMCode = NamedEdit(this, "edtIMCode");
    edtIMCode->setReadOnly(true);
    edtMan = NamedEdit(this, "edtMan");
    edtPhone = NamedEdit(this, "edtPhone");
    edtAddr = NamedEdit(this, "edtAddr");
    edtFax = NamedEdit(this, "edtFax");
    edtEmail = NamedEdit(this, "edtEmail");
    edtUrl = NamedEdit(this, "edtUrl");
    edtBank = NamedEdit(this, "edtBank");
    edtAcc = NamedEdit(this, "edtAcc");
    edtTax = NamedEdit(this, "edtTax");
    edtRemark = NamedEdit(this, "edtRemark");
    edtJK = NamedEdit(this, "edtJK");
    // The discount box accepts numbers only, and its placeholder tells the user that a blank value
    // means 1.
    NumbersOnly(edtJK);
    edtJK->setPlaceholderText(QStringLiteral("空为 1，不打折"));
    cbbState = FixedList(this, "cbbState", {kStateOn, kStateOff});
    edtClass = NamedEdit(this, "edtClass");
    edtClass->setReadOnly(true);
    // The category box is read-only, so it can only be set through this pick button or by
    // showRecord.
    AddPickButton(edtClass, "actClass", [this] { ChooseClass(); });

    AddField(1, 0, QStringLiteral("名        称"), edtName);
    AddField(1, 1, QStringLiteral("拼音简码"), edtIMCode);
    AddField(2, 0, QStringLiteral("联  系  人"), edtMan);
    AddField(2, 1, QStringLiteral("联系电话"), edtPhone);
    AddField(3, 0, QStringLiteral("传真号码"), edtFax);
    AddField(3, 1, QStringLiteral("电子邮箱"), edtEmail);
    AddField(4, 0, QStringLiteral("联系地址"), edtAddr, 2);
    AddField(5, 0, QStringLiteral("网站地址"), edtUrl, 2);
    AddField(6, 0, QStringLiteral("开  户  行"), edtBank);
    AddField(6, 1, QStringLiteral("银行帐号"), edtAcc);
    AddField(7, 0, QStringLiteral("企业税号"), edtTax);
    AddField(7, 1, QStringLiteral("商品折扣"), edtJK);
    AddField(8, 0, QStringLiteral("使用状态 "), cbbState);
    AddField(8, 1, QStringLiteral("所属类别"), edtClass);
    AddField(9, 0, QStringLiteral("备注说明"), edtRemark, 2);
    // Tab order goes from the code box straight to the name box.
    setTabOrder(edtCode, edtName);

    // The pinyin code is rebuilt from the trimmed name on every change, so any text set in the
    // name box overwrites edtIMCode.
    connect(edtName, &QLineEdit::textChanged, this,
            [this](const QString& t) { edtIMCode->setText(MakeIMCode(t.trimmed(), 2, 255)); });
    connect(btnAutoCode, &QCheckBox::clicked, this, &TfrmEditCustom::AutoCodeClicked);
    connect(btnEditCode, &QPushButton::clicked, this, &TfrmEditCustom::RenameCode);
}

void TfrmEditCustom::fillAutoCode() {
    // When FillAutoCode returns false, focus goes to the code box so the user can type a code by
    // hand.
    if (!FillAutoCode(btnAutoCode, edtName, [] { return partners::NextCode(dm->ADOCon); })) edtCode->setFocus();
}

void TfrmEditCustom::AddRecord() {
    TfrmBaseBaseInfoInput::AddRecord();
    cbbState->setCurrentText(kStateOn);
    edtCode->setFocus();
    // The saved setting decides whether the first record gets an automatic code. Later records in
    // the same session follow the checkbox instead (see NewRecordStarted).
    if (gAutoCusCode) fillAutoCode();
    ShowModal();
}

void TfrmEditCustom::NewRecordStarted() {
    if (btnAutoCode->isChecked()) fillAutoCode();
}

void TfrmEditCustom::showRecord(const PartnerRecord& r) {
    edtCode->setText(r.code);
    edtName->setText(r.name);
    edtMan->setText(r.man);
    edtPhone->setText(r.phone);
    edtAddr->setText(r.addr);
    edtFax->setText(r.fax);
    edtEmail->setText(r.email);
    edtUrl->setText(r.url);
    edtBank->setText(r.bank);
    edtAcc->setText(r.account);
    edtTax->setText(r.taxNo);
    edtRemark->setText(r.remark);
    // findText returns -1 for a state that is not in the list, which leaves the combo with no
    // selection.
    cbbState->setCurrentIndex(cbbState->findText(r.state.trimmed()));
    edtJK->setText(r.discount);
    // This must come after edtName->setText, because the name's textChanged handler has just
    // overwritten the pinyin box.
    edtIMCode->setText(r.imCode);  // as stored, not recomputed from the name
    edtClass->setText(r.category);
}

// Returns false without showing the form when the lookup throws or finds no partner. EditRecord
// and ViewRecord then return before ShowModal, so no empty dialog appears.
bool TfrmEditCustom::load(const QString& code) {
    std::optional<PartnerRecord> r;
    try {
        r = partners::Load(dm->ADOCon, code);
    } catch (const DbError& e) {
        ErrorBox(e.message());
        return false;
    }
    if (!r) {  // deleted by another workstation meanwhile
        WarningBox(partners::kNoPartner);
        return false;
    }
    m_code = r->code;
    showRecord(*r);
    return true;
}

void TfrmEditCustom::EditRecord(const QString& ACode) {
    TfrmBaseBaseInfoInput::EditRecord(ACode);
    // Automatic numbering only applies to new records, so it is switched off while editing, and
    // the rename button is shown instead.
    btnAutoCode->setEnabled(false);
    btnAutoCode->setChecked(false);
    btnEditCode->show();
    if (!load(ACode)) return;
    edtName->setFocus();
    ShowModal();
}

void TfrmEditCustom::ViewRecord(const QString& ACode) {
    TfrmBaseBaseInfoInput::ViewRecord(ACode);
    if (!load(ACode)) return;
    ShowModal();
}

void TfrmEditCustom::ChooseClass() {
    ChooseClassInto(edtClass, QStringLiteral("ZlCustomClass"));
}

// The global flag changes even when partners::SetAutoCode fails; in that case the user is only
// warned with the settings file path.
void TfrmEditCustom::AutoCodeClicked() {
    const bool on = btnAutoCode->isChecked();
    gAutoCusCode = on;
    if (!partners::SetAutoCode(dm->ADOCon, on)) WarningBox(QStringLiteral("无法写入配置文件：") + sysSetPath());
    AutoCodeSwitched(on, [this] { fillAutoCode(); });
}

PartnerRecord TfrmEditCustom::input() const {
    PartnerRecord r;
    r.code = edtCode->text();
    r.name = edtName->text();
    r.man = edtMan->text();
    r.phone = edtPhone->text();
    r.addr = edtAddr->text();
    r.fax = edtFax->text();
    r.email = edtEmail->text();
    r.url = edtUrl->text();
    r.bank = edtBank->text();
    r.account = edtAcc->text();
    r.taxNo = edtTax->text();
    r.remark = edtRemark->text();
    r.discount = edtJK->text();
    r.state = cbbState->currentText();
    r.category = edtClass->text();
    r.imCode = edtIMCode->text();
    return r;
}

bool TfrmEditCustom::CheckRecord() {
    PartnerRecord r = input();
    Outcome o;
    try {
        // The automatic-code flag is passed only while adding. r is passed as a local copy and
        // read back afterwards, because the check can normalise its fields.
        o = partners::CheckRecord(dm->ADOCon, static_cast<EditMode>(FOpt), FOpt == otAdd && btnAutoCode->isChecked(), r,
                                  AskOperator());
    } catch (const DbError& e) {
        o = Outcome::error(e.message());
    }
    edtJK->setText(r.discount);  // a blank discount was read as 1
    if (!o.failed()) return true;
    // Success is decided by o.failed(), unlike the warehouse form, which uses its own pass test.
    ShowOutcomeAndFocus(o, cbbState);
    return false;
}

bool TfrmEditCustom::SaveNewRecord() {
    // The checkbox state is passed on, so Add knows whether the code came from automatic
    // numbering.
    const Outcome o = partners::Add(dm->ADOCon, input(), btnAutoCode->isChecked());
    if (o.failed()) {
        ShowOutcomeAndFocus(o, cbbState);
        return false;
    }
    return true;
}

bool TfrmEditCustom::SaveEditedRecord() {
    PartnerRecord r = input();
    // The partner is identified by the code it was loaded with, not by whatever the code box now
    // holds. Changing the code goes through RenameCode instead.
    r.code = m_code;
    const Outcome o = partners::Save(dm->ADOCon, r);
    if (o.failed()) {
        ShowOutcomeAndFocus(o, cbbState);
        return false;
    }
    return true;
}

// The rename callback receives the old and new codes plus AskOperator(). m_code is passed as the
// old code.
void TfrmEditCustom::RenameCode() {
    RenameCodeWith(
        [](const QString& oldCode, const QString& newCode) {
            return partners::Rename(dm->ADOCon, oldCode, newCode, AskOperator());
        },
        m_code);
}
