// Logging in: the checks of the login window, on both engines, and the
// password recovery that sets a new password instead of revealing the old.
#include "data/SysLog.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "session/Login.h"
#include "shell/Messages.h"
#include "app/Unit_GetPassWord.h"
#include "app/Unit_LockSys.h"
#include "app/Unit_Login.h"
#include "support/TestDb.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Runs on each engine that JXC_INSTANTIATE_ENGINES provides. Besides the default operator there
// are u1, which is in use; u2, which is disabled with state 0; and u3, which shares u1's name but
// has its own password and question.
class LoginTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // If the base setup skipped the test or failed fatally, nothing is inserted.
        if (IsSkipped() || HasFatalFailure()) return;
        createAccountSet(db());
        addOperator("u1", "张三", "Pass1", 1, "我的生日是多少", "0101");
        addOperator("u2", "停用员", "x", 0, "", "");
        addOperator("u3", "张三", "other", 1, "我的家乡在那里", "北京");  // same name as u1
    }
    // The password and the security answer are stored only as the results of hashPassword and
    // hashSecurityAnswer, as the login code expects. An empty answer is hashed too.
    void addOperator(const char* code, const char* name, const char* password, int state, const char* question,
                     const char* answer) {
        db().exec(QStringLiteral("INSERT INTO ZlUserInfo (UserCode, UserName, UserPassWord, UseState, UserWenTi, UserDaan) "
                                 "VALUES (:c, :n, :p, :s, :q, :a)"),
                  {{QStringLiteral(":c"), QString::fromUtf8(code)},
                   {QStringLiteral(":n"), QString::fromUtf8(name)},
                   {QStringLiteral(":p"), hashPassword(QString::fromUtf8(password))},
                   {QStringLiteral(":s"), state},
                   {QStringLiteral(":q"), QString::fromUtf8(question)},
                   {QStringLiteral(":a"), hashSecurityAnswer(QString::fromUtf8(answer))}});
    }
    TempHome home;
};

}  // namespace

TEST_P(LoginTest, Checks) {
    const QString wrong = QStringLiteral("登陆失败，用户名或密码错误，请重新输入您的密码。");
    const struct {
        const char* code;
        const char* name;
        const char* password;
        const char* message;  // nullptr: may log in
    } cases[] = {
        {" ", "超级管理员", "", "请键入用户编码。"},
        {"admin", " ", "", "用户名称不能为空。"},
        {"nobody", "x", "", "此用户编码不存在。"},
        {"admin", "超级管理员", "", nullptr},           // the empty default password
        {" ADMIN ", "超级管理员", "  ", nullptr},       // codes ignore case, blanks are trimmed
        {"u1", "张三", " Pass1 ", nullptr},
        {"u1", "张三", "pass1", "登陆失败，用户名或密码错误，请重新输入您的密码。"},
        {"u1", "张三", "' OR '1'='1", "登陆失败，用户名或密码错误，请重新输入您的密码。"},
        {"u2", "停用员", "x", "登陆失败，用户名或密码错误，请重新输入您的密码。"},  // disabled
    };
    for (const auto& c : cases) {
        // A case without a message passes only if the login does not fail; the failure output
        // names the code and password and, for accepted cases, the message that was shown.
        const Outcome o = CheckLogin(db(), QString::fromUtf8(c.code), QString::fromUtf8(c.name), QString::fromUtf8(c.password));
        if (c.message) {
            EXPECT_EQ(o.text, QString::fromUtf8(c.message)) << c.code << '/' << c.password;
        } else {
            EXPECT_FALSE(o.failed()) << c.code << '/' << c.password << ": " << o.text.toStdString();
        }
    }
    // The login list holds operators in use only.
    const QStringList names = ActiveOperatorNames(db());
    EXPECT_TRUE(names.contains(QStringLiteral("超级管理员")));
    EXPECT_FALSE(names.contains(QStringLiteral("停用员")));
}

