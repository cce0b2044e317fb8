/*
 * Declares the SXCH detail window; its constructor takes only a parent.
 */
#pragma once
// "销售出库明细报表".
#include "reports/UnitBillDetail.h"

class TfrmSXCHDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmSXCHDetail(QWidget* parent = nullptr);
};
