#pragma once
// The three profit windows (商品 / 客户 / 职员利润报表): one window, its
// report kind ("CountSpCos", "CountCustomCos", "CountEmpCos") chosen by the
// subclass.
#include "reports/UnitBaseQueryManager.h"

class TfrmCountCos : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmCountCos(const QString& kind, QWidget* parent = nullptr);
};
