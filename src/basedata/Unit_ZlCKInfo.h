#pragma once
// "仓库位置管理": the warehouses.
#include "basedata/UnitBaseBaseInfoManagerForm.h"

class TfrmZlCKInfo : public TfrmBaseBaseInfoNotLeftManager {
    Q_OBJECT
public:
    explicit TfrmZlCKInfo(QWidget* parent = nullptr);
    static ListWindowSpec Spec();

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;
    void RefreshRecord(const SearchCondition& AWhere) override;

private:
    void openDialog(bool view);
    SearchCondition m_last;
};
