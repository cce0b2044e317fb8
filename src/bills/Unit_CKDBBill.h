/*
 * Declares the warehouse transfer bill window on the goods bill base.
 */
#pragma once
// "仓库调拨单".
#include "bills/UnitGoodsBillForm.h"

class TfrmCKDBBill : public TfrmGoodsBill {
    Q_OBJECT
public:
    explicit TfrmCKDBBill(QWidget* parent = nullptr);
};
