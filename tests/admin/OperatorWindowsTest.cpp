// The operator windows: what the edit window checks and in which order, its
// key filters, the manager's buttons for administrators and others, and the
// two windows in which operators change their own password and hint.
#include "admin/Operators.h"
#include "admin/Rights.h"
#include "admin/Unit_EditUser.h"
#include "admin/Unit_ModUserPwd.h"
#include "admin/Unit_ModWenTi.h"
#include "admin/Unit_UserManager.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "session/UnitDm.h"
#include "support/TestDb.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Each test starts with three operators: admin, plus u1 and u2, both with password Pass1, the same
// hint question and the answer 0101. The global `dm` points at this engine's database, and admin
// is logged in.
class OperatorWindows : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // This stops when the engine is skipped or the base SetUp failed, so `db()` is never used
        // without a database.
        if (IsSkipped() || HasFatalFailure()) return;
        createAccountSet(db());
        data.ADOCon = db();
        dm = &data;
        logIn(QStringLiteral("admin"), QStringLiteral("超级管理员"), {});
        OperatorForm f;
        f.code = QStringLiteral("u1");
        f.name = QStringLiteral("张三");
        f.password = f.password2 = QStringLiteral("Pass1");
        f.useState = 1;
        f.question = QStringLiteral("我的生日是多少");
        f.answer = QStringLiteral("0101");
        // An Info outcome is how addOperator reports success. u2 reuses the same form with only
        // its code and name changed.
        ASSERT_EQ(addOperator(db(), f).kind, Outcome::Info);
        f.code = QStringLiteral("u2");
        f.name = QStringLiteral("李四");
        ASSERT_EQ(addOperator(db(), f).kind, Outcome::Info);
    }
    void TearDown() override {
        dm = nullptr;
        data.ADOCon = Database();  // the fixture closes it
        EngineTest::TearDown();
    }
    // This mirrors a login. It sets the three globals that the windows check and the session on
    // `dm`'s connection, so `dm` must already be set.
    static void logIn(const QString& code, const QString& name, const QString& password) {
        gUserCode = code;
        gUserName = name;
        gUserPassword = password;
        dm->ADOCon.setSession({code, name});
    }
    // The column name is pasted into the SQL text. It is only ever given literal names here.
    QString stored(const char* column, const QString& code) {
        return db().scalar(QStringLiteral("SELECT %1 FROM ZlUserInfo WHERE UserCode=:c").arg(QLatin1String(column)),
                           {{QStringLiteral(":c"), code}})
            .toString();
    }
    // Clears earlier messages and queues answers for any questions, in order. It then clicks the
    // button and returns the texts shown during that click only.
    QStringList press(QAbstractButton* button, QList<bool> answers = {}) {
        rec.clear();
        rec.answers = std::move(answers);
        button->click();
        return rec.texts();
    }
    // Selects the operator's row in the manager.
    static void select(TfrmUserManager& m, const QString& code) {
        const auto items = m.DBGrid->findItems(code, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << code.toStdString();
        m.DBGrid->setCurrentCell(items[0]->row(), 1);
    }
    // Walks the whole rights tree and returns the item whose MainKeyRole matches, or null when no
    // item does.
    static QTreeWidgetItem* node(TfrmUserManager& m, int mainKey) {
        for (QTreeWidgetItemIterator it(m.TVQX); *it; ++it)
            if ((*it)->data(0, TfrmUserManager::MainKeyRole).toInt() == mainKey) return *it;
        return nullptr;
    }

    Tdm data;
    MessageRecorder rec;
};

}  // namespace

