// The product and partner list pages and their dialogs: opening on an empty
// account set, adding through the dialog with automatic codes, editing,
// renaming a code with the list following, the bulk actions over the listed
// rows and "不显示已停用商品". The rules themselves are tested on both
// engines with the core; these tests follow the windows' own flow.
#include "basedata/Products.h"
#include "basedata/Partners.h"
#include "basedata/Unit_EditCustom.h"
#include "basedata/Unit_EditSp.h"
#include "basedata/Unit_ZlCustom.h"
#include "basedata/Unit_ZlSp.h"
#include "data/LookupLists.h"
#include "data/Schema.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "session/IniFile.h"
#include "shell/Messages.h"
#include "session/UnitDm.h"
#include "support/TestDb.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>

namespace {

// Drives the product and partner list pages and their edit dialogs the way a user would, checking
// the messages raised and the rows stored. The fixture builds a fresh SQLite account set, sets the
// session globals, points dm at a Tdm over that database and seeds one category in each class
// table. Hooks on pickClass and pickLookup answer the pickers without opening a window. Before a
// page opens a dialog, each test installs TfrmBaseInput::modalRunner, and that lambda clicks
// through the dialog and returns its result. MessageRecorder collects the messages shown and feeds
// scripted answers and inputs; the two constants are the add-mode and edit-mode save notices.
const QString kAddSaved = QStringLiteral("保存成功，可继续录入下笔记录。");
const QString kEditSaved = QStringLiteral("保存成功，即将关闭该窗口。");

class ProductWindowsTest : public ::testing::Test {
protected:
    // Both automatic-code ticks start on and the hide-disabled tick starts off, so each dialog
    // opens with a generated code and the list shows every row. The class tables are empty when
    // the single rows go in, which is what makes the "1)" prefix returned by pickClass name them.
    void SetUp() override {
        createAccountSet(scratch.db());
        gUserCode = QStringLiteral("admin");
        gUserName = QStringLiteral("超级管理员");
        scratch.db().setSession({QStringLiteral("admin"), gUserName});
        gAutoSpCode = true;
        gAutoCusCode = true;
        gSpState = false;
        data.ADOCon = scratch.db();
        dm = &data;
        scratch.db().exec(QStringLiteral("INSERT INTO ZlSpClass (ParentID, ClassName) VALUES (0, '饮料')"));
        scratch.db().exec(QStringLiteral("INSERT INTO ZlCustomClass (ParentID, ClassName) VALUES (0, '批发商')"));
        // ChooseClass in both dialogs fills edtClass from this hook, so the tests get a fixed
        // class text for each table instead of a chooser.
        TfrmBaseBaseInfoInput::pickClass = [](QWidget*, const QString& table) -> std::optional<QString> {
            return table == QStringLiteral("ZlSpClass") ? QStringLiteral("1)饮料") : QStringLiteral("1)批发商");
        };
        // Every lookup type asked for is recorded, but only the unit lookup is answered. The empty
        // string returned for the others lets a test check that a field keeps its value when
        // nothing is picked.
        TfrmEditSp::pickLookup = [this](QWidget*, int type) {
            pickedTypes << type;
            return type == LookupUnit ? QStringLiteral("箱") : QString();  // nothing picked elsewhere
        };
    }
    // modalRunner and dm are globals that would otherwise keep pointing into this fixture after it
    // is gone; ADOCon is detached from the scratch connection as well.
    void TearDown() override {
        TfrmBaseInput::modalRunner = nullptr;
        dm = nullptr;
        data.ADOCon = Database();
    }
    const Database& db() { return scratch.db(); }
    // Runs a one-value query with the code bound to :c and returns the value as text.
    QString field(const QString& sql, const QString& code) {
        return db().scalar(sql, {{QStringLiteral(":c"), code}}).toString();
    }
    // The codes the grid lists, in order.
    static QStringList listed(TfrmBaseBaseInfoManager& page, const QString& column) {
        QStringList out;
        // fetchAll loads the whole result first, so loadedRowCount covers every row and not only
        // the batch fetched so far.
        page.DBGrid->fetchAll();
        for (int i = 0; i < page.DBGrid->loadedRowCount(); ++i) out << page.DBGrid->value(i, column).toString();
        return out;
    }
    // Finds a batch-menu entry by its visible text; returns nullptr when no entry has that text.
    static QAction* batchAction(TfrmZlSp& page, const QString& text) {
        for (QAction* a : page.pmBatch->actions())
            if (a->text() == text) return a;
        return nullptr;
    }

