/*
 * Builds the form on TfrmYsYfReport under key "YfSum", passing false for both flags.
 */
#include "reports/Unit_YfSum.h"

TfrmYfSum::TfrmYfSum(QWidget* parent) : TfrmYsYfReport(QStringLiteral("YfSum"), false, false, parent) {}
