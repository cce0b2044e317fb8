#pragma once
// "库存盘点单": counts one warehouse. A line takes the product's system
// quantity in that warehouse when it is added and keeps it; the difference
// counted − system is what the audit posts. Counts come from the keyboard,
// the picker or a terminal file ("导入盘点机数据").
#include "bills/StockTake.h"
#include "bills/UnitBaseBillInputForm.h"

class TfrmExportInPD;

class TfrmKCPDBill : public TfrmBaseBillInput {
    Q_OBJECT
public:
    explicit TfrmKCPDBill(QWidget* parent = nullptr);

    QComboBox* cbbInStock;   // "盘点仓库"
    QLineEdit* edtNote;      // "摘要说明"
    QLineEdit* edtQty1;      // "实盘合计"
    QLineEdit* edtQty;       // "损溢合计"
    QPushButton* btnImport;  // "导入盘点机数据"

    void InitGrid() override;
    // Products from the picker: never twice, and only those the warehouse holds.
    void FillSpToGrid(const QList<PickedProduct>& products, const QString& billType, int ck) override;
    // "导入盘点机数据".
    void btnImportClick();
    // Takes the rows of a filled import window into the grid.
    void TakeImport(const QList<stocktake::TerminalRow>& rows);

    // Shows the import window; tests replace it (returns the rows to take, or none).
    static std::function<std::optional<QList<stocktake::TerminalRow>>(QWidget*)> importRows;

protected:
    void ClearHeader() override;
    void ShowHeader(const Bill& bill) override;
    void ReadHeader(QVariantMap& header) const override;
    void ShowTotals(const billentry::Totals& t) override;
    void SetHeaderLocked(bool locked) override;
    int PickWarehouse() const override { return WarehouseId(cbbInStock); }
    QComboBox* PickWarehouseBox() const override { return cbbInStock; }
};
