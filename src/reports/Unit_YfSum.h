/*
 * Declares a TfrmYsYfReport subclass that adds nothing beyond its constructor.
 */
#pragma once
// "应付供应商账款总帐".
#include "reports/UnitYsYfReport.h"

class TfrmYfSum : public TfrmYsYfReport {
    Q_OBJECT
public:
    explicit TfrmYfSum(QWidget* parent = nullptr);
};
