/*
 * Opening-balance list fixed to the payable side through money::kOpeningPayable.
 */
#include "money/Unit_YfMoney.h"

#include "money/Openings.h"

TfrmYfMoney::TfrmYfMoney(QWidget* parent) : TfrmInitMoneyList(money::kOpeningPayable, parent) {}
