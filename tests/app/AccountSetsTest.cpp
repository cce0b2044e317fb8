// Local account sets: creating, deleting and re-securing them through the
// account-set window, with every check and message the operator sees.
#include "data/PasswordHash.h"
#include "session/AccountSets.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "app/Unit_AddDB.h"
#include "app/Unit_MultiDB.h"
#include "session/UnitDm.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

class AccountSetWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the window is built so the window, and every account set created through it,
        // runs under this database type.
        gDBType = dtAccess;
        // The window is held in an optional so it is built here after gDBType is set and destroyed
        // in TearDown, before the temporary home is removed.
        window.emplace();
        // A false return, as when the list file is missing in the last test, ends the test here
        // instead of driving a half-prepared window.
        ASSERT_TRUE(window->prepare());
    }
    void TearDown() override { window.reset(); }

    // Types into the new-account-set window and presses "确定(&Y)".
    QStringList create(const QString& name, const QString& password = {}, const QString& note = {}) {
        // Cleared first so the returned texts are only the messages raised by this one creation,
        // e.g. exactly {ok} on success.
        rec.clear();
        {
            // The dialog lives only in this block, so it is gone before the grid is reloaded from
            // the list below.
            TfrmAddDB dlg(*window->list());
            dlg.edtName->setText(name);
            dlg.edtPWD->setText(password);
            dlg.mmNote->setPlainText(note);
            dlg.btnOK->click();
        }
        // Reloading makes names() show what the list now holds; a refused name leaves it
        // unchanged.
        window->LoadMultiDB();
        return rec.texts();
    }
    // Reads column 0 of each grid row in row order, so an empty list gives an empty QStringList.
    QStringList names() const {
        QStringList out;
        for (int r = 0; r < window->DBGrid1->rowCount(); ++r) out << window->DBGrid1->item(r, 0)->text();
        return out;
    }
    // Requires exactly one exact match, so an absent or duplicated name fails the test instead of
    // selecting some other row.
    void select(const QString& name) {
        const auto items = window->DBGrid1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        window->DBGrid1->setCurrentCell(items[0]->row(), 0);
    }
    // Answers feed the yes/no questions and inputs feed the text prompts, each consumed in order;
    // an empty optional is a prompt that returns no text.
    QStringList press(QPushButton* button, QList<bool> answers, QList<std::optional<QString>> inputs) {
        rec.clear();
        rec.answers = std::move(answers);
        rec.inputs = std::move(inputs);
        button->click();
        return rec.texts();
    }

    // Temporary home directory; accountSetFile, dataDir, sysSetPath and home.path() all resolve
    // beneath it.
    TempHome home;
    MessageRecorder rec;
    // Declared last, so it is destroyed before rec and home.
    std::optional<TfrmSelectDB> window;
};

// The single message every successful creation is expected to produce.
const QString ok = QStringLiteral("建立账套成功。");

}  // namespace

// The name " 商贸公司 " is stored trimmed, and the note shows in grid column 2.
TEST_F(AccountSetWindow, CreateChecksTheName) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("账套文件管理"));
    EXPECT_EQ(names(), QStringList());
    EXPECT_EQ(create(QStringLiteral(" 商贸公司 "), {}, QStringLiteral("说明")), QStringList{ok});
    EXPECT_EQ(names(), QStringList{QStringLiteral("商贸公司")});
    EXPECT_EQ(window->DBGrid1->item(0, 2)->text(), QStringLiteral("说明"));
    EXPECT_TRUE(QFile::exists(accountSetFile(QStringLiteral("商贸公司"))));

    // Each refused name must produce exactly its one message and no success. Blank input counts as
    // empty. "DAZADO.mdb" and "daZado" are refused whatever their letter case or extension.
    // "../outside" is refused for its characters.
    const struct {
        QString name;
        const char* message;
    } refused[] = {
        {QStringLiteral("   "), "请输入账套名称！"},
        {QStringLiteral("DAZADO.mdb"), "系统演示账套，不能建立，请重新输入。"},
        {QStringLiteral("daZado"), "该账套文件已存在，请重新输入。"},
        {QStringLiteral("商贸公司"), "该账套文件已存在，请重新输入。"},
        {QStringLiteral("../outside"), "账套名称不能包含下列字符：\\ / : * ? \" < > |"},
    };
    // The name is streamed into the failure output so a failing row of the table can be
    // identified.
    for (const auto& c : refused) EXPECT_EQ(create(c.name), QStringList{QString::fromUtf8(c.message)}) << c.name.toStdString();
    EXPECT_EQ(names(), QStringList{QStringLiteral("商贸公司")});
    // The refused "../outside" must not have produced a file next to the home directory.
    EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("outside.MDB")));

    // Names are SQL values, never SQL text.
    EXPECT_EQ(create(QStringLiteral("a'); DROP TABLE MultiDBTable; --")), QStringList{ok});
    // Two rows means MultiDBTable still exists and holds both names.
    EXPECT_EQ(names().size(), 2);
}

