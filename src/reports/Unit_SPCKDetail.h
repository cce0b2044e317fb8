/*
 * Declares the SPCK detail window; its constructor takes only a parent.
 */
#pragma once
// "其它出库明细报表".
#include "reports/UnitBillDetail.h"

class TfrmSPCKDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmSPCKDetail(QWidget* parent = nullptr);
};
