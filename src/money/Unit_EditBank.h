#pragma once
// TfrmEditBank: one bank account. The account name is the code box; the
// opening balance is the only amount it writes.
#include "basedata/UnitBaseBaseInfoInputForm.h"

namespace money {
struct BankInput;
}

class TfrmEditBank : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    explicit TfrmEditBank(QWidget* parent = nullptr);

    QLineEdit* edtBankCode;   // "银行帐号"
    QLineEdit* edtMan;        // "开  户  人"
    QLineEdit* edtAddr;       // "开户地址"
    QLineEdit* edtInitMoney;  // "帐户余额"
    QLineEdit* edtNote;       // "备注说明"

    void AddRecord() override;
    void EditRecord(const QString& ACode) override;
    void ViewRecord(const QString& ACode) override;
    bool CheckRecord() override;
    bool SaveNewRecord() override;
    bool SaveEditedRecord() override;

private:
    money::BankInput input() const;
    void loadRecord();
};