// An operator whose hash is of the earlier kind (PBKDF2, 20 000 rounds) logs
// in as before; the login stores an Argon2id hash in its place.
TEST_P(LoginTest, EarlierHashIsReplacedAtTheNextLogin) {
    // PBKDF2-HMAC-SHA256 of "Old.1", salt "saltsaltsaltsalt", 20 000 rounds.
    const QString old = QStringLiteral(
        "pbkdf2-sha256$20000$c2FsdHNhbHRzYWx0c2FsdA==$vhmMg/8+nIgvZu0FjCHjyi7rV7VLXJXpnHbPzti1wg0=");
    // The earlier-kind hash replaces u1's Argon2id hash from SetUp.
    db().exec(QStringLiteral("UPDATE ZlUserInfo SET UserPassWord=:p WHERE UserCode='u1'"), {{QStringLiteral(":p"), old}});
    auto stored = [&] {
        return db().scalar(QStringLiteral("SELECT UserPassWord FROM ZlUserInfo WHERE UserCode='u1'")).toString();
    };
    // Passwords are case sensitive: "old.1" does not match "Old.1".
    EXPECT_TRUE(CheckLogin(db(), QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("old.1")).failed());
    EXPECT_EQ(stored(), old);  // a wrong password changes nothing
    EXPECT_FALSE(CheckLogin(db(), QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("Old.1")).failed());
    const QString upgraded = stored();
    EXPECT_TRUE(upgraded.startsWith(QStringLiteral("$argon2id$"))) << upgraded.toStdString();
    EXPECT_TRUE(verifyPassword(QStringLiteral("Old.1"), upgraded));
    // A second login with a current hash must leave the stored value untouched.
    EXPECT_FALSE(CheckLogin(db(), QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("Old.1")).failed());
    EXPECT_EQ(stored(), upgraded);  // a current hash stays
}

