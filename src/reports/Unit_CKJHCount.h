/*
 * Declares the purchase count window; its constructor takes only a parent.
 */
#pragma once
// "采购进货退货统计报表".
#include "reports/UnitBillCount.h"

class TfrmCKJHCount : public TfrmBillCount {
    Q_OBJECT
public:
    explicit TfrmCKJHCount(QWidget* parent = nullptr);
};
