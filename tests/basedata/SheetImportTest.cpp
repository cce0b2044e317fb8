// Importing products, partners and employees from a sheet on both engines:
// the required choices in their order, the stored values and defaults, every
// refusal storing nothing, duplicates found by the key (letter case ignored),
// and the dry run's verdict per row.
#include "basedata/SheetImport.h"
#include "data/Fixed4.h"
#include "data/Schema.h"
#include "session/Globals.h"
#include "support/TestDb.h"
#include "MasterTestRows.h"

#include <QDate>
#include <QSqlQuery>

using namespace sheetimport;
using sheets::Cell;
using sheets::CellType;

namespace {

// Cell makers take the cell's text: T makes a text cell, N a number and D a date. E is an empty
// cell. A row may also stop short of the last column, and the columns it lacks count as absent.
Cell T(const QString& s) { return {s, CellType::Text}; }
Cell N(const char* s) { return {QString::fromLatin1(s), CellType::Number}; }
Cell D(const char* s) { return {QString::fromLatin1(s), CellType::Date}; }
const Cell E{};

// Every sheet here is named Sheet1 and uses the given titles as its column headers.
sheets::Sheet sheetOf(const QStringList& titles, const QList<QList<Cell>>& rows) {
    sheets::Sheet s;
    s.name = QStringLiteral("Sheet1");
    s.columns = titles;
    s.rows = rows;
    return s;
}

// These titles serve the products, partners and employees alike. Each import finds its columns
// through the mapped title, not by position.
const QStringList kProductTitles = {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("进价"),
                                    QStringLiteral("备注"), QStringLiteral("条码")};

// Choices.columns maps a window caption to the sheet title it reads from. The caption is the key
// and the title the value, as the missing-column message at the end of RefusalsStoreNothing shows.
// This maps the five product captions onto kProductTitles, with the given category and the state
// 启用.
Choices productChoices(const QString& category) {
    Choices c;
    c.columns = {{QStringLiteral("商品编码"), QStringLiteral("编码")},
                 {QStringLiteral("商品名称"), QStringLiteral("名称")},
                 {QStringLiteral("预设进价"), QStringLiteral("进价")},
                 {QStringLiteral("备注说明"), QStringLiteral("备注")},
                 {QStringLiteral("商品条码"), QStringLiteral("条码")}};
    c.category = category;
    c.state = QStringLiteral("启用");
    return c;
}

}  // namespace

// The required choices are checked in the window's order, each naming the
// box to open.
TEST(SheetImportChoices, CheckedInTheirOrder) {
    // A step holds the warning expected while that choice is still missing, the box the warning
    // names, and the change that supplies the choice.
    struct Step {
        std::function<void(Choices&)> fill;
        const char* message;
        const char* focus;
    };
    // Maps a caption to the title "x". CheckChoices receives no sheet, so the title is never
    // looked up here.
    const auto map = [](const char* caption) {
        return [=](Choices& c) { c.columns.insert(QString::fromUtf8(caption), QStringLiteral("x")); };
    };
    const auto category = [](Choices& c) { c.category = QStringLiteral("3)五金"); };
    const auto state = [](const char* s) { return [=](Choices& c) { c.state = QString::fromUtf8(s); }; };
    const QList<std::pair<Target, QList<Step>>> targets = {
        {Target::Products,
         {{map("商品编码"), "请选择商品编码对应的EXCEL列。", "商品编码"},
          {map("商品名称"), "请选择商品名称对应的EXCEL列。", "商品名称"},
          {category, "请选择商品类别，如果没有商品类别请在商品资料中新增。", "所属类别"},
          {state("启用"), "请选择商品的使用状态。", "使用状态"}}},
        {Target::Partners,
         {{map("编码"), "请选择单位编码对应的EXCEL列。", "编码"},
          {map("名称"), "请选择单位名称对应的EXCEL列。", "名称"},
          {category, "请选择往来单位类别，如果没有单位类别请在基础资料中新增。", "所属类别"},
          {state("停用"), "请选择往来单位的使用状态。", "使用状态"}}},
        {Target::Employees,
         {{map("工号"), "请选择工号对应的EXCEL列。", "工号"},
          {map("姓名"), "请选择姓名对应的EXCEL列。", "姓名"},
          {[](Choices& c) { c.sex = QStringLiteral("女性"); }, "请选择性别对应的EXCEL列。", "姓别"},
          {category, "请选择职员类别，如果没有职员类别请在类别资料中新增。", "所属类别"},
          {state("离职"), "请选择职员的在职状态。", "使用状态"}}},
    };
    for (const auto& [target, steps] : targets) {
        Choices c;
        // The state starts as a value that none of the targets accepts. The state check therefore
        // keeps failing until its own step sets a valid state.
        c.state = QStringLiteral("不存在");
        // Before each fill, the check must stop at exactly that step's warning and focus. This
        // shows that the checks run in this order and that the first missing choice is the one
        // reported.
        for (const Step& s : steps) {
            const Outcome o = CheckChoices(specOf(target), c);
            EXPECT_EQ(o.kind, Outcome::Warning);
            EXPECT_EQ(o.text, QString::fromUtf8(s.message));
            EXPECT_EQ(o.focus, QString::fromUtf8(s.focus));
            s.fill(c);
        }
        EXPECT_EQ(CheckChoices(specOf(target), c).kind, Outcome::Ok);
    }
}

class SheetImportTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Stops if the engine is skipped or the base setup has already failed, so no table is
        // touched.
        if (IsSkipped() || HasFatalFailure()) return;
        createAccountSet(db());
        // The session's second name is what imported rows later store as OperMan.
        db().setSession({QStringLiteral("admin"), QStringLiteral("超级管理员")});
        // Each category is kept as the text addCategory returns; the choices carry that text, and
        // classIdOf turns it back into the stored ClassID.
        spClass = addCategory(db(), QStringLiteral("ZlSpClass"), QStringLiteral("五金"));
        cusClass = addCategory(db(), QStringLiteral("ZlCustomClass"), QStringLiteral("客户"));
        empClass = addCategory(db(), QStringLiteral("ZlEmployeeClass"), QStringLiteral("门店"));
    }
    // The table name is spliced into the SQL text, so only the literal names used in these tests
    // are passed.
    int count(const char* table) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
    // Returns the query already moved onto the row with the given code. A missing row fails the
    // test, and the failure message carries the code.
    QSqlQuery row(const char* table, const char* codeColumn, const QString& code) {
        QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = :c").arg(QLatin1String(table), QLatin1String(codeColumn)),
                                {{QStringLiteral(":c"), code}});
        EXPECT_TRUE(q.next()) << code.toStdString();
        return q;
    }
    QString spClass, cusClass, empClass;
};

