/*
 * Opens the other stock-in bill list for the SPRK bill kind.
 */
#include "bills/Unit_SPRK.h"

TfrmSPRK::TfrmSPRK(QWidget* parent) : TfrmBaseDataLeftManager(billKind(BillKindId::SPRK), parent) {}
