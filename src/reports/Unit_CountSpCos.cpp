/*
 * Profit window that only passes the CountSpCos kind to TfrmCountCos.
 */
#include "reports/Unit_CountSpCos.h"

TfrmCountSpCos::TfrmCountSpCos(QWidget* parent) : TfrmCountCos(QStringLiteral("CountSpCos"), parent) {}
