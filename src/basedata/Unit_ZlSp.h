#pragma once
// "商品资料管理": the products by category, at most the first 50 by code of
// what the tree or the search bar chose; bulk actions over the listed rows.
#include "basedata/MasterCodes.h"
#include "basedata/UnitBaseBaseInfoLeftManager.h"

class QCheckBox;

class TfrmZlSp : public TfrmBaseBaseInfoLeftManager {
    Q_OBJECT
public:
    explicit TfrmZlSp(QWidget* parent = nullptr);
    static ListWindowSpec Spec();

    QToolButton* btnBatch;    // 批量设置 (menu below)
    QMenu* pmBatch;
    QToolButton* btnBarCode;  // 打印条码标签
    QCheckBox* btnState;      // 不显示已停用商品

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;
    void RefreshRecord(const SqlText& AWhere) override;
    void SearchRecord(const TFieldObj& field, const QString& key, bool exact) override;

    // The bulk actions of "批量设置" over the listed rows.
    void MakeIMCodes();
    void SetStates(bool enabled);
    void SetLimits(bool high);
    // "不显示已停用商品" clicked.
    void StateClicked();

    // "导入" and "打印条码标签": their windows, when the program has them;
    // without one the button stays disabled.
    static std::function<void(QWidget* parent)> importWindow;
    static std::function<void(QWidget* parent)> labelWindow;

private:
    void reload(bool keepRow);
    void openDialog(bool view);
    QStringList listedCodes();
    void finishBulk(const Outcome& o);
    ListFilter m_filter;
};
