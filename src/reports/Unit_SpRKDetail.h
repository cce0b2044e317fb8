/*
 * Declares the SPRK detail window; its constructor takes only a parent.
 */
#pragma once
// "其它入库明细报表".
#include "reports/UnitBillDetail.h"

class TfrmSpRKDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmSpRKDetail(QWidget* parent = nullptr);
};
