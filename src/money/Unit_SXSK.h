#pragma once
// "销售收款单据管理": the list of its kind's row.
#include "bills/UnitBaseDataLeftManagerForm.h"

class TfrmSXSK : public TfrmBaseDataLeftManager {
    Q_OBJECT
public:
    explicit TfrmSXSK(QWidget* parent = nullptr);
};