    // home is declared first, so it is built before the scratch database and the settings the
    // tests read back, and torn down after them.
    TempHome home;
    ScratchDb scratch{Engine::SQLite};
    Tdm data;
    // Questions take rec.answers in order and prompts take rec.inputs in order.
    MessageRecorder rec;
    QList<int> pickedTypes;
};

// Walks one product through add, edit, code rename, view and delete on an empty account set,
// checking the grid after each step.
TEST_F(ProductWindowsTest, ProductListAddEditAndRenameThroughTheDialog) {
    TfrmZlSp page;
    page.show();
    EXPECT_TRUE(page.DBGrid->isOpen());
    EXPECT_TRUE(page.DBGrid->isEmpty());
    EXPECT_EQ(DataGrid::EmptyText, QStringLiteral("暂无数据显示"));
    EXPECT_EQ(page.btnPrint->text(), QStringLiteral("导入"));
    EXPECT_TRUE(page.btnPrint->isEnabled());  // opens the import window
    EXPECT_TRUE(page.btnBarCode->isEnabled());
    EXPECT_FALSE(page.btnView->isVisible());
    for (const char* name : {"btnAdd", "btnMod", "btnDel", "btnExcel", "btnPrint", "btnBatch", "btnBarCode", "btnClass"})
        EXPECT_TRUE(page.findChild<QWidget*>(QLatin1String(name))) << name;

    // With no row in the grid, edit and delete both stop at kNoProduct without opening anything,
    // so the same text is recorded twice.
    page.EditRecord();
    page.DelRecord();
    EXPECT_EQ(rec.texts(), QStringList(2, products::kNoProduct));
    rec.clear();

    // Two products in one dialog; the second repeats the first one's name.
    TfrmBaseInput::modalRunner = [this](TfrmBaseInput* base) {
        // The first automatic code is S00001. While btnAutoCode is checked the code box is locked,
        // and the rename button is hidden in add mode.
        auto* dlg = static_cast<TfrmEditSp*>(base);
        EXPECT_EQ(dlg->edtCode->text(), QStringLiteral("S00001"));
        EXPECT_FALSE(dlg->edtCode->isEnabled());
        EXPECT_TRUE(dlg->btnAutoCode->isChecked());
        EXPECT_FALSE(dlg->btnEditCode->isVisible());
        EXPECT_EQ(dlg->cbbState->currentText(), QStringLiteral("启用"));
        // The save checks run in order: the first click stops at the blank name, the second at the
        // blank category. Typing the name fills the pinyin code, PGZ.
        dlg->btnSave->click();  // no name yet
        dlg->edtName->setText(QStringLiteral("苹果汁"));
        EXPECT_EQ(dlg->edtIMCode->text(), QStringLiteral("PGZ"));
        dlg->btnSave->click();  // no category yet
        dlg->ChooseClass();
        dlg->ChooseLookup(dlg->edtDW, LookupUnit);
        dlg->ChooseLookup(dlg->cbbColor, LookupColour);  // nothing picked: the box stays
        dlg->edtOutPrice->setText(QStringLiteral("3.5"));
        // A successful add keeps the dialog open, clears the name and draws the next code, S00002,
        // for the next product.
        dlg->btnSave->click();
        EXPECT_EQ(dlg->edtCode->text(), QStringLiteral("S00002"));
        EXPECT_TRUE(dlg->edtName->text().isEmpty());
        dlg->edtName->setText(QStringLiteral("苹果汁"));
        dlg->ChooseClass();
        // Declining the duplicate-name question leaves the record unsaved and the code unchanged.
        // No scripted answer is left for the second click, and that question is accepted, as the
        // final kAddSaved shows.
        rec.answers = {false};  // "已存在相同货品名称，是否继续录入？" no: not saved
        dlg->btnSave->click();
        dlg->btnSave->click();  // asked again, yes
        return 0;
    };
    page.btnAdd->click();
    // Both lookups were requested, even though only the unit one filled its field, which is why
    // SpColor is stored empty.
    EXPECT_EQ(pickedTypes, (QList<int>{LookupUnit, LookupColour}));
    EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("商品名称不能为空。"),
                                        QStringLiteral("该商品所属分类不能为空，请检查是否添加了商品分类信息。"), kAddSaved,
                                        QStringLiteral("注：已存在相同货品名称，是否继续录入？"),
                                        QStringLiteral("注：已存在相同货品名称，是否继续录入？"), kAddSaved}));
    EXPECT_EQ(listed(page, QStringLiteral("SpCode")), (QStringList{QStringLiteral("S00001"), QStringLiteral("S00002")}));
    const QString one = QStringLiteral("S00001");
    EXPECT_EQ(field(QStringLiteral("SELECT SpDw FROM ZlSpInfo WHERE SpCode=:c"), one), QStringLiteral("箱"));
    EXPECT_EQ(field(QStringLiteral("SELECT SpColor FROM ZlSpInfo WHERE SpCode=:c"), one), QString());
    EXPECT_EQ(field(QStringLiteral("SELECT IMCode FROM ZlSpInfo WHERE SpCode=:c"), one), QStringLiteral("PGZ"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SpOutPrice FROM ZlSpInfo WHERE SpCode='S00001'")).toDouble(), 3.5);

    // Editing: switching to "停用" asks; no keeps the dialog open and unsaved.
    rec.clear();
    TfrmBaseInput::modalRunner = [this](TfrmBaseInput* base) {
        // Edit mode locks the code and the auto-code tick and shows the rename button. The buying
        // price was never typed, so it comes back as "0".
        auto* dlg = static_cast<TfrmEditSp*>(base);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("修改记录"));
        EXPECT_FALSE(dlg->edtCode->isEnabled());
        EXPECT_FALSE(dlg->btnAutoCode->isEnabled());
        EXPECT_FALSE(dlg->btnEditCode->isHidden());
        EXPECT_EQ(dlg->edtName->text(), QStringLiteral("苹果汁"));
        EXPECT_EQ(dlg->edtClass->text(), QStringLiteral("1)饮料"));
        EXPECT_EQ(dlg->edtPrices->text(), QStringLiteral("0"));
        EXPECT_EQ(dlg->edtOutPrice->text(), QStringLiteral("3.5"));
        dlg->edtName->setText(QStringLiteral("橙汁"));
        dlg->cbbState->setCurrentText(QStringLiteral("停用"));
        // Declining the disable question returns without saving, so the database still holds the
        // old name while the dialog stays open.
        rec.answers = {false};
        dlg->btnSave->click();
        EXPECT_EQ(field(QStringLiteral("SELECT SpName FROM ZlSpInfo WHERE SpCode=:c"), QStringLiteral("S00001")),
                  QStringLiteral("苹果汁"));
        // Once the state is back to enabled, the save asks nothing. The page then reloads the
        // current row with the new name and the pinyin CZ recomputed from it.
        dlg->cbbState->setCurrentText(QStringLiteral("启用"));
        dlg->btnSave->click();
        return 1;
    };
    page.EditRecord();
    EXPECT_EQ(rec.texts(),
              (QStringList{QStringLiteral("是否真的要停用该商品资料？停用后将不能在业务单据中使用本商品资料，继续吗？"), kEditSaved}));
    EXPECT_EQ(page.DBGrid->value(QStringLiteral("SpName")).toString(), QStringLiteral("橙汁"));
    EXPECT_EQ(page.DBGrid->value(QStringLiteral("IMCode")).toString(), QStringLiteral("CZ"));
    EXPECT_EQ(page.DBGrid->value(QStringLiteral("SpState")).toString(), QStringLiteral("启用"));

    // "修改编码": a taken code is refused; a free one renames and the list follows.
    rec.clear();
    // The two prompts are answered in order: first a code that is already taken, then a free code
    // with spaces around it, which is stored trimmed.
    rec.inputs = {QStringLiteral("S00002"), QStringLiteral(" S00001X ")};
    TfrmBaseInput::modalRunner = [](TfrmBaseInput* base) {
        auto* dlg = static_cast<TfrmEditSp*>(base);
        // The first click hits the taken code: kCodeTaken is shown and the box keeps S00001. The
        // second click asks kRenameQuestion, which is accepted, then renames and shows the trimmed
        // code.
        dlg->btnEditCode->click();
        EXPECT_EQ(dlg->edtCode->text(), QStringLiteral("S00001"));
        dlg->btnEditCode->click();
        EXPECT_EQ(dlg->edtCode->text(), QStringLiteral("S00001X"));
        return dlg->result();
    };
    page.EditRecord();
    EXPECT_EQ(rec.prompts, QStringList(2, QStringLiteral("请输入一个新的编码")));
    EXPECT_EQ(rec.texts(), (QStringList{kCodeTaken, kRenameQuestion, QStringLiteral("编码更新成功。将关闭该窗口")}));
    // Both the list and the grid's current row follow the renamed code.
    EXPECT_EQ(listed(page, QStringLiteral("SpCode")), (QStringList{QStringLiteral("S00001X"), QStringLiteral("S00002")}));
    EXPECT_EQ(page.DBGrid->value(QStringLiteral("SpCode")).toString(), QStringLiteral("S00001X"));

    // The view dialog shows the row and cannot save or rename.
    TfrmBaseInput::modalRunner = [](TfrmBaseInput* base) {
        auto* dlg = static_cast<TfrmEditSp*>(base);
        EXPECT_EQ(dlg->edtCode->text(), QStringLiteral("S00001X"));
        EXPECT_FALSE(dlg->btnSave->isEnabled());
        EXPECT_TRUE(dlg->btnEditCode->isHidden());
        return 0;
    };
    page.ViewRecord();

    // Deleting asks first.
    rec.clear();
    // The first delete question is declined, so the row stays. The second is accepted and removes
    // only the current row, S00001X.
    rec.answers = {false, true};
    page.DelRecord();
    EXPECT_EQ(page.DBGrid->rowCount(), 2);
    page.DelRecord();
    EXPECT_EQ(rec.texts(), QStringList(2, QStringLiteral("是否真的要删除当前选中的商品资料。")));
    EXPECT_EQ(listed(page, QStringLiteral("SpCode")), QStringList{QStringLiteral("S00002")});
}

