// Employees and warehouses: the order of the dialog checks, saving, the
// default handler and warehouse in SysSet.ini, and the deletes that bills forbid.
#include "basedata/Employees.h"
#include "basedata/Warehouses.h"
#include "data/Schema.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "support/TestDb.h"

#include <QSqlQuery>

namespace {

// Fixture run for each database engine through JXC_INSTANTIATE_ENGINES at the end. SetUp creates
// an account set, signs in the session user and adds one employee category, so every test starts
// with a category to pick.
class EmployeesWarehousesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // When the engine is skipped, setup returns here before any SQL runs against it.
        if (IsSkipped()) return;
        createAccountSet(db());
        // The session user's name is what AddEmployee stores in OperMan, as the save test checks
        // against this same text.
        gUserName = QStringLiteral("超级管理员");
        db().setSession({QStringLiteral("admin"), gUserName});
        db().exec(QStringLiteral("INSERT INTO ZlEmployeeClass (ParentID, ClassName) VALUES (0, :n)"),
                  {{QStringLiteral(":n"), QStringLiteral("销售部")}});
        // Builds the category in the "id)name" form the dialog shows. MAX(MainID) is the row just
        // inserted, so an id of 1 gives "1)销售部". The save test rebuilds this text from the stored
        // ClassID to prove the right category was saved.
        classText = QStringLiteral("%1)销售部").arg(db().scalar(QStringLiteral("SELECT MAX(MainID) FROM ZlEmployeeClass")).toInt());
    }
    // Fills every field CheckEmployee requires, so a case can blank exactly one field and see only
    // that field's message.
    EmployeeInput employee(const QString& code, const QString& name) {
        EmployeeInput in;
        in.code = code;
        in.name = name;
        in.sex = QStringLiteral("男性");
        in.state = QStringLiteral("在职");
        in.inDate = QDate(2020, 3, 4);
        in.className = classText;
        return in;
    }
    // Built enabled, so CheckWarehouse asks no question unless a case switches the state to
    // disabled.
    WarehouseInput warehouse(const QString& name) {
        WarehouseInput in;
        in.name = name;
        in.keeper = QStringLiteral("张三");
        in.linkMan = QStringLiteral("李四");
        in.state = kCKEnabled;
        return in;
    }
    TempHome home;
    QString classText;
};

