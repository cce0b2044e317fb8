/*
 * Opens the sales-return bill list for the SXTH bill kind.
 */
#include "bills/Unit_SXTH.h"

TfrmSXTH::TfrmSXTH(QWidget* parent) : TfrmBaseDataLeftManager(billKind(BillKindId::SXTH), parent) {}
