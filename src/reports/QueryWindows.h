#pragma once
// The query windows of stock and sales: each is its report's entry of the
// query-report table plus its filter controls.
#include "reports/UnitBaseQueryManager.h"

class QLineEdit;
class QMenu;
class QTreeWidget;

// "查看商品库存": category tree, filter panel, alarm colours, recompute, cost
// actions and delete.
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

// "商品出入库明细报表".
class TfrmInOutDetail : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    explicit TfrmInOutDetail(QWidget* parent = nullptr);
    QComboBox* cbState;  // 统计已审核单据 / 统计未审核单据 / 统计全部单据
    reports::ReportOptions Options() const override;
    void ViewRecord() override;  // the bill of the row, read-only
    void PrintRecord() override;
};

// "商品进出存汇总表": runs on 生成报表 only.
class TfrmInOutSum : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    explicit TfrmInOutSum(QWidget* parent = nullptr);

protected:
    void LoadOnShow() override {}
};

// 每日 / 月度 / 年终销售报表.
class TfrmSalePeriod : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmSalePeriod(const QString& kind, QWidget* parent = nullptr);
    QComboBox* cbKind;  // sales or returns
    reports::ReportOptions Options() const override;
    void PrintRecord() override;
};
class TfrmDaySale : public TfrmSalePeriod {
    Q_OBJECT
public:
    explicit TfrmDaySale(QWidget* parent = nullptr) : TfrmSalePeriod(QStringLiteral("DaySale"), parent) {}
};
class TfrmMonthSale : public TfrmSalePeriod {
    Q_OBJECT
public:
    explicit TfrmMonthSale(QWidget* parent = nullptr);
};
class TfrmYearSale : public TfrmSalePeriod {
    Q_OBJECT
public:
    explicit TfrmYearSale(QWidget* parent = nullptr);
};

// "客户销售排行榜".
class TfrmCustomSale : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    explicit TfrmCustomSale(QWidget* parent = nullptr);
    void PrintRecord() override;
};

// The three profit windows.
class TfrmCountCos : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmCountCos(const QString& kind, QWidget* parent = nullptr);
};
class TfrmCountSpCos : public TfrmCountCos {
    Q_OBJECT
public:
    explicit TfrmCountSpCos(QWidget* parent = nullptr) : TfrmCountCos(QStringLiteral("CountSpCos"), parent) {}
};
class TfrmCountCustomCos : public TfrmCountCos {
    Q_OBJECT
public:
    explicit TfrmCountCustomCos(QWidget* parent = nullptr) : TfrmCountCos(QStringLiteral("CountCustomCos"), parent) {}
};
class TfrmCountEmpCos : public TfrmCountCos {
    Q_OBJECT
public:
    explicit TfrmCountEmpCos(QWidget* parent = nullptr) : TfrmCountCos(QStringLiteral("CountEmpCos"), parent) {}
};

// "银行帐户收支明细".
class TfrmBankDetail : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    explicit TfrmBankDetail(QWidget* parent = nullptr);
    QComboBox* cbBank;
    reports::ReportOptions Options() const override;
};

// This month's sales per day as a line chart (the home page's sales tab);
// null when it cannot be read.
QWidget* NewMonthSalesCurve(const Database& db, const QDate& today, QWidget* parent = nullptr);

// Binds the report windows to their menu items.
