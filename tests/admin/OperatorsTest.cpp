// Operators and their rights on both engines: adding, editing and deleting
// operators, who may do what, saving rights all or nothing, and switching
// menu items and window controls by the rights.
#include "admin/ApplyRights.h"
#include "admin/Operators.h"
#include "admin/Rights.h"
#include "data/ModuleCatalogue.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "support/TestDb.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// The password is copied into password2, so the two entries match unless a case sets them apart.
// State 1 and the default question and answer apply unless a case passes others. The edit test
// passes empty question and answer to mean "keep what is stored".
OperatorForm operatorForm(const QString& code, const QString& name, const QString& password = {}, int state = 1,
                          const QString& question = QStringLiteral("我的生日是多少"),
                          const QString& answer = QStringLiteral("0101")) {
    OperatorForm f;
    f.code = code;
    f.name = name;
    f.password = password;
    f.password2 = password;
    f.useState = state;
    f.question = question;
    f.answer = answer;
    return f;
}

class OperatorsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skipped engine or a failed base setup leaves no database to work on, so nothing
        // further may run.
        if (IsSkipped() || HasFatalFailure()) return;
        createAccountSet(db());
        // The acting operator is set both in the global and on the connection's session before the
        // first operator is added.
        gUserName = QStringLiteral("超级管理员");
        db().setSession({QStringLiteral("admin"), gUserName});
        // Every test relies on "u1" existing. ASSERT ends SetUp at once if the add fails, and
        // prints the outcome text.
        const Outcome o = addOperator(db(), operatorForm(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("Pass1")));
        ASSERT_EQ(o.kind, Outcome::Info) << o.text.toStdString();
        // Every added operator gets one ZlUserModule row per catalogue entry, so row counts are
        // compared against this number.
        modules = int(moduleCatalogue().size());
    }

    // The column name is spliced into the SQL because identifiers cannot be bound; only the code
    // is bound. The columns come from literal names in the tests.
    QString stored(const char* column, const QString& code) {
        return db().scalar(QStringLiteral("SELECT %1 FROM ZlUserInfo WHERE UserCode=:c").arg(QLatin1String(column)),
                           {{QStringLiteral(":c"), code}})
            .toString();
    }
    int count(const QString& sql, const QString& code) {
        return db().scalar(sql, {{QStringLiteral(":c"), code}}).toInt();
    }
    int rightsRows(const QString& code) { return count(QStringLiteral("SELECT count(*) FROM ZlUserModule WHERE UserCode=:c"), code); }
    // Only CanPop=1 counts here. A stored 2 is not counted, so saving {10303, 2} leaves the count
    // at 3 in RightsAreSavedAllOrNothing.
    int allowed(const QString& code) {
        return count(QStringLiteral("SELECT count(*) FROM ZlUserModule WHERE UserCode=:c AND CanPop=1"), code);
    }
    int canPop(const QString& code, int mainKey) {
        return db().scalar(QStringLiteral("SELECT CanPop FROM ZlUserModule WHERE UserCode=:c AND MainKey=:k"),
                           {{QStringLiteral(":c"), code}, {QStringLiteral(":k"), mainKey}})
            .toInt();
    }
    // After SetUp this is 1, from the single add.
    int logRows() { return db().scalar(QStringLiteral("SELECT count(*) FROM SysLog")).toInt(); }

    // A trigger that makes the statement `op` on `table` fail (for rows
    // matching `when`, an SQL condition on NEW).
    void failOn(const char* table, const char* op, const QString& when = {}) {
        // Both engines name the trigger jxc_fail and make the statement abort with the text
        // 'refused'.
        const QString t = QLatin1String(table), o = QLatin1String(op);
        // SQLite takes a bare WHEN clause before the body. For example, UPDATE on ZlUserModule
        // with "NEW.CanPop=1" gives "BEFORE UPDATE ON ZlUserModule WHEN NEW.CanPop=1 BEGIN … END".
        if (db().engine() == Engine::SQLite) {
            db().exec(QStringLiteral("CREATE TRIGGER jxc_fail BEFORE %1 ON %2 %3 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                          .arg(o, t, when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when));
        } else {
            // PostgreSQL needs a trigger function first. The trigger is row-level and its WHEN
            // condition must be in parentheses, so only matching rows abort.
            db().exec(QStringLiteral("CREATE FUNCTION jxc_fail() RETURNS trigger LANGUAGE plpgsql AS "
                                     "$$ BEGIN RAISE EXCEPTION 'refused'; END $$"));
            db().exec(QStringLiteral("CREATE TRIGGER jxc_fail BEFORE %1 ON %2 FOR EACH ROW %3 EXECUTE FUNCTION jxc_fail()")
                          .arg(o, t, when.isEmpty() ? QString() : QStringLiteral("WHEN (") + when + QLatin1Char(')')));
        }
    }

    // Filled in SetUp from the module catalogue.
    int modules = 0;
};

}  // namespace

