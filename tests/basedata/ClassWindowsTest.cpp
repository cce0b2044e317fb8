// The category dialog and the lookup-list dialog: what their buttons ask, say
// and hand to the core, and what a caller gets back as the pick.
#include "data/ClassTree.h"
#include "data/LookupLists.h"
#include "data/Schema.h"
#include "basedata/Unit_ClassSelect.h"
#include "basedata/Unit_KgPinPaiColor.h"
#include "shell/Messages.h"
#include "session/UnitDm.h"
#include "support/TestDb.h"

#include <QPushButton>
#include <functional>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

class ClassWindows : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        createAccountSet(db());
        data.ADOCon = db();
        dm = &data;
    }
    void TearDown() override {
        dm = nullptr;
        data.ADOCon = Database();  // the fixture closes it
        EngineTest::TearDown();
    }
    // The tree as "name<parent name" lines, in view order.
    static QStringList shape(QTreeWidget* tree) {
        QStringList out;
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
            for (int i = 0; i < item->childCount(); ++i) {
                out << item->child(i)->text(0) + u'<' + item->text(0);
                walk(item->child(i));
            }
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i));
        return out;
    }
    Tdm data;
};

}  // namespace

TEST_P(ClassWindows, CategoryDialogFlow) {
    int drinks = 0, tea = 0;
    ASSERT_EQ(AddChildClass(db(), QStringLiteral("ZlSpClass"), kRootClassSelected, QStringLiteral("饮料"), &drinks).kind,
              Outcome::Ok);
    ASSERT_EQ(AddChildClass(db(), QStringLiteral("ZlSpClass"), drinks, QStringLiteral("茶"), &tea).kind, Outcome::Ok);
    db().exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, ClassID) VALUES ('P1', 'p', :id)"),
              {{QStringLiteral(":id"), tea}});

    MessageRecorder rec;
    TfrmClassSelect dlg;
    dlg.Open(QStringLiteral("ZlSpClass"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("类别选择"));
    EXPECT_EQ(shape(dlg.TreeView1), (QStringList{QStringLiteral("饮料<所有类别"), QStringLiteral("茶<饮料")}));
    EXPECT_EQ(dlg.selectedId(), kRootClassSelected);

    // With the root selected: no pick, no sibling; a child is a top-level one.
    dlg.btnYes->click();
    dlg.BitBtn1->click();
    rec.inputs = {QStringLiteral("食品")};
    dlg.BitBtn2->click();
    EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("顶级分类不能选择。"), QStringLiteral("当前选中的已是项级分类。。。请新增下级分类")}));
    EXPECT_EQ(rec.messages.value(0).caption, QStringLiteral("友情提示"));
    EXPECT_EQ(rec.prompts, QStringList{QStringLiteral("请输入分类名称：")});
    EXPECT_EQ(shape(dlg.TreeView1).last(), QStringLiteral("食品<所有类别"));
    const int food = dlg.selectedId();  // the new category is selected
    EXPECT_GT(food, tea);

    // Rename it; a sibling of it is another top-level one.
    rec.clear();
    rec.inputs = {QStringLiteral("零食"), QStringLiteral("水果")};
    dlg.BitBtn3->click();
    dlg.BitBtn1->click();
    EXPECT_TRUE(rec.texts().isEmpty()) << rec.texts().join(u'|').toStdString();
    EXPECT_EQ(shape(dlg.TreeView1),
              (QStringList{QStringLiteral("饮料<所有类别"), QStringLiteral("茶<饮料"), QStringLiteral("零食<所有类别"),
                           QStringLiteral("水果<所有类别")}));

    // Deletes: a parent and a used category are refused; "no" keeps it.
    rec.clear();
    rec.answers = {true, true, false};
    dlg.SelectClass(drinks);
    dlg.btnNo->click();
    dlg.SelectClass(tea);
    dlg.btnNo->click();
    dlg.SelectClass(food);
    dlg.btnNo->click();
    EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("是否删除当前选中的分类？"), QStringLiteral("该类别下有子类，请删除子类再删除该类别。"),
                                        QStringLiteral("是否删除当前选中的分类？"), QStringLiteral("该类别已经被相关的资料表引用，请删除相关的资料。"),
                                        QStringLiteral("是否删除当前选中的分类？")}));
    EXPECT_EQ(shape(dlg.TreeView1).size(), 4);
    rec.clear();
    dlg.btnNo->click();  // yes by default
    EXPECT_EQ(shape(dlg.TreeView1).size(), 3);
    EXPECT_EQ(dlg.selectedId(), kRootClassSelected);

    // Enter in the tree picks the selected category and closes.
    dlg.show();
    dlg.SelectClass(tea);
    dlg.TreeView1->setFocus();
    QTest::keyClick(dlg.TreeView1, Qt::Key_Return);
    EXPECT_EQ(dlg.GetClass(), QStringLiteral("%1)茶").arg(tea));
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_FALSE(dlg.isVisible());
}

