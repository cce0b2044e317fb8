/*
 * Builds the form as a TfrmBillDetail for bill kind BillKindId::ZCDJ, nothing more.
 */
#include "reports/Unit_ZCDJDetail.h"

TfrmZCDJDetail::TfrmZCDJDetail(QWidget* parent) : TfrmBillDetail(BillKindId::ZCDJ, parent) {}
