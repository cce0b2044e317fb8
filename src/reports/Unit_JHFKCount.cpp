/*
 * Count window that only passes StatKind::Payment to TfrmBillCount.
 */
#include "reports/Unit_JHFKCount.h"

TfrmJHFKCount::TfrmJHFKCount(QWidget* parent) : TfrmBillCount(reports::StatKind::Payment, parent) {}
