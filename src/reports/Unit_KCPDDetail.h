/*
 * Declares the KCPD detail window; its constructor takes only a parent.
 */
#pragma once
// "库存盘点明细报表".
#include "reports/UnitBillDetail.h"

class TfrmKCPDDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmKCPDDetail(QWidget* parent = nullptr);
};
