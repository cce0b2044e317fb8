#pragma once
// "仓库调拨单据管理": the warehouse transfers, a list of its kind's row.
#include "bills/UnitBaseDataLeftManagerForm.h"

class TfrmCKDB : public TfrmBaseDataLeftManager {
    Q_OBJECT
public:
    explicit TfrmCKDB(QWidget* parent = nullptr);
};
