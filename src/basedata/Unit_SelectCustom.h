#pragma once
// "往来单位选择": the trading-partner picker. One row at a time.
//
//   if (auto p = TfrmSelectCustom::Pick(this, db)) edtCustomName->setText(p->text());
#include "basedata/UnitBasePicker.h"

class TfrmSelectCustom : public TfrmBasePicker {
    Q_OBJECT
public:
    explicit TfrmSelectCustom(const Database& db, QWidget* parent = nullptr);

    // Shows the picker modally; nullopt when cancelled.
    static std::optional<PickedPartner> Pick(QWidget* parent, const Database& db);

    // Opens the partner edit dialog to add a partner; true when one was added.
    static inline std::function<bool(QWidget*)> addPartner;

    // code + ")" + name, empty when cancelled; the partner's advance balances.
    QString GetCusCode() const { return m_chosen ? m_chosen->text() : QString(); }
    Fixed4 GetysMoney() const { return m_chosen ? m_chosen->ysMoney : Fixed4(); }
    Fixed4 GetyfMoney() const { return m_chosen ? m_chosen->yfMoney : Fixed4(); }
    const std::optional<PickedPartner>& chosen() const { return m_chosen; }

    void confirm() override;

protected:
    SqlText classQuery(const QList<int>& classIds) const override { return partnerListQuery(classIds); }
    SqlText searchQuery(const QString& key) const override { return partnerSearchQuery(key); }
    SqlText allQuery() const override { return partnerAllQuery(); }

private:
    std::optional<PickedPartner> m_chosen;
};