TEST_F(AccountSetWindow, FailedCopyRegistersNothing) {
    // Without the template file the copy that creates a new account set cannot succeed.
    QFile::remove(templateFile());
    EXPECT_EQ(create(QStringLiteral("甲")), QStringList{QStringLiteral("建立账套失败。")});
    EXPECT_EQ(names(), QStringList());
    // QDir::Hidden is included and the pattern ends in '*' so that hidden or suffixed leftovers,
    // such as a ".part" file, are listed too.
    const QStringList left = QDir(dataDir()).entryList({QStringLiteral("*.MDB*")}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(left.filter(QStringLiteral("甲")), QStringList());
    EXPECT_TRUE(left.filter(QStringLiteral(".part")).isEmpty());
}

TEST_F(AccountSetWindow, DeleteAsksForThePassword) {
    create(QStringLiteral("甲"));                          // default password
    create(QStringLiteral("乙"), QStringLiteral("secret"));
    // The password is kept only as a salted hash.
    AccountSetList list = AccountSetList::openLocal(QStringLiteral("peek"));
    const QString stored = list.db().scalar(QStringLiteral("SELECT DBPwd FROM MultiDBTable WHERE DBName='乙'")).toString();
    list.close();
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("secret")));

    select(QStringLiteral("乙"));
    // Answering no to the confirmation ends the delete with only that question shown and no
    // password prompt.
    EXPECT_EQ(press(window->btnDelDB, {false}, {}), QStringList{QStringLiteral("是否真的要删除当前选中的账套文件：[ 乙 ]")});
    EXPECT_EQ(press(window->btnDelDB, {true}, {QStringLiteral("wrong")}).last(), QStringLiteral("您提供的账套密码不正确，不能删除。"));
    // A prompt that returns no text is refused exactly like a wrong password.
    EXPECT_EQ(press(window->btnDelDB, {true}, {std::nullopt}).last(), QStringLiteral("您提供的账套密码不正确，不能删除。"));
    // Only one prompt is listed although two presses asked for a password, so rec.clear() in press
    // also empties the prompt list.
    EXPECT_EQ(rec.prompts, QStringList{QStringLiteral("输入账套密码:(默认为 qm-t.kpw)")});
    // The password is trimmed before checking, so " secret " matches "secret".
    EXPECT_EQ(press(window->btnDelDB, {true}, {QStringLiteral(" secret ")}).last(), QStringLiteral("该账套已删除。"));
    EXPECT_FALSE(QFile::exists(accountSetFile(QStringLiteral("乙"))));

    select(QStringLiteral("甲"));
    // A set created without a password is deleted with the default shown in the prompt.
    EXPECT_EQ(press(window->btnDelDB, {true}, {QStringLiteral("qm-t.kpw")}).last(), QStringLiteral("该账套已删除。"));
    EXPECT_EQ(names(), QStringList());
    // With no rows the button reports the empty list without asking anything.
    EXPECT_EQ(press(window->btnDelDB, {}, {}), QStringList{QStringLiteral("当前没有账套信息。")});
}

