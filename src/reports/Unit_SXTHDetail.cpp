/*
 * Detail window that only passes BillKindId::SXTH to TfrmBillDetail.
 */
#include "reports/Unit_SXTHDetail.h"

TfrmSXTHDetail::TfrmSXTHDetail(QWidget* parent) : TfrmBillDetail(BillKindId::SXTH, parent) {}
