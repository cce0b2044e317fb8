#pragma once
// The receivable / payable ledger with its ageing chart, and the statement
// whose 查看 opens the bill of the row (opening balances too). Each of the
// four windows (TfrmYsSum …) only names its report and side.
#include "reports/UnitBaseQueryManager.h"

class TfrmYsYfReport : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmYsYfReport(const QString& kind, bool receivable, bool statement, QWidget* parent = nullptr);
    Filter fltSettlement;  // 结算状态: 统计全部 / 统计未结算 / 统计已结算
    reports::ReportOptions Options() const override;
    void ViewRecord() override;
    void PrintRecord() override;

private:
    bool m_receivable;
};
