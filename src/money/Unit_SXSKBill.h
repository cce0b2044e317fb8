/*
 * Declares the sales receipt entry window as a settlement bill form.
 */
#pragma once
// "销售收款单".
#include "money/UnitSettleBillForm.h"

class TfrmSXSKBill : public TfrmSettleBill {
    Q_OBJECT
public:
    explicit TfrmSXSKBill(QWidget* parent = nullptr);
};
