#pragma once
// Base of the picker windows (products, partners, employees): a category
// tree on the left, a search box, a read-only grid and the buttons to
// confirm, cancel or add a new row on the spot.
//
// Keyboard: typing in the search box filters the list after a short pause
// (Enter filters at once, and Enter on an unchanged search confirms the
// current row); Up/Down/PageUp/PageDown in the box move to the grid; typing
// in the grid goes on in the search box; Enter in the grid confirms; Esc
// cancels.
#include "basedata/Pickers.h"
#include "shell/UnitBaseForm.h"

#include "data/Database.h"

#include <functional>

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QHBoxLayout;

class TfrmBasePicker : public TfrmBase {
    Q_OBJECT
public:
    // `layoutName` names the grid's saved layout; `classTable` is the
    // category tree table.
    TfrmBasePicker(const Database& db, const QString& layoutName, const QString& classTable, QWidget* parent);

    QTreeWidget* tvClass;
    QLineEdit* edtKey;  // search box
    DataGrid* DBGrid;
    QLabel* lbHint;
    QPushButton* btnAdd;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // Shows a list in the grid. A database error is shown as an error
    // message and leaves the grid empty; returns false then.
    bool showList(const SqlText& query);
    // Lists the category (and its descendants) of a tree item; the root
    // lists every category.
    void listTreeItem(QTreeWidgetItem* item);
    // Runs the search of the search box now.
    void runSearch();

    // OK / Enter: takes the chosen row(s) and closes; a warning instead when
    // the list is empty.
    virtual void confirm() = 0;

    // Every way of closing ends here: the grid's layout is saved.
    void done(int result) override;

protected:
    virtual SqlText classQuery(const QList<int>& classIds) const = 0;
    virtual SqlText searchQuery(const QString& key) const = 0;
    // A double click on a row; confirms unless a kind says otherwise.
    virtual void rowDoubleClicked() { confirm(); }
    // "新…录入": adds a row through the caller-provided dialog, then lists everything.
    virtual SqlText allQuery() const = 0;

    // The add hook (null: the add button stays disabled) and the main-menu
    // item whose state decides whether adding is allowed.
    void setAddAction(std::function<bool(QWidget*)> add, const QString& menuItem);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool enterMovesFocus(QWidget* focus) const override;

    // The grid filled by the caller before showing: the first show does not list.
    bool m_listPreset = false;
    Database m_db;
    QHBoxLayout* searchRow;  // the search box's row; kinds add to it
    QVBoxLayout* rightColumn;

private:
    void fillTree();
    void addRecord();

    QString m_layoutName;
    QString m_classTable;
    QTimer* m_searchTimer;
    QString m_lastSearch;
    bool m_shownOnce = false;
    std::function<bool(QWidget*)> m_add;
    bool m_listed = false;  // a list was shown once
};

// Fills a tree with the root "所有类别" and the categories of `table` below
// it; each category item carries its MainID (Qt::UserRole), the root -1.
// Throws DbError.
void FillClassTree(QTreeWidget* tree, const Database& db, const QString& table);
// The MainIDs of a category item and every item below it; empty for the root.
QList<int> ClassIdsOf(QTreeWidgetItem* item);
