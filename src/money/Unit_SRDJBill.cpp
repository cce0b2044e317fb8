/*
 * Income entry window: the shared fee bill form bound to the SRDJ kind.
 */
#include "money/Unit_SRDJBill.h"

TfrmSRDJBill::TfrmSRDJBill(QWidget* parent) : TfrmFeeBill(billKind(BillKindId::SRDJ), parent) {}
