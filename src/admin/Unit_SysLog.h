#pragma once
// "系统日志跟踪": a page of the main window listing the operation log by date
// and operator, with "清空" to empty it. Its query comes from the core
// (SysLogQuery); the page only binds it to the grid.
#include <QWidget>

class DataGrid;
class QComboBox;
class QDateEdit;
class QPushButton;

class TfrmSysLog : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSysLog(QWidget* parent = nullptr);

    void LoadData();  // "生成报表" and "    刷新    "
    void ClearLog();  // "清空"

    QDateEdit* dtpFrom;
    QDateEdit* dtpTo;
    QComboBox* cbbOperMan;
    QPushButton* btnQuery;
    QPushButton* btnClear;
    QPushButton* btnRefresh;
    QPushButton* btnClose;
    DataGrid* DBGrid;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_layoutRestored = false;
};
