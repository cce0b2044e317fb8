/*
 * Declares the stock-out count window; its constructor takes only a parent.
 */
#pragma once
// "其它出库单统计报表".
#include "reports/UnitBillCount.h"

class TfrmSPCKCount : public TfrmBillCount {
    Q_OBJECT
public:
    explicit TfrmSPCKCount(QWidget* parent = nullptr);
};