// In each case, every check before the expected one passes, so exactly one check fails. For
// example, the second case fills the code so that only the blank name trips. Blanks made of spaces
// count as empty. "U1" clashes with u1 regardless of letter case. 超级管理员 is refused as a name
// because it is the built-in account's name.
TEST_P(OperatorWindows, EditWindowChecksInOrder) {
    const struct {
        const char *code, *name, *pwd1, *pwd2, *question, *answer;
        const char* message;
        const char* focus;
    } cases[] = {
        {" ", "x", "", "", "q", "a", "用户编码不能为空。", "edtCode"},
        {"u3", " ", "", "", "q", "a", "用户名称不能为空。", "edtName"},
        {"u3", "x", "", "", " ", "", "请输入密码提示问题，用于找回密码。", "cbbWen"},
        {"u3", "x", "", "", "q", " ", "请输入密码提示问题的回答，用于找回客码。", "edtTi"},
        {"u3", "x", "a1", "a2", "q", "a", "两次输入的用户密码不一致，请重新输入。", "edtPwd1"},
        {"U1", "x", "", "", "q", "a", "系统已存在相同的用户编码，请重新输入。", "edtCode"},
        {"u3", "超级管理员", "", "", "q", "a", "该用户为系统内置帐户，不能添加，请重新输入。", "edtCode"},
        {"u-3", "x", "", "", "q", "a", "非法的用户编号。", "edtCode"},  // pasted past the key filter
    };
    TfrmEditUser w;
    w.show();
    // The window is made active so that focusWidget reports the field the failed check focused. If
    // focus is outside the window, the focus check is skipped.
    QApplication::setActiveWindow(&w);
    for (const auto& c : cases) {
        w.AddUser();
        w.edtCode->setText(QString::fromUtf8(c.code));
        w.edtName->setText(QString::fromUtf8(c.name));
        w.edtPwd1->setText(QString::fromUtf8(c.pwd1));
        w.edtPwd2->setText(QString::fromUtf8(c.pwd2));
        w.cbbWen->setEditText(QString::fromUtf8(c.question));
        w.edtTi->setText(QString::fromUtf8(c.answer));
        EXPECT_EQ(press(w.btnSave), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(rec.messages.value(0).caption, QStringLiteral("系统警告"));
        if (QWidget* f = QApplication::focusWidget(); f && f->window() == &w) {
            // When a combo box's inner editor has focus, the combo box is the widget that owns the
            // focus, so its name is compared instead.
            QWidget* owner = qobject_cast<QComboBox*>(f->parentWidget()) ? f->parentWidget() : f;
            EXPECT_EQ(owner->objectName(), QLatin1String(c.focus)) << c.message;
        }
        w.cbbWen->hidePopup();
    }
    // None of the failing cases saved an operator, so the count is still 3.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM ZlUserInfo")).toInt(), 3);

    w.AddUser();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("新增用户"));
    EXPECT_EQ(w.cbbState->currentText(), QStringLiteral("使用"));
    EXPECT_EQ(w.cbbWen->count(), 10);
    // Both password fields are left empty. The stored hash then verifies against the empty string.
    // State index 1 is stored as UseState 0, and question index 2 is stored as its text.
    w.edtCode->setText(QStringLiteral("u3"));
    w.edtName->setText(QStringLiteral("王五"));
    w.cbbState->setCurrentIndex(1);
    w.cbbWen->setCurrentIndex(2);
    w.edtTi->setText(QStringLiteral("某某"));
    EXPECT_EQ(press(w.btnSave), QStringList{QStringLiteral("添加用户成功，请返回用户帐户管理界面赋予该用户权限。")});
    EXPECT_EQ(rec.messages[0].kind, MessageKind::Notice);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(stored("UseState", QStringLiteral("u3")), QStringLiteral("0"));
    EXPECT_EQ(stored("UserWenTi", QStringLiteral("u3")), QStringLiteral("我妈妈的名字是什么"));
    EXPECT_TRUE(verifyPassword(QString(), stored("UserPassWord", QStringLiteral("u3"))));
}

