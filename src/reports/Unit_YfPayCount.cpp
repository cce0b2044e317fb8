/*
 * Builds the form on TfrmYsYfReport under key "YfPayCount" with flags false, true.
 */
#include "reports/Unit_YfPayCount.h"

TfrmYfPayCount::TfrmYfPayCount(QWidget* parent) : TfrmYsYfReport(QStringLiteral("YfPayCount"), false, true, parent) {}