TEST_P(OperatorsTest, AddStoresSecretsHashedAndDeniesEveryRight) {
    EXPECT_EQ(stored("UserName", QStringLiteral("u1")), QStringLiteral("张三"));
    const QString password = stored("UserPassWord", QStringLiteral("u1"));
    // The stored password is a hash; it only verifies against the exact typed text.
    EXPECT_TRUE(isPasswordHash(password));
    EXPECT_TRUE(verifyPassword(QStringLiteral("Pass1"), password));
    EXPECT_FALSE(verifyPassword(QStringLiteral("pass1"), password));  // letter case counts
    EXPECT_TRUE(verifySecurityAnswer(QStringLiteral("0101"), stored("UserDaan", QStringLiteral("u1"))));
    // The answer column holds no readable copy of the answer.
    EXPECT_FALSE(stored("UserDaan", QStringLiteral("u1")).contains(QStringLiteral("0101")));
    // The new operator gets one rights row per module, and every one of them is denied.
    EXPECT_EQ(rightsRows(QStringLiteral("u1")), modules);
    EXPECT_EQ(allowed(QStringLiteral("u1")), 0);
    EXPECT_EQ(logRows(), 1);

    // Blanks are trimmed, an empty password is allowed (and hashed), the state is kept.
    ASSERT_EQ(addOperator(db(), operatorForm(QStringLiteral(" u2 "), QStringLiteral(" 李四 "), {}, 0)).kind, Outcome::Info);
    // The code " u2 " is stored as "u2" and the name without its blanks.
    EXPECT_EQ(stored("UserName", QStringLiteral("u2")), QStringLiteral("李四"));
    EXPECT_TRUE(verifyPassword(QString(), stored("UserPassWord", QStringLiteral("u2"))));
    EXPECT_EQ(stored("UseState", QStringLiteral("u2")), QStringLiteral("0"));

    // Each form must come back as a Warning with exactly this text. Codes clash without regard to
    // letter case ("U1" against "u1", "ADMIN" against "admin"). The built-in administrator's name,
    // a quote in the code, an 11-character code, a blank inside the password and state -1 are also
    // refused.
    const struct {
        OperatorForm form;
        const char* message;
    } refused[] = {
        {operatorForm(QStringLiteral("U1"), QStringLiteral("另一个")), "系统已存在相同的用户编码，请重新输入。"},
        {operatorForm(QStringLiteral("ADMIN"), QStringLiteral("另一个")), "系统已存在相同的用户编码，请重新输入。"},
        {operatorForm(QStringLiteral("boss"), QStringLiteral("超级管理员")), "该用户为系统内置帐户，不能添加，请重新输入。"},
        {operatorForm(QStringLiteral("a'b"), QStringLiteral("x")), "非法的用户编号。"},
        {operatorForm(QStringLiteral("abcdefghijk"), QStringLiteral("x")), "用户编码不能超过10个字符。"},
        {operatorForm(QStringLiteral("u3"), QStringLiteral("x"), QStringLiteral("a b")), "非法的密码字符。"},
        {operatorForm(QStringLiteral("u3"), QStringLiteral("x"), {}, -1), "请选择该用户的状态。"},
    };
    for (const auto& c : refused) {
        const Outcome o = addOperator(db(), c.form);
        EXPECT_EQ(o.kind, Outcome::Warning) << c.message;
        EXPECT_EQ(o.text, QString::fromUtf8(c.message));
    }
    // Only admin, u1 and u2 exist, and the log grew by one for u2 alone. No refused form wrote a
    // user row or a log row.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM ZlUserInfo")).toInt(), 3);
    EXPECT_EQ(logRows(), 2);
}

