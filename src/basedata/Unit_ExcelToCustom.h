#pragma once
// "导入" of the partner list: the spreadsheet import window for partners.
#include "basedata/UnitExcelImportForm.h"

class TfrmExcelToCustom : public TfrmExcelImport {
public:
    explicit TfrmExcelToCustom(QWidget* parent = nullptr) : TfrmExcelImport(sheetimport::Target::Partners, QStringLiteral("frmExcelToCustom"), parent) {}
};
