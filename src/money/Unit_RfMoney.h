#pragma once
// "预付款单据管理": the advance payments (Unit_YsYfMoney.h).
#include "money/Unit_YsYfMoney.h"

class TfrmRfMoney : public TfrmAdvanceList {
    Q_OBJECT
public:
    explicit TfrmRfMoney(QWidget* parent = nullptr);
};
