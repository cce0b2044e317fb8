/*
 * Detail window that only passes BillKindId::SRDJ to TfrmBillDetail.
 */
#include "reports/Unit_SRDJDetail.h"

TfrmSRDJDetail::TfrmSRDJDetail(QWidget* parent) : TfrmBillDetail(BillKindId::SRDJ, parent) {}
