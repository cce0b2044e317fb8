// The list and edit windows of employees and warehouses: opening on an empty
// account set, adding through the dialog, the popup under rights, the search
// bar, the column dialog with the saved layout, export of an empty list.
#include "basedata/Unit_EditCKInfo.h"
#include "basedata/Unit_EditEmployee.h"
#include "basedata/Unit_SetCol.h"
#include "basedata/Unit_ZlCKInfo.h"
#include "basedata/Unit_ZlEmployee.h"
#include "data/Schema.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "session/UnitDm.h"
#include "support/TestDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

// Fixture for the employee and warehouse windows: with gAutoEmpCode on, new employees get
// generated, locked codes, and the static pickClass hook returns "1)销售部" without showing a class
// dialog.
class BaseDataWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        createAccountSet(scratch.db());
        gUserCode = QStringLiteral("admin");
        gUserName = QStringLiteral("超级管理员");
        scratch.db().setSession({QStringLiteral("admin"), gUserName});
        gAutoEmpCode = true;
        data.ADOCon = scratch.db();
        dm = &data;
        scratch.db().exec(QStringLiteral("INSERT INTO ZlEmployeeClass (ParentID, ClassName) VALUES (0, '销售部')"));
        TfrmBaseBaseInfoInput::pickClass = [](QWidget*, const QString&) -> std::optional<QString> {
            return QStringLiteral("1)销售部");
        };
    }
    // modalRunner is a static hook that outlives each test, so it is cleared here before the next
    // test installs its own.
    void TearDown() override {
        TfrmBaseInput::modalRunner = nullptr;
        dm = nullptr;
        data.ADOCon = Database();
    }
    TempHome home;
    ScratchDb scratch{Engine::SQLite};
    Tdm data;
    MessageRecorder rec;
};

TEST_F(BaseDataWindowsTest, EmptyListThenAddTwoEmployeesInOneDialog) {
    TfrmZlEmployee page;
    page.show();
    EXPECT_TRUE(page.DBGrid->isOpen());
    EXPECT_TRUE(page.DBGrid->isEmpty());
    EXPECT_EQ(DataGrid::EmptyText, QStringLiteral("暂无数据显示"));
    EXPECT_FALSE(page.btnView->isVisible());
    EXPECT_TRUE(page.btnPrint->isVisible());
    EXPECT_EQ(page.btnPrint->text(), QStringLiteral("导入"));

    // On an empty grid, EditRecord only warns and opens no dialog.
    page.EditRecord();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("当前没有职员记录。")});
    rec.clear();

    // modalRunner stands in for running the dialog modally: the lambda drives the dialog, and its
    // return value is the dialog's result; static_cast assumes adding opens a TfrmEditEmployee.
    TfrmBaseInput::modalRunner = [](TfrmBaseInput* base) {
        auto* dlg = static_cast<TfrmEditEmployee*>(base);
        EXPECT_EQ(dlg->edtCode->text(), QStringLiteral("E00001"));
        EXPECT_FALSE(dlg->edtCode->isEnabled());
        // The first save, with no name, is refused and becomes the first recorded message.
        dlg->btnSave->click();  // no name yet
        dlg->edtName->setText(QStringLiteral("张三"));
        // Typing the name fills edtIMCode, giving "ZS" for 张三.
        EXPECT_EQ(dlg->edtIMCode->text(), QStringLiteral("ZS"));
        dlg->ChooseClass();
        // Ticking btnDefault on this save makes 张三 the default employee, which gDefaultEmp shows
        // after the dialog.
        dlg->btnDefault->setChecked(true);
        dlg->btnSave->click();
        // The dialog stays for the next one, with the next code and the tick cleared.
        EXPECT_EQ(dlg->edtCode->text(), QStringLiteral("E00002"));
        EXPECT_FALSE(dlg->btnDefault->isChecked());
        EXPECT_TRUE(dlg->edtName->text().isEmpty());
        dlg->edtName->setText(QStringLiteral("李四"));
        dlg->ChooseClass();
        dlg->btnSave->click();
        return 0;
    };
    page.btnAdd->click();
    // Messages in order: the empty-name refusal, then one "continue entering" notice per saved
    // employee.
    EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("姓名不能为空。"), QStringLiteral("保存成功，可继续录入下笔记录。"),
                                        QStringLiteral("保存成功，可继续录入下笔记录。")}));
    EXPECT_EQ(page.DBGrid->rowCount(), 2);
    EXPECT_EQ(gDefaultEmp, QStringLiteral("张三"));

    // Searching: a bad date is refused, a name part finds its row.
    rec.clear();
    // The search field is chosen by caption; "2011-13-01" has month 13, so it is refused with the
    // format hint.
    page.cbbField->setCurrentIndex(page.cbbField->findText(QStringLiteral("入职日期")));
    page.edtKey->setText(QStringLiteral("2011-13-01"));
    page.btnSearch->click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("日期非法，请重新输入。格式如：2011-01-01")});
    page.cbbField->setCurrentIndex(page.cbbField->findText(QStringLiteral("姓名")));
    // A part of a name matches, so "李" finds only 李四 (E00002).
    page.edtKey->setText(QStringLiteral("李"));
    page.btnSearch->click();
    EXPECT_EQ(page.DBGrid->rowCount(), 1);
    EXPECT_EQ(page.DBGrid->value(QStringLiteral("EmpCode")).toString(), QStringLiteral("E00002"));

    // Editing the found row through a double-click path.
    rec.clear();
    // Edit mode: the dialog opens as "修改记录" with the row's values loaded, and this runner returns
    // 1.
    TfrmBaseInput::modalRunner = [](TfrmBaseInput* base) {
        auto* dlg = static_cast<TfrmEditEmployee*>(base);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("修改记录"));
        EXPECT_EQ(dlg->edtName->text(), QStringLiteral("李四"));
        EXPECT_EQ(dlg->edtClass->text(), QStringLiteral("1)销售部"));
        dlg->edtPhone->setText(QStringLiteral("123"));
        dlg->btnSave->click();
        return 1;
    };
    page.EditRecord();
    // An edit save says the window will close, unlike the add dialog's "continue" notice.
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("保存成功，即将关闭该窗口。")});
    EXPECT_EQ(page.DBGrid->value(QStringLiteral("EmpPhone")).toString(), QStringLiteral("123"));
}

