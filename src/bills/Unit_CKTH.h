#pragma once
// "采购退货单管理": the purchase returns, a list of its kind's row.
#include "bills/UnitBaseDataLeftManagerForm.h"

class TfrmCKTH : public TfrmBaseDataLeftManager {
    Q_OBJECT
public:
    explicit TfrmCKTH(QWidget* parent = nullptr);
};
