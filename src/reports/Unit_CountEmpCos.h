/*
 * Declares the employee profit window, a TfrmCountCos with a fixed kind.
 */
#pragma once
// "员工销售利润统计".
#include "reports/UnitCountCos.h"

class TfrmCountEmpCos : public TfrmCountCos {
    Q_OBJECT
public:
    explicit TfrmCountEmpCos(QWidget* parent = nullptr);
};
