/*
 * Detail window that only passes BillKindId::SXCH to TfrmBillDetail.
 */
#include "reports/Unit_SXCHDetail.h"

TfrmSXCHDetail::TfrmSXCHDetail(QWidget* parent) : TfrmBillDetail(BillKindId::SXCH, parent) {}
