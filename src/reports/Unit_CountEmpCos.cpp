/*
 * Profit window that only passes the CountEmpCos kind to TfrmCountCos.
 */
#include "reports/Unit_CountEmpCos.h"

TfrmCountEmpCos::TfrmCountEmpCos(QWidget* parent) : TfrmCountCos(QStringLiteral("CountEmpCos"), parent) {}
