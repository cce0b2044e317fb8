#pragma once
// "查看商品库存": category tree, filter panel, alarm colours, recompute, cost
// actions and delete.
#include "reports/UnitBaseQueryManager.h"

class QLineEdit;
class QMenu;
class QTreeWidget;

class TfrmViewStock : public TfrmBaseQueryNotLeftManager {
    Q_OBJECT
public:
    explicit TfrmViewStock(QWidget* parent = nullptr);

    QTreeWidget* tvClass;
    QComboBox* cbCK;          // 按仓库查
    QComboBox* cbField;       // 查询字段
    QLineEdit* edtValue;      // 查询内容
    QCheckBox* chkExact;      // 精确查询
    QPushButton* btnSearch;   // 查询(&S)
    QCheckBox* chkAlarm;      // 启用库存报警
    QLineEdit* edtAlarm;
    QToolButton* btnDel;      // 删除
    QToolButton* btnReCount;  // 重算库存
    QToolButton* btnCost;     // 修改成本
    QMenu* pmCost;

    SqlText Query() const override;
    void PrintRecord() override;

    void Search();
    void ChooseWarehouse();
    void ChooseClass();
    void Recompute();
    void DeleteRow();
    // 修改成本's entries: 0 自定义, 1 预设进价, 2 最后一次采购价, 3 批量预设进价, 4 批量最后采购价.
    void ChangeCost(int action);

private:
    reports::StockViewFilter m_filter;
    void fillTree();
};
