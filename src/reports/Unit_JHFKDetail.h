/*
 * Declares the JHFK detail window; its constructor takes only a parent.
 */
#pragma once
// "采购付款单据明细".
#include "reports/UnitBillDetail.h"

class TfrmJHFKDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmJHFKDetail(QWidget* parent = nullptr);
};
