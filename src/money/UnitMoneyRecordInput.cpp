/*
 * Sets up the boxes that the opening-balance and advance dialogs share. It also converts between
 * the partner box's "code)name" text and a bare partner code. Each pick button does nothing while
 * the form is in view mode. Apart from the date, subclasses place these boxes on the form
 * themselves.
 */
#include "money/UnitMoneyRecordInput.h"

#include "basedata/MasterEditWidgets.h"
#include "bills/UnitBaseBillInputForm.h"
#include "data/Common.h"
#include "session/UnitDm.h"

#include <QLineEdit>

TfrmMoneyRecordInput::TfrmMoneyRecordInput(QWidget* parent) : TfrmBaseBaseInfoInput(parent) {
    lblCode->setText(QStringLiteral("单据编号"));
    // A new record starts on today's date.
    dDate = new QDateEdit(QDate::currentDate(), this);
    dDate->setObjectName(QStringLiteral("dDate"));
    dDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dDate->setCalendarPopup(true);
    edtCustomName = NamedEdit(this, "edtCustomName");
    edtCustomName->setReadOnly(true);
    // The partner box is read-only, so this picker is the only way to change it. The picked
    // partner's display text replaces what the box showed.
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
    // Only the date is placed here, at row 0, column 1. The other boxes are created but left for
    // subclasses to lay out.
    AddField(0, 1, QStringLiteral("业务日期"), dDate);
}

QString TfrmMoneyRecordInput::partnerCode() const {
    const QString partner = edtCustomName->text().trimmed();
    // Example: "C001)Acme" gives "C001". Text without ")" is returned whole, as the code.
    return partner.contains(u')') ? CopyBefore(partner, QStringLiteral(")")).trimmed() : partner;
}

void TfrmMoneyRecordInput::showDateAndPartner(const QVariant& date, const QString& code, const QString& name) {
    // Only the first ten characters of the stored value are parsed as an ISO date, so any time
    // part is ignored.
    dDate->setDate(QDate::fromString(date.toString().left(10), Qt::ISODate));
    // A blank code clears the box instead of showing ")name".
    edtCustomName->setText(code.trimmed().isEmpty() ? QString() : code.trimmed() + u')' + name.trimmed());
}
