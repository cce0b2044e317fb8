#pragma once
// "采购退货单": a trade bill window with its own labels.
#include "bills/UnitTradeBillForm.h"

class TfrmCKTHBill : public TfrmTradeBill {
    Q_OBJECT
public:
    explicit TfrmCKTHBill(QWidget* parent = nullptr);
};
