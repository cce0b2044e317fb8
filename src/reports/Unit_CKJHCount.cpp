/*
 * Count window that only passes StatKind::Purchase to TfrmBillCount.
 */
#include "reports/Unit_CKJHCount.h"

TfrmCKJHCount::TfrmCKJHCount(QWidget* parent) : TfrmBillCount(reports::StatKind::Purchase, parent) {}
