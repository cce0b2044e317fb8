/*
 * Declares the customer sales window, which overrides only PrintRecord.
 */
#pragma once
// "客户销售排行榜".
#include "reports/UnitBaseQueryManager.h"

class TfrmCustomSale : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    explicit TfrmCustomSale(QWidget* parent = nullptr);
    void PrintRecord() override;
};
