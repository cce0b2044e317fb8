#pragma once
// Base of every list and query page of the main window. The page fills its
// tab; closing it (its "退出" calls close()) lets the main window remove the
// tab and free the page. ToExcel writes a grid to a spreadsheet file.
#include <QWidget>

#include <functional>

class Database;
class DataGrid;

class TfrmBaseManager : public QWidget {
    Q_OBJECT
public:
    explicit TfrmBaseManager(QWidget* parent = nullptr);

    // "导出": asks for a file name and writes the grid's visible columns and
    // every row to it (.xlsx; the extension is added when missing), then
    // offers to open it.
    virtual void ToExcel(DataGrid* grid, const QString& sheetName);

    // The save dialog (returns the chosen name, empty when cancelled) and
    // the opening of a written file; tests replace them.
    static std::function<QString(QWidget* parent)> askExportFile;
    static std::function<void(const QString& file)> openExportedFile;

protected:
    // The account set the page works on (dm->ADOCon).
    const Database& db() const;
};
