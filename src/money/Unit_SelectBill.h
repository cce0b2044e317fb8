#pragma once
// "单据选择" (TfrmSelectBill): the business bills a payment ("IN") or a
// receipt ("OUT") can settle for one partner — audited purchases, returns
// and opening balances whose settled amount differs from the amount due —
// several of which may be marked. "过滤" limits them to the period of the
// two date boxes; "搜索(&F)" asks again; "确认选择" or a double click closes.
#include "bills/BillEntry.h"
#include "data/Database.h"
#include "shell/UnitBaseForm.h"

class DataGrid;
class QCheckBox;
class QDateEdit;
class QPushButton;

class TfrmSelectBill : public TfrmBase {
    Q_OBJECT
public:
    TfrmSelectBill(const Database& db, const BillKind& kind, const QString& partnerCode, QWidget* parent = nullptr);

    QCheckBox* cbxFilter;  // "过滤"
    QDateEdit* dtFrom;
    QDateEdit* dtTo;
    QPushButton* btnSearch;  // "搜索(&F)"
    DataGrid* DBGrid;
    QPushButton* btnOK;      // "确认选择"

    void Search();
    void Confirm();
    // The bills marked, in marking order (empty when none or cancelled).
    QList<billentry::OpenBill> Chosen() const { return m_chosen; }

    // Opens the picker modally and returns what was marked.
    static QList<billentry::OpenBill> Pick(QWidget* parent, const Database& db, const BillKind& kind, const QString& partnerCode);

private:
    Database m_db;
    const BillKind& m_kind;
    QString m_partner;
    QList<billentry::OpenBill> m_chosen;
};
