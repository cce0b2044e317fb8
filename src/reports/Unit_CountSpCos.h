/*
 * Declares the product profit window, a TfrmCountCos with a fixed kind.
 */
#pragma once
// "商品利润统计报表".
#include "reports/UnitCountCos.h"

class TfrmCountSpCos : public TfrmCountCos {
    Q_OBJECT
public:
    explicit TfrmCountSpCos(QWidget* parent = nullptr);
};
