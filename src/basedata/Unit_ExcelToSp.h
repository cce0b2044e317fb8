#pragma once
// "导入" of the product list: the spreadsheet import window for products.
#include "basedata/UnitExcelImportForm.h"

class TfrmExcelToSp : public TfrmExcelImport {
public:
    explicit TfrmExcelToSp(QWidget* parent = nullptr) : TfrmExcelImport(sheetimport::Target::Products, QStringLiteral("frmExcelToSp"), parent) {}
};
