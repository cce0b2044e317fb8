#pragma once
// "采购进货单": a trade bill window with its own labels.
#include "bills/UnitTradeBillForm.h"

class TfrmCKJHBill : public TfrmTradeBill {
    Q_OBJECT
public:
    explicit TfrmCKJHBill(QWidget* parent = nullptr);
};
