/*
 * Declares a TfrmBillDetail subclass whose only addition is its parent-taking constructor.
 */
#pragma once
// "支出单据明细报表".
#include "reports/UnitBillDetail.h"

class TfrmZCDJDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmZCDJDetail(QWidget* parent = nullptr);
};
