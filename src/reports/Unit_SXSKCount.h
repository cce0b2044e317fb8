/*
 * Declares the receipt count window; its constructor takes only a parent.
 */
#pragma once
// "销售收款单统计报表".
#include "reports/UnitBillCount.h"

class TfrmSXSKCount : public TfrmBillCount {
    Q_OBJECT
public:
    explicit TfrmSXSKCount(QWidget* parent = nullptr);
};
