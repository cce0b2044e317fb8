/*
 * Declares the bank detail window; Options() reads the account chosen in cbBank.
 */
#pragma once
// "银行帐户收支明细".
#include "reports/UnitBaseQueryManager.h"

class TfrmBankDetail : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    explicit TfrmBankDetail(QWidget* parent = nullptr);
    QComboBox* cbBank;
    reports::ReportOptions Options() const override;
};
