/*
 * Opens the other stock-out bill list for the SPCK bill kind.
 */
#include "bills/Unit_SPCK.h"

TfrmSPCK::TfrmSPCK(QWidget* parent) : TfrmBaseDataLeftManager(billKind(BillKindId::SPCK), parent) {}