// Three products are added through the core with automatic codes, so the placeholder code "x"
// becomes S00001 to S00003 in insertion order, and the third name gets S00003.
TEST_F(ProductWindowsTest, BulkActionsCoverTheListedRowsAndHidingDisabledProducts) {
    const QStringList names = {QStringLiteral("可乐"), QStringLiteral("雪碧"), QStringLiteral("矿泉水")};
    for (const QString& n : names) {
        products::ProductRecord r;
        r.code = QStringLiteral("x");
        r.name = n;
        r.state = products::kStateOn;
        r.category = QStringLiteral("1)饮料");
        ASSERT_FALSE(products::Add(db(), r, true).failed());
    }
    // A shared dummy pinyin code makes it visible which rows a later regeneration actually
    // touched.
    db().exec(QStringLiteral("UPDATE ZlSpInfo SET IMCode='?'"));

    TfrmZlSp page;
    page.show();
    ASSERT_EQ(page.DBGrid->rowCount(), 3);
    EXPECT_FALSE(page.btnState->isChecked());

    // A search narrows the list; the bulk action reaches only what is listed.
    page.cbbField->setCurrentIndex(page.cbbField->findText(QStringLiteral("商品名称")));
    // A name search for the character in the third product's name narrows the list to S00003
    // alone.
    page.edtKey->setText(QStringLiteral("水"));
    page.btnSearch->click();
    ASSERT_EQ(listed(page, QStringLiteral("SpCode")), QStringList{QStringLiteral("S00003")});
    // The batch action works on the listed rows only: S00003 gets KQS and S00001 keeps the dummy
    // code.
    batchAction(page, QStringLiteral("一键生成拼音简码"))->trigger();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("生成拼音简码成功。")});
    EXPECT_EQ(field(QStringLiteral("SELECT IMCode FROM ZlSpInfo WHERE SpCode=:c"), QStringLiteral("S00003")),
              QStringLiteral("KQS"));
    EXPECT_EQ(field(QStringLiteral("SELECT IMCode FROM ZlSpInfo WHERE SpCode=:c"), QStringLiteral("S00001")),
              QStringLiteral("?"));

    // The limit asks for a number; a bad one changes nothing, a blank one says nothing.
    struct LimitCase {
        const char* action;
        std::optional<QString> answer;
        QStringList messages;
        double stored;
    };
    // Cases for the limit prompt. Non-numeric text is refused with a message. An empty answer and
    // a cancelled prompt (nullopt) both return silently. Only "120" is stored, so SpHi stays 0
    // until the last case.
    const LimitCase cases[] = {
        {"一键设置商品上限", QStringLiteral("abc"), {QStringLiteral("请输入合法的数字。")}, 0},
        {"一键设置商品上限", QString(), {}, 0},
        {"一键设置商品上限", std::nullopt, {}, 0},
        {"一键设置商品上限", QStringLiteral("120"), {QStringLiteral("设置上限成功,刷新后可看到效果")}, 120},
    };
    // Each case starts with a cleared recorder and one scripted input, and it must raise exactly
    // one prompt.
    for (const LimitCase& c : cases) {
        rec.clear();
        rec.inputs = {c.answer};
        batchAction(page, QString::fromUtf8(c.action))->trigger();
        EXPECT_EQ(rec.prompts, QStringList{QStringLiteral("请输入上限：")});
        EXPECT_EQ(rec.texts(), c.messages) << c.answer.value_or(QStringLiteral("<cancel>")).toStdString();
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT SpHi FROM ZlSpInfo WHERE SpCode='S00003'")).toDouble(), c.stored);
    }
    // Only the searched row received the limit; the other two still hold 0.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo WHERE SpHi<>0")).toInt(), 1);

    // Back to the whole list: disable all, then hide the disabled ones.
    page.btnRefresh->click();
    // The refresh drops the search, so all three rows are listed again for the disable-all action.
    ASSERT_EQ(page.DBGrid->rowCount(), 3);
    rec.clear();
    batchAction(page, QStringLiteral("一键停用所有商品"))->trigger();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("停用商品成功,刷新后可看到效果")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo WHERE SpState='停用'")).toInt(), 3);
    EXPECT_EQ(page.DBGrid->currentRow(), 0);

    // Clicking btnState sets gSpState, writes SpState=1 under SysSet, and reloads the grid without
    // disabled rows, which now leaves it empty.
    page.btnState->click();
    EXPECT_TRUE(gSpState);
    EXPECT_EQ(IniFile(sysSetPath()).readString(QStringLiteral("SysSet"), QStringLiteral("SpState")), QStringLiteral("1"));
    EXPECT_TRUE(page.DBGrid->isEmpty());
    rec.clear();
    // With nothing listed, the enable action reports that there are no goods and changes nothing.
    batchAction(page, QStringLiteral("一键启用所有商品"))->trigger();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("当前没有货品记录。")});

    // Enabling one row directly in the database and refreshing shows that the hidden filter works
    // on state, not on a cached list.
    db().exec(QStringLiteral("UPDATE ZlSpInfo SET SpState='启用' WHERE SpCode='S00002'"));
    page.btnRefresh->click();
    EXPECT_EQ(listed(page, QStringLiteral("SpCode")), QStringList{QStringLiteral("S00002")});

    // A new page starts with the stored tick.
    TfrmZlSp again;
    // A newly built page reads the stored tick, so the setting outlives the page that changed it.
    EXPECT_TRUE(again.btnState->isChecked());
    // Unticking writes 0 and reloads all three rows, including the disabled ones.
    page.btnState->click();
    EXPECT_FALSE(gSpState);
    EXPECT_EQ(IniFile(sysSetPath()).readString(QStringLiteral("SysSet"), QStringLiteral("SpState")), QStringLiteral("0"));
    EXPECT_EQ(page.DBGrid->rowCount(), 3);
}

