#pragma once
// "预收款单据管理" (TfrmYsYfMoney) and, through the same base, "预付款单据管理"
// (TfrmRfMoney, Unit_RfMoney.h): the advance bills of one side, entered in
// TfrmYsYfMoneyBill, audited and un-audited from the list.
#include "basedata/UnitBaseBaseInfoManagerForm.h"

class TfrmAdvanceList : public TfrmBaseBaseInfoNotLeftManager {
    Q_OBJECT
public:
    TfrmAdvanceList(int billType, QWidget* parent = nullptr);
    static ListWindowSpec Spec(int billType);
    int billType() const { return m_type; }

    QToolButton* btnSh;    // "审核"
    QToolButton* btnUnSh;  // "去审"

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;
    void RefreshRecord(const SqlText& AWhere) override;
    void ConfirRecord();
    void CancelRecord();

private:
    void openDialog(bool view);
    int m_type;
};

class TfrmYsYfMoney : public TfrmAdvanceList {
    Q_OBJECT
public:
    explicit TfrmYsYfMoney(QWidget* parent = nullptr);
};
