#pragma once
// The bill report windows: the detail report of each bill kind, the six
// statistics and the receivable and payable ledgers and statements. Each is
// its report's entry of the query-report table plus its filter panel.
#include "reports/UnitBaseQueryManager.h"

// The detail report of one bill kind: its filters, the state option
// (统计已审核单据 / 统计未审核单据 / 统计全部单据), and 查看 opening the bill.
class TfrmBillDetail : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmBillDetail(BillKindId kind, QWidget* parent = nullptr);
    QComboBox* cbState = nullptr;  // none for income and expense
    QComboBox* cbFee = nullptr;    // 费用项目
    QCheckBox* chkFee = nullptr;
    Filter fltClass;               // 所属类别
    reports::ReportOptions Options() const override;
    void ViewRecord() override;
    void PrintRecord() override;

private:
    BillKindId m_kind;
};

class TfrmCKJHDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmCKJHDetail(QWidget* p = nullptr) : TfrmBillDetail(BillKindId::CKJH, p) {}
};
class TfrmCKTHDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmCKTHDetail(QWidget* p = nullptr) : TfrmBillDetail(BillKindId::CKTH, p) {}
};
class TfrmSXCHDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmSXCHDetail(QWidget* p = nullptr) : TfrmBillDetail(BillKindId::SXCH, p) {}
};
class TfrmSXTHDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmSXTHDetail(QWidget* p = nullptr) : TfrmBillDetail(BillKindId::SXTH, p) {}
};
class TfrmSpRKDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmSpRKDetail(QWidget* p = nullptr) : TfrmBillDetail(BillKindId::SPRK, p) {}
};
class TfrmSPCKDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmSPCKDetail(QWidget* p = nullptr) : TfrmBillDetail(BillKindId::SPCK, p) {}
};
class TfrmKCPDDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmKCPDDetail(QWidget* p = nullptr) : TfrmBillDetail(BillKindId::KCPD, p) {}
};
class TfrmSRDJDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmSRDJDetail(QWidget* p = nullptr) : TfrmBillDetail(BillKindId::SRDJ, p) {}
};
class TfrmZCDJDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmZCDJDetail(QWidget* p = nullptr) : TfrmBillDetail(BillKindId::ZCDJ, p) {}
};
class TfrmSXSKDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmSXSKDetail(QWidget* p = nullptr) : TfrmBillDetail(BillKindId::SXSK, p) {}
};
class TfrmJHFKDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmJHFKDetail(QWidget* p = nullptr) : TfrmBillDetail(BillKindId::JHFK, p) {}
};
class TfrmCKDBDetail : public TfrmBillDetail {
    Q_OBJECT
public:
    explicit TfrmCKDBDetail(QWidget* p = nullptr) : TfrmBillDetail(BillKindId::CKDB, p) {}
};

// The statistics: 报表类型 switches grouping and columns; with the product
// type the partner (employee) box is disabled and ignored.
class TfrmBillCount : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmBillCount(reports::StatKind kind, QWidget* parent = nullptr);
    QComboBox* cbType;   // 报表类型
    QComboBox* cbState;  // 状态选项
    Filter fltBrand, fltClass;
    reports::StatGroup group() const;
    reports::ReportOptions Options() const override;
    // Shows the columns and filters of the chosen type.
    void TypeChanged();
    // No template: prints the grid as shown, with the period and the type.
    void PrintRecord() override;

private:
    reports::StatKind m_kind;
};
class TfrmCKJHCount : public TfrmBillCount {
    Q_OBJECT
public:
    explicit TfrmCKJHCount(QWidget* p = nullptr) : TfrmBillCount(reports::StatKind::Purchase, p) {}
};
class TfrmSXCHCount : public TfrmBillCount {
    Q_OBJECT
public:
    explicit TfrmSXCHCount(QWidget* p = nullptr) : TfrmBillCount(reports::StatKind::Sales, p) {}
};
class TfrmSPRKCount : public TfrmBillCount {
    Q_OBJECT
public:
    explicit TfrmSPRKCount(QWidget* p = nullptr) : TfrmBillCount(reports::StatKind::StockIn, p) {}
};
class TfrmSPCKCount : public TfrmBillCount {
    Q_OBJECT
public:
    explicit TfrmSPCKCount(QWidget* p = nullptr) : TfrmBillCount(reports::StatKind::StockOut, p) {}
};
class TfrmJHFKCount : public TfrmBillCount {
    Q_OBJECT
public:
    explicit TfrmJHFKCount(QWidget* p = nullptr) : TfrmBillCount(reports::StatKind::Payment, p) {}
};
class TfrmSXSKCount : public TfrmBillCount {
    Q_OBJECT
public:
    explicit TfrmSXSKCount(QWidget* p = nullptr) : TfrmBillCount(reports::StatKind::Receipt, p) {}
};

// The receivable / payable ledger with its ageing chart, and the statement
// whose 查看 opens the bill by its number's prefix.
class TfrmYsYfReport : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmYsYfReport(const QString& kind, bool receivable, bool statement, QWidget* parent = nullptr);
    Filter fltSettlement;  // 结算状态: 统计全部 / 统计未结算 / 统计已结算
    reports::ReportOptions Options() const override;
    void ViewRecord() override;
    void PrintRecord() override;

private:
    bool m_receivable;
};
class TfrmYsSum : public TfrmYsYfReport {
    Q_OBJECT
public:
    explicit TfrmYsSum(QWidget* p = nullptr) : TfrmYsYfReport(QStringLiteral("YsSum"), true, false, p) {}
};
class TfrmYfSum : public TfrmYsYfReport {
    Q_OBJECT
public:
    explicit TfrmYfSum(QWidget* p = nullptr) : TfrmYsYfReport(QStringLiteral("YfSum"), false, false, p) {}
};
class TfrmYsGetCount : public TfrmYsYfReport {
    Q_OBJECT
public:
    explicit TfrmYsGetCount(QWidget* p = nullptr) : TfrmYsYfReport(QStringLiteral("YsGetCount"), true, true, p) {}
};
class TfrmYfPayCount : public TfrmYsYfReport {
    Q_OBJECT
public:
    explicit TfrmYfPayCount(QWidget* p = nullptr) : TfrmYsYfReport(QStringLiteral("YfPayCount"), false, true, p) {}
};

// Binds these windows to their menu items.