// Turning off automatic codes inside the dialog is stored in gAutoSpCode and SysSet, and a
// hand-typed code that is already taken is refused.
TEST_F(ProductWindowsTest, TheAutoCodeTickIsKeptAndAManualCodeIsChecked) {
    TfrmBaseInput::modalRunner = [this](TfrmBaseInput* base) {
        auto* dlg = static_cast<TfrmEditSp*>(base);
        dlg->btnAutoCode->click();  // off: type the code
        EXPECT_TRUE(dlg->edtCode->isEnabled());
        // Turning the tick off clears the generated code rather than leaving it to be edited.
        EXPECT_TRUE(dlg->edtCode->text().isEmpty());
        dlg->edtCode->setText(QStringLiteral("A-1"));
        dlg->edtName->setText(QStringLiteral("茶"));
        dlg->ChooseClass();
        dlg->btnSave->click();
        // After a save with manual codes, the box is emptied for the next typed code and no code
        // is drawn.
        EXPECT_TRUE(dlg->edtCode->text().isEmpty());  // the next one is typed too
        dlg->edtCode->setText(QStringLiteral("A-1"));
        dlg->edtName->setText(QStringLiteral("咖啡"));
        dlg->ChooseClass();
        // A second product with A-1 is refused with the uniqueness message, and the dialog stays
        // open.
        dlg->btnSave->click();
        return 0;
    };
    // AddNew reports true because one record was saved, even though the runner returns 0.
    EXPECT_TRUE(TfrmBaseBaseInfoInput::AddNew<TfrmEditSp>(nullptr));
    EXPECT_FALSE(gAutoSpCode);
    EXPECT_EQ(IniFile(sysSetPath()).readString(QStringLiteral("SysSet"), QStringLiteral("AutoSpCode")), QStringLiteral("0"));
    EXPECT_EQ(rec.texts(), (QStringList{kAddSaved, QStringLiteral("注：商品编码具有唯一性，不能重复。系统已存在了相同的商品资料编码，重新录入。")}));

    // This runner hands back the dialog's own result untouched, and with nothing saved AddNew
    // reports false.
    TfrmBaseInput::modalRunner = [](TfrmBaseInput* base) { return base->result(); };
    EXPECT_FALSE(TfrmBaseBaseInfoInput::AddNew<TfrmEditSp>(nullptr));  // closed without saving
}

