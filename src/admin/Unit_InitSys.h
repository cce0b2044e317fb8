#pragma once
// "系统初始化\清除所有系统数据": clears the business data or everything,
// with the table list of the advanced options and each row's result.
#include "data/Database.h"
#include "shell/UnitBaseForm.h"

class QPushButton;
class QRadioButton;
class QTableWidget;

class TfrmInitSys : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmInitSys(const Database& db, QWidget* parent = nullptr);

    void Start();                 // "开始清除(&Y)"
    void CheckAll(bool checked);  // "全选" / "全不选"
    void CheckBusiness();         // "清空业务数据，保留基础资料"
    void ToggleAdvanced();        // "高级选项>>"

    enum Column { ColTable, ColDescription, ColResult };

    QRadioButton* rbBusiness;  // 清空业务数据，保留基础资料
    QRadioButton* rbAll;       // 清空系统所有数据
    QPushButton* btnStart;
    QPushButton* btnAdvanced;
    QRadioButton* rbCheckAll;
    QRadioButton* rbCheckNone;
    QTableWidget* lvTables;
    QWidget* pnlAdvanced;

private:
    Database db_;
};
