/*
 * Expense entry window: the shared fee bill form bound to the ZCDJ kind.
 */
#include "money/Unit_ZCDJBill.h"

TfrmZCDJBill::TfrmZCDJBill(QWidget* parent) : TfrmFeeBill(billKind(BillKindId::ZCDJ), parent) {}
