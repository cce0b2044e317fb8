#pragma once
// The spreadsheet import window the three import windows share: a file and
// a sheet shown in a read-only grid, a mapping box per target column, the
// fixed values (category, state, and for employees the sex), the template,
// the help, and "开始导入", which first marks in the grid the rows that would
// be refused and then imports all rows or none.
#include "basedata/SheetImport.h"
#include "shell/UnitBaseForm.h"

#include <QHash>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class SheetModel;

class TfrmExcelImport : public TfrmBase {
    Q_OBJECT
public:
    TfrmExcelImport(sheetimport::Target target, const QString& componentName, QWidget* parent = nullptr);
    ~TfrmExcelImport() override;

    QTableView* DBGridExcel;     // "EXCEL数据表格"
    QComboBox* cbbSheet;         // the sheets of the file
    QPushButton* btnOpen;        // 打开要导入的EXCEL文件
    QPushButton* btnTemplate;    // 打开导入模板
    QPushButton* btnImport;      // 开始导入
    QPushButton* btnHelp;        // 导入帮助
    QPushButton* btnExit;        // 退出
    QComboBox* cbbClass;         // 所属类别
    QComboBox* cbbState;         // 使用状态
    QComboBox* cbbSex = nullptr; // 姓别 (employees)
    QLabel* lblCheck;            // what the dry run found

    // The mapping box of a caption ("商品编码"); its objectName is "cbb" +
    // the table column (cbbSpCode).
    QComboBox* mappingBox(const QString& caption) const { return m_boxes.value(caption); }
    const sheetimport::TargetSpec& spec() const { return m_spec; }

    // What the buttons do.
    void OpenFile(const QString& fileName);  // after the file dialog
    void btnOpenClick();
    void btnTemplateClick();
    void btnImportClick();
    void btnHelpClick();
    // Loads the chosen sheet into the grid.
    void LoadSheet(int index);
    // The dry run over the loaded sheet; false when a choice is missing.
    bool CheckRows();

    const sheets::Sheet& sheet() const { return m_sheet; }

    // The file dialog and the desktop's opening of a template; tests replace them.
    static std::function<QString(QWidget*)> chooseFile;
    static std::function<bool(const QString&)> openWithDesktop;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    sheetimport::Choices choices() const;
    void fillColumnBoxes();
    void fitColumnWidths();
    QComboBox* newBox(const QString& name);

    const sheetimport::TargetSpec& m_spec;
    QHash<QString, QComboBox*> m_boxes;  // caption → box (mappings and fixed values)
    std::unique_ptr<sheets::Workbook> m_book;
    sheets::Sheet m_sheet;
    SheetModel* m_model;
};
