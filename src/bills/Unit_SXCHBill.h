#pragma once
// "销售出货单": a trade bill window with its own labels.
#include "bills/UnitTradeBillForm.h"

class TfrmSXCHBill : public TfrmTradeBill {
    Q_OBJECT
public:
    explicit TfrmSXCHBill(QWidget* parent = nullptr);
};