TEST_P(OperatorWindows, KeyFiltersDropRefusedCharacters) {
    TfrmEditUser w;
    const struct {
        QLineEdit* edit;
        const char* typed;
        const char* kept;
        const char* warning;  // for each refused key
    } cases[] = {
        {w.edtCode, "a1-Z中", "a1Z", "非法的用户编号。"},
        {w.edtPwd1, "a!._~ b#", "a!._~b", "非法的密码字符。"},
        {w.edtPwd2, "Zz9", "Zz9", nullptr},
    };
    for (const auto& c : cases) {
        rec.clear();
        int refused = 0;
        for (QChar ch : QString::fromUtf8(c.typed)) {
            QTest::sendKeyEvent(QTest::Click, c.edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            // A character is counted as refused when it is missing from the kept text. This works
            // because no refused character also appears among the kept ones.
            if (c.warning && QString::fromUtf8(c.kept).indexOf(ch) < 0) ++refused;
        }
        EXPECT_EQ(c.edit->text(), QString::fromUtf8(c.kept));
        EXPECT_EQ(rec.texts(), QStringList(refused, QString::fromUtf8(c.warning ? c.warning : ""))) << c.typed;
        QTest::keyClick(c.edit, Qt::Key_Backspace);  // editing keys still work
        // qstrlen counts bytes, which equals the character count here only because every kept
        // string is ASCII.
        EXPECT_EQ(c.edit->text().size(), int(qstrlen(c.kept)) - 1);
    }
}

TEST_P(OperatorWindows, EditModeKeepsAnEmptyPassword) {
    TfrmEditUser w;
    EXPECT_FALSE(w.EditUser(QStringLiteral("nobody")));
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("没有此用户信息。")});

    // The code is looked up regardless of letter case, but the stored spelling "u1" is shown, and
    // the field is read-only in edit mode.
    ASSERT_TRUE(w.EditUser(QStringLiteral("U1")));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("修改用户"));
    EXPECT_TRUE(w.edtCode->isReadOnly());
    EXPECT_EQ(w.edtCode->text(), QStringLiteral("u1"));
    EXPECT_EQ(w.edtName->text(), QStringLiteral("张三"));
    EXPECT_EQ(w.edtPwd1->text(), QString());  // the stored password cannot be shown
    EXPECT_EQ(w.cbbWen->currentText(), QString());
    const QString oldHash = stored("UserPassWord", QStringLiteral("u1"));
    w.edtName->setText(QStringLiteral("张三丰"));
    // Saving with empty password fields keeps the stored hash unchanged instead of setting an
    // empty password.
    EXPECT_EQ(press(w.btnSave), QStringList{QStringLiteral("修改用户成功，请您记住该用户的新信息。")});
    EXPECT_EQ(stored("UserName", QStringLiteral("u1")), QStringLiteral("张三丰"));
    EXPECT_EQ(stored("UserPassWord", QStringLiteral("u1")), oldHash);

    // The administrator cannot be disabled; another operator cannot be edited
    // by someone who is not the administrator.
    ASSERT_TRUE(w.EditUser(QStringLiteral("admin")));
    w.cbbState->setCurrentIndex(1);
    EXPECT_EQ(press(w.btnSave), QStringList{QStringLiteral("系统内置帐号，不能停用。")});
    logIn(QStringLiteral("u2"), QStringLiteral("李四"), QStringLiteral("Pass1"));
    ASSERT_TRUE(w.EditUser(QStringLiteral("u1")));
    w.edtName->setText(QStringLiteral("改名"));
    EXPECT_EQ(press(w.btnSave), QStringList{QStringLiteral("您不是系统管理员，不能修改其它操作员信息。")});
    EXPECT_EQ(stored("UserName", QStringLiteral("u1")), QStringLiteral("张三丰"));
}

