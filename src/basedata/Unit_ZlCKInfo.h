/*
 * Declares the warehouse list window, whose add, edit, view, delete and refresh actions override
 * the base manager; m_last holds the filter of the last refresh.
 */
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
    void RefreshRecord(const SqlText& AWhere) override;

private:
    void openDialog(bool view);
    SqlText m_last;
};
