/*
 * Declares the daily sales window; its constructor takes only a parent.
 */
#pragma once
// "每日销售报表".
#include "reports/UnitSalePeriod.h"

class TfrmDaySale : public TfrmSalePeriod {
    Q_OBJECT
public:
    explicit TfrmDaySale(QWidget* parent = nullptr);
};