TEST_P(ClassWindows, LookupDialogFlow) {
    MessageRecorder rec;
    TfrmGroup dlg;
    const struct {
        int type;
        const char* caption;
    } captions[] = {{1, "商品颜色管理"}, {4, "出入库类型管理"}, {6, "计量单位管理"}};
    for (const auto& c : captions) {
        dlg.Open(c.type);
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(c.caption));
    }
    dlg.Open(LookupUnit);
    EXPECT_EQ(dlg.DBGrid->horizontalHeaderItem(0)->text(), QStringLiteral("名称"));

    // Add twice the same unit: the second one is refused as an error.
    rec.inputs = {QStringLiteral(" 箱 "), QStringLiteral("箱"), QStringLiteral("个")};
    dlg.btnAdd->click();
    dlg.btnAdd->click();
    dlg.btnAdd->click();
    EXPECT_EQ(rec.prompts, (QStringList(3, QStringLiteral("新增计量单位"))));
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(rec.messages[0].text, QStringLiteral("已存在该名称，请重新输入。"));
    EXPECT_EQ(LookupValues(db(), LookupUnit), (QStringList{QStringLiteral("个"), QStringLiteral("箱")}));
    EXPECT_EQ(dlg.currentValue(), QStringLiteral("个"));  // the added row is current

    // Change the current row to an existing name: accepted.
    rec.clear();
    rec.inputs = {QStringLiteral("箱")};
    dlg.btnMod->click();
    EXPECT_EQ(rec.prompts, QStringList{QStringLiteral("输入新的计量方式")});
    EXPECT_TRUE(rec.messages.isEmpty());
    EXPECT_EQ(LookupValues(db(), LookupUnit), (QStringList{QStringLiteral("箱"), QStringLiteral("箱")}));

    // Delete asks first; "no" keeps the row.
    rec.clear();
    rec.answers = {false, true};
    dlg.btnDel->click();
    EXPECT_EQ(dlg.DBGrid->rowCount(), 2);
    dlg.btnDel->click();
    EXPECT_EQ(rec.texts(), (QStringList(2, QStringLiteral("确定要删除吗？"))));
    EXPECT_EQ(dlg.DBGrid->rowCount(), 1);

    // Pick the current row.
    dlg.show();
    dlg.BitBtn1->click();
    EXPECT_EQ(dlg.FClassName(), QStringLiteral("箱"));
    EXPECT_FALSE(dlg.isVisible());

    // An empty list: nothing to change, delete or pick.
    rec.clear();
    dlg.Open(LookupFeeType);
    dlg.btnMod->click();
    dlg.btnDel->click();
    dlg.BitBtn1->click();
    EXPECT_TRUE(rec.prompts.isEmpty());
    EXPECT_TRUE(rec.messages.isEmpty());
    EXPECT_TRUE(dlg.FClassName().isEmpty());
}

JXC_INSTANTIATE_ENGINES(ClassWindows);
