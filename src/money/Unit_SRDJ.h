#pragma once
// "日常收入管理": the list of its kind's row.
#include "bills/UnitBaseDataLeftManagerForm.h"

class TfrmSRDJ : public TfrmBaseDataLeftManager {
    Q_OBJECT
public:
    explicit TfrmSRDJ(QWidget* parent = nullptr);
};