// E00001 is stored first so that the duplicate-code case has a row to clash with.
TEST_P(EmployeesWarehousesTest, EmployeeChecksStopAtTheFirstFault) {
    AddEmployee(db(), employee(QStringLiteral("E00001"), QStringLiteral("张三")));
    using Field = QString EmployeeInput::*;
    // A blank member pointer chooses which field a case empties. An empty expected message and
    // focus mean the check passes. The code "e00001" differs from the stored one only in case and
    // is still refused, so the duplicate test ignores letter case.
    const struct {
        Field blank;  // emptied field (nullptr: none)
        const char* code;
        bool adding;
        const char* message;
        const char* focus;
    } cases[] = {
        {&EmployeeInput::code, "", true, "工号不能为空。", "edtCode"},
        {&EmployeeInput::name, "E2", true, "姓名不能为空。", "edtName"},
        {&EmployeeInput::sex, "E2", true, "请选择性别。", "cbbSex"},
        {&EmployeeInput::className, "E2", true, "请选择所属分类。", "edtClass"},
        {&EmployeeInput::state, "E2", true, "请选择职员状态。", "cbbState"},
        {nullptr, "e00001", true, "系统已存在相同的工号。", "edtCode"},
        {nullptr, "E00001", false, "", ""},  // editing keeps its own code
        {nullptr, "E2", true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EmployeeInput in = employee(QString::fromUtf8(c.code), QStringLiteral("王五"));
        // The field is set to two spaces rather than emptied, so the check must trim before it
        // tests for emptiness.
        if (c.blank) in.*(c.blank) = QStringLiteral("  ");
        const Outcome o = CheckEmployee(db(), in, c.adding);
        EXPECT_EQ(o.text, QString::fromUtf8(c.message));
        EXPECT_EQ(o.focus, QString::fromUtf8(c.focus));
    }
    // The default employee goes to SysSet.ini: a line break in its name is refused.
    EmployeeInput broken = employee(QStringLiteral("E3"), QStringLiteral("张三\r\n[Servercfg]\r\nServerIP=6.6.6.6"));
    // A name holding CR LF and a bracketed section passes while it is not the default, because
    // only the default name is written to the ini file.
    EXPECT_TRUE(CheckEmployee(db(), broken, true).text.isEmpty());  // not the default: stored as given
    broken.makeDefault = true;
    EXPECT_EQ(CheckEmployee(db(), broken, true).focus, QStringLiteral("edtName"));
    // Several faults at once: the first in order wins.
    EmployeeInput all;
    all.code = QStringLiteral("E00001");
    // A default-constructed input with only a code fails first on the name, not on the duplicate
    // code E00001. So every emptiness check runs before the duplicate lookup.
    EXPECT_EQ(CheckEmployee(db(), all, true).text, QStringLiteral("姓名不能为空。"));
}

// Auto-coding ignores the given code and numbers from what is stored. Two saves of the same input
// give E00001 and then E00002. The padded name is trimmed before it is stored, and IMCode holds
// its initials, ZS.
TEST_P(EmployeesWarehousesTest, EmployeeSavedWithAutoCodeAndDefaultHandler) {
    EmployeeInput in = employee(QString(), QStringLiteral(" 张三 "));
    in.autoCode = true;
    in.makeDefault = true;
    EXPECT_EQ(AddEmployee(db(), in), QStringLiteral("E00001"));
    EXPECT_EQ(AddEmployee(db(), in), QStringLiteral("E00002"));
    QSqlQuery q = db().exec(QStringLiteral("SELECT EmpName, IMCode, EmpInDate, ClassID, OperMan FROM ZlEmployee "
                                           "WHERE EmpCode='E00001'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("张三"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("ZS"));
    // Only the first ten characters are compared, because the engine may return the date with a
    // time part.
    EXPECT_EQ(q.value(2).toString().left(10), QStringLiteral("2020-03-04"));
    EXPECT_EQ(QStringLiteral("%1)销售部").arg(q.value(3).toInt()), classText);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("超级管理员"));
    // A default handler updates both the live session options and the defaultEmp entry in
    // SysSet.ini.
    EXPECT_EQ(db().session().options.defaultEmployee, QStringLiteral("张三"));
    EXPECT_EQ(readSysSettings().defaultEmp, QStringLiteral("张三"));

    // The code in the input is "ignored": EditEmployee picks the row by its second argument,
    // E00002.
    EmployeeInput changed = employee(QStringLiteral("ignored"), QStringLiteral("李四"));
    changed.state = QStringLiteral("离职");
    EditEmployee(db(), QStringLiteral("E00002"), changed);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT EmpState FROM ZlEmployee WHERE EmpName=:n"),
                          {{QStringLiteral(":n"), QStringLiteral("李四")}}).toString(),
              QStringLiteral("离职"));
    // Only employees in the 在职 state are listed. E00002, now 李四 and 离职, drops out, leaving
    // E00001's 张三.
    EXPECT_EQ(ActiveEmployeeNames(db()), QStringList{QStringLiteral("张三")});
}

