#pragma once
// "日常支出管理": the list of its kind's row.
#include "bills/UnitBaseDataLeftManagerForm.h"

class TfrmZCDJ : public TfrmBaseDataLeftManager {
    Q_OBJECT
public:
    explicit TfrmZCDJ(QWidget* parent = nullptr);
};
