#pragma once
// TfrmYsYfMoneyBill: one advance receipt or payment — account, partner,
// handler, amount (may be negative, not 0) and summary; "新增(&A)",
// "保存(&S)" (a draft) and "审核(&Y)".
#include "basedata/UnitBaseBaseInfoInputForm.h"

#include <QDateEdit>

class QComboBox;

class TfrmYsYfMoneyBill : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    TfrmYsYfMoneyBill(int billType, QWidget* parent = nullptr);

    QDateEdit* dDate;          // "业务日期"
    QComboBox* cbbBank;        // "结算帐户"
    QLineEdit* edtCustomName;  // "往来单位": code)name
    QLineEdit* edtEmp;         // "经手人"
    QLineEdit* edtMoney;       // "本次金额"
    QLineEdit* edtNote;        // "摘要说明"
    QPushButton* btnSh;        // "审核(&Y)"

    void AddRecord() override;
    void EditRecord(const QString& ACode) override;
    void ViewRecord(const QString& ACode) override;
    bool CheckRecord() override;
    // "保存(&S)": a draft; the window then holds the stored bill.
    void SaveBill();
    void Audit();

protected:
    void NewRecordStarted() override;

private:
    QVariantMap record() const;
    bool load(const QString& code);
    void newNumber();
    int m_type;
    bool m_saved = false;  // saved in this window
};
