#pragma once
// "销售退货单": a trade bill window with its own labels.
#include "bills/UnitTradeBillForm.h"

class TfrmSXTHBill : public TfrmTradeBill {
    Q_OBJECT
public:
    explicit TfrmSXTHBill(QWidget* parent = nullptr);
};
