/*
 * Declares the SRDJ entry window as a fee bill form from the settle-bill header.
 */
#pragma once
// "日常收入".
#include "money/UnitSettleBillForm.h"

class TfrmSRDJBill : public TfrmFeeBill {
    Q_OBJECT
public:
    explicit TfrmSRDJBill(QWidget* parent = nullptr);
};
