#pragma once
// "盘点机数据导入": reads a stock-taking terminal's text file (barcode and
// counted quantity per line) into a grid of at most 1000 rows, for the
// stock-take window to make its count lines from.
#include "bills/BillGrid.h"
#include "bills/StockTake.h"
#include "shell/UnitBaseForm.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmExportInPD : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmExportInPD(QWidget* parent = nullptr);

    BillGrid* strGrid;        // 条形码 | 数量
    QComboBox* cbbSeparator;  // "逗号" / "TAB制表符"
    QPushButton* btnImport;   // "导入TXT文件"
    QPushButton* btnMake;     // "生成盘点"
    QPushButton* btnClean;    // "清空表格"
    QLineEdit* edtCount;      // "共计行数"
    bool iFlag = false;       // the rows are to be taken

    // The rows with a barcode, in grid order.
    QList<stocktake::TerminalRow> Rows() const;

    void btnImportClick();
    void btnMakeClick();
    void btnCleanClick();
    // Reads a file into the grid (what "导入TXT文件" does after the file dialog).
    void ImportFile(const QString& fileName);

    // The file dialog; tests replace it.
    static std::function<QString(QWidget*)> chooseFile;
};
