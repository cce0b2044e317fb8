/*
 * Detail window that only passes BillKindId::CKDB to TfrmBillDetail.
 */
#include "reports/Unit_CKDBDetail.h"

TfrmCKDBDetail::TfrmCKDBDetail(QWidget* parent) : TfrmBillDetail(BillKindId::CKDB, parent) {}