TEST_P(OperatorWindows, ManagerTreeAndRights) {
    TfrmUserManager m;
    m.show();
    EXPECT_EQ(m.windowTitle(), QStringLiteral("操作员权限管理"));
    ASSERT_EQ(m.DBGrid->rowCount(), 3);
    EXPECT_EQ(m.DBGrid->item(0, 0)->text(), QStringLiteral("admin"));
    EXPECT_EQ(m.DBGrid->item(0, 2)->text(), QStringLiteral("使用"));
    // The grid starts on admin. Both granting everything and saving rights are refused for it,
    // each with its own message.
    EXPECT_EQ(m.currentCode(), QStringLiteral("admin"));
    EXPECT_EQ(press(m.btnAll), QStringList{QStringLiteral("当前选中的为系统操作员，已捅有全权，不需再执行此操作。")});
    EXPECT_EQ(press(m.btnSave), QStringList{QStringLiteral("当前选中的为系统管理员，不能更改权限。")});

    select(m, QStringLiteral("u1"));
    // The operator manager's entry (103) under 系统管理 (100), its buttons under it.
    QTreeWidgetItem* sys = node(m, 100);
    QTreeWidgetItem* operMan = node(m, 103);
    ASSERT_TRUE(sys && operMan);
    EXPECT_EQ(sys->parent(), nullptr);
    EXPECT_EQ(operMan->parent(), sys);
    EXPECT_EQ(operMan->childCount(), 4);
    EXPECT_EQ(operMan->checkState(0), Qt::Unchecked);
    // Ticking a node ticks its direct children only.
    sys->setCheckState(0, Qt::Checked);
    EXPECT_EQ(operMan->checkState(0), Qt::Checked);
    EXPECT_EQ(operMan->child(0)->checkState(0), Qt::Unchecked);
    // Declining the confirmation stores nothing, so u1 still has no granted rights.
    EXPECT_EQ(press(m.btnSave, {false}), QStringList{QStringLiteral("确定要更改用户：张三 的权限吗？")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM ZlUserModule WHERE UserCode='u1' AND CanPop=1")).toInt(), 0);
    EXPECT_EQ(press(m.btnSave, {true}).last(), QStringLiteral("操作员权限已分配成功，该操作员在下次登陆系统后设置方可生效。"));
    const int granted = 1 + sys->childCount();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM ZlUserModule WHERE UserCode='u1' AND CanPop=1")).toInt(), granted);

    // 全清 changes the tree only; a reload shows what is stored.
    EXPECT_EQ(press(m.btnClear), QStringList());
    EXPECT_EQ(node(m, 100)->checkState(0), Qt::Unchecked);
    m.LoadTree();
    EXPECT_EQ(node(m, 100)->checkState(0), Qt::Checked);

    EXPECT_EQ(press(m.btnDel, {false}), QStringList{QStringLiteral("确定要从系统中删除操作员：张三 吗？")});
    EXPECT_EQ(m.DBGrid->rowCount(), 3);
    // Deleting u1 removes its grid row and all of its ZlUserModule rows.
    press(m.btnDel, {true});
    EXPECT_EQ(m.DBGrid->rowCount(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM ZlUserModule WHERE UserCode='u1'")).toInt(), 0);
}

TEST_P(OperatorWindows, ManagerForAnotherOperator) {
    // u1 may use the manager, but not its delete button.
    saveRights(db(), QStringLiteral("admin"), QStringLiteral("u1"), {{10301, 1}, {10302, 1}, {10304, 1}});
    logIn(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("Pass1"));
    TfrmUserManager m;
    m.show();
    EXPECT_TRUE(m.btnAdd->isEnabled());
    EXPECT_FALSE(m.btnDel->isEnabled());
    // The context menu sets its entries' enabled state when it is about to show, so the signal is
    // emitted by hand before the entries are checked.
    emit m.pmGrid->aboutToShow();
    const QList<QAction*> entries = m.pmGrid->actions();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries[1]->isEnabled());
    EXPECT_FALSE(entries[2]->isEnabled());
    rec.clear();
    entries[2]->trigger();  // a disabled entry does nothing
    EXPECT_EQ(rec.texts(), QStringList());

    select(m, QStringLiteral("u2"));
    // On another operator's row, editing, granting everything and saving each refuse u1 with a
    // message of their own.
    EXPECT_EQ(press(m.btnMod), QStringList{QStringLiteral("您不是系统管理员，不能修改其它操作员信息。")});
    EXPECT_EQ(press(m.btnAll), QStringList{QStringLiteral("您不是系统管理员，不能更改其它操作员信息，请联系管理员来操作。")});
    EXPECT_EQ(press(m.btnSave), QStringList{QStringLiteral("您不是系统管理员，不能保存其它操作员信息，请联系管理员来操作。")});

    // Their own rights they may change.
    select(m, QStringLiteral("u1"));
    // On u1's own row, granting everything gives no message. After the save, no stored right of u1
    // is left at CanPop=0.
    EXPECT_EQ(press(m.btnAll), QStringList());
    press(m.btnSave, {true});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM ZlUserModule WHERE UserCode='u1' AND CanPop=0")).toInt(), 0);

    // "新建" opens the edit window; an operator added there is listed and selected.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<TfrmEditUser*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->edtCode->setText(QStringLiteral("u9"));
        dlg->edtName->setText(QStringLiteral("新人"));
        dlg->cbbWen->setCurrentIndex(0);
        dlg->edtTi->setText(QStringLiteral("答"));
        dlg->btnSave->click();
    });
    QTimer::singleShot(5000, [] {  // never hang on a window left open
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    rec.clear();
    m.btnAdd->click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("添加用户成功，请返回用户帐户管理界面赋予该用户权限。")});
    // After the window closes, the grid is reloaded with the new operator and selects u9.
    EXPECT_EQ(m.DBGrid->rowCount(), 4);
    EXPECT_EQ(m.currentCode(), QStringLiteral("u9"));
}

TEST_P(OperatorWindows, ChangeOwnPassword) {
    logIn(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("Pass1"));
    TfrmModPWD w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("修改当前用户密码"));
    EXPECT_EQ(w.edtCurUser->text(), QStringLiteral("u1"));
    EXPECT_EQ(w.edtUserName->text(), QStringLiteral("张三"));
    const struct {
        const char *oldPwd, *newPwd, *repeat, *message;
    } cases[] = {
        {"pass1", "x", "x", "旧密码不正确。"},
        {"Pass1", "x", "y", "两次输入的新密码不一致，请重新输入。"},
        {" Pass1", " 新#密码 ", "新#密码", "已成功修改当前用户密码，请您记住新密码。"},
    };
    for (const auto& c : cases) {
        w.edtOldPwd->setText(QString::fromUtf8(c.oldPwd));
        w.edtNewPwd->setText(QString::fromUtf8(c.newPwd));
        w.edtNewPwd2->setText(QString::fromUtf8(c.repeat));
        EXPECT_EQ(press(w.btnSave), QStringList{QString::fromUtf8(c.message)});
    }
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(verifyPassword(QStringLiteral("新#密码"), stored("UserPassWord", QStringLiteral("u1"))));
    EXPECT_EQ(gUserPassword, QStringLiteral("新#密码"));

    // With no operator logged in, the window refuses to save before checking any password.
    logIn({}, {}, {});
    TfrmModPWD nobody;
    EXPECT_EQ(press(nobody.btnSave), QStringList{QStringLiteral("当前用户不能为空。")});
}

