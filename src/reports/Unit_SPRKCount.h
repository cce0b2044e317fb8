/*
 * Declares the stock-in count window; its constructor takes only a parent.
 */
#pragma once
// "其它入库单统计报表".
#include "reports/UnitBillCount.h"

class TfrmSPRKCount : public TfrmBillCount {
    Q_OBJECT
public:
    explicit TfrmSPRKCount(QWidget* parent = nullptr);
};
