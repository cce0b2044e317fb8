#pragma once
// "销售退货单管理": the sales returns, a list of its kind's row.
#include "bills/UnitBaseDataLeftManagerForm.h"

class TfrmSXTH : public TfrmBaseDataLeftManager {
    Q_OBJECT
public:
    explicit TfrmSXTH(QWidget* parent = nullptr);
};
