#pragma once
// "其它入库单管理": the other stock-in bills, a list of its kind's row.
#include "bills/UnitBaseDataLeftManagerForm.h"

class TfrmSPRK : public TfrmBaseDataLeftManager {
    Q_OBJECT
public:
    explicit TfrmSPRK(QWidget* parent = nullptr);
};
