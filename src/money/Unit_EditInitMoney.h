#pragma once
// TfrmEditInitMoney: one opening receivable or payable. The number is the
// code box; the partner and the handler are picked; saved audited.
#include "money/UnitMoneyRecordInput.h"

class TfrmEditInitMoney : public TfrmMoneyRecordInput {
    Q_OBJECT
public:
    TfrmEditInitMoney(int billType, QWidget* parent = nullptr);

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