TEST_P(EmployeesWarehousesTest, DeletesRefusedWhileBillsUseTheRecord) {
    AddEmployee(db(), employee(QStringLiteral("E1"), QStringLiteral("张三")));
    const int ck = AddWarehouse(db(), warehouse(QStringLiteral("总仓")));
    // Handlers of stock-in/out bills do not count; a sale does.
    db().exec(QStringLiteral("INSERT INTO SPRK (BillCode, RKMan, CKid) VALUES ('RK1', :n, 999)"),
              {{QStringLiteral(":n"), QStringLiteral("张三")}});
    // An SPRK stock-in row names the employee and points at warehouse 999. Neither delete check
    // fails on it.
    EXPECT_FALSE(CanDeleteEmployee(db(), QStringLiteral("张三")).failed());
    EXPECT_FALSE(CanDeleteWarehouse(db(), ck).failed());
    // Each row is a bill in a different table that names both the employee and the warehouse. Each
    // one alone must block both deletes.
    const struct {
        const char* sql;
    } uses[] = {{"INSERT INTO CKJH (BillCode, JhMan, CKid) VALUES ('B1', :n, :ck)"},
                {"INSERT INTO CKTH (BillCode, ThMan, CKid) VALUES ('B1', :n, :ck)"},
                {"INSERT INTO SXCH (BillCode, SXMan, CKid) VALUES ('B1', :n, :ck)"},
                {"INSERT INTO SXTH (BillCode, SXMan, CKid) VALUES ('B1', :n, :ck)"}};
    for (const auto& u : uses) {
        SCOPED_TRACE(u.sql);
        const QString sql = QString::fromLatin1(u.sql);
        db().exec(sql, {{QStringLiteral(":n"), QStringLiteral("张三")}, {QStringLiteral(":ck"), ck}});
        EXPECT_EQ(CanDeleteEmployee(db(), QStringLiteral("张三")).text,
                  QStringLiteral("该人事资料已经开始使用，不能删除，如不使用请修改为离职状态。"));
        EXPECT_EQ(CanDeleteWarehouse(db(), ck).text,
                  QStringLiteral("该仓库已经开始在使用，不能删除，如不使用请修改为停用状态。"));
        // section(' ', 2, 2) takes the third word of the insert, the table name (for example
        // "CKJH"). Each bill is removed before the next table is tried.
        db().exec(QStringLiteral("DELETE FROM ") + sql.section(QLatin1Char(' '), 2, 2));
    }
    // SXSK names only the employee and KCPD names only the warehouse, so each blocks just its own
    // delete.
    db().exec(QStringLiteral("INSERT INTO SXSK (BillCode, SKMan) VALUES ('B2', :n)"), {{QStringLiteral(":n"), QStringLiteral("张三")}});
    EXPECT_TRUE(CanDeleteEmployee(db(), QStringLiteral("张三")).failed());
    db().exec(QStringLiteral("INSERT INTO KCPD (BillCode, CKid) VALUES ('P1', :ck)"), {{QStringLiteral(":ck"), ck}});
    EXPECT_TRUE(CanDeleteWarehouse(db(), ck).failed());

    // E2 is never used on a bill, so its delete at the end succeeds.
    AddEmployee(db(), employee(QStringLiteral("E2"), QStringLiteral("王五")));
    const Confirm yes = [](const QString&, const QString&) { return true; };
    // In use: refused before any question; a warehouse with stock rows or a transfer counts too.
    int asked = 0;
    // The comma expression counts the question and then answers yes. asked staying 0 proves the
    // use check runs before the Confirm callback.
    const Confirm counting = [&](const QString&, const QString&) { return ++asked, true; };
    EXPECT_TRUE(DeleteEmployee(db(), QStringLiteral("E1"), QStringLiteral("张三"), counting).failed());
    EXPECT_TRUE(DeleteWarehouse(db(), ck, QStringLiteral("总仓"), counting).failed());
    EXPECT_EQ(asked, 0);
    const int other = AddWarehouse(db(), warehouse(QStringLiteral("分仓")));
    for (const char* use : {"INSERT INTO StockInfo (StockID, SpCode) VALUES (:ck, 'S1')",
                            "INSERT INTO CKDB (BillCode, OutCK, InCK) VALUES ('D1', :ck, 0)"}) {
        db().exec(QString::fromLatin1(use), {{QStringLiteral(":ck"), other}});
        EXPECT_TRUE(CanDeleteWarehouse(db(), other).failed()) << use;
        // Both tables are emptied after each case so the next case is judged on its own row.
        db().exec(QStringLiteral("DELETE FROM StockInfo"));
        db().exec(QStringLiteral("DELETE FROM CKDB"));
    }
    // A bill saved while the question was open is seen inside the transaction.
    bool deleted = true;
    // The callback saves an SPCK bill after the question is answered. The use check inside the
    // delete's transaction sees it and refuses, even though the earlier check passed.
    const Outcome late = DeleteWarehouse(db(), other, QStringLiteral("分仓"), [&](const QString&, const QString&) {
        db().exec(QStringLiteral("INSERT INTO SPCK (BillCode, CKid) VALUES ('C9', :ck)"), {{QStringLiteral(":ck"), other}});
        return true;
    }, &deleted);
    EXPECT_EQ(late.text, QStringLiteral("该仓库已经开始在使用，不能删除，如不使用请修改为停用状态。"));
    EXPECT_FALSE(deleted);
    EXPECT_EQ(DeleteEmployee(db(), QStringLiteral("E2"), QStringLiteral("王五"), yes, &deleted).kind, Outcome::Ok);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT EmpCode FROM ZlEmployee WHERE EmpCode='E2'")).isValid());
    // Exactly one log row exists: E2's delete. The adds and every refused delete in this test left
    // SysLog untouched.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SysLog")).toInt(), 1);
}

