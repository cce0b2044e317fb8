/*
 * Declares the other stock-in bill window, a goods bill with its own labels.
 */
#pragma once
// "其它入库单".
#include "bills/UnitGoodsBillForm.h"

class TfrmSPRKBill : public TfrmGoodsBill {
    Q_OBJECT
public:
    explicit TfrmSPRKBill(QWidget* parent = nullptr);
};
