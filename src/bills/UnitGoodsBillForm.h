#pragma once
// The other stock-in, other stock-out and transfer windows: a 10-column grid
// of quantity, price and amount, a summary box and totals of amount and
// quantity. Stock-in and stock-out add an in/out type and a remark box; the
// transfer has a sending and a receiving warehouse instead of one.
#include "bills/UnitBaseBillInputForm.h"

struct GoodsLabels {
    QString warehouse;  // "进货仓库 " / "出货仓库" (the transfer: unused)
    QString type;       // "入库类型" / "出库类型"; empty: no type box (the transfer)
    QString remark;     // "入库说明" / "出库说明"; empty: no remark box
};

class TfrmGoodsBill : public TfrmBaseBillInput {
    Q_OBJECT
public:
    TfrmGoodsBill(const BillKind& kind, const GoodsLabels& labels, QWidget* parent = nullptr);

    bool isTransfer() const { return !kind().fromWarehouseColumn.isEmpty(); }

    QLineEdit* edtNote = nullptr;   // "摘要说明" (stock-in/out; the transfer uses edtRemark)
    QLineEdit* cbbType = nullptr;   // cbbRKType / cbbCKType: picked from the in/out types
    QComboBox* cbbInStock = nullptr;  // the warehouse (stock-in/out)
    QComboBox* cbbOutCK = nullptr;    // transfer: "调出仓库"
    QComboBox* cbbInCK = nullptr;     // transfer: "调入仓库"
    QLineEdit* edtMoney;  // "单据金额"
    QLineEdit* edtQty;    // "单据数量"

    void InitGrid() override;

protected:
    void ClearHeader() override;
    void ShowHeader(const Bill& bill) override;
    void ReadHeader(QVariantMap& header) const override;
    void ShowTotals(const billentry::Totals& t) override;
    void SetHeaderLocked(bool locked) override;
    int PickWarehouse() const override;
    QComboBox* PickWarehouseBox() const override;
};