TEST_F(AccountSetWindow, MissingFileIsReportedBeforeAnyQuestion) {
    create(QStringLiteral("甲"));
    QFile::remove(accountSetFile(QStringLiteral("甲")));
    select(QStringLiteral("甲"));
    // No answers or inputs are supplied, and each expected list holds only the error, so the
    // missing file is detected before any question or prompt.
    EXPECT_EQ(press(window->btnDelDB, {}, {}), QStringList{QStringLiteral("当前选中的账套文件不存在，删除失败。")});
    EXPECT_EQ(press(window->btnModPwd, {}, {}), QStringList{QStringLiteral("当前选中的账套文件不存在。")});
    EXPECT_EQ(press(window->btnLogin, {}, {}), QStringList{QStringLiteral("当前选中的账套文件不存在。")});
    EXPECT_EQ(rec.messages.last().kind, MessageKind::Error);
    // A refused login leaves CanLogin false.
    EXPECT_FALSE(window->CanLogin);
}

TEST_F(AccountSetWindow, ChangePassword) {
    create(QStringLiteral("甲"));
    select(QStringLiteral("甲"));
    // Supplies old, new and repeated password in that order, with no yes/no answers, and returns
    // the final message.
    auto change = [&](const QString& old, const QString& fresh, const QString& repeat) {
        return press(window->btnModPwd, {}, {old, fresh, repeat}).last();
    };
    EXPECT_EQ(change(QStringLiteral("qm-t.kpw"), QStringLiteral("n1"), QStringLiteral("n2")),
              QStringLiteral("两次输入的新密码不一致，请重新输入。"));
    // All three prompts are shown before the mismatch is reported, so the inputs are checked only
    // after every prompt has been answered.
    EXPECT_EQ(rec.prompts, (QStringList{QStringLiteral("请输入旧密码：(默认为 qm-t.kpw)"), QStringLiteral("请输入新密码："),
                                        QStringLiteral("请再次输入新密码：")}));
    EXPECT_EQ(change(QStringLiteral("bad"), QStringLiteral("n1"), QStringLiteral("n1")), QStringLiteral("输入的账套旧密码不正确，请重试。"));
    // The repeat " 新密码 " is trimmed, so it matches the new password.
    EXPECT_EQ(change(QStringLiteral("qm-t.kpw"), QStringLiteral("新密码"), QStringLiteral(" 新密码 ")),
              QStringLiteral("该账套的新密码修改成功，请记住新密码。"));
    // The old password no longer deletes it; the new one does.
    EXPECT_EQ(press(window->btnDelDB, {true}, {QStringLiteral("qm-t.kpw")}).last(), QStringLiteral("您提供的账套密码不正确，不能删除。"));
    EXPECT_EQ(press(window->btnDelDB, {true}, {QStringLiteral("新密码")}).last(), QStringLiteral("该账套已删除。"));
}

