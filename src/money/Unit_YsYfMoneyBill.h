#pragma once
// TfrmYsYfMoneyBill: one advance receipt or payment — account, partner,
// handler, amount (may be negative, not 0) and summary; "新增(&A)",
// "保存(&S)" (a draft) and "审核(&Y)".
#include "money/UnitMoneyRecordInput.h"

class QComboBox;

class TfrmYsYfMoneyBill : public TfrmMoneyRecordInput {
    Q_OBJECT
public:
    TfrmYsYfMoneyBill(int billType, QWidget* parent = nullptr);

    QComboBox* cbbBank;        // "结算帐户"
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
