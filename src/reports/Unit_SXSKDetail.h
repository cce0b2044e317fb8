/*
 * Declares the SXSK detail window; its constructor takes only a parent.
 */
#pragma once
// "销售收款单明细".
#include "reports/UnitBillDetail.h"

class TfrmSXSKDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmSXSKDetail(QWidget* parent = nullptr);
};
