#pragma once
// "近期价格比较": the prices at which a product was traded with a partner on
// the bills of one kind, within a date range (the current month at first).
// Hands one line's price, discount and discounted price back to the bill.
//
//   if (auto p = TfrmQueryPrice::Pick(this, db, "JH", spCode, partnerCode)) { … p->price … }
#include "basedata/Pickers.h"
#include "shell/UnitBaseForm.h"

#include "data/Database.h"

class DataGrid;
class QDateEdit;
class QPushButton;

class TfrmQueryPrice : public TfrmBase {
    Q_OBJECT
public:
    // `billType`: "JH", "TH", "SX" or "ST" (the bill tables searched).
    TfrmQueryPrice(const Database& db, const QString& billType, const QString& spCode, const QString& unitCode,
                   QWidget* parent = nullptr);

    // Shows the window modally; nullopt when nothing was chosen.
    static std::optional<PickedPrice> Pick(QWidget* parent, const Database& db, const QString& billType,
                                           const QString& spCode, const QString& unitCode);

    QDateEdit* dt1;  // "从"
    QDateEdit* dt2;  // "至"
    QPushButton* btnQuery;   // "查询"
    DataGrid* DBGrid;
    QPushButton* btnSelect;  // "选择价格"
    QPushButton* btnClose;   // "关闭"

    // "查询": lists the lines between the two dates.
    void Query();
    // "选择价格" / double click / Enter in the grid.
    void SelectPrice();

    QString FstrPrice() const { return m_chosen ? m_chosen->price : QString(); }
    const std::optional<PickedPrice>& chosen() const { return m_chosen; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Database m_db;
    QString m_billType, m_spCode, m_unitCode;
    std::optional<PickedPrice> m_chosen;
    bool m_layoutRestored = false;
};
