/*
 * Count window that only passes StatKind::Sales to TfrmBillCount.
 */
#include "reports/Unit_SXCHCount.h"

TfrmSXCHCount::TfrmSXCHCount(QWidget* parent) : TfrmBillCount(reports::StatKind::Sales, parent) {}
