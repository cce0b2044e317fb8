#pragma once
// TfrmEditInitMoney: one opening receivable or payable. The number is the
// code box; the partner and the handler are picked; saved audited.
#include "basedata/UnitBaseBaseInfoInputForm.h"

#include <QDateEdit>

class TfrmEditInitMoney : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    TfrmEditInitMoney(int billType, QWidget* parent = nullptr);

    QDateEdit* dDate;          // "业务日期"
    QLineEdit* edtCustomName;  // "往来单位": code)name
    QLineEdit* edtEmp;         // "经  办  人"
    QLineEdit* edtMoney;       // "期初金额"
    QLineEdit* edtNote;        // "备注说明"

    void AddRecord() override;
    void EditRecord(const QString& ACode) override;
    void ViewRecord(const QString& ACode) override;
    bool CheckRecord() override;
    bool SaveNewRecord() override;
    bool SaveEditedRecord() override;

protected:
    void NewRecordStarted() override;

private:
    QVariantMap record() const;
    void loadRecord();
    void newNumber();
    int m_type;
};
