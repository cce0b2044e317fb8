/*
 * Declares the customer profit window, a TfrmCountCos with a fixed kind.
 */
#pragma once
// "客户利润统计报表".
#include "reports/UnitCountCos.h"

class TfrmCountCustomCos : public TfrmCountCos {
    Q_OBJECT
public:
    explicit TfrmCountCustomCos(QWidget* parent = nullptr);
};
