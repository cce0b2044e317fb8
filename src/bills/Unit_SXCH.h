#pragma once
// "销售出库单管理": the sales bills, a list of its kind's row.
#include "bills/UnitBaseDataLeftManagerForm.h"

class TfrmSXCH : public TfrmBaseDataLeftManager {
    Q_OBJECT
public:
    explicit TfrmSXCH(QWidget* parent = nullptr);
};