TEST_P(OperatorsTest, FailedAddLeavesNothing) {
    // The insert of the rights rows aborts after the user row would have been written.
    failOn("ZlUserModule", "INSERT");
    const Outcome o = addOperator(db(), operatorForm(QStringLiteral("u2"), QStringLiteral("李四")));
    EXPECT_EQ(o.kind, Outcome::Error);
    EXPECT_EQ(o.text, QStringLiteral("添加用户失败，请关闭该窗口重试。"));
    // The user row is gone as well, so the user row, rights rows and log row are kept together or
    // not at all.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZlUserInfo WHERE UserCode=:c"), QStringLiteral("u2")), 0);
    EXPECT_EQ(rightsRows(QStringLiteral("u2")), 0);
    EXPECT_EQ(logRows(), 1);
}

TEST_P(OperatorsTest, EditKeepsWhatIsLeftEmpty) {
    const QString oldHash = stored("UserPassWord", QStringLiteral("u1"));
    const QString oldAnswer = stored("UserDaan", QStringLiteral("u1"));
    // Empty password, question and answer mean "keep the stored ones". Name, note and state are
    // still replaced, here with state 0.
    OperatorForm f = operatorForm(QStringLiteral("u1"), QStringLiteral("张三丰"), {}, 0, {}, {});
    f.note = QStringLiteral("仓库");
    const Outcome o = editOperator(db(), QStringLiteral("admin"), f);
    EXPECT_EQ(o.kind, Outcome::Info) << o.text.toStdString();
    EXPECT_EQ(o.text, QStringLiteral("修改用户成功，请您记住该用户的新信息。"));
    EXPECT_EQ(stored("UserName", QStringLiteral("u1")), QStringLiteral("张三丰"));
    EXPECT_EQ(stored("UserNote", QStringLiteral("u1")), QStringLiteral("仓库"));
    EXPECT_EQ(stored("UseState", QStringLiteral("u1")), QStringLiteral("0"));
    EXPECT_EQ(stored("UserPassWord", QStringLiteral("u1")), oldHash);
    EXPECT_EQ(stored("UserWenTi", QStringLiteral("u1")), QStringLiteral("我的生日是多少"));
    EXPECT_EQ(stored("UserDaan", QStringLiteral("u1")), oldAnswer);

    // Typed values replace the stored ones; an operator may edit themselves.
    f = operatorForm(QStringLiteral("U1"), QStringLiteral("张三"), QStringLiteral("New.1"), 1, QStringLiteral("我的家乡在那里"),
                     QStringLiteral("北京"));
    // "U1" finds u1, and u1 acting on itself is allowed. Typed values replace the password hash,
    // question and answer.
    EXPECT_EQ(editOperator(db(), QStringLiteral("u1"), f).kind, Outcome::Info);
    EXPECT_TRUE(verifyPassword(QStringLiteral("New.1"), stored("UserPassWord", QStringLiteral("u1"))));
    EXPECT_TRUE(verifySecurityAnswer(QStringLiteral("北京"), stored("UserDaan", QStringLiteral("u1"))));
    EXPECT_EQ(stored("UserWenTi", QStringLiteral("u1")), QStringLiteral("我的家乡在那里"));

    // The cases cover: a non-administrator editing another operator; switching off the built-in
    // account, whatever the letter case; a name that is blank after trimming; and a code with no
    // row, which is an Error rather than a Warning.
    const struct {
        const char* acting;
        OperatorForm form;
        Outcome::Kind kind;
        const char* message;
    } refused[] = {
        {"u1", operatorForm(QStringLiteral("admin"), QStringLiteral("x")), Outcome::Warning, "您不是系统管理员，不能修改其它操作员信息。"},
        {"admin", operatorForm(QStringLiteral("Admin"), QStringLiteral("超级管理员"), {}, 0), Outcome::Warning, "系统内置帐号，不能停用。"},
        {"admin", operatorForm(QStringLiteral("u1"), QStringLiteral(" ")), Outcome::Warning, "用户名称不能为空。"},
        {"admin", operatorForm(QStringLiteral("gone"), QStringLiteral("x")), Outcome::Error, "修改用户失败，请关闭该窗口重试"},
    };
    for (const auto& c : refused) {
        const Outcome o = editOperator(db(), QString::fromUtf8(c.acting), c.form);
        EXPECT_EQ(o.kind, c.kind) << c.message;
        EXPECT_EQ(o.text, QString::fromUtf8(c.message));
    }
    // The refused stop left admin in use, and no refused edit changed u1's name.
    EXPECT_EQ(stored("UseState", QStringLiteral("admin")), QStringLiteral("1"));
    EXPECT_EQ(stored("UserName", QStringLiteral("u1")), QStringLiteral("张三"));
}

