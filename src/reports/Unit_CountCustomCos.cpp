/*
 * Profit window that only passes the CountCustomCos kind to TfrmCountCos.
 */
#include "reports/Unit_CountCustomCos.h"

TfrmCountCustomCos::TfrmCountCustomCos(QWidget* parent) : TfrmCountCos(QStringLiteral("CountCustomCos"), parent) {}
