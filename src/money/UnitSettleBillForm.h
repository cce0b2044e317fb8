#pragma once
// The payment and receipt windows (TfrmJHFKBill, TfrmSXSKBill): a partner,
// a settlement account, the partner's advance balance with the box that
// settles the bill out of it, and a grid of 10 columns in which each line
// settles one business bill picked in TfrmSelectBill. Only the amount
// (column 8) and the remark (column 9) are typed.
#include "bills/UnitBaseBillInputForm.h"

class QCheckBox;

// The texts in which the two windows differ.
struct SettleLabels {
    QString partner;   // "供 应  商" / "客户名称"
    QString advance;   // "预付余额" / "预收余额"
    QString useAdvance;// "是否使用预付款余额结算" / "是否使用预收款余额结算"
    QString total;     // "付款金额" / "本次收款"
};

class TfrmSettleBill : public TfrmBaseBillInput {
    Q_OBJECT
public:
    TfrmSettleBill(const BillKind& kind, const SettleLabels& labels, QWidget* parent = nullptr);

    QLineEdit* edtCustomName;  // partner: code)name, picked
    QComboBox* cbbBank;        // "结算帐户": id)name)number
    QLineEdit* edtYfMoney;     // the partner's advance balance
    QCheckBox* cbxAdvance;     // settle out of the advance balance
    QLineEdit* edtMoney;       // the total

    void InitGrid() override;
    void AddRecord() override;
    void EditRecord(const QString& ABillCode) override;
    // "..." and "增加信息": business bills of the partner, from TfrmSelectBill.
    void btnSelectSPClick() override;
    void edtCustomNameRightButtonClick();

    // The picker; tests replace it.
    static std::function<QList<billentry::OpenBill>(QWidget*, const Database&, const BillKind&, const QString& partnerCode)> pickBills;

protected:
    void ClearHeader() override;
    void ShowHeader(const Bill& bill) override;
    void ReadHeader(QVariantMap& header) const override;
    void ShowTotals(const billentry::Totals& t) override;
    void SetHeaderLocked(bool locked) override;
    int PickWarehouse() const override { return 0; }
    QComboBox* PickWarehouseBox() const override { return nullptr; }
    QList<BillLine> LinesToShow(const Bill& bill) const override;

private:
    void fillBanks();
    void showAdvance(const QString& partnerCode);
};

// The daily income and expense windows (TfrmSRDJBill, TfrmZCDJBill): an
// account, two remarks and a grid of fee items (from the fee-item list) with
// their amounts.
class TfrmFeeBill : public TfrmBaseBillInput {
    Q_OBJECT
public:
    TfrmFeeBill(const BillKind& kind, QWidget* parent = nullptr);

    QComboBox* cbbBank;     // "结算帐户"
    QLineEdit* edtRemark2;  // "收入说明" / "支出说明"
    QLineEdit* edtMoney;    // "单据金额"

    void InitGrid() override;
    // "..." and "增加信息": a fee item for the current row.
    void btnSelectSPClick() override;

protected:
    void ClearHeader() override;
    void ShowHeader(const Bill& bill) override;
    void ReadHeader(QVariantMap& header) const override;
    void ShowTotals(const billentry::Totals& t) override;
    void SetHeaderLocked(bool locked) override;
    int PickWarehouse() const override { return 0; }
    QComboBox* PickWarehouseBox() const override { return nullptr; }
};

// Fills an account box with "id)name)number" items and selects `id` (none: empty).
void FillBankBox(QComboBox* box, const Database& db, int id);