TEST_F(BaseDataWindowsTest, PopupFollowsTheButtonsAndEmptyExportAsksNothing) {
    TfrmZlCKInfo page;
    page.show();
    int asked = 0;
    // The counter shows that an empty list is refused before any file is asked for.
    TfrmBaseManager::askExportFile = [&](QWidget*) {
        ++asked;
        return QString();
    };
    page.triggerPopup(QStringLiteral("导出EXCEL文件"));
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("没有数据可导出。")});
    EXPECT_EQ(asked, 0);

    int opened = 0;
    TfrmBaseInput::modalRunner = [&](TfrmBaseInput*) { return ++opened; };
    // Popup entries follow their button's enabled state, so with btnAdd disabled, "新增记录" opens
    // nothing.
    page.btnAdd->setEnabled(false);  // as rights leave it
    page.triggerPopup(QStringLiteral("新增记录"));
    EXPECT_EQ(opened, 0);
    page.btnAdd->setEnabled(true);
    page.triggerPopup(QStringLiteral("新增记录"));
    EXPECT_EQ(opened, 1);
    // btnView is hidden, so its entry does nothing silently; the only message is still the export
    // refusal.
    page.triggerPopup(QStringLiteral("查看记录"));  // hidden button: nothing, not even a warning
    EXPECT_EQ(rec.texts().size(), 1);
}

TEST_F(BaseDataWindowsTest, ViewModeCannotSaveAndWarehouseAddRefusesADuplicate) {
    TfrmZlCKInfo page;
    page.show();
    TfrmBaseInput::modalRunner = [](TfrmBaseInput* base) {
        auto* dlg = static_cast<TfrmEditCKInfo*>(base);
        // The same text goes into edtCode twice: the first save succeeds, and the second is
        // refused as a duplicate warehouse name, leaving one row.
        for (int i = 0; i < 2; ++i) {
            dlg->edtCode->setText(QStringLiteral("总仓"));
            dlg->edtCKMan->setText(QStringLiteral("张三"));
            dlg->edtLinkman->setText(QStringLiteral("张三"));
            dlg->btnSave->click();
        }
        return 0;
    };
    page.AddRecord();
    EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("保存成功，可继续录入下笔记录。"),
                                        QStringLiteral("系统已存在相同的仓库名称，请重新录入一个。")}));
    EXPECT_EQ(page.DBGrid->rowCount(), 1);
    // A new warehouse is saved in the "启用" state.
    EXPECT_EQ(page.DBGrid->value(QStringLiteral("CKState")).toString(), QStringLiteral("启用"));

    rec.clear();
    TfrmBaseInput::modalRunner = [](TfrmBaseInput* base) {
        auto* dlg = static_cast<TfrmEditCKInfo*>(base);
        EXPECT_FALSE(dlg->btnSave->isEnabled());
        EXPECT_TRUE(dlg->btnClose->isEnabled());
        // Save() is called directly because btnSave is disabled in view mode; it refuses with the
        // "not adding or editing" message.
        dlg->Save();
        return 0;
    };
    page.ViewRecord();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("保存失败，不是新增或修改状态。")});
}

TEST_F(BaseDataWindowsTest, ColumnDialogHidesAColumnAndTheLayoutIsKept) {
    {
        TfrmZlCKInfo page;
        page.show();
        // The column dialog works on the page's own grid; the "联系电话" entry is the CKPhone column
        // and starts ticked.
        TfrmSetCol dlg(page.DBGrid);
        QListWidgetItem* phone = dlg.lstCol->findItems(QStringLiteral("联系电话"), Qt::MatchExactly).value(0);
        ASSERT_TRUE(phone);
        EXPECT_EQ(phone->checkState(), Qt::Checked);
        phone->setCheckState(Qt::Unchecked);
        // The first confirmation is answered no, which changes nothing; the second Save runs once
        // that queued answer is used up and hides the column.
        rec.answers = {false};
        dlg.Save();  // answered no: nothing changes
        EXPECT_TRUE(page.DBGrid->isColumnVisible(page.DBGrid->columnIndex(QStringLiteral("CKPhone"))));
        dlg.Save();
        EXPECT_FALSE(page.DBGrid->isColumnVisible(page.DBGrid->columnIndex(QStringLiteral("CKPhone"))));
        EXPECT_EQ(rec.texts().last(), QStringLiteral("设置成功。"));
        // After this page closes, a new page below opens with CKPhone still hidden and CKName
        // still 222 wide, so the layout persists across pages.
        page.DBGrid->setColumnWidth(page.DBGrid->columnIndex(QStringLiteral("CKName")), 222);
        page.close();
    }
    TfrmZlCKInfo again;
    again.show();
    EXPECT_FALSE(again.DBGrid->isColumnVisible(again.DBGrid->columnIndex(QStringLiteral("CKPhone"))));
    EXPECT_EQ(again.DBGrid->columnWidth(again.DBGrid->columnIndex(QStringLiteral("CKName"))), 222);
}

}  // namespace
