#include "money/Unit_EditInitMoney.h"

#include "basedata/MasterEditWidgets.h"
#include "bills/UnitBaseBillInputForm.h"
#include "data/Common.h"
#include "data/DataServices.h"
#include "data/Fixed4.h"
#include "money/Openings.h"
#include "session/UnitDm.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"

#include <QLineEdit>

TfrmEditInitMoney::TfrmEditInitMoney(int billType, QWidget* parent) : TfrmBaseBaseInfoInput(parent), m_type(billType) {
    setObjectName(QStringLiteral("frmEditInitMoney"));
    lblCode->setText(QStringLiteral("单据编号"));
    dDate = new QDateEdit(QDate::currentDate(), this);
    dDate->setObjectName(QStringLiteral("dDate"));
    dDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dDate->setCalendarPopup(true);
    edtCustomName = NamedEdit(this, "edtCustomName");
    edtCustomName->setReadOnly(true);
    AddPickButton(edtCustomName, "btnCustom", [this] {
        if (FOpt == otView) return;
        if (const auto p = TfrmBaseBillInput::pickPartner(this, dm->ADOCon)) edtCustomName->setText(p->text());
    });
    edtEmp = NamedEdit(this, "edtEmp");
    edtEmp->setReadOnly(true);
    AddPickButton(edtEmp, "btnEmp", [this] {
        if (FOpt == otView) return;
        if (const auto e = TfrmBaseBillInput::pickEmployee(this, dm->ADOCon)) edtEmp->setText(e->empName.trimmed());
    });
    edtMoney = NamedEdit(this, "edtMoney");
    NumbersOnly(edtMoney);
    edtNote = NamedEdit(this, "edtNote");
    AddField(0, 1, QStringLiteral("业务日期"), dDate);
    AddField(1, 0, QStringLiteral("往来单位"), edtCustomName);
    AddField(1, 1, QStringLiteral("经  办  人"), edtEmp);
    AddField(2, 0, QStringLiteral("期初金额"), edtMoney);
    AddField(3, 0, QStringLiteral("备注说明"), edtNote, 2);
}

void TfrmEditInitMoney::newNumber() {
    try {
        edtCode->setText(GetBillCode(dm->ADOCon, QStringLiteral("ZlInitMoney"), QStringLiteral("BillCode"),
                                     money::openingTexts(m_type).prefix));
    } catch (const DbError& e) {
        ErrorBox(e.message());
    }
    edtCode->setReadOnly(true);
    dDate->setDate(QDate::currentDate());
}

void TfrmEditInitMoney::AddRecord() {
    TfrmBaseBaseInfoInput::AddRecord();
    setWindowTitle(QStringLiteral("新增记录"));
    newNumber();
    ShowModal();
}

void TfrmEditInitMoney::NewRecordStarted() { newNumber(); }

void TfrmEditInitMoney::loadRecord() {
    const QVariantMap& r = FRecord;
    edtCode->setText(r.value(QStringLiteral("BillCode")).toString().trimmed());
    dDate->setDate(QDate::fromString(r.value(QStringLiteral("dDate")).toString().left(10), Qt::ISODate));
    const QString unit = r.value(QStringLiteral("UnitCode")).toString().trimmed();
    edtCustomName->setText(unit.isEmpty() ? QString() : unit + u')' + r.value(QStringLiteral("TheUnit")).toString().trimmed());
    edtEmp->setText(r.value(QStringLiteral("InMan")).toString().trimmed());
    edtMoney->setText(Fixed4::fromVariant(r.value(QStringLiteral("BillMoney"))).value_or(Fixed4()).toString());
    edtNote->setText(r.value(QStringLiteral("InNote")).toString().trimmed());
}

void TfrmEditInitMoney::EditRecord(const QString& ACode) {
    TfrmBaseBaseInfoInput::EditRecord(ACode);
    loadRecord();
    edtCode->setReadOnly(true);
    ShowModal();
}

void TfrmEditInitMoney::ViewRecord(const QString& ACode) {
    TfrmBaseBaseInfoInput::ViewRecord(ACode);
    loadRecord();
    ShowModal();
}

QVariantMap TfrmEditInitMoney::record() const {
    const QString partner = edtCustomName->text().trimmed();
    return {{QStringLiteral("BillCode"), edtCode->text().trimmed()},
            {QStringLiteral("BillType"), m_type},
            {QStringLiteral("dDate"), dDate->date().toString(Qt::ISODate)},
            {QStringLiteral("InMan"), edtEmp->text().trimmed()},
            {QStringLiteral("UnitCode"), partner.contains(u')') ? CopyBefore(partner, QStringLiteral(")")).trimmed() : partner},
            {QStringLiteral("BillMoney"), edtMoney->text().trimmed()},
            {QStringLiteral("InNote"), edtNote->text().trimmed()}};
}

bool TfrmEditInitMoney::CheckRecord() {
    Outcome o;
    try {
        o = money::CheckOpening(dm->ADOCon, record(), FOpt == otAdd);
    } catch (const DbError& e) {
        o = Outcome::error(e.message());
    }
    if (!o.failed()) return true;
    ShowOutcome(o);
    FocusControl(o.focus);
    return false;
}

bool TfrmEditInitMoney::SaveNewRecord() {
    const Outcome o = money::SaveNewOpening(dm->ADOCon, record());
    if (o.failed()) {
        ShowOutcome(o);
        return false;
    }
    return true;
}

bool TfrmEditInitMoney::SaveEditedRecord() {
    const Outcome o = money::SaveEditedOpening(dm->ADOCon, record());
    if (o.failed()) {
        ShowOutcome(o);
        return false;
    }
    return true;
}
