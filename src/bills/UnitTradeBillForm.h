#pragma once
// The purchase, purchase-return, sales and sales-return windows: the same
// boxes, grid, arithmetic and save; each kind's window only names its labels.
#include "bills/UnitBaseBillInputForm.h"

class WarehouseBox;

// The labels in which the four trade windows differ.
struct TradeLabels {
    QString partner;    // "供 应  商" / "销售客户"
    QString warehouse;  // "收货仓库" …
    QString orderNo;    // "订货单号" / "订单号"
};

class TfrmTradeBill : public TfrmBaseBillInput {
    Q_OBJECT
public:
    TfrmTradeBill(const BillKind& kind, const TradeLabels& labels, QWidget* parent = nullptr);

    QLineEdit* edtCustomName;  // partner: code)name, picked
    QLineEdit* edtAddr;        // "联系地址"
    QLineEdit* edtMan;         // "联系人"
    QLineEdit* edtPhone;       // "联系电话"
    QLineEdit* cbbMoneyType;   // "结算方式", picked from the settlement methods
    QComboBox* cbbInStock;     // the warehouse
    QLineEdit* edtDBillCode;   // order number
    QLineEdit* edtMoney;       // "合计金额"
    QLineEdit* edtQty;         // "合计数量"
    QLineEdit* edtYhMoney;     // "优惠金额": the discount on the whole bill
    QLineEdit* edtGetPay;      // "本单应付"

    void InitGrid() override;
    // "供 应  商" button: the partner and what the bill takes from it.
    void edtCustomNameRightButtonClick();

protected:
    void ClearHeader() override;
    void ShowHeader(const Bill& bill) override;
    void ReadHeader(QVariantMap& header) const override;
    void ShowTotals(const billentry::Totals& t) override;
    void SetHeaderLocked(bool locked) override;
    int PickWarehouse() const override;
    QComboBox* PickWarehouseBox() const override { return cbbInStock; }

private:
    void showDue();
};
