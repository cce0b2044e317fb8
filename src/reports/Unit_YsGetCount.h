/*
 * Declares a TfrmYsYfReport subclass; all its behaviour comes from the base.
 */
#pragma once
// "应收往来账款对账单".
#include "reports/UnitYsYfReport.h"

class TfrmYsGetCount : public TfrmYsYfReport {
    Q_OBJECT
public:
    explicit TfrmYsGetCount(QWidget* parent = nullptr);
};
