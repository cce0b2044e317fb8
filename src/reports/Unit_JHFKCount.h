/*
 * Declares the payment count window; its constructor takes only a parent.
 */
#pragma once
// "采购付款单统计报表".
#include "reports/UnitBillCount.h"

class TfrmJHFKCount : public TfrmBillCount {
    Q_OBJECT
public:
    explicit TfrmJHFKCount(QWidget* parent = nullptr);
};
