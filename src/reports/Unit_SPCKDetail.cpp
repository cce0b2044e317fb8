/*
 * Detail window that only passes BillKindId::SPCK to TfrmBillDetail.
 */
#include "reports/Unit_SPCKDetail.h"

TfrmSPCKDetail::TfrmSPCKDetail(QWidget* parent) : TfrmBillDetail(BillKindId::SPCK, parent) {}
