#pragma once
// "导入" of the employee list: the spreadsheet import window for employees.
#include "basedata/UnitExcelImportForm.h"

class TfrmExceltoEmp : public TfrmExcelImport {
public:
    explicit TfrmExceltoEmp(QWidget* parent = nullptr) : TfrmExcelImport(sheetimport::Target::Employees, QStringLiteral("frmExceltoEmp"), parent) {}
};
