/*
 * Opens the sales bill list for the SXCH bill kind.
 */
#include "bills/Unit_SXCH.h"

TfrmSXCH::TfrmSXCH(QWidget* parent) : TfrmBaseDataLeftManager(billKind(BillKindId::SXCH), parent) {}