TEST_P(OperatorWindows, ChangeOwnHint) {
    logIn(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("Pass1"));
    TfrmModWenTi w;
    // The operator field shows the code and the name joined by ")".
    EXPECT_EQ(w.edtCode->text(), QStringLiteral("u1)张三"));
    EXPECT_EQ(w.cbbOldWen->currentText(), QStringLiteral("我的生日是多少"));
    w.edtPassWord->setText(QStringLiteral("Pass1"));
    // The password is right but the old answer is wrong. The single message does not say which of
    // the two failed.
    w.edtOldDaan->setText(QStringLiteral("0102"));
    // Index 3 of the preset questions is stored as its text, 我的家乡在那里. The new answer is stored as
    // a hash that verifySecurityAnswer checks.
    w.cbbNewWen->setCurrentIndex(3);
    w.edtNewDaan->setText(QStringLiteral("杭州"));
    EXPECT_EQ(press(w.btnOK), QStringList{QStringLiteral("密码或密码提示问题错误，请重新输入。")});
    w.edtOldDaan->setText(QStringLiteral("0101"));
    EXPECT_EQ(press(w.btnOK), QStringList{QStringLiteral("新的密码提示问题修改成功，请您记住新的内容。")});
    EXPECT_EQ(rec.messages[0].kind, MessageKind::Notice);
    EXPECT_EQ(stored("UserWenTi", QStringLiteral("u1")), QStringLiteral("我的家乡在那里"));
    EXPECT_TRUE(verifySecurityAnswer(QStringLiteral("杭州"), stored("UserDaan", QStringLiteral("u1"))));

    logIn({}, {}, {});
    // With no operator logged in, the window refuses before checking anything.
    TfrmModWenTi nobody;
    EXPECT_EQ(press(nobody.btnOK),
              QStringList{QStringLiteral("当前的操作员为空，不能操作，请关闭该窗口或退出软件重新登陆再重试。")});
}

// Runs every OperatorWindows test once for each engine.
JXC_INSTANTIATE_ENGINES(OperatorWindows);
