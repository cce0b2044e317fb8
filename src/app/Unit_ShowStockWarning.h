#pragma once
// "库存警报": the products whose stock in some warehouse lies below their low
// limit or above their high limit, shown after login. The grid keeps its
// column layout under "frmShowStockWarning".
#include "shell/UnitBaseForm.h"

#include "data/Database.h"

#include <functional>

class DataGrid;
class QLabel;
class QPushButton;

class TfrmShowStockWarning : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmShowStockWarning(const Database& db, QWidget* parent = nullptr);

    QLabel* lbTip;
    DataGrid* DBGrid;
    QPushButton* btnOK;     // "知道了"
    QPushButton* btnExcel;  // "导出Excel"

    // Asks for the spreadsheet to write (empty: cancelled). Tests replace it.
    std::function<QString()> chooseExportFile;
    // Opens the written file with the desktop's handler. Tests replace it.
    std::function<void(const QString&)> openExportedFile;

    // "导出Excel".
    void ExportToExcel();

    // Every way of closing ends here: the grid's layout is saved.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_layoutRestored = false;
};
