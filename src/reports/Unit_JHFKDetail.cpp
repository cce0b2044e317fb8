/*
 * Detail window that only passes BillKindId::JHFK to TfrmBillDetail.
 */
#include "reports/Unit_JHFKDetail.h"

TfrmJHFKDetail::TfrmJHFKDetail(QWidget* parent) : TfrmBillDetail(BillKindId::JHFK, parent) {}
