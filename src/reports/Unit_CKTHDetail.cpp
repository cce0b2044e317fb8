/*
 * Detail window that only passes BillKindId::CKTH to TfrmBillDetail.
 */
#include "reports/Unit_CKTHDetail.h"

TfrmCKTHDetail::TfrmCKTHDetail(QWidget* parent) : TfrmBillDetail(BillKindId::CKTH, parent) {}
