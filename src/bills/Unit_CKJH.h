#pragma once
// "采购入库单管理": the purchase bills, a list of its kind's row.
#include "bills/UnitBaseDataLeftManagerForm.h"

class TfrmCKJH : public TfrmBaseDataLeftManager {
    Q_OBJECT
public:
    explicit TfrmCKJH(QWidget* parent = nullptr);
};