// Covers the same page flow for partners, plus the pinyin button and the picker's AddNew entry.
TEST_F(ProductWindowsTest, PartnerListAddEditRenameAndPinyin) {
    TfrmZlCustom page;
    page.show();
    EXPECT_TRUE(page.DBGrid->isEmpty());
    EXPECT_TRUE(page.btnPrint->isEnabled());
    // On an empty list, edit and MakeIMCodes each stop at their own no-rows message.
    page.EditRecord();
    page.MakeIMCodes();
    EXPECT_EQ(rec.texts(), (QStringList{partners::kNoPartner, partners::kNoPartnerRows}));
    rec.clear();

    TfrmBaseInput::modalRunner = [](TfrmBaseInput* base) {
        auto* dlg = static_cast<TfrmEditCustom*>(base);
        // Partner codes are drawn with the K prefix.
        EXPECT_EQ(dlg->edtCode->text(), QStringLiteral("K00001"));
        EXPECT_FALSE(dlg->edtCode->isEnabled());
        dlg->edtName->setText(QStringLiteral("东方贸易"));
        EXPECT_EQ(dlg->edtIMCode->text(), QStringLiteral("DFMY"));
        dlg->btnSave->click();  // no category
        dlg->ChooseClass();
        dlg->edtMan->setText(QStringLiteral("王五"));
        dlg->btnSave->click();
        // The same name under the next code is accepted.
        dlg->edtName->setText(QStringLiteral("东方贸易"));
        dlg->ChooseClass();
        dlg->edtJK->setText(QStringLiteral("0.85"));
        dlg->btnSave->click();
        return 0;
    };
    page.btnAdd->click();
    EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("所属分类不能为空。"), kAddSaved, kAddSaved}));
    EXPECT_EQ(listed(page, QStringLiteral("CusCode")), (QStringList{QStringLiteral("K00001"), QStringLiteral("K00002")}));
    // The first partner was saved with edtJK left as it was and stores a discount of 1; the second
    // stores the typed 0.85. Both start with zero receivable and payable.
    struct Stored {
        QString code;
        double discount;
    };
    for (const Stored& s : {Stored{QStringLiteral("K00001"), 1.0}, Stored{QStringLiteral("K00002"), 0.85}}) {
        QSqlQuery q = db().exec(QStringLiteral("SELECT CusPrice, YsMoney, YfMoney FROM ZlCustom WHERE CusCode=:c"),
                                {{QStringLiteral(":c"), s.code}});
        ASSERT_TRUE(q.next());
        // EXPECT_DOUBLE_EQ is used because 0.85 has no exact binary form.
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), s.discount) << s.code.toStdString();
        EXPECT_EQ(q.value(1).toDouble(), 0);
        EXPECT_EQ(q.value(2).toDouble(), 0);
    }

    // Editing: "停用" asks; the discount shows as a plain decimal.
    rec.clear();
    TfrmBaseInput::modalRunner = [](TfrmBaseInput* base) {
        auto* dlg = static_cast<TfrmEditCustom*>(base);
        // The stored discount of 1 shows as "1", not with trailing decimals.
        EXPECT_EQ(dlg->edtJK->text(), QStringLiteral("1"));
        EXPECT_EQ(dlg->edtMan->text(), QStringLiteral("王五"));
        EXPECT_FALSE(dlg->btnEditCode->isHidden());
        dlg->edtPhone->setText(QStringLiteral("0571-1234"));
        dlg->cbbState->setCurrentText(QStringLiteral("停用"));
        // No scripted answer is set, so the disable question is accepted and the edit is saved
        // with the new phone and state.
        dlg->btnSave->click();
        return 1;
    };
    page.EditRecord();
    EXPECT_EQ(rec.texts(),
              (QStringList{QStringLiteral("是否要停用该客户,供应商信息？停用后在业务单据中将不能使用本信息，继续吗？"), kEditSaved}));
    EXPECT_EQ(page.DBGrid->value(QStringLiteral("CusPhone")).toString(), QStringLiteral("0571-1234"));
    EXPECT_EQ(page.DBGrid->value(QStringLiteral("CusState")).toString(), QStringLiteral("停用"));

    // Renaming: the list follows.
    rec.clear();
    // A single free code is supplied. The rename question is accepted and the grid follows the new
    // code; the success text differs from the product one.
    rec.inputs = {QStringLiteral("C-0001")};
    TfrmBaseInput::modalRunner = [](TfrmBaseInput* base) {
        static_cast<TfrmEditCustom*>(base)->btnEditCode->click();
        return base->result();
    };
    page.EditRecord();
    EXPECT_EQ(rec.texts(), (QStringList{kRenameQuestion, QStringLiteral("编码更新成功，将关闭该窗口。")}));
    EXPECT_EQ(listed(page, QStringLiteral("CusCode")), (QStringList{QStringLiteral("C-0001"), QStringLiteral("K00002")}));

    // Pinyin over every listed partner.
    db().exec(QStringLiteral("UPDATE ZlCustom SET IMCode=''"));
    // With IMCode blanked, the button regenerates it for every listed partner. Both partners share
    // a name, so both get DFMY.
    rec.clear();
    page.btnIMCode->click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("生成拼音简码成功。")});
    EXPECT_EQ(listed(page, QStringLiteral("IMCode")), (QStringList{QStringLiteral("DFMY"), QStringLiteral("DFMY")}));

    // The picker's hook adds in the same dialog.
    TfrmBaseInput::modalRunner = [](TfrmBaseInput* base) {
        // The third partner is drawn K00003; the renamed C-0001 does not count toward the
        // automatic numbering.
        auto* dlg = static_cast<TfrmEditCustom*>(base);
        dlg->edtName->setText(QStringLiteral("西城商行"));
        dlg->ChooseClass();
        dlg->btnSave->click();
        return 0;
    };
    // On failure, the recorded messages are joined with '|' so the reason shows in the test
    // output.
    EXPECT_TRUE(TfrmBaseBaseInfoInput::AddNew<TfrmEditCustom>(nullptr)) << rec.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(field(QStringLiteral("SELECT CusName FROM ZlCustom WHERE CusCode=:c"), QStringLiteral("K00003")),
              QStringLiteral("西城商行"));
}

}  // namespace
