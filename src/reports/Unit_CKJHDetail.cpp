/*
 * Detail window that only passes BillKindId::CKJH to TfrmBillDetail.
 */
#include "reports/Unit_CKJHDetail.h"

TfrmCKJHDetail::TfrmCKJHDetail(QWidget* parent) : TfrmBillDetail(BillKindId::CKJH, parent) {}
