/*
 * Sales window that only passes the DaySale kind to TfrmSalePeriod.
 */
#include "reports/Unit_DaySale.h"

TfrmDaySale::TfrmDaySale(QWidget* parent) : TfrmSalePeriod(QStringLiteral("DaySale"), parent) {}
