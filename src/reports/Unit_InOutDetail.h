#pragma once
// "商品出入库明细报表".
#include "reports/UnitBaseQueryManager.h"

class TfrmInOutDetail : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    explicit TfrmInOutDetail(QWidget* parent = nullptr);
    QComboBox* cbState;  // 统计已审核单据 / 统计未审核单据 / 统计全部单据
    reports::ReportOptions Options() const override;
    void ViewRecord() override;  // the bill of the row, read-only
    void PrintRecord() override;
};
