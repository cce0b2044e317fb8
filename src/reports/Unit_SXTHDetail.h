/*
 * Declares the SXTH detail window; its constructor takes only a parent.
 */
#pragma once
// "销售退货明细报表".
#include "reports/UnitBillDetail.h"

class TfrmSXTHDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmSXTHDetail(QWidget* parent = nullptr);
};
