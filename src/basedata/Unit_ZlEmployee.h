#pragma once
// "公司职员信息管理": the employees by category.
#include "basedata/UnitBaseBaseInfoLeftManager.h"

class TfrmZlEmployee : public TfrmBaseBaseInfoLeftManager {
    Q_OBJECT
public:
    explicit TfrmZlEmployee(QWidget* parent = nullptr);
    static ListWindowSpec Spec();

    QToolButton* btnIMCode;  // 生成拼音简码

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;
    void RefreshRecord(const SqlText& AWhere) override;
    void MakeIMCodes();

    // "导入": the employee import window, when the program has one.
    static std::function<void(QWidget* parent)> importWindow;

private:
    void openDialog(bool view);
    SqlText m_last;
};
