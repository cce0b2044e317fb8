/*
 * Detail window that only passes BillKindId::SPRK to TfrmBillDetail.
 */
#include "reports/Unit_SpRKDetail.h"

TfrmSpRKDetail::TfrmSpRKDetail(QWidget* parent) : TfrmBillDetail(BillKindId::SPRK, parent) {}
