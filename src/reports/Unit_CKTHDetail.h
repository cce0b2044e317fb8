/*
 * Declares the CKTH detail window; its constructor takes only a parent.
 */
#pragma once
// "采购退货明细报表".
#include "reports/UnitBillDetail.h"

class TfrmCKTHDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmCKTHDetail(QWidget* parent = nullptr);
};
