#pragma once
// "采购付款单据管理": the list of its kind's row.
#include "bills/UnitBaseDataLeftManagerForm.h"

class TfrmJHFK : public TfrmBaseDataLeftManager {
    Q_OBJECT
public:
    explicit TfrmJHFK(QWidget* parent = nullptr);
};
