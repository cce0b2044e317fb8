#pragma once
// "月度销售报表": with the month presets.
#include "reports/UnitSalePeriod.h"

class TfrmMonthSale : public TfrmSalePeriod {
    Q_OBJECT
public:
    explicit TfrmMonthSale(QWidget* parent = nullptr);
};
