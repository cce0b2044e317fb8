/*
 * Opens the base left-manager list configured by the JHFK bill kind entry.
 */
#include "money/Unit_JHFK.h"

TfrmJHFK::TfrmJHFK(QWidget* parent) : TfrmBaseDataLeftManager(billKind(BillKindId::JHFK), parent) {}
