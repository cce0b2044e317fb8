/*
 * Detail window that only passes BillKindId::KCPD to TfrmBillDetail.
 */
#include "reports/Unit_KCPDDetail.h"

TfrmKCPDDetail::TfrmKCPDDetail(QWidget* parent) : TfrmBillDetail(BillKindId::KCPD, parent) {}
