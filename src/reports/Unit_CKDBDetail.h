/*
 * Declares the CKDB detail window, a TfrmBillDetail with a fixed kind.
 */
#pragma once
// "仓库调拨明细报表".
#include "reports/UnitBillDetail.h"

class TfrmCKDBDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmCKDBDetail(QWidget* parent = nullptr);
};
