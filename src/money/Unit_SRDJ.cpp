/*
 * Opens the base left-manager list configured by the SRDJ bill kind entry.
 */
#include "money/Unit_SRDJ.h"

TfrmSRDJ::TfrmSRDJ(QWidget* parent) : TfrmBaseDataLeftManager(billKind(BillKindId::SRDJ), parent) {}
