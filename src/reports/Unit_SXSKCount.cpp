/*
 * Count window that only passes StatKind::Receipt to TfrmBillCount.
 */
#include "reports/Unit_SXSKCount.h"

TfrmSXSKCount::TfrmSXSKCount(QWidget* parent) : TfrmBillCount(reports::StatKind::Receipt, parent) {}
