/*
 * Detail window that only passes BillKindId::SXSK to TfrmBillDetail.
 */
#include "reports/Unit_SXSKDetail.h"

TfrmSXSKDetail::TfrmSXSKDetail(QWidget* parent) : TfrmBillDetail(BillKindId::SXSK, parent) {}
