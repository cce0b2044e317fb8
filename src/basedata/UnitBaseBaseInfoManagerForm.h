#pragma once
// List pages of master data: toolbar, read-only grid, popup menu, moving in
// the grid, column dialog, saved layout. A concrete page is mostly its
// declaration (ListWindowSpec) and the operations it overrides:
//
//   TfrmZlCKInfo::TfrmZlCKInfo(QWidget* parent)
//       : TfrmBaseBaseInfoNotLeftManager(spec(), parent) { btnRefresh->show(); }
//   void TfrmZlCKInfo::RefreshRecord(const SqlText& c) { OpenList(WarehouseListSql(c), c.params); }
//
// On first show the page applies the operator's rights (ApplyControlRights
// with moduleName), loads its data (LoadOnShow) and restores its saved layout; on
// close it saves the layout.
#include "basedata/SearchCondition.h"
#include "basedata/UnitBaseManagerForm.h"
#include "shell/DataGrid.h"

class QHBoxLayout;
class QMenu;
class QToolButton;
class QVBoxLayout;

// What a list page declares.
struct ListWindowSpec {
    QString componentName;       // objectName; also names the saved layout file
    QString caption;             // the tab's text
    QString moduleName;          // rights entry ("mmEmp")
    QList<GridColumn> columns;   // field, caption, kind, width, visible
    QString sumCaptions;         // comma-separated titles with footer sums
    QString classTable;          // tree pages: the category table
    QList<TFieldObj> searchFields;  // tree pages: "查询字段" entries
};

class TfrmBaseBaseInfoManager : public TfrmBaseManager {
    Q_OBJECT
public:
    explicit TfrmBaseBaseInfoManager(const ListWindowSpec& spec, QWidget* parent = nullptr);
    ~TfrmBaseBaseInfoManager() override;

    const ListWindowSpec& spec() const { return m_spec; }

    QWidget* ttBar;
    QToolButton* btnClass;
    QToolButton* btnAdd;
    QToolButton* btnMod;
    QToolButton* btnDel;
    QToolButton* btnView;
    QToolButton* btnRefresh;
    QToolButton* btnExcel;
    QToolButton* btnPrint;
    QToolButton* btnFirst;
    QToolButton* btnUp;
    QToolButton* btnNext;
    QToolButton* btnLast;
    QToolButton* btnSet;
    QToolButton* btnClose;
    DataGrid* DBGrid;
    QMenu* PopupMenu;

    virtual void AddRecord() {}
    virtual void EditRecord() {}
    virtual void DelRecord() {}
    virtual void ViewRecord() {}
    virtual void RefreshRecord(const SqlText& AWhere) { Q_UNUSED(AWhere); }
    virtual void PrintRecord() {}

    // The popup entry named `text`, or nullptr.
    QAction* popupAction(const QString& text) const;
    // Runs a popup entry as if chosen (it acts only while its button may).
    void triggerPopup(const QString& text);

    // Moves in the grid ("首笔" … "尾笔").
    void MoveFirst();
    void MovePrior();
    void MoveNext();
    void MoveLast();

    bool HasCurrentRow() const;

protected:
    // First show: the data the page starts with (default: the whole list).
    virtual void LoadOnShow() { RefreshRecord({}); }

    // Opens the grid on a query from the core, under the wait window; a
    // failure is shown and leaves the grid empty. Keeps the current row
    // position when `keepRow`.
    bool OpenList(const QString& sql, const QVariantMap& params, bool keepRow = false);
    // A toolbar button of the page's own, placed before "退出".
    QToolButton* AddToolButton(const char* name, const QString& text);
    // Where a derived page puts the grid (the tree page puts a splitter there).
    QVBoxLayout* body() const { return m_body; }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ListWindowSpec m_spec;
    QHBoxLayout* m_barLayout;
    QVBoxLayout* m_body;
    bool m_shown = false;
};

// A list page without a category tree.
class TfrmBaseBaseInfoNotLeftManager : public TfrmBaseBaseInfoManager {
    Q_OBJECT
public:
    explicit TfrmBaseBaseInfoNotLeftManager(const ListWindowSpec& spec, QWidget* parent = nullptr);
};
