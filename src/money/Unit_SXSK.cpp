/*
 * Opens the base left-manager list configured by the SXSK bill kind entry.
 */
#include "money/Unit_SXSK.h"

TfrmSXSK::TfrmSXSK(QWidget* parent) : TfrmBaseDataLeftManager(billKind(BillKindId::SXSK), parent) {}
