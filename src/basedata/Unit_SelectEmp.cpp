/*
 * The employee picker, which adds a field combo box and a search button to the base picker's
 * search row. Search checks the field and key, then calls runSearch, which builds its SQL through
 * searchQuery; searchQuery reads the combo's index to choose the field. Changing the field re-runs
 * the search when a key is typed. confirm turns the current row into a PickedEmployee, which Pick
 * returns after exec.
 */
#include "basedata/Unit_SelectEmp.h"

#include "shell/DataGrid.h"
#include "shell/Messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TfrmSelectEmp::TfrmSelectEmp(const Database& db, QWidget* parent)
    : TfrmBasePicker(db, QStringLiteral("frmSelectEmp"), QStringLiteral("ZlEmployeeClass"), parent) {
    setWindowTitle(QStringLiteral("员工选择"));
    lbHint->setText(QStringLiteral("双击可选中经手人信息"));
    btnAdd->setText(QStringLiteral("增加员工"));
    btnOK->setText(QStringLiteral("选中(&S)"));
    btnCancel->setText(QStringLiteral("返回(&C)"));
    edtKey->setPlaceholderText(QStringLiteral("关键字"));
    resize(820, 500);

    cbbField = new QComboBox(this);
    cbbField->setObjectName(QStringLiteral("cbbField"));
    // The combo items follow the order of employeeSearchFields, so an item's index is the field
    // index that employeeSearchQuery and checkEmployeeSearch receive.
    for (const EmployeeSearchField& f : employeeSearchFields()) cbbField->addItem(f.caption);
    cbbField->setCurrentIndex(0);
    btnSearch = MakeButton(this, "btnSearch", QStringLiteral("查询(&F)"));
    btnSearch->setAutoDefault(false);
    // Positions 0 to 2 put the field label, the combo and the key label before the row's existing
    // widgets; the search button goes at the end.
    searchRow->insertWidget(0, new QLabel(QStringLiteral("查询字段"), this));
    searchRow->insertWidget(1, cbbField);
    searchRow->insertWidget(2, new QLabel(QStringLiteral("关键字"), this));
    searchRow->addWidget(btnSearch);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmSelectEmp::Search);
    // Another field searches the typed key again.
    connect(cbbField, &QComboBox::currentIndexChanged, this, [this] {
        // A blank key does not trigger a search when the field changes.
        if (!edtKey->text().trimmed().isEmpty()) runSearch();
    });

    DBGrid->setColumns({
        {QStringLiteral("EmpCode"), QStringLiteral("工号"), ColumnKind::Text, 80},
        {QStringLiteral("EmpName"), QStringLiteral("姓名"), ColumnKind::Text, 90},
        {QStringLiteral("EmpSex"), QStringLiteral("性别"), ColumnKind::Text, 50},
        {QStringLiteral("EmpPhone"), QStringLiteral("联系电话"), ColumnKind::Text, 110},
        {QStringLiteral("EmpAddr"), QStringLiteral("联系地址"), ColumnKind::Text, 160},
        {QStringLiteral("EmpInDate"), QStringLiteral("入职日期"), ColumnKind::Date, 90},
        {QStringLiteral("EmpNote"), QStringLiteral("描述"), ColumnKind::Text, 140},
    });
    setAddAction(addEmployee, QStringLiteral("mmEmp"));
    DBGrid->view()->setFocus();
}

std::optional<PickedEmployee> TfrmSelectEmp::Pick(QWidget* parent, const Database& db) {
    TfrmSelectEmp frm(db, parent);
    if (frm.exec() != QDialog::Accepted) return std::nullopt;
    return frm.chosen();
}

SqlText TfrmSelectEmp::searchQuery(const QString& key) const {
    const int field = cbbField->currentIndex();
    // A blank key, or no field chosen (index -1), lists every employee instead of searching.
    if (key.trimmed().isEmpty() || field < 0) return employeeListQuery();
    return employeeSearchQuery(field, key);
}

void TfrmSelectEmp::Search() {
    const Outcome check = checkEmployeeSearch(cbbField->currentIndex(), edtKey->text());
    if (check.failed()) {
        WarningBox(check.text);
        // Focus moves to the child widget whose object name the check reported, if there is one.
        if (QWidget* w = findChild<QWidget*>(check.focus)) w->setFocus();
        return;
    }
    runSearch();
    edtKey->setFocus();
    // The key is selected so that the next typing replaces it.
    edtKey->selectAll();
}

void TfrmSelectEmp::confirm() {
    if (DBGrid->isEmpty()) {
        WarningBox(QStringLiteral("没有经手人信息。"));
        return;
    }
    // With rows but no current row, the first row is taken.
    if (DBGrid->currentRow() < 0) DBGrid->setCurrentRow(0);
    m_chosen = employeeFromRecord(DBGrid->currentRecord());
    accept();
}
