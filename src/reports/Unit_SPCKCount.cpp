/*
 * Count window that only passes StatKind::StockOut to TfrmBillCount.
 */
#include "reports/Unit_SPCKCount.h"

TfrmSPCKCount::TfrmSPCKCount(QWidget* parent) : TfrmBillCount(reports::StatKind::StockOut, parent) {}
