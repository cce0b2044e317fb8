#pragma once
// The lookup-list window of the seven flat lists (colours, brands,
// specifications, in/out types, settlement methods, units, fee types):
// maintains the list and picks a value, empty until one is picked.
#include "shell/UnitBaseForm.h"

class QPushButton;
class QTableWidget;

class TfrmGroup : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmGroup(QWidget* parent = nullptr);

    QTableWidget* DBGrid;  // one column "名称"
    QPushButton* btnAdd;   // 新增(&A)
    QPushButton* btnMod;   // 修改(&M)
    QPushButton* btnDel;   // 删除(&D)
    QPushButton* BitBtn1;  // 选入(&S)

    // Loads the list of `tableType` (1-7, LookupType) and shows the dialog
    // modally; FClassName() then holds the pick.
    void ShowME(int tableType);
    // Loads the list without showing the dialog.
    void Open(int tableType);
    QString FClassName() const { return m_className; }
    // Opens the dialog on a list and returns the pick (empty: none).
    static QString Pick(int tableType, QWidget* parent = nullptr);

    // Reloads the list and makes the row holding `current` the current one.
    void Reload(const QString& current = {});
    // The value of the current row as stored; empty without one.
    QString currentValue() const;

    void Add();
    void Mod();
    void Del();
    void PickCurrent();

private:
    int m_tableType = 0;
    QString m_className;
};
