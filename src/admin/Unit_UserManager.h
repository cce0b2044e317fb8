#pragma once
// "操作员权限管理": a page of the main window listing the operators, with the
// rights tree of the selected one. Closing it ("退出") closes the page; the
// main window removes its tab and frees it.
#include <QWidget>

class QMenu;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
struct RightsNode;

class TfrmUserManager : public QWidget {
    Q_OBJECT
public:
    explicit TfrmUserManager(QWidget* parent = nullptr);

    // Item data of a tree node (column 0).
    enum NodeRole {
        MainKeyRole = Qt::UserRole,
        UpKeyRole,
        ChNameRole,
        IfFormRole,
        CanPopRole,   // as loaded
        StateRole,    // the check state last seen, to tell check changes from others
    };

    QToolButton* btnAdd;    // 新建
    QToolButton* btnMod;    // 修改
    QToolButton* btnDel;    // 删除
    QToolButton* btnSave;   // 保存权限
    QToolButton* btnAll;    // 全选
    QToolButton* btnClear;  // 全清
    QToolButton* btnClose;  // 退出
    QTableWidget* DBGrid;   // operators: code, name, state, description
    QTreeWidget* TVQX;      // rights of the selected operator
    QMenu* pmGrid;          // 新建用户, 修改用户, 删除用户
    QMenu* pmTree;          // 全选, 全清, 保存权限

    // Re-reads the operators and selects `code` (else the first row), then
    // loads its tree.
    void LoadUsers(const QString& code = {});
    // Loads the tree of the selected operator.
    void LoadTree();

    QString currentCode() const;
    QString currentName() const;
    // The tree's states in tree order (parents before children).
    QList<RightsNode> treeStates() const;

    void Add();
    void Mod();
    void Del();
    void SaveRights();
    void SelectAll();
    void ClearAll();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void nodeChanged(QTreeWidgetItem* item);
    void setAllNodes(Qt::CheckState state);

    bool m_shown = false;
    bool m_settingNodes = false;
};
