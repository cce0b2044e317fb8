#pragma once
// 每日 / 月度 / 年终销售报表: one window, its report kind ("DaySale",
// "MonthSale", "YearSale") chosen by the subclass.
#include "reports/UnitBaseQueryManager.h"

class TfrmSalePeriod : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmSalePeriod(const QString& kind, QWidget* parent = nullptr);
    QComboBox* cbKind;  // sales or returns
    reports::ReportOptions Options() const override;
    void PrintRecord() override;
};
