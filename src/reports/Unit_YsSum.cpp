/*
 * Builds the form under key "YsSum", first flag true, second false; the four YsYf forms differ
 * only there.
 */
#include "reports/Unit_YsSum.h"

TfrmYsSum::TfrmYsSum(QWidget* parent) : TfrmYsYfReport(QStringLiteral("YsSum"), true, false, parent) {}