// Mapped cells are stored as bound values (a text that looks like a formula
// stays text), unmapped columns get their defaults, rows without a code are
// skipped, and no pinyin initials are made.
TEST_P(SheetImportTest, StoresMappedCellsAndDefaults) {
    // Row 1 has a padded code, name and note, a note that looks like a formula, and a
    // thirteen-digit number. Row 2 has no code, row 3 has a name carrying SQL, and row 4 has a
    // code of spaces only. Rows 2 and 4 are therefore skipped and 2 rows are imported.
    const sheets::Sheet sp = sheetOf(kProductTitles,
                                     {{T(QStringLiteral(" S001 ")), T(QStringLiteral(" 螺丝刀 ")), N("12.5"),
                                       T(QStringLiteral(" =1+1 ")), N("6901234567890")},
                                      {E, T(QStringLiteral("无编码")), N("1")},
                                      {T(QStringLiteral("S002")), T(QStringLiteral("扳手'); DROP TABLE ZlSpInfo;--")), E},
                                      {T(QStringLiteral("  "))}});
    const ImportResult r = Import(db(), specOf(Target::Products), sp, productChoices(spClass));
    ASSERT_EQ(r.outcome.kind, Outcome::Info) << r.outcome.text.toStdString();
    EXPECT_EQ(r.outcome.text, QStringLiteral("导入商品资料成功。"));
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(r.skipped, 2);
    EXPECT_EQ(count("ZlSpInfo"), 2);
    QSqlQuery q = row("ZlSpInfo", "SpCode", QStringLiteral("S001"));
    EXPECT_EQ(q.value(QStringLiteral("SpName")).toString(), QStringLiteral("螺丝刀"));
    EXPECT_EQ(Fixed4::fromVariant(q.value(QStringLiteral("SpPrice")))->toString(), QStringLiteral("12.5"));
    // Unmapped numeric columns default to 0 and unmapped text columns stay empty, IMCode included.
    EXPECT_EQ(Fixed4::fromVariant(q.value(QStringLiteral("SpOutPrice")))->toString(), QStringLiteral("0"));
    EXPECT_EQ(Fixed4::fromVariant(q.value(QStringLiteral("SpHi")))->toString(), QStringLiteral("0"));
    EXPECT_EQ(Fixed4::fromVariant(q.value(QStringLiteral("SpCount")))->toString(), QStringLiteral("0"));
    // The note is stored trimmed and as plain text, and the number cell keeps every digit of the
    // barcode.
    EXPECT_EQ(q.value(QStringLiteral("SpNote")).toString(), QStringLiteral("=1+1"));
    EXPECT_EQ(q.value(QStringLiteral("SpSN")).toString(), QStringLiteral("6901234567890"));
    EXPECT_EQ(q.value(QStringLiteral("SpKg")).toString(), QString());
    EXPECT_EQ(q.value(QStringLiteral("IMCode")).toString(), QString());
    // OperMan comes from the session set in SetUp, SpState from the choices, and ClassID from the
    // chosen category.
    EXPECT_EQ(q.value(QStringLiteral("OperMan")).toString(), QStringLiteral("超级管理员"));
    EXPECT_EQ(q.value(QStringLiteral("SpState")).toString(), QStringLiteral("启用"));
    EXPECT_EQ(q.value(QStringLiteral("ClassID")).toInt(), mastercodes::classIdOf(spClass));
    EXPECT_FALSE(q.value(QStringLiteral("InputDate")).isNull());
    EXPECT_EQ(row("ZlSpInfo", "SpCode", QStringLiteral("S002")).value(QStringLiteral("SpName")).toString(),
              QStringLiteral("扳手'); DROP TABLE ZlSpInfo;--"));

    // Partners: an unmapped discount is 1, balances 0.
    Choices pc;
    // The partner import reuses the product sheet. Its discount caption reads the 进价 column, so
    // S001 gets 12.5, while S002's empty cell in that column falls back to the discount default of
    // 1.
    pc.columns = {{QStringLiteral("编码"), QStringLiteral("编码")}, {QStringLiteral("名称"), QStringLiteral("名称")},
                  {QStringLiteral("商品折扣"), QStringLiteral("进价")}};
    pc.category = cusClass;
    pc.state = QStringLiteral("停用");
    ASSERT_EQ(Import(db(), specOf(Target::Partners), sp, pc).outcome.kind, Outcome::Info);
    // With the discount unmapped, the new partner row gets a discount of 1, a balance of 0 and the
    // chosen state 停用.
    pc.columns.remove(QStringLiteral("商品折扣"));
    const sheets::Sheet more = sheetOf(kProductTitles, {{T(QStringLiteral("K9")), T(QStringLiteral("华丰"))}});
    ASSERT_EQ(Import(db(), specOf(Target::Partners), more, pc).outcome.kind, Outcome::Info);
    EXPECT_EQ(Fixed4::fromVariant(row("ZlCustom", "CusCode", QStringLiteral("S001")).value(QStringLiteral("CusPrice")))->toString(),
              QStringLiteral("12.5"));
    EXPECT_EQ(Fixed4::fromVariant(row("ZlCustom", "CusCode", QStringLiteral("S002")).value(QStringLiteral("CusPrice")))->toString(),
              QStringLiteral("1"));  // mapped, empty cell
    q = row("ZlCustom", "CusCode", QStringLiteral("K9"));
    EXPECT_EQ(Fixed4::fromVariant(q.value(QStringLiteral("CusPrice")))->toString(), QStringLiteral("1"));
    EXPECT_EQ(Fixed4::fromVariant(q.value(QStringLiteral("YsMoney")))->toString(), QStringLiteral("0"));
    EXPECT_EQ(q.value(QStringLiteral("CusState")).toString(), QStringLiteral("停用"));

    // Employees: the date cell, text dates, today when unmapped or empty; the sex.
    Choices ec;
    // The employee date caption also reads the 进价 column. In this sheet that column holds a date
    // cell, a text date written with slashes and single-digit month and day, and an empty cell.
    ec.columns = {{QStringLiteral("工号"), QStringLiteral("编码")}, {QStringLiteral("姓名"), QStringLiteral("名称")},
                  {QStringLiteral("入职日期"), QStringLiteral("进价")}};
    ec.category = empClass;
    ec.state = QStringLiteral("在职");
    ec.sex = QStringLiteral("女性");
    const sheets::Sheet emp = sheetOf(kProductTitles, {{T(QStringLiteral("E1")), T(QStringLiteral("张三")), D("2025-06-01")},
                                                        {T(QStringLiteral("E2")), T(QStringLiteral("李四")), T(QStringLiteral("2025/7/2"))},
                                                        {T(QStringLiteral("E3")), T(QStringLiteral("王五")), E}});
    ASSERT_EQ(Import(db(), specOf(Target::Employees), emp, ec).outcome.text, QStringLiteral("导入职员信息成功。"));
    const auto inDate = [&](const char* code) {
        return row("ZlEmployee", "EmpCode", QLatin1String(code)).value(QStringLiteral("EmpInDate")).toDate();
    };
    EXPECT_EQ(inDate("E1"), QDate(2025, 6, 1));
    EXPECT_EQ(inDate("E2"), QDate(2025, 7, 2));
    // An empty date cell gets today's date.
    EXPECT_EQ(inDate("E3"), QDate::currentDate());
    EXPECT_EQ(row("ZlEmployee", "EmpCode", QStringLiteral("E1")).value(QStringLiteral("EmpSex")).toString(), QStringLiteral("女性"));
}