TEST_P(OperatorsTest, OnlyTheAdministratorDeletesOthers) {
    // A second operator is needed so that one operator can be deleted while another stays.
    ASSERT_EQ(addOperator(db(), operatorForm(QStringLiteral("u2"), QStringLiteral("李四"))).kind, Outcome::Info);
    // The cases cover: no target; a non-administrator deleting another operator or even itself;
    // and the built-in account under any letter case.
    const struct {
        const char* acting;
        const char* target;
        const char* message;
    } refused[] = {
        {"admin", "", "请选择一个操作员。"},
        {"u1", "u2", "不是系统管理员，不能删除操作员，请用系统管理员登陆再操作。"},
        {"u1", "u1", "不是系统管理员，不能删除操作员，请用系统管理员登陆再操作。"},
        {"admin", "ADMIN", "系统内置的管理员帐号不能删除。"},
    };
    for (const auto& c : refused)
        EXPECT_EQ(deleteOperator(db(), QString::fromUtf8(c.acting), QString::fromUtf8(c.target)).text, QString::fromUtf8(c.message));
    // None of the refused deletes touched u2's rights rows.
    EXPECT_EQ(rightsRows(QStringLiteral("u2")), modules);

    const int logged = logRows();
    // "Admin" acting on "U2" works because both codes match without regard to case. The user row
    // and its rights rows go, u1 is untouched, and one log row is added.
    EXPECT_FALSE(deleteOperator(db(), QStringLiteral("Admin"), QStringLiteral("U2")).failed());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZlUserInfo WHERE UserCode=:c"), QStringLiteral("u2")), 0);
    EXPECT_EQ(rightsRows(QStringLiteral("u2")), 0);
    EXPECT_EQ(rightsRows(QStringLiteral("u1")), modules);
    EXPECT_EQ(logRows(), logged + 1);
    // A code that no longer exists gets the same failure text as a database failure.
    EXPECT_EQ(deleteOperator(db(), QStringLiteral("admin"), QStringLiteral("u2")).text, QStringLiteral("删除失败，请重试。"));

    // A failure part-way keeps both the operator and the rights.
    failOn("ZlUserInfo", "DELETE");
    // The trigger aborts the ZlUserInfo delete. u1's rights rows are still all there, so the
    // rights delete is undone with it.
    EXPECT_EQ(deleteOperator(db(), QStringLiteral("admin"), QStringLiteral("u1")).text, QStringLiteral("删除失败，请重试。"));
    EXPECT_EQ(rightsRows(QStringLiteral("u1")), modules);
}

