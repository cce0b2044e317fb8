#pragma once
// The detail report of one bill kind: its filters, the state option
// (统计已审核单据 / 统计未审核单据 / 统计全部单据), and 查看 opening the bill.
// Each kind's window (TfrmCKJHDetail …) only names its kind.
#include "reports/UnitBaseQueryManager.h"

class TfrmBillDetail : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmBillDetail(BillKindId kind, QWidget* parent = nullptr);
    QComboBox* cbState = nullptr;  // none for income and expense
    QComboBox* cbFee = nullptr;    // 费用项目
    QCheckBox* chkFee = nullptr;
    Filter fltClass;               // 所属类别
    reports::ReportOptions Options() const override;
    void ViewRecord() override;
    void PrintRecord() override;

private:
    BillKindId m_kind;
};
