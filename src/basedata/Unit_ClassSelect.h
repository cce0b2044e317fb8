#pragma once
// "类别选择": maintains one category tree (products, partners or employees)
// and picks a category from it. The pick is "MainID)name", empty until one is
// picked.
#include "shell/UnitBaseForm.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmClassSelect : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmClassSelect(QWidget* parent = nullptr);

    // Item data of a category item (the root "所有类别" carries none).
    static constexpr int MainKeyRole = Qt::UserRole;

    QTreeWidget* TreeView1;
    QPushButton* btnYes;   // 选入分类
    QPushButton* btnNo;    // 删除当前分类
    QPushButton* BitBtn1;  // 新增同级分类
    QPushButton* BitBtn2;  // 新增下级分类
    QPushButton* BitBtn3;  // 修改当前分类

    // Loads `classTable` and shows the dialog modally.
    void ShowMe(const QString& classTable);
    // Loads `classTable` without showing the dialog.
    void Open(const QString& classTable);
    QString GetClass() const { return FClass; }
    // Opens the dialog on `classTable` and returns the pick (empty: none).
    static QString Pick(const QString& classTable, QWidget* parent = nullptr);

    // Reloads the tree and selects the category `selectId` (the root when it
    // is not there).
    void Fill(int selectId = 0);
    // What is selected: kNoClassSelected, kRootClassSelected or a MainID.
    int selectedId() const;
    void SelectClass(int mainId);

    void AddSibling();
    void AddChild();
    void Rename();
    void Delete();
    void PickSelected();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString FTableName;
    QString FClass;
};