TEST_P(LoginTest, SuccessfulLoginIsRememberedAndLogged) {
    Session started;  // what start-up put on the connection
    started.company.name = QStringLiteral("甲商行");
    started.options.defaultWarehouse = QStringLiteral("总仓");
    db().setSession(started);
    // The code and password are trimmed before they are stored in the globals and the session.
    CompleteLogin(db(), QStringLiteral(" u1 "), QStringLiteral("张三"), QStringLiteral(" Pass1 "));
    EXPECT_EQ(gUserCode, QStringLiteral("u1"));
    EXPECT_EQ(gUserName, QStringLiteral("张三"));
    // The trimmed plain password is kept in gUserPassword; the lock window compares against it.
    EXPECT_EQ(gUserPassword, QStringLiteral("Pass1"));
    // The connection's session gets the operator and keeps the rest.
    const Session& s = db().session();
    EXPECT_EQ(std::tuple(s.userCode, s.userName), std::tuple(QStringLiteral("u1"), QStringLiteral("张三")));
    EXPECT_EQ(std::tuple(s.company.name, s.options.defaultWarehouse),
              std::tuple(QStringLiteral("甲商行"), QStringLiteral("总仓")));
    EXPECT_EQ(IniFile(sysSetPath()).readString(QStringLiteral("SysSet"), QStringLiteral("LastLoginUser")), QStringLiteral("u1"));
    // The login writes a SysLog row naming the operator, with the note "登陆系统" and today's date.
    QSqlQuery q = db().exec(QStringLiteral("SELECT sUserName, sNote, dDate FROM SysLog"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("张三"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("登陆系统"));
    EXPECT_EQ(q.value(2).toDateTime().date(), QDate::currentDate());
}

TEST_P(LoginTest, RecoverySetsANewPassword) {
    const struct {
        const char* name;
        const char* question;
        const char* answer;
        const char* message;
    } refused[] = {
        {"", "q", "a", "请输入操作员名称。"},
        {"张三", " ", "a", "请输入密码提示问题。"},
        {"张三", "我的生日是多少", "", "请输入密码提示答案。"},
        {"张三", "我的生日是多少", "0102", "密码找回失败，请正确填入您的信息。"},
        {"李四", "我的生日是多少", "0101", "密码找回失败，请正确填入您的信息。"},
    };
    // Each incomplete or wrong combination gives its own refusal text; an unknown name fails the
    // same way as a wrong answer.
    for (const auto& c : refused)
        EXPECT_EQ(CheckRecovery(db(), QString::fromUtf8(c.name), QString::fromUtf8(c.question), QString::fromUtf8(c.answer)).text,
                  QString::fromUtf8(c.message));
    // Two operators share the name: the answer decides which one.
    EXPECT_FALSE(CheckRecovery(db(), QStringLiteral("张三"), QStringLiteral("我的家乡在那里"), QStringLiteral(" 北京 ")).failed());
    // A mismatched pair of new passwords is refused before anything is stored.
    EXPECT_EQ(ResetPassword(db(), QStringLiteral("张三"), QStringLiteral("我的家乡在那里"), QStringLiteral("北京"),
                            QStringLiteral("n1"), QStringLiteral("n2")).text,
              QStringLiteral("两次输入的新密码不一致，请重新输入。"));
    EXPECT_EQ(ResetPassword(db(), QStringLiteral("张三"), QStringLiteral("我的家乡在那里"), QStringLiteral("北京"),
                            QStringLiteral("新密码"), QStringLiteral("新密码")).kind,
              Outcome::Info);
    // Only u3's password changed: the new one works and its former one no longer does.
    EXPECT_FALSE(CheckLogin(db(), QStringLiteral("u3"), QStringLiteral("张三"), QStringLiteral("新密码")).failed());
    EXPECT_TRUE(CheckLogin(db(), QStringLiteral("u3"), QStringLiteral("张三"), QStringLiteral("other")).failed());
    // The other operator of that name keeps the old password.
    EXPECT_FALSE(CheckLogin(db(), QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("Pass1")).failed());
}

JXC_INSTANTIATE_ENGINES(LoginTest);

TEST(LoginWindow, StartsOnAdminAndRefusesWrongPasswords) {
    TempHome home;
    ScratchDb scratch(Engine::SQLite);
    createAccountSet(scratch.db());
    MessageRecorder rec;
    // With gIfLogin false the window starts on admin, although gLastLoginUser names an operator.
    gIfLogin = false;
    gLastLoginUser = QStringLiteral("gone");
    TfrmLogin login(scratch.db());
    login.show();
    EXPECT_EQ(login.windowTitle(), QStringLiteral("系统登陆"));
    EXPECT_EQ(login.edtCode->text(), QStringLiteral("admin"));
    EXPECT_EQ(login.cbbName->currentText(), QStringLiteral("超级管理员"));
    // Focus can be checked only when the window is active, so an inactive window passes.
    EXPECT_TRUE(login.edtPassWord->hasFocus() || !login.isActiveWindow());

    login.edtPassWord->setText(QStringLiteral("wrong"));
    login.btnLogin->click();
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.messages[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(rec.messages[0].kind, MessageKind::SystemWarning);  // the platform's box, not the program's
    EXPECT_EQ(rec.messages[0].text, QStringLiteral("登陆失败，用户名或密码错误，请重新输入您的密码。"));
    EXPECT_FALSE(login.CanLogin());
    // After a refusal the wrong password is left selected for retyping.
    EXPECT_EQ(login.edtPassWord->selectedText(), QStringLiteral("wrong"));

    login.edtPassWord->clear();
    // The new account set's admin has an empty password, so an empty field logs in.
    login.btnLogin->click();
    EXPECT_TRUE(login.CanLogin());
    EXPECT_EQ(gUserName, QStringLiteral("超级管理员"));
}

TEST(LoginWindow, RemembersTheLastOperatorEvenWhenDeleted) {
    TempHome home;
    ScratchDb scratch(Engine::SQLite);
    createAccountSet(scratch.db());
    MessageRecorder rec;
    // With gIfLogin true the last code is shown even though no operator "gone" exists, and the
    // name list is left empty.
    gIfLogin = true;
    gLastLoginUser = QStringLiteral("gone");
    TfrmLogin login(scratch.db());
    login.show();
    EXPECT_EQ(login.edtCode->text(), QStringLiteral("gone"));
    EXPECT_EQ(login.cbbName->currentText(), QString());
    login.btnLogin->click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("用户名称不能为空。")});
    // Reset so later tests start with the window on admin.
    gIfLogin = false;
}

TEST(LoginWindow, RecoveryWindowNeverShowsThePassword) {
    TempHome home;
    ScratchDb scratch(Engine::SQLite);
    createAccountSet(scratch.db());
    // Every operator gets the same question and the hashed answer "Answer".
    scratch.db().exec(QStringLiteral("UPDATE ZlUserInfo SET UserWenTi='问题', UserDaan=:a"),
                      {{QStringLiteral(":a"), hashSecurityAnswer(QStringLiteral("Answer"))}});
    MessageRecorder rec;
    TfrmGetPassWord dlg(scratch.db());
    // The field takes the operator name; LoadQuestion then fills in that operator's question.
    dlg.edtUserCode->setText(QStringLiteral("超级管理员"));
    dlg.LoadQuestion();
    EXPECT_EQ(dlg.edtWen->text(), QStringLiteral("问题"));
    dlg.edtTi->setText(QStringLiteral("answer"));  // answers ignore letter case
    // The two inputs answer the prompts for the new password and its repeat.
    rec.inputs = {QStringLiteral("abc"), QStringLiteral("abc")};
    dlg.btnOK->click();
    EXPECT_EQ(rec.prompts, (QStringList{QStringLiteral("身份验证成功，请输入新密码："), QStringLiteral("请再次输入新密码：")}));
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("密码已重新设置成功，请记住新密码。")});
    // The recovered admin logs in with the new password; the old one was never shown.
    EXPECT_FALSE(CheckLogin(scratch.db(), QStringLiteral("admin"), QStringLiteral("超级管理员"), QStringLiteral("abc")).failed());
}

