#pragma once
// "应收账款期初管理" (TfrmYsMoney) and, through the same base, "应付账款期初管理"
// (TfrmYfMoney, Unit_YfMoney.h): the opening balances of one side, edited in
// TfrmEditInitMoney; changed or deleted only while no payment or receipt
// line names them.
#include "basedata/UnitBaseBaseInfoManagerForm.h"

class TfrmInitMoneyList : public TfrmBaseBaseInfoNotLeftManager {
    Q_OBJECT
public:
    TfrmInitMoneyList(int billType, QWidget* parent = nullptr);
    static ListWindowSpec Spec(int billType);
    int billType() const { return m_type; }

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;
    void RefreshRecord(const SqlText& AWhere) override;

private:
    void openDialog(bool view);
    int m_type;
};

class TfrmYsMoney : public TfrmInitMoneyList {
    Q_OBJECT
public:
    explicit TfrmYsMoney(QWidget* parent = nullptr);
};
