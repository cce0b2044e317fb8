/*
 * Declares the SRDJ detail window; its constructor takes only a parent.
 */
#pragma once
// "收入单据明细报表".
#include "reports/UnitBillDetail.h"

class TfrmSRDJDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmSRDJDetail(QWidget* parent = nullptr);
};