TEST(LockWindow, UnlocksWithTheLoginPasswordInAnyCase) {
    MessageRecorder rec;
    gUserPassword = QStringLiteral("Secret");
    // The comparison ignores letter case but does not trim, so "secret " fails; an empty password
    // matches empty input.
    EXPECT_TRUE(TfrmLockSys::Matches(QStringLiteral("sECRET")));
    EXPECT_FALSE(TfrmLockSys::Matches(QStringLiteral("secret ")));
    gUserPassword.clear();
    EXPECT_TRUE(TfrmLockSys::Matches(QString()));

    gUserPassword = QStringLiteral("Secret");
    TfrmLockSys lock;
    lock.edtPwd->setText(QStringLiteral("nope"));
    lock.btnUnlock->click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("当前用户密码错误，不能解锁，请输入正确的密码！")});
    // Closing while still locked is refused with a reminder message.
    lock.close();  // refused
    EXPECT_EQ(rec.texts().last(), QStringLiteral("请输入正确的密码解锁。"));
    rec.answers = {false};
    // Answering no to the exit question leaves the dialog open, so its result stays 0.
    lock.btnExit->click();  // "退出系统吗？" answered no: still locked
    EXPECT_EQ(lock.result(), 0);
    lock.edtPwd->setText(QStringLiteral("SECRET"));
    lock.btnUnlock->click();
    // An uppercase form of the password unlocks, and the dialog ends with Unlocked.
    EXPECT_EQ(lock.result(), int(TfrmLockSys::Unlocked));
}