TEST_P(EmployeesWarehousesTest, WarehouseChecksStopAtTheFirstFault) {
    AddWarehouse(db(), warehouse(QStringLiteral("总仓")));
    using Field = QString WarehouseInput::*;
    // Each case sets one field on an otherwise valid input and fixes the answer to the
    // disabled-state question. It then gives the expected kind, text and pass result.
    const struct {
        Field field;
        const char* value;
        bool adding;
        bool answer;
        Outcome::Kind kind;
        const char* message;
        bool passes;
    } cases[] = {
        {&WarehouseInput::name, " ", true, true, Outcome::Warning, "仓库名称不能为空。", false},
        {&WarehouseInput::keeper, "", true, true, Outcome::Warning, "仓库管理员不能为空。", false},
        {&WarehouseInput::linkMan, "", true, true, Outcome::Warning, "联系人不能为空。", false},
        {&WarehouseInput::state, "", true, true, Outcome::Info, "使用状态不能为空。", false},
        {&WarehouseInput::state, "停用", true, false, Outcome::Ok, "", false},  // answered no
        {&WarehouseInput::name, "总仓", true, true, Outcome::Warning, "系统已存在相同的仓库名称，请重新录入一个。", false},
        {&WarehouseInput::name, "总仓", false, true, Outcome::Ok, "", true},  // renaming onto a name is allowed
        {&WarehouseInput::state, "停用", true, true, Outcome::Ok, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        WarehouseInput in = warehouse(QStringLiteral("分仓"));
        in.*(c.field) = QString::fromUtf8(c.value);
        QStringList asked;
        const Outcome o = CheckWarehouse(db(), in, c.adding, [&](const QString& q) {
            asked << q;
            return c.answer;
        });
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.text, QString::fromUtf8(c.message));
        EXPECT_EQ(WarehouseCheckPassed(o), c.passes);
        // The question is asked exactly once whenever the state is disabled, including the
        // declined case, and never otherwise.
        EXPECT_EQ(asked.size(), in.state == kCKDisabled ? 1 : 0);
    }
    // The default warehouse goes to SysSet.ini: a line break in its name is refused.
    WarehouseInput broken = warehouse(QStringLiteral("分仓\n[Servercfg]"));
    broken.makeDefault = true;
    // The line break fails the default name even though the question callback would answer yes.
    const Outcome o = CheckWarehouse(db(), broken, true, [](const QString&) { return true; });
    EXPECT_EQ(o.kind, Outcome::Warning);
    EXPECT_FALSE(WarehouseCheckPassed(o));
}

TEST_P(EmployeesWarehousesTest, WarehouseStateAndDefault) {
    WarehouseInput in = warehouse(QStringLiteral("总仓"));
    in.makeDefault = true;
    in.state = kCKDisabled;
    // A disabled warehouse can still be made the default. Both the session option and defaultCK in
    // SysSet.ini take its name.
    const int id = AddWarehouse(db(), in);
    EXPECT_EQ(db().session().options.defaultWarehouse, QStringLiteral("总仓"));
    EXPECT_EQ(readSysSettings().defaultCK, QStringLiteral("总仓"));
    // An empty filter lists every warehouse. The single row is the one just added.
    QSqlQuery q = db().exec(WarehouseListSql({}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("ID")).toInt(), id);
    EXPECT_EQ(q.value(QStringLiteral("CKState")).toString(), kCKDisabled);
    in.state = kCKEnabled;
    in.makeDefault = false;
    in.name = QStringLiteral("新总仓");
    EditWarehouse(db(), id, in);
    q = db().exec(WarehouseListSql({}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("CKName")).toString(), QStringLiteral("新总仓"));
    EXPECT_EQ(q.value(QStringLiteral("CKState")).toString(), kCKEnabled);
    EXPECT_EQ(db().session().options.defaultWarehouse, QStringLiteral("总仓"));  // a renamed default must be set again
    // With no bills, stock rows or transfers, the renamed warehouse deletes and the list is empty.
    EXPECT_FALSE(DeleteWarehouse(db(), id, QStringLiteral("新总仓"), [](const QString&, const QString&) { return true; }).failed());
    EXPECT_FALSE(db().exec(WarehouseListSql({})).next());
}

}  // namespace

JXC_INSTANTIATE_ENGINES(EmployeesWarehousesTest);
