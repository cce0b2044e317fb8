#pragma once
// "其它出库单管理": the other stock-out bills, a list of its kind's row.
#include "bills/UnitBaseDataLeftManagerForm.h"

class TfrmSPCK : public TfrmBaseDataLeftManager {
    Q_OBJECT
public:
    explicit TfrmSPCK(QWidget* parent = nullptr);
};
