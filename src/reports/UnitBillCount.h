#pragma once
// The statistics: 报表类型 switches grouping and columns; with the product
// type the partner (employee) box is disabled and ignored. Each kind's window
// (TfrmCKJHCount …) only names its kind.
#include "reports/UnitBaseQueryManager.h"

class TfrmBillCount : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmBillCount(reports::StatKind kind, QWidget* parent = nullptr);
    QComboBox* cbType;   // 报表类型
    QComboBox* cbState;  // 状态选项
    Filter fltBrand, fltClass;
    reports::StatGroup group() const;
    reports::ReportOptions Options() const override;
    // Shows the columns and filters of the chosen type.
    void TypeChanged();
    // No template: prints the grid as shown, with the period and the type.
    void PrintRecord() override;

private:
    reports::StatKind m_kind;
};
