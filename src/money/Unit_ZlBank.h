#pragma once
// "银行帐户资料管理" (TfrmZlBank): the bank accounts, added, changed and
// deleted through TfrmEditBank; and "银行帐户余额查询" (TfrmViewBankMoney):
// their balances with "更新余额".
#include "basedata/UnitBaseBaseInfoManagerForm.h"

class TfrmZlBank : public TfrmBaseBaseInfoNotLeftManager {
    Q_OBJECT
public:
    explicit TfrmZlBank(QWidget* parent = nullptr);
    static ListWindowSpec Spec();

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;
    void RefreshRecord(const SqlText& AWhere) override;
    void PrintRecord() override {}  // an account list prints nothing

private:
    void openDialog(bool view);
};

class TfrmViewBankMoney : public TfrmBaseBaseInfoNotLeftManager {
    Q_OBJECT
public:
    explicit TfrmViewBankMoney(QWidget* parent = nullptr);
    static ListWindowSpec Spec();

    QToolButton* btnUpdate;  // "更新余额"

    void RefreshRecord(const SqlText& AWhere) override;
    void UpdateBalances();
};