// checkRightsChange only checks the request; an empty text means allowed. A non-administrator may
// act on itself only, the built-in account's rights cannot be changed by anyone, and an
// administrator may save rights for another operator.
TEST_P(OperatorsTest, WhoMayChangeRights) {
    const struct {
        RightsAction action;
        const char* acting;
        const char* target;
        const char* message;  // empty: allowed
    } cases[] = {
        {RightsAction::SelectAll, "u1", "u2", "您不是系统管理员，不能更改其它操作员信息，请联系管理员来操作。"},
        {RightsAction::ClearAll, "u1", "admin", "您不是系统管理员，不能更改其它操作员信息，请联系管理员来操作。"},
        {RightsAction::SelectAll, "admin", "ADMIN", "当前选中的为系统操作员，已捅有全权，不需再执行此操作。"},
        {RightsAction::ClearAll, "admin", "admin", "系经内置的管理员帐号，不能修改权限。"},
        {RightsAction::Save, "u1", "admin", "当前选中的为系统管理员，不能更改权限。"},
        {RightsAction::Save, "u1", "u2", "您不是系统管理员，不能保存其它操作员信息，请联系管理员来操作。"},
        {RightsAction::Save, "admin", "", "请选中列表中的用户。"},
        {RightsAction::SelectAll, "u1", "U1", ""},
        {RightsAction::Save, "u1", "u1", ""},
        {RightsAction::Save, "ADMIN", "u2", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkRightsChange(c.action, QString::fromUtf8(c.acting), QString::fromUtf8(c.target)).text,
                  QString::fromUtf8(c.message))
            << c.acting << " → " << c.target;

    // The save itself refuses too, whatever a window let through.
    const QList<RightsNode> all{{101, 1}, {103, 1}};
    // saveRights takes the acting operator, the target and the nodes. It repeats the checks, so u2
    // cannot change u1 and admin's own rights cannot be lowered.
    EXPECT_EQ(saveRights(db(), QStringLiteral("u2"), QStringLiteral("u1"), all).kind, Outcome::Warning);
    EXPECT_EQ(saveRights(db(), QStringLiteral("admin"), QStringLiteral("admin"), {{101, 0}}).kind, Outcome::Warning);
    // Both refused saves left the rows as they were: u1 has nothing allowed and admin has every
    // module.
    EXPECT_EQ(allowed(QStringLiteral("u1")), 0);
    EXPECT_EQ(allowed(QStringLiteral("admin")), modules);
}

TEST_P(OperatorsTest, RightsAreSavedAllOrNothing) {
    // Each node is a (mainKey, canPop) pair. 100, 103 and 10301 become 1, 10303 is stored as 2,
    // and 101 stays 0, so three rows count as allowed.
    const Outcome o = saveRights(db(), QStringLiteral("u1"), QStringLiteral("u1"), {{100, 1}, {103, 1}, {10301, 1}, {10303, 2}, {101, 0}});
    EXPECT_EQ(o.kind, Outcome::Info);
    EXPECT_EQ(o.text, QStringLiteral("操作员权限已分配成功，该操作员在下次登陆系统后设置方可生效。"));
    EXPECT_EQ(allowed(QStringLiteral("u1")), 3);
    EXPECT_EQ(canPop(QStringLiteral("u1"), 10303), 2);
    // Only the target operator's rows are changed.
    EXPECT_EQ(allowed(QStringLiteral("admin")), modules);  // another operator's rows stay

    // Everything granted, but one node has no row: nothing at all changes.
    QList<RightsNode> nodes;
    // Every catalogue module is granted. An unknown key is placed in the middle, so about half the
    // updates come before it. The whole save is refused and u1 keeps exactly its three allowed
    // rows.
    for (const ModuleEntry& m : moduleCatalogue()) nodes << RightsNode{m.mainKey, 1};
    nodes.insert(nodes.size() / 2, RightsNode{999999, 1});
    const QString failed = QStringLiteral("保存操作员权限失败，请重试。");
    EXPECT_EQ(saveRights(db(), QStringLiteral("admin"), QStringLiteral("u1"), nodes).text, failed);
    EXPECT_EQ(allowed(QStringLiteral("u1")), 3);

    // A statement failing part-way, after another one changed rows, as well:
    // 100 is denied first, then granting the rest fails at 115.
    nodes.removeIf([](const RightsNode& n) { return n.mainKey == 999999; });
    // Key 100, allowed from the first save, is now denied. The trigger aborts any update that
    // allows 115, so the rollback must bring 100 back to 1.
    nodes.first().canPop = 0;
    ASSERT_EQ(nodes.first().mainKey, 100);
    failOn("ZlUserModule", "UPDATE", QStringLiteral("NEW.CanPop=1 AND NEW.MainKey=115"));
    EXPECT_EQ(saveRights(db(), QStringLiteral("admin"), QStringLiteral("u1"), nodes).text, failed);
    EXPECT_EQ(allowed(QStringLiteral("u1")), 3);
    EXPECT_EQ(canPop(QStringLiteral("u1"), 100), 1);
    EXPECT_EQ(canPop(QStringLiteral("u1"), 10303), 2);
    // A canPop of 7 is refused with the same failure text.
    EXPECT_EQ(saveRights(db(), QStringLiteral("admin"), QStringLiteral("u1"), {{101, 7}}).text, failed);
}

TEST_P(OperatorsTest, RightsRowsForMenusAndWindows) {
    // u1 is granted 101 and 10302; every other module stays denied.
    saveRights(db(), QStringLiteral("admin"), QStringLiteral("u1"), {{101, 1}, {10302, 1}});
    // The code matches in any case. One row comes back per module, with upKey never decreasing
    // from one row to the next.
    const QList<RightsRow> tree = operatorRights(db(), QStringLiteral("U1"));
    ASSERT_EQ(tree.size(), modules);
    for (int i = 1; i < tree.size(); ++i) EXPECT_LE(tree[i - 1].upKey, tree[i].upKey);

    // menuRights returns one entry for each catalogue entry counted by ifForm. The granted entry
    // mmSysSet carries 1.
    const QList<ModuleRight> menu = menuRights(db(), QStringLiteral("u1"));
    int menuItems = 0;
    for (const ModuleEntry& m : moduleCatalogue()) menuItems += m.ifForm;
    EXPECT_EQ(menu.size(), menuItems);
    EXPECT_TRUE(menu.contains(ModuleRight{QStringLiteral("mmSysSet"), 1}));

    // "MMOPERMAN" matches the window under any case. Its four controls come back, with btnMod
    // alone allowed by the 10302 grant.
    const QList<ModuleRight> controls = controlRights(db(), QStringLiteral("u1"), QStringLiteral("MMOPERMAN"));
    const QList<ModuleRight> expected{{QStringLiteral("btnAdd"), 0}, {QStringLiteral("btnMod"), 1},
                                      {QStringLiteral("btnDel"), 0}, {QStringLiteral("btnSave"), 0}};
    EXPECT_EQ(controls.size(), expected.size());
    for (const ModuleRight& r : expected) EXPECT_TRUE(controls.contains(r)) << r.enName.toStdString();
    // A window name full of quotes matches no window, and an unknown operator has no rows; both
    // give an empty list.
    EXPECT_TRUE(controlRights(db(), QStringLiteral("u1"), QStringLiteral("x' OR '1'='1")).isEmpty());
    EXPECT_TRUE(controlRights(db(), QStringLiteral("nobody"), QStringLiteral("mmOperMan")).isEmpty());
}

TEST_P(OperatorsTest, MenuPopSwitchesItemsWithARow) {
    // 101 and 110 are allowed, and 102 is stored as 2, which menus treat as not allowed.
    saveRights(db(), QStringLiteral("admin"), QStringLiteral("u1"), {{101, 1}, {102, 2}, {110, 1}});
    QMenuBar bar;
    QMenu* sys = bar.addMenu(QStringLiteral("系统管理"));
    sys->setObjectName(QStringLiteral("mmMenuSys"));
    // Both the QMenu and the bar action that opens it carry the top-level name.
    bar.actions().first()->setObjectName(QStringLiteral("mmMenuSys"));
    // Adds an action named as its text, with the given starting state, so the tests can show what
    // MenuPop changes and what it keeps.
    auto item = [sys](const char* name, bool enabled) {
        QAction* a = sys->addAction(QString::fromLatin1(name));
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(enabled);
        return a;
    };
    QAction* sysSet = item("MMSYSSET", false);   // allowed: enabled, whatever the letter case
    QAction* netConn = item("mmNetConn", true);   // 2 is not 1: disabled
    QAction* operMan = item("mmOperMan", true);   // denied
    QAction* extraOn = item("mmExtra", true);     // no row: kept
    QAction* extraOff = item("mmExtra2", false);
    QAction* later = item("mmLog", false);        // allowed but its window is not there yet
    // kUnavailableProperty keeps an action disabled even though its row allows it.
    later->setProperty(kUnavailableProperty, true);
    // The sub-menu's action is matched through the menu's object name, which has a row that is not
    // granted.
    QMenu* sub = sys->addMenu(QStringLiteral("备份"));  // a sub-menu named on the menu
    sub->setObjectName(QStringLiteral("mmBackup"));

    // Actions whose names (in any case) have a row are set enabled exactly when CanPop is 1.
    // Actions without a row keep the state they had.
    MenuPop(&bar, db(), QStringLiteral("u1"));
    EXPECT_TRUE(sysSet->isEnabled());
    EXPECT_FALSE(netConn->isEnabled());
    EXPECT_FALSE(operMan->isEnabled());
    EXPECT_TRUE(extraOn->isEnabled());
    EXPECT_FALSE(extraOff->isEnabled());
    EXPECT_FALSE(later->isEnabled());
    EXPECT_FALSE(sub->menuAction()->isEnabled());
    EXPECT_TRUE(bar.actions().first()->isEnabled());  // top-level menus are not switched

    // An operator without any rows (made outside the program) keeps everything.
    for (QAction* a : sys->actions()) a->setEnabled(true);
    // The row is written straight into the table, so "bare" has no rights rows at all. MenuPop
    // then touches nothing, including the marked mmLog and the sub-menu.
    db().exec(QStringLiteral("INSERT INTO ZlUserInfo (UserCode, UserName, UserPassWord, UseState) VALUES ('bare', 'x', '', 1)"));
    MenuPop(&bar, db(), QStringLiteral("bare"));
    for (QAction* a : sys->actions()) EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_P(OperatorsTest, ModuleIfTrueOnlyDisables) {
    // 10301 (btnAdd) is allowed and 10304 (btnSave) is stored as 2; the rest of the window's
    // controls stay denied.
    saveRights(db(), QStringLiteral("admin"), QStringLiteral("u1"), {{10301, 1}, {10304, 2}});
    QWidget frm;
    // Buttons are parented to frm, so frm deletes them; the name and starting state are set as
    // given.
    auto button = [&frm](const char* name, bool enabled = true) {
        auto* b = new QPushButton(QString::fromLatin1(name), &frm);
        b->setObjectName(QString::fromLatin1(name));
        b->setEnabled(enabled);
        return b;
    };
    QPushButton* add = button("btnAdd");
    // Allowed, but it stays disabled, because ModuleIfTrue never enables anything.
    QPushButton* addOff = button("BTNADD", false);  // allowed, but nothing is enabled here
    QPushButton* mod = button("BTNMOD");
    QPushButton* save = button("btnSave");          // 2 counts as allowed for a control
    QPushButton* other = button("btnOther");
    // A QAction child is found by object name just as a widget is.
    auto* del = new QAction(&frm);
    del->setObjectName(QStringLiteral("btnDel"));

    // Denied names are disabled and names without a row are left alone. Allowed names, whether 1
    // or 2, keep their state.
    ModuleIfTrue(QStringLiteral("mmOperMan"), &frm, db(), QStringLiteral("u1"));
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(addOff->isEnabled());
    EXPECT_FALSE(mod->isEnabled());
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(other->isEnabled());
    EXPECT_FALSE(del->isEnabled());

    // Another window's entries do not apply; an operator without rows keeps all.
    mod->setEnabled(true);
    // mmCustom's entries disable btnMod again, because that window's btnMod is denied for u1 too.
    ModuleIfTrue(QStringLiteral("mmCustom"), &frm, db(), QStringLiteral("u1"));  // its btnMod is denied too
    EXPECT_FALSE(mod->isEnabled());
    mod->setEnabled(true);
    del->setEnabled(true);
    // With no rows for "nobody", every control keeps its state.
    ModuleIfTrue(QStringLiteral("mmOperMan"), &frm, db(), QStringLiteral("nobody"));
    EXPECT_TRUE(mod->isEnabled());
    EXPECT_TRUE(del->isEnabled());

    // Rights that cannot be read grant nothing of what the catalogue protects.
    MessageRecorder rec;
    // A default-constructed Database cannot be read. ModuleIfTrue shows one Error message and
    // disables every control the catalogue lists for the window, even for admin, while btnOther
    // stays enabled.
    ModuleIfTrue(QStringLiteral("mmOperMan"), &frm, Database(), QStringLiteral("admin"));
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.messages[0].kind, MessageKind::Error);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_FALSE(mod->isEnabled());
    EXPECT_FALSE(del->isEnabled());
    EXPECT_TRUE(other->isEnabled());
}

TEST_P(OperatorsTest, OwnPasswordAndHint) {
    const QString code = QStringLiteral("u1");
    const struct {
        const char* user;
        const char* oldPwd;
        const char* newPwd;
        const char* repeat;
        const char* message;
    } refused[] = {
        {"", "Pass1", "a", "a", "当前用户不能为空。"},
        {"u1", "pass1", "a", "a", "旧密码不正确。"},
        {"u1", " Pass1 ", "a", "b", "两次输入的新密码不一致，请重新输入。"},
    };
    // Refused in order: an empty user; an old password in the wrong letter case; and " Pass1 "
    // (accepted once trimmed) followed by two new entries that differ.
    for (const auto& c : refused)
        EXPECT_EQ(changeOwnPassword(db(), QString::fromUtf8(c.user), QStringLiteral("Pass1"), QString::fromUtf8(c.oldPwd),
                                    QString::fromUtf8(c.newPwd), QString::fromUtf8(c.repeat))
                      .text,
                  QString::fromUtf8(c.message));
    // None of the refused calls changed the stored hash.
    EXPECT_TRUE(verifyPassword(QStringLiteral("Pass1"), stored("UserPassWord", code)));
    // Any characters, trimmed.
    const Outcome o = changeOwnPassword(db(), code, QStringLiteral("Pass1"), QStringLiteral("Pass1"), QStringLiteral(" 新 密码 "),
                                        QStringLiteral("新 密码"));
    // Unlike the add form, which refuses "a b", a blank inside the new password is allowed here. "
    // 新 密码 " and "新 密码" match once trimmed.
    EXPECT_EQ(o.kind, Outcome::Info);
    EXPECT_TRUE(verifyPassword(QStringLiteral("新 密码"), stored("UserPassWord", code)));

    // The question is found with the code in any case.
    EXPECT_EQ(operatorQuestion(db(), QStringLiteral("U1")), QStringLiteral("我的生日是多少"));
    // Changing the hint needs the current password together with the stored question and answer.
    // Every mismatch, including quoted text, gets this one text.
    const QString wrong = QStringLiteral("密码或密码提示问题错误，请重新输入。");
    const struct {
        const char* password;
        const char* question;
        const char* answer;
    } unproven[] = {
        {"Pass1", "我的生日是多少", "0101"},        // the old password
        {"新 密码", "我的家乡在那里", "0101"},      // another question
        {"新 密码", "我的生日是多少", "0102"},
        {"' OR ''='", "我的生日是多少", "0101"},
    };
    for (const auto& c : unproven)
        EXPECT_EQ(changeOwnHint(db(), code, QString::fromUtf8(c.password), QString::fromUtf8(c.question),
                                QString::fromUtf8(c.answer), QStringLiteral("新问题"), QStringLiteral("新答案"))
                      .text,
                  wrong);
    // The password, answer and new question are all trimmed before they are checked or stored.
    EXPECT_EQ(changeOwnHint(db(), code, QStringLiteral(" 新 密码 "), QStringLiteral("我的生日是多少"), QStringLiteral(" 0101 "),
                            QStringLiteral(" 我的家乡在那里 "), QStringLiteral("北京"))
                  .kind,
              Outcome::Info);
    EXPECT_EQ(stored("UserWenTi", code), QStringLiteral("我的家乡在那里"));
    EXPECT_TRUE(verifySecurityAnswer(QStringLiteral("北京"), stored("UserDaan", code)));
    // The administrator of a new account set has no question and no answer yet.
    EXPECT_EQ(changeOwnHint(db(), QStringLiteral("admin"), {}, {}, {}, QStringLiteral("我的生日是多少"), QStringLiteral("0202")).kind,
              Outcome::Info);
    // An empty operator code is refused before anything is checked.
    EXPECT_EQ(changeOwnHint(db(), QString(), {}, {}, {}, {}, {}).text,
              QStringLiteral("当前的操作员为空，不能操作，请关闭该窗口或退出软件重新登陆再重试。"));
}

// Runs every OperatorsTest case on each engine.
JXC_INSTANTIATE_ENGINES(OperatorsTest);
