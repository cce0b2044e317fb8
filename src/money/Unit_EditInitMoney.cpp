/*
 * Provides the dialog for one opening balance of one side, set by billType. It places the shared
 * money-record boxes from row 1 down. A new record gets a number from ZlInitMoney with the side's
 * prefix, and the number box is then read-only. record() turns the boxes into the stored-column
 * map that money::CheckOpening and the two save functions take; a refused or failed save is shown
 * and returns false.
 */
#include "money/Unit_EditInitMoney.h"

#include "data/DataServices.h"
#include "data/Fixed4.h"
#include "money/Openings.h"
#include "session/UnitDm.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"

#include <QLineEdit>

TfrmEditInitMoney::TfrmEditInitMoney(int billType, QWidget* parent) : TfrmMoneyRecordInput(parent), m_type(billType) {
    setObjectName(QStringLiteral("frmEditInitMoney"));
    AddField(1, 0, QStringLiteral("往来单位"), edtCustomName);
    AddField(1, 1, QStringLiteral("经  办  人"), edtEmp);
    AddField(2, 0, QStringLiteral("期初金额"), edtMoney);
    AddField(3, 0, QStringLiteral("备注说明"), edtNote, 2);
}

void TfrmEditInitMoney::newNumber() {
    try {
        // The number is drawn with the side's prefix, "YS." or "YF.". If drawing fails, the error
        // is shown and the box keeps its previous text.
        edtCode->setText(GetBillCode(dm->ADOCon, QStringLiteral("ZlInitMoney"), QStringLiteral("BillCode"),
                                     money::openingTexts(m_type).prefix));
    } catch (const DbError& e) {
        ErrorBox(e.message());
    }
    // The number box is made read-only even when drawing failed.
    edtCode->setReadOnly(true);
    dDate->setDate(QDate::currentDate());
}

void TfrmEditInitMoney::AddRecord() {
    TfrmBaseBaseInfoInput::AddRecord();
    setWindowTitle(QStringLiteral("新增记录"));
    newNumber();
    ShowModal();
}

// Each new record started in this form gets a fresh number and today's date, the same as
// AddRecord.
void TfrmEditInitMoney::NewRecordStarted() { newNumber(); }

void TfrmEditInitMoney::loadRecord() {
    const QVariantMap& r = FRecord;
    edtCode->setText(r.value(QStringLiteral("BillCode")).toString().trimmed());
    showDateAndPartner(r.value(QStringLiteral("dDate")), r.value(QStringLiteral("UnitCode")).toString(), r.value(QStringLiteral("TheUnit")).toString());
    edtEmp->setText(r.value(QStringLiteral("InMan")).toString().trimmed());
    // A missing or unreadable BillMoney shows the default Fixed4 value.
    edtMoney->setText(Fixed4::fromVariant(r.value(QStringLiteral("BillMoney"))).value_or(Fixed4()).toString());
    edtNote->setText(r.value(QStringLiteral("InNote")).toString().trimmed());
}

void TfrmEditInitMoney::EditRecord(const QString& ACode) {
    TfrmBaseBaseInfoInput::EditRecord(ACode);
    loadRecord();
    // The number identifies the stored row, so it cannot be changed while editing.
    edtCode->setReadOnly(true);
    ShowModal();
}

void TfrmEditInitMoney::ViewRecord(const QString& ACode) {
    TfrmBaseBaseInfoInput::ViewRecord(ACode);
    loadRecord();
    ShowModal();
}

QVariantMap TfrmEditInitMoney::record() const {
    // Only the partner code is put in the map, not the partner's name. BillMoney stays the typed
    // text.
    return {{QStringLiteral("BillCode"), edtCode->text().trimmed()},
            {QStringLiteral("BillType"), m_type},
            {QStringLiteral("dDate"), dDate->date().toString(Qt::ISODate)},
            {QStringLiteral("InMan"), edtEmp->text().trimmed()},
            {QStringLiteral("UnitCode"), partnerCode()},
            {QStringLiteral("BillMoney"), edtMoney->text().trimmed()},
            {QStringLiteral("InNote"), edtNote->text().trimmed()}};
}

bool TfrmEditInitMoney::CheckRecord() {
    // The check is told whether this is an add, so it tests whether the number is already taken
    // only for a new record.
    return PassesCheck([this] { return money::CheckOpening(dm->ADOCon, record(), FOpt == otAdd); });
}

bool TfrmEditInitMoney::SaveNewRecord() {
    // A refused or failed save is shown through ShowOutcome, and the dialog reports that nothing
    // was saved.
    const Outcome o = money::SaveNewOpening(dm->ADOCon, record());
    if (o.failed()) {
        ShowOutcome(o);
        return false;
    }
    return true;
}

bool TfrmEditInitMoney::SaveEditedRecord() {
    // The edit goes through the same record map. Refusals, for example while a settlement line
    // names this balance, come back as an Outcome and are shown the same way.
    const Outcome o = money::SaveEditedOpening(dm->ADOCon, record());
    if (o.failed()) {
        ShowOutcome(o);
        return false;
    }
    return true;
}
