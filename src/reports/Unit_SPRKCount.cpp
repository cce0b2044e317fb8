/*
 * Count window that only passes StatKind::StockIn to TfrmBillCount.
 */
#include "reports/Unit_SPRKCount.h"

TfrmSPRKCount::TfrmSPRKCount(QWidget* parent) : TfrmBillCount(reports::StatKind::StockIn, parent) {}
