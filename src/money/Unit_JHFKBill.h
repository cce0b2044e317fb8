/*
 * Declares the purchase payment entry window as a settlement bill form.
 */
#pragma once
// "采购付款单".
#include "money/UnitSettleBillForm.h"

class TfrmJHFKBill : public TfrmSettleBill {
    Q_OBJECT
public:
    explicit TfrmJHFKBill(QWidget* parent = nullptr);
};
