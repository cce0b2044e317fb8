#pragma once
// "应付账款期初管理": the opening payables (Unit_YsMoney.h).
#include "money/Unit_YsMoney.h"

class TfrmYfMoney : public TfrmInitMoneyList {
    Q_OBJECT
public:
    explicit TfrmYfMoney(QWidget* parent = nullptr);
};
