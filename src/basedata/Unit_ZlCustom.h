#pragma once
// "客户,供应商资料管理": the trading partners by category, every matching row.
#include "basedata/MasterCodes.h"
#include "basedata/UnitBaseBaseInfoLeftManager.h"

class TfrmZlCustom : public TfrmBaseBaseInfoLeftManager {
    Q_OBJECT
public:
    explicit TfrmZlCustom(QWidget* parent = nullptr);
    static ListWindowSpec Spec();

    QToolButton* btnIMCode;  // 生成拼音简码

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;
    void RefreshRecord(const SqlText& AWhere) override;
    void SearchRecord(const TFieldObj& field, const QString& key, bool exact) override;
    void MakeIMCodes();

    // "导入": the partner import window, when the program has one; without
    // one the button stays disabled.
    static std::function<void(QWidget* parent)> importWindow;

private:
    void reload(bool keepRow);
    void openDialog(bool view);
    ListFilter m_filter;
};
