/*
 * Declares the sales count window; its constructor takes only a parent.
 */
#pragma once
// "销售出库退货统计报表".
#include "reports/UnitBillCount.h"

class TfrmSXCHCount : public TfrmBillCount {
    Q_OBJECT
public:
    explicit TfrmSXCHCount(QWidget* parent = nullptr);
};
