/*
 * Declares the ZCDJ entry window as a fee bill form from the settle-bill header.
 */
#pragma once
// "日常支出".
#include "money/UnitSettleBillForm.h"

class TfrmZCDJBill : public TfrmFeeBill {
    Q_OBJECT
public:
    explicit TfrmZCDJBill(QWidget* parent = nullptr);
};
