#pragma once
// "表格列设置": one tick per grid column (in screen order) saying whether it is shown.
#include "shell/UnitBaseForm.h"

class DataGrid;
class QListWidget;
class QPushButton;

class TfrmSetCol : public TfrmBase {
    Q_OBJECT
public:
    TfrmSetCol(DataGrid* grid, QWidget* parent = nullptr);

    // Opens the dialog over `grid` modally.
    static void ShowMe(DataGrid* grid, QWidget* parent = nullptr);

    QListWidget* lstCol;
    QPushButton* btnSave;    // 保存设置(&S)
    QPushButton* btnCancel;  // 取消设置(&C)

    // "保存设置(&S)": after a yes, shows and hides the columns as ticked.
    void Save();

private:
    DataGrid* m_grid;
};
