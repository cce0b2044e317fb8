/*
 * Advance list window fixed to the payment side through money::kAdvancePayment.
 */
#include "money/Unit_RfMoney.h"

#include "money/Advances.h"

TfrmRfMoney::TfrmRfMoney(QWidget* parent) : TfrmAdvanceList(money::kAdvancePayment, parent) {}
