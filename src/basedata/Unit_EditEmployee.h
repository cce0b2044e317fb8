/*
 * Declares the employee edit dialog, a base-info input form with automatic work-number support, a
 * category picker and a default-handler checkbox. input() snapshots the boxes and loadRecord()
 * fills them from the base form's record.
 */
#pragma once
// One employee: add, edit, show.
#include "basedata/UnitBaseBaseInfoInputForm.h"

struct EmployeeInput;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QPlainTextEdit;

class TfrmEditEmployee : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    explicit TfrmEditEmployee(QWidget* parent = nullptr);

    QCheckBox* btnAutoCode;  // 工号自动编码
    QLineEdit* edtName;
    QLineEdit* edtIMCode;
    QComboBox* cbbSex;
    QDateEdit* dDate;
    QComboBox* cbbState;
    QLineEdit* edtPhone;
    QLineEdit* edtAddr;
    QPlainTextEdit* mmNote;
    QLineEdit* edtClass;     // "id)name", chosen with its button
    QCheckBox* btnDefault;   // 设为默认经手人

    void AddRecord() override;
    void EditRecord(const QString& ACode) override;
    void ViewRecord(const QString& ACode) override;
    bool CheckRecord() override;
    bool SaveNewRecord() override;
    bool SaveEditedRecord() override;

    void ChooseClass();
    void AutoCodeClicked();

protected:
    void NewRecordStarted() override;

private:
    // Builds the snapshot passed to CheckEmployee, AddEmployee and EditEmployee.
    EmployeeInput input() const;
    void fillAutoCode();
    void loadRecord();
};
