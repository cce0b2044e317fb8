/*
 * Declares a TfrmYsYfReport subclass with a single constructor and no members.
 */
#pragma once
// "应收客户账款总帐".
#include "reports/UnitYsYfReport.h"

class TfrmYsSum : public TfrmYsYfReport {
    Q_OBJECT
public:
    explicit TfrmYsSum(QWidget* parent = nullptr);
};