TEST_F(AccountSetWindow, LoginOpensTheAccountSet) {
    // With no account set yet, login is refused before anything is selected.
    EXPECT_EQ(press(window->btnLogin, {}, {}), QStringList{QStringLiteral("当前没有账套信息，不能进入系统。")});
    create(QStringLiteral("甲"));
    select(QStringLiteral("甲"));
    // A successful login shows no message and makes the selected name current in gDBName.
    EXPECT_EQ(press(window->btnLogin, {}, {}), QStringList());
    EXPECT_TRUE(window->CanLogin);
    EXPECT_EQ(gDBName, QStringLiteral("甲"));

    // Removed so that DataModuleCreate must write the settings file anew.
    QFile::remove(sysSetPath());
    Tdm data;
    data.DataModuleCreate();
    // The account-set file opens on the SQLite engine although gDBType is dtAccess.
    EXPECT_EQ(data.ADOCon.engine(), Engine::SQLite);
    // A new account set already holds its default operator.
    EXPECT_EQ(data.ADOCon.scalar(QStringLiteral("SELECT UserName FROM ZlUserInfo")).toString(), QStringLiteral("超级管理员"));
    // The first connection writes the settings file.
    const IniFile ini(sysSetPath());
    EXPECT_EQ(ini.readString(QStringLiteral("SysSet"), QStringLiteral("LastLoginUser")), QStringLiteral("admin"));
    // The backup folder defaults to "Backup" under the temporary home.
    EXPECT_EQ(ini.readString(QStringLiteral("SysSet"), QStringLiteral("AutoDir")), home.path() + QStringLiteral("Backup"));

    // The start-up values go into the connection's session as into the globals.
    const std::pair<const char*, const char*> keys[] = {{"DefaultCK", "总仓"}, {"DefaultEmp", "张三"},
                                                        {"AutoSpCode", "0"},   {"AutoCusCode", "0"},
                                                        {"AutoEmpCode", "1"},  {"SpState", "1"}};
    // These values overwrite the defaults written at start-up, so InitVar must read them back from
    // the file.
    for (const auto& [key, value] : keys)
        ASSERT_TRUE(IniFile::write(sysSetPath(), cfg::SysSet, QLatin1String(key), QString::fromUtf8(value)));
    ASSERT_TRUE(IniFile::write(sysSetPath(), cfg::FloatSet, QStringLiteral("CountSet"), QStringLiteral("0.000")));
    // Emptied first so the inserted row is the only company InitVar can read.
    data.ADOCon.exec(QStringLiteral("DELETE FROM ZlCompany"));
    data.ADOCon.exec(QStringLiteral("INSERT INTO ZlCompany (CompanyName, CompanyPhone) VALUES (:n, :p)"),
                     {{QStringLiteral(":n"), QStringLiteral(" 甲商行 ")}, {QStringLiteral(":p"), QStringLiteral("110")}});
    data.InitVar();
    const Session& s = data.ADOCon.session();
    // The stored company name " 甲商行 " is read back trimmed.
    EXPECT_EQ(std::tuple(s.company.name, s.company.phone), std::tuple(QStringLiteral("甲商行"), QStringLiteral("110")));
    // The price format keeps its default "0.00", while the count format comes from the FloatSet
    // value written above.
    EXPECT_EQ(std::tuple(s.formats.price, s.formats.count), std::tuple(QStringLiteral("0.00"), QStringLiteral("0.000")));
    EXPECT_EQ(std::tuple(s.options.defaultWarehouse, s.options.defaultEmployee),
              std::tuple(QStringLiteral("总仓"), QStringLiteral("张三")));
    // Traced from the keys: AutoSpCode "0" and AutoCusCode "0" give false, AutoEmpCode "1" gives
    // true, and SpState "1" sets hideDisabledProducts.
    EXPECT_EQ(std::tuple(s.options.autoProductCode, s.options.autoPartnerCode, s.options.autoEmployeeCode,
                         s.options.hideDisabledProducts),
              std::tuple(false, false, true, true));
    // The globals carry the same values as the connection's session.
    EXPECT_EQ(std::tuple(gCompanyName, gCountFormat, gDefaultCK, gAutoSpCode, gSpState),
              std::tuple(s.company.name, s.formats.count, s.options.defaultWarehouse, false, true));
}

TEST(AccountSetStart, FailuresEndStartUp) {
    TempHome home;
    MessageRecorder rec;
    gDBType = dtAccess;

    // A missing or damaged account-set file stops the data module.
    gDBName = QStringLiteral("nothere");
    // One data module is reused for both failed starts; each failure surfaces as a StartupError
    // thrown from DataModuleCreate.
    Tdm data;
    try {
        data.DataModuleCreate();
        ADD_FAILURE() << "connected to a missing file";
    } catch (const StartupError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("账套文件不存在，不能启动应用程序！请您与软件开发商联系 ")));
    }
    QFile junk(accountSetFile(QStringLiteral("坏")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' form a file that exists but is no database.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    gDBName = QStringLiteral("坏");
    try {
        data.DataModuleCreate();
        ADD_FAILURE() << "connected to a damaged file";
    } catch (const StartupError& e) {
        // Only the opening text and its "\r\n" are checked; whatever follows the line break is
        // not.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("连接系统数据库发生错误，不能启动应用程序，请您重新启动！\r\n")));
    }

    // Without the list file the window refuses to start.
    QFile::remove(accountListFile());
    TfrmSelectDB window;
    // prepare() reports the missing list file once, as a warning captioned "系统警告", and returns
    // false.
    EXPECT_FALSE(window.prepare());
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.messages[0].text.startsWith(QStringLiteral("账套管理文件不存在，不能启动应用程序！")));
    EXPECT_EQ(rec.messages[0].caption, QStringLiteral("系统警告"));
}
