/*
 * Declares a TfrmYsYfReport subclass whose only addition is its parent-taking constructor.
 */
#pragma once
// "应付往来账款对账单".
#include "reports/UnitYsYfReport.h"

class TfrmYfPayCount : public TfrmYsYfReport {
    Q_OBJECT
public:
    explicit TfrmYfPayCount(QWidget* parent = nullptr);
};
