/*
 * Declares the CKJH detail window; its constructor takes only a parent.
 */
#pragma once
// "采购入库明细统计".
#include "reports/UnitBillDetail.h"

class TfrmCKJHDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmCKJHDetail(QWidget* parent = nullptr);
};
