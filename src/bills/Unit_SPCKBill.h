/*
 * Declares the other stock-out bill window, a goods bill with its own labels.
 */
#pragma once
// "其它出库单".
#include "bills/UnitGoodsBillForm.h"

class TfrmSPCKBill : public TfrmGoodsBill {
    Q_OBJECT
public:
    explicit TfrmSPCKBill(QWidget* parent = nullptr);
};
