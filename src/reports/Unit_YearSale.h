#pragma once
// "年终销售报表": this year by default, with the year presets.
#include "reports/UnitSalePeriod.h"

class TfrmYearSale : public TfrmSalePeriod {
    Q_OBJECT
public:
    explicit TfrmYearSale(QWidget* parent = nullptr);
};