// Any refusal stores nothing and shows the message of its kind: an empty
// name, a duplicate code in the file or in the table (letter case ignored,
// found by the key for products and partners), an unreadable number or date.
TEST_P(SheetImportTest, RefusalsStoreNothing) {
    // The same one-row sheet seeds S001 into each of the three tables, so the tables hold three
    // rows in all before the cases run.
    const sheets::Sheet first = sheetOf(kProductTitles, {{T(QStringLiteral("S001")), T(QStringLiteral("已有"))}});
    ASSERT_EQ(Import(db(), specOf(Target::Products), first, productChoices(spClass)).outcome.kind, Outcome::Info);
    Choices pc = productChoices(cusClass);
    pc.columns = {{QStringLiteral("编码"), QStringLiteral("编码")}, {QStringLiteral("名称"), QStringLiteral("名称")},
                  {QStringLiteral("商品折扣"), QStringLiteral("进价")}};
    // pc keeps the state 启用 and the partner category from productChoices(cusClass), but has its
    // own three mappings.
    ASSERT_EQ(Import(db(), specOf(Target::Partners), first, pc).outcome.kind, Outcome::Info);
    Choices ec;
    ec.columns = {{QStringLiteral("工号"), QStringLiteral("编码")}, {QStringLiteral("姓名"), QStringLiteral("名称")},
                  {QStringLiteral("入职日期"), QStringLiteral("进价")}};
    ec.category = empClass;
    ec.state = QStringLiteral("在职");
    ec.sex = QStringLiteral("男性");
    ASSERT_EQ(Import(db(), specOf(Target::Employees), first, ec).outcome.kind, Outcome::Info);

    const QString spDup = specOf(Target::Products).duplicate;
    const QString cusDup = specOf(Target::Partners).duplicate;
    // Employee errors carry the prefix 导入职员信息失败：, but the empty-name warning for employees does
    // not.
    const QString empDup = QStringLiteral("导入职员信息失败：") + specOf(Target::Employees).duplicate;
    // Every case puts the valid row N1 before the bad one, so a refusal must also undo N1. The bad
    // row is the second data row and is reported as row 3. "n1" and "s001" show that letter case
    // is ignored, and "S001 " with a trailing space still matches the stored partner.
    const QList<QList<Cell>> good = {{T(QStringLiteral("N1")), T(QStringLiteral("新一"))}};
    struct Case {
        const char* what;
        Target target;
        QList<QList<Cell>> rows;
        Outcome::Kind kind;
        QString text;
    };
    const QList<Case> cases = {
        {"empty product name", Target::Products, good + QList<QList<Cell>>{{T(QStringLiteral("N2")), T(QStringLiteral("  "))}},
         Outcome::Error, QStringLiteral("EXCEL文件中的商品名称字段为空，不能导入。请填好EXCEL列。")},
        {"code twice in the file", Target::Products, good + QList<QList<Cell>>{{T(QStringLiteral("n1")), T(QStringLiteral("再一"))}},
         Outcome::Error, spDup},
        {"code stored", Target::Products, good + QList<QList<Cell>>{{T(QStringLiteral("s001")), T(QStringLiteral("重"))}},
         Outcome::Error, spDup},
        {"unreadable price", Target::Products,
         good + QList<QList<Cell>>{{T(QStringLiteral("N2")), T(QStringLiteral("二")), T(QStringLiteral("12元"))}}, Outcome::Error,
         QStringLiteral("EXCEL文件第3行的预设进价“12元”不是数字，不能导入。请改正EXCEL列。")},
        {"empty partner name", Target::Partners, good + QList<QList<Cell>>{{T(QStringLiteral("N2")), E}}, Outcome::Error,
         QStringLiteral("EXCEL文件中的单位名称字段为空，不能导入。请填好EXCEL列。")},
        {"partner stored", Target::Partners, good + QList<QList<Cell>>{{T(QStringLiteral("S001 ")), T(QStringLiteral("重"))}},
         Outcome::Error, cusDup},
        {"empty employee name", Target::Employees, good + QList<QList<Cell>>{{T(QStringLiteral("N2")), E}}, Outcome::Warning,
         QStringLiteral("EXCEL文件中的姓名字段为空，不能导入。请填好EXCEL列。")},
        {"employee stored", Target::Employees, good + QList<QList<Cell>>{{T(QStringLiteral("s001")), T(QStringLiteral("重"))}},
         Outcome::Error, empDup},
        {"employee twice", Target::Employees, good + QList<QList<Cell>>{{T(QStringLiteral("N1")), T(QStringLiteral("重"))}},
         Outcome::Error, empDup},
        {"unreadable date", Target::Employees,
         good + QList<QList<Cell>>{{T(QStringLiteral("N2")), T(QStringLiteral("二")), T(QStringLiteral("去年"))}}, Outcome::Error,
         QStringLiteral("导入职员信息失败：EXCEL文件第3行的入职日期“去年”不是日期，不能导入。请改正EXCEL列。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Products get fresh choices, partners use pc and employees use ec from above.
        const Choices& choices = c.target == Target::Products ? productChoices(spClass) : c.target == Target::Partners ? pc : ec;
        const ImportResult r = Import(db(), specOf(c.target), sheetOf(kProductTitles, c.rows), choices);
        EXPECT_EQ(r.outcome.kind, c.kind);
        EXPECT_EQ(r.outcome.text, c.text);
        EXPECT_EQ(r.imported, 0);
        // Only the three seeded rows remain, and no transaction is left open after the refusal.
        EXPECT_EQ(count("ZlSpInfo") + count("ZlCustom") + count("ZlEmployee"), 3);
        EXPECT_EQ(db().transactionDepth(), 0);
    }
    // A mapped title the sheet lacks.
    Choices missing = productChoices(spClass);
    // A caption mapped to a title the sheet has no column for is refused. The message names both
    // the title and the caption.
    missing.columns.insert(QStringLiteral("计量单位"), QStringLiteral("单位"));
    EXPECT_EQ(Import(db(), specOf(Target::Products), sheetOf(kProductTitles, good), missing).outcome.text,
              QStringLiteral("工作表中没有“单位”列（计量单位对应的EXCEL列）。"));
}

// The dry run gives every row its verdict and row number, and changes nothing.
TEST_P(SheetImportTest, DryRunNamesEveryRefusedRow) {
    const sheets::Sheet first = sheetOf(kProductTitles, {{T(QStringLiteral("S001")), T(QStringLiteral("已有"))}});
    ASSERT_EQ(Import(db(), specOf(Target::Products), first, productChoices(spClass)).outcome.kind, Outcome::Info);
    // The rows are, in order: a good row, a missing code, an empty name, "n1" repeating N1, "s001"
    // matching the stored S001, and an unreadable price.
    sheets::Sheet s = sheetOf(kProductTitles, {{T(QStringLiteral("N1")), T(QStringLiteral("好"))},
                                               {E, T(QStringLiteral("无编码"))},
                                               {T(QStringLiteral("N3")), E},
                                               {T(QStringLiteral("n1")), T(QStringLiteral("重复"))},
                                               {T(QStringLiteral("s001")), T(QStringLiteral("已存在"))},
                                               {T(QStringLiteral("N6")), T(QStringLiteral("价")), T(QStringLiteral("abc"))}});
    // firstRow gives the sheet row number of the first data row. Verdicts therefore count from 3,
    // and the repeated code is reported against row 3.
    s.firstRow = 3;
    const DryRun d = Check(db(), specOf(Target::Products), s, productChoices(spClass));
    ASSERT_EQ(d.rows.size(), 6);
    const QList<std::tuple<int, RowVerdict::Kind, QString>> expected = {
        {3, RowVerdict::Imported, QString()},
        {4, RowVerdict::Skipped, QStringLiteral("商品编码为空，跳过该行")},
        {5, RowVerdict::Refused, QStringLiteral("商品名称为空")},
        {6, RowVerdict::Refused, QStringLiteral("编码与第3行重复")},
        {7, RowVerdict::Refused, QStringLiteral("编码在软件中已存在")},
        {8, RowVerdict::Refused, QStringLiteral("预设进价“abc”不是数字")},
    };
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(d.rows[i].sheetRow, std::get<0>(expected[i]));
        EXPECT_EQ(d.rows[i].kind, std::get<1>(expected[i])) << i;
        EXPECT_EQ(d.rows[i].reason, std::get<2>(expected[i]));
    }
    // Rows with no code are counted as skipped, apart from the refused ones. The one good row
    // counts as imported even though the dry run stores nothing.
    EXPECT_EQ(d.imported, 1);
    EXPECT_EQ(d.skipped, 1);
    EXPECT_EQ(d.refused, 4);
    EXPECT_EQ(count("ZlSpInfo"), 1);
}

TEST_P(SheetImportTest, CategoryItemsShowIdAndName) {
    // Only the product category added in SetUp is listed, in the same text addCategory returned.
    EXPECT_EQ(CategoryItems(db(), specOf(Target::Products)), QStringList{spClass});
}

JXC_INSTANTIATE_ENGINES(SheetImportTest);
