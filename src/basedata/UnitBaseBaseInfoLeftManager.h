#pragma once
// List pages with a category tree on the left ("所有类别" and the categories
// of spec().classTable) and a search bar over the grid.
#include "basedata/UnitBaseBaseInfoManagerForm.h"
#include "data/ClassTree.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;

class TfrmBaseBaseInfoLeftManager : public TfrmBaseBaseInfoManager {
    Q_OBJECT
public:
    explicit TfrmBaseBaseInfoLeftManager(const ListWindowSpec& spec, QWidget* parent = nullptr);

    QSplitter* Splitter1;
    QTreeWidget* tvClass;
    QMenu* pmClass;  // 刷新类别
    QWidget* Panel2;
    QComboBox* cbbField;
    QLineEdit* edtKey;
    QCheckBox* cbxLike;  // 精确查询
    QPushButton* btnSearch;

    // Fills cbbField (default: spec().searchFields).
    virtual void FillComboBoxField();
    // Builds the condition for the key and refreshes; a key that does not
    // fit the field is refused with a warning.
    virtual void SearchRecord(const TFieldObj& field, const QString& key, bool exact);
    // "查找(&S)"
    void Search();

    // Reads the category tree again and selects "所有类别" (which refreshes).
    virtual void FillClassTree();
    // "分类操作": opens the category dialog, then reads the tree again.
    virtual void ClassOperation();

    // The category dialog of the category tables; set by the window that provides it.
    static std::function<void(QWidget* parent, const QString& table)> classDialog;

protected:
    void LoadOnShow() override { FillClassTree(); }
    // Shows "刷新" and "分类操作" and turns "打印报表" into "导入": a click
    // runs `import`, then lists every category again.
    void UseImportButton(const QString& toolTip, bool enabled, std::function<void()> import);
    // The `column` value of the current row; without a row, warns `noRow`.
    std::optional<QString> CurrentCode(const QString& column, const QString& noRow);
    // The `column` value of every listed row (all fetched first).
    QStringList ListedValues(const QString& column);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void classChosen();
    QList<ClassNode> m_tree;
};
