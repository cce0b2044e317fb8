/*
 * Builds the form on TfrmYsYfReport under key "YsGetCount", passing true for both flags.
 */
#include "reports/Unit_YsGetCount.h"

TfrmYsGetCount::TfrmYsGetCount(QWidget* parent) : TfrmYsYfReport(QStringLiteral("YsGetCount"), true, true, parent) {}
