/*
 * Opens the base left-manager list configured by the ZCDJ bill kind entry.
 */
#include "money/Unit_ZCDJ.h"

TfrmZCDJ::TfrmZCDJ(QWidget* parent) : TfrmBaseDataLeftManager(billKind(BillKindId::ZCDJ), parent) {}
