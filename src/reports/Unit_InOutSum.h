#pragma once
// "商品进出存汇总表": runs on 生成报表 only.
#include "reports/UnitBaseQueryManager.h"

class TfrmInOutSum : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    explicit TfrmInOutSum(QWidget* parent = nullptr);

protected:
    void LoadOnShow() override {}
};
