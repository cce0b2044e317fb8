#pragma once
// "SQL脚本维护工具": runs a query (read-only, shown in the grid) or update
// commands line by line against the current account set.
#include "data/Database.h"
#include "shell/UnitBaseForm.h"

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

class TfrmSQL : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSQL(const Database& db, QWidget* parent = nullptr);

    // Opens the window for an operator with the right "mmSQL"; others are told no.
    static void Execute(const Database& db, QWidget* parent = nullptr);

    void Run();      // "执行"
    void LoadFile(); // "载入SQL文件"

    // The file "载入SQL文件" reads; tests replace it.
    std::function<QString()> chooseSqlFile;

    QRadioButton* rbQuery;   // 查询命令
    QRadioButton* rbUpdate;  // 更新命令
    QPlainTextEdit* mmSQL;
    QPushButton* btnRun;
    QPushButton* btnLoad;
    QPushButton* btnClear;
    QPushButton* btnExit;
    QTableView* DBGrid1;
    QStandardItemModel* result;

private:
    Database db_;
};
