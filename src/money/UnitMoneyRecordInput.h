#pragma once
// The boxes the opening-balance and advance dialogs share: the business
// date, the partner and the handler (both picked), the amount (digits, "-"
// and ".") and the remark, laid out from the second row of the form.
#include "basedata/UnitBaseBaseInfoInputForm.h"

#include <QDateEdit>

class TfrmMoneyRecordInput : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    explicit TfrmMoneyRecordInput(QWidget* parent = nullptr);

    QDateEdit* dDate;          // "业务日期"
    QLineEdit* edtCustomName;  // "往来单位": code)name
    QLineEdit* edtEmp;         // the handler
    QLineEdit* edtMoney;       // the amount
    QLineEdit* edtNote;        // the remark

protected:
    // The partner's code before ")".
    QString partnerCode() const;
    // Shows a stored record's date and partner.
    void showDateAndPartner(const QVariant& date, const QString& code, const QString& name);
};
