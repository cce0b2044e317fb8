#pragma once
// "商品库存盘点单管理": the stock-take bills, a list of its kind's row.
#include "bills/UnitBaseDataLeftManagerForm.h"

class TfrmKCPD : public TfrmBaseDataLeftManager {
    Q_OBJECT
public:
    explicit TfrmKCPD(QWidget* parent = nullptr);
};
