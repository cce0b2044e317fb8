#pragma once
// "员工选择": the employee picker. Returns the employee's name, which is what
// bills store as handler or keeper.
//
//   if (auto e = TfrmSelectEmp::Pick(this, db)) edtEmp->setText(e->empName);
#include "basedata/UnitBasePicker.h"

class QComboBox;

class TfrmSelectEmp : public TfrmBasePicker {
    Q_OBJECT
public:
    explicit TfrmSelectEmp(const Database& db, QWidget* parent = nullptr);

    // Shows the picker modally; nullopt when cancelled.
    static std::optional<PickedEmployee> Pick(QWidget* parent, const Database& db);

    // Opens the employee edit dialog to add an employee; true when one was added.
    static inline std::function<bool(QWidget*)> addEmployee;

    QString GetEmpCode() const { return m_chosen ? m_chosen->empName : QString(); }  // the name
    const std::optional<PickedEmployee>& chosen() const { return m_chosen; }

    QComboBox* cbbField;      // "查询字段"
    QPushButton* btnSearch;   // "查询(&F)"

    // "查询(&F)": checks the field and key, then searches.
    void Search();
    void confirm() override;

protected:
    SqlText classQuery(const QList<int>& classIds) const override { return employeeListQuery(classIds); }
    SqlText searchQuery(const QString& key) const override;
    SqlText allQuery() const override { return employeeAllQuery(); }

private:
    std::optional<PickedEmployee> m_chosen;
};
