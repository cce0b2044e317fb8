// Products on both engines: the dialog's checks in order, automatic codes,
// deletion refusals, the code rename over every table that copies the code,
// bulk actions all or nothing, and the list query.
#include "basedata/Products.h"
#include "data/DataServices.h"
#include "data/Schema.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "support/TestDb.h"
#include "MasterTestRows.h"

#include <QSqlQuery>

using namespace products;

namespace {

// Runs the product rules in products:: against each engine instantiated by
// JXC_INSTANTIATE_ENGINES, calling CheckRecord, Add, Save, Load, NextCode, Delete, Rename, the
// bulk actions, ListQuery and the settings setters directly, without any window. The fixture
// builds an account set with a session user and one category. record() builds a valid record under
// that category, which each case then breaks in a chosen way, and add() stores one record with its
// code as given and asserts success. ScriptedConfirm answers the confirmation questions and
// records their texts, while logCount and countCode read the log and the code columns back to show
// that a refused or failed action left nothing behind. Two plain TEST cases check the rename
// column list against the schema and the SysSet ticks, on SQLite only.
class ProductsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // When the base fixture skips this engine or has already failed, no account set is built
        // and the test body is skipped or stopped.
        if (IsSkipped() || HasFatalFailure()) return;
        createAccountSet(db());
        gUserName = QStringLiteral("超级管理员");
        db().setSession({QStringLiteral("admin"), gUserName});
        // category holds the text addCategory returns; it is the value record() puts in the
        // category field and Load gives back.
        category = addCategory(db(), QStringLiteral("ZlSpClass"), QStringLiteral("五金"));
    }

    // Every required field and both prices are filled, so a case only has to change what it tests.
    ProductRecord record(const QString& code, const QString& name = QStringLiteral("华丰扳手")) {
        ProductRecord r;
        r.code = code;
        r.name = name;
        r.category = category;
        r.state = kStateOn;
        r.price = QStringLiteral("12.5");
        r.outPrice = QStringLiteral("15");
        return r;
    }
    void add(const QString& code, const QString& name = QStringLiteral("华丰扳手"), const QString& state = kStateOn) {
        ProductRecord r = record(code, name);
        r.state = state;
        const Outcome o = Add(db(), r, false);
        ASSERT_EQ(o.kind, Outcome::Ok) << o.text.toStdString();
    }
    // The column name is spliced into the SQL text and the code is bound to :c.
    QString column(const char* col, const QString& code) {
        return db().scalar(QStringLiteral("SELECT %1 FROM ZlSpInfo WHERE SpCode=:c").arg(QLatin1String(col)),
                           {{QStringLiteral(":c"), code}}).toString();
    }

    QString category;
};

// RenamedColumns must list exactly the schema columns named SpCode, so a new table carrying the
// code fails here until Rename covers it.
TEST(ProductsSchema, RenameCoversEveryTableWithAProductCode) {
    EXPECT_EQ(renamedColumns(RenamedColumns()), schemaColumns({QStringLiteral("SpCode")}));
}

TEST_P(ProductsTest, CheckRecordStopsAtTheFirstFailureInOrder) {
    add(QStringLiteral("S00001"));
    // The barcode set here on S00001 is the one the duplicate-barcode cases collide with.
    db().exec(QStringLiteral("UPDATE ZlSpInfo SET SpSN='6901' WHERE SpCode='S00001'"));
    struct Case {
        const char* what;
        EditMode mode;
        bool autoCode;
        std::function<void(ProductRecord&)> change;
        bool answer;                // to every question
        QString text;               // expected message ("" and Warning: declined)
        QString focus;
        Outcome::Kind kind = Outcome::Warning;
    };
    const QString same = QStringLiteral("华丰扳手");
    // Each early case breaks two fields and expects only the earlier check to report. The
    // lowercase s00001 shows that the taken-code check ignores case. With an automatic code, or in
    // edit mode, a taken code passes. An empty text with Warning means a question was declined,
    // and focus names the box to return to.
    const std::vector<Case> cases = {
        {"blank code before blank name", EditMode::Add, false, [](ProductRecord& r) { r.code = " "; r.name.clear(); }, true,
         QStringLiteral("商品编码不能为空。"), QStringLiteral("edtCode")},
        {"blank name before blank category", EditMode::Add, false, [](ProductRecord& r) { r.name.clear(); r.category.clear(); }, true,
         QStringLiteral("商品名称不能为空。"), QStringLiteral("edtName")},
        {"blank category before blank state", EditMode::Add, false, [](ProductRecord& r) { r.category.clear(); r.state.clear(); }, true,
         QStringLiteral("该商品所属分类不能为空，请检查是否添加了商品分类信息。"), QStringLiteral("edtClass")},
        {"blank state before a bad number", EditMode::Add, false, [](ProductRecord& r) { r.state.clear(); r.high = "1.2.3"; }, true,
         QStringLiteral("使用状态不能为空。"), QStringLiteral("cbbState")},
        {"bad number before a taken code", EditMode::Add, false, [](ProductRecord& r) { r.code = "S00001"; r.low = "1.2.3"; }, true,
         kBadNumber, QStringLiteral("edtLow")},
        {"taken code", EditMode::Add, false, [](ProductRecord& r) { r.code = "s00001"; }, true,
         QStringLiteral("注：商品编码具有唯一性，不能重复。系统已存在了相同的商品资料编码，重新录入。"), QStringLiteral("edtCode")},
        {"taken code with automatic code is drawn again", EditMode::Add, true, [](ProductRecord& r) { r.code = "S00001"; }, true,
         {}, {}, Outcome::Ok},
        {"taken code when editing", EditMode::Edit, false, [](ProductRecord& r) { r.code = "S00001"; }, true, {}, {}, Outcome::Ok},
        {"same name answered no", EditMode::Add, false, [&](ProductRecord& r) { r.name = same; }, false, {}, QStringLiteral("edtName")},
        {"same barcode answered no", EditMode::Add, false, [](ProductRecord& r) { r.name = "新品"; r.barcode = "6901"; }, false,
         {}, QStringLiteral("edtSN")},
        {"disabling answered no", EditMode::Edit, false, [](ProductRecord& r) { r.state = "停用"; }, false, {}, QStringLiteral("cbbState")},
        {"every question answered yes", EditMode::Add, false, [&](ProductRecord& r) { r.name = same; r.barcode = "6901"; r.state = "停用"; },
         true, {}, {}, Outcome::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from S00002, which is not yet stored, so only the change the case
        // makes can trip a check.
        ProductRecord r = record(QStringLiteral("S00002"), QStringLiteral("新品"));
        c.change(r);
        // ScriptedConfirm built with one answer gives that answer to every question.
        ScriptedConfirm confirm{c.answer};
        const Outcome o = CheckRecord(db(), c.mode, c.autoCode, r, confirm.fn());
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.text, c.text);
        EXPECT_EQ(o.focus, c.focus);
    }
    // The last case asked all three questions, and blank numbers became 0.
    ProductRecord r = record(QStringLiteral("S00002"), same);
    // The last case is repeated with a default ScriptedConfirm, which accepts, to record the three
    // questions in order. CheckRecord rewrites the record in place: the cleared high limit and the
    // never-set low limit both become "0".
    r.barcode = QStringLiteral("6901");
    r.state = kStateOff;
    r.high.clear();
    ScriptedConfirm confirm;
    EXPECT_EQ(CheckRecord(db(), EditMode::Add, false, r, confirm.fn()).kind, Outcome::Ok);
    EXPECT_EQ(confirm.asked, QStringList({QStringLiteral("注：已存在相同货品名称，是否继续录入？"),
                                          QStringLiteral("条形码已经有重复，是否继续录入？"),
                                          QStringLiteral("是否真的要停用该商品资料？停用后将不能在业务单据中使用本商品资料，继续吗？")}));
    EXPECT_EQ(r.high, QStringLiteral("0"));
    EXPECT_EQ(r.low, QStringLiteral("0"));
}

TEST_P(ProductsTest, AddStoresTheBoxesAndLoadGivesThemBack) {
    // Add trims the code and the name and passes the stored code back. Load finds it by a
    // lowercase code, and the pinyin HFBS comes from the trimmed name.
    ProductRecord r = record(QStringLiteral(" P-1 "), QStringLiteral(" 华丰扳手 "));
    r.high = QStringLiteral("100.25");
    r.barcode = QStringLiteral("690123");
    r.color = QStringLiteral("红");
    QString stored;
    ASSERT_EQ(Add(db(), r, false, &stored).kind, Outcome::Ok);
    EXPECT_EQ(stored, QStringLiteral("P-1"));
    const std::optional<ProductRecord> back = Load(db(), QStringLiteral("p-1"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->code, QStringLiteral("P-1"));
    EXPECT_EQ(back->name, QStringLiteral("华丰扳手"));
    EXPECT_EQ(back->price, QStringLiteral("12.5"));
    EXPECT_EQ(back->high, QStringLiteral("100.25"));
    EXPECT_EQ(back->low, QStringLiteral("0"));
    EXPECT_EQ(back->category, category);
    EXPECT_EQ(back->imCode, QStringLiteral("HFBS"));
    EXPECT_EQ(column("SpCount", QStringLiteral("P-1")).toDouble(), 0.0);
    EXPECT_EQ(column("OperMan", QStringLiteral("P-1")), gUserName);

    // Save validates numbers like the dialog and names the failing box. A successful save
    // recomputes the pinyin, and an unknown code yields a Warning.
    r = *back;
    r.name = QStringLiteral("金鹰电钻");
    r.outPrice = QStringLiteral("abc");
    EXPECT_EQ(Save(db(), r).focus, QStringLiteral("edtOutPrice"));
    r.outPrice = QStringLiteral("20");
    ASSERT_EQ(Save(db(), r).kind, Outcome::Ok);
    EXPECT_EQ(Load(db(), QStringLiteral("P-1"))->imCode, QStringLiteral("JYDZ"));
    r.code = QStringLiteral("gone");
    EXPECT_EQ(Save(db(), r).kind, Outcome::Warning);
}

TEST_P(ProductsTest, AutomaticCodeStepsOverHandTypedAndTakenCodes) {
    add(QStringLiteral("S00001"));
    // The next code is drawn from the numeric part after S, so S9 counts as 9 even though it sorts
    // last as text. S00010 is the highest number, giving S00011.
    add(QStringLiteral("S9"));  // typed by hand: the text maximum, yet number 9
    add(QStringLiteral("S00010"));
    EXPECT_EQ(NextCode(db()), QStringLiteral("S00011"));
    // The code shown in the dialog is taken by another workstation before saving.
    const QString shown = *NextCode(db());
    add(shown);
    QString stored;
    // With the automatic code on, Add draws again past the code that was taken meanwhile, stores
    // S00012 and creates no second S00011.
    ASSERT_EQ(Add(db(), record(shown), true, &stored).kind, Outcome::Ok);
    EXPECT_EQ(stored, QStringLiteral("S00012"));
    EXPECT_EQ(countCode(db(), "ZlSpInfo", "SpCode", stored), 1);
}

TEST_P(ProductsTest, DeleteIsRefusedWhileBillLinesOrStockRowsUseTheCode) {
    const QString inUse = QStringLiteral("该商品已经开始使用，不能删除，如不使用请修改为停用状态。");
    struct Case {
        const char* table;
        bool refused;
    };
    const Case cases[] = {{"CKJH_2", true}, {"CKTH_2", true}, {"SXCH_2", true}, {"SXTH_2", true}, {"SPRK_2", true},
                          {"SPCK_2", true}, {"KCPD_2", true}, {"CKDB_2", true}, {"StockInfo", true}};
    // Each table gets its own product D1, D2 and so on, so a refusal can be traced to one table.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString code = QStringLiteral("D%1").arg(++n);
        add(code);
        insertWithCode(db(), QLatin1String(c.table), QStringLiteral("SpCode"), code, n);
        ScriptedConfirm confirm;
        bool deleted = false;
        const int logs = logCount(db());
        // A refusal shows the in-use message without asking and writes no log. Every listed table
        // refuses here.
        const Outcome o = Delete(db(), code, confirm.fn(), &deleted);
        EXPECT_EQ(o.text, c.refused ? inUse : QString());
        EXPECT_EQ(deleted, !c.refused);
        EXPECT_EQ(countCode(db(), "ZlSpInfo", "SpCode", code), c.refused ? 1 : 0);
        EXPECT_EQ(confirm.asked.size(), c.refused ? 0 : 1);
        EXPECT_EQ(logCount(db()), logs + (c.refused ? 0 : 1));
    }
    add(QStringLiteral("KEEP"));
    // Declining the delete question returns Ok and keeps the row, while a blank code stops at
    // kNoProduct.
    ScriptedConfirm no{false};
    EXPECT_EQ(Delete(db(), QStringLiteral("KEEP"), no.fn()).kind, Outcome::Ok);
    EXPECT_EQ(countCode(db(), "ZlSpInfo", "SpCode", "KEEP"), 1);
    EXPECT_EQ(Delete(db(), QStringLiteral(" "), no.fn()).text, kNoProduct);
}

TEST_P(ProductsTest, RenameChangesTheCodeInEveryTableThatCopiesItAndNothingElse) {
    add(QStringLiteral("S00001"));
    add(QStringLiteral("S00002"));
    // Each copying table gets one row for each code, so the test sees both that S00001 moved and
    // that S00002 stayed.
    int n = 0;
    for (const auto& c : RenamedColumns()) {
        if (QLatin1String(c.table) == QLatin1String("ZlSpInfo")) continue;
        insertWithCode(db(), QLatin1String(c.table), QLatin1String(c.column), QStringLiteral("S00001"), ++n);
        insertWithCode(db(), QLatin1String(c.table), QLatin1String(c.column), QStringLiteral("S00002"), ++n);
    }
    const int logs = logCount(db());
    ScriptedConfirm confirm;
    // The new code is trimmed; one question is asked and one log entry is written for the whole
    // rename.
    const RenameResult r = Rename(db(), QStringLiteral("S00001"), QStringLiteral(" S00001X "), confirm.fn());
    EXPECT_TRUE(r.renamed);
    EXPECT_EQ(r.newCode, QStringLiteral("S00001X"));
    EXPECT_EQ(r.outcome.text, QStringLiteral("编码更新成功。将关闭该窗口"));
    EXPECT_EQ(confirm.asked, QStringList{kRenameQuestion});
    for (const auto& c : RenamedColumns()) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(countCode(db(), QLatin1String(c.table), QLatin1String(c.column), "S00001X"), 1);
        EXPECT_EQ(countCode(db(), QLatin1String(c.table), QLatin1String(c.column), "S00001"), 0);
        EXPECT_EQ(countCode(db(), QLatin1String(c.table), QLatin1String(c.column), "S00002"), 1);
    }
    EXPECT_EQ(logCount(db()), logs + 1);
}

TEST_P(ProductsTest, RenameIsRefusedOrUndoneWithoutAnyChange) {
    add(QStringLiteral("S00001"));
    add(QStringLiteral("S00002"));
    for (const auto& c : RenamedColumns())
        if (QLatin1String(c.table) != QLatin1String("ZlSpInfo"))
            insertWithCode(db(), QLatin1String(c.table), QLatin1String(c.column), QStringLiteral("S00001"), 1);
    // A stock row already under the new code makes the last UPDATE fail.
    insertWithCode(db(), QStringLiteral("StockInfo"), QStringLiteral("SpCode"), QStringLiteral("NEW"), 1);
    struct Case {
        const char* what;
        QString newCode;
        bool answer;
        Outcome::Kind kind;
        QString textStart;
    };
    // A blank code and a declined question both end silently with Ok, a taken code warns
    // regardless of letter case, and a failing statement reports an Info whose text starts with
    // the error prefix.
    const Case cases[] = {
        {"blank", QStringLiteral("  "), true, Outcome::Ok, {}},
        {"taken, any letter case", QStringLiteral("s00002"), true, Outcome::Warning, kCodeTaken},
        {"answered no", QStringLiteral("NEW2"), false, Outcome::Ok, {}},
        {"failing statement", QStringLiteral("NEW"), true, Outcome::Info, QStringLiteral("错误：")},
    };
    const int logs = logCount(db());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedConfirm confirm{c.answer};
        const RenameResult r = Rename(db(), QStringLiteral("S00001"), c.newCode, confirm.fn());
        EXPECT_FALSE(r.renamed);
        EXPECT_EQ(r.outcome.kind, c.kind);
        EXPECT_TRUE(r.outcome.text.startsWith(c.textStart)) << r.outcome.text.toStdString();
        for (const auto& col : RenamedColumns())
            EXPECT_EQ(countCode(db(), QLatin1String(col.table), QLatin1String(col.column), "S00001"), 1) << col.table;
    }
    // None of the refused, declined or failed renames writes a log entry.
    EXPECT_EQ(logCount(db()), logs);
}

TEST_P(ProductsTest, BulkActionsChangeEveryListedRowOrNone) {
    add(QStringLiteral("A1"), QStringLiteral("华丰扳手"));
    add(QStringLiteral("A2"), QStringLiteral("金鹰电钻"));
    add(QStringLiteral("A3"), QStringLiteral("东方胶带"));
    db().exec(QStringLiteral("UPDATE ZlSpInfo SET IMCode='x'"));
    const QStringList listed = {QStringLiteral("A1"), QStringLiteral("A2")};
    // The stale list names a code that no longer exists, and this must make the whole action fail
    // without changing the listed rows.
    const QStringList stale = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("GONE")};
    // Builds an input callback that ignores its two string arguments and returns a fixed text.
    auto answer = [](const char* a) { return [a](const QString&, const QString&) { return QString::fromUtf8(a); }; };
    struct Case {
        const char* what;
        std::function<Outcome(const QStringList&)> run;
        const char* col;
        QString a1After;  // A1's column after a successful run
        QString done;
    };
    const std::vector<Case> cases = {
        {"pinyin", [&](const QStringList& c) { return RegenerateIMCodes(db(), c); }, "IMCode", QStringLiteral("HFBS"),
         QStringLiteral("生成拼音简码成功。")},
        {"disable", [&](const QStringList& c) { return SetState(db(), c, false); }, "SpState", kStateOff,
         QStringLiteral("停用商品成功,刷新后可看到效果")},
        {"enable", [&](const QStringList& c) { return SetState(db(), c, true); }, "SpState", kStateOn,
         QStringLiteral("启用商品成功,刷新后可看到效果")},
        {"high limit", [&](const QStringList& c) { return SetLimit(db(), c, Limit::High, answer("120.5")); }, "SpHi",
         QStringLiteral("120.5"), QStringLiteral("设置上限成功,刷新后可看到效果")},
        {"low limit", [&](const QStringList& c) { return SetLimit(db(), c, Limit::Low, answer("3")); }, "SpLow",
         QStringLiteral("3"), QStringLiteral("设置下限成功,刷新后可看到效果")},
    };
    // Amounts read back as "120.5000" on the server: compare them as numbers.
    auto value = [&](const char* col, const char* code) {
        const QString v = column(col, QLatin1String(code));
        // Parsing through Fixed4 makes "120.5000" and "120.5" compare equal; values that are not
        // numbers are compared as they are.
        const std::optional<Fixed4> f = Fixed4::parse(v);
        return f ? f->toString() : v;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = value(c.col, "A1"), unlisted = value(c.col, "A3");
        const int logs = logCount(db());
        const Outcome failed = c.run(stale);
        EXPECT_EQ(failed.kind, Outcome::Info);
        // Bulk-action errors start with a half-width colon, while the rename error uses the
        // full-width one.
        EXPECT_TRUE(failed.text.startsWith(QStringLiteral("错误:"))) << failed.text.toStdString();
        EXPECT_EQ(value(c.col, "A1"), before);
        EXPECT_EQ(logCount(db()), logs);

        EXPECT_EQ(c.run(listed).text, c.done);
        EXPECT_EQ(value(c.col, "A1"), c.a1After);
        // A1 and A2 start with the same value in every tested column, so comparing A2 with A1's
        // earlier value shows A2 changed.
        EXPECT_NE(value(c.col, "A2"), before);
        EXPECT_EQ(value(c.col, "A3"), unlisted);
        EXPECT_EQ(logCount(db()), logs + 1);
    }
    // Empty lists stop at their own messages before any SQL. Non-numeric limit text is refused,
    // and a blank answer returns Ok without writing anything.
    EXPECT_EQ(SetState(db(), {}, false).text, kNoGoods);
    EXPECT_EQ(RegenerateIMCodes(db(), {}).text, kNoProduct);
    EXPECT_EQ(SetLimit(db(), listed, Limit::High, answer("abc")).text, kBadNumber);
    EXPECT_EQ(SetLimit(db(), listed, Limit::High, answer(" ")).kind, Outcome::Ok);
}

TEST_P(ProductsTest, ListShowsTheFirstFiftyMatchesByCode) {
    const QString other = addCategory(db(), QStringLiteral("ZlSpClass"), QStringLiteral("文具"));
    // Products are added from C060 down to C001, so a correct order can only come from sorting.
    // Odd numbers are enabled, 30 in all. C059 and C060 go into the second category; of these only
    // C059 is enabled. C055's name contains a literal '%'.
    for (int i = 60; i >= 1; --i) {
        ProductRecord r = record(QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')),
                                 i == 55 ? QStringLiteral("100%纯棉手套") : QStringLiteral("签字笔%1").arg(i));
        r.state = i % 2 ? kStateOn : kStateOff;
        if (i > 58) r.category = other;
        ASSERT_EQ(Add(db(), r, false).kind, Outcome::Ok);
    }
    auto codes = [&](const ListFilter& f, bool hide) {
        const SqlText q = ListQuery(db().engine(), f, hide);
        QSqlQuery rows = db().exec(q.sql, q.params);
        QStringList out;
        while (rows.next()) out << rows.value(QStringLiteral("SpCode")).toString();
        return out;
    };
    const QStringList all = codes({}, false);
    ASSERT_EQ(all.size(), kListLimit);
    EXPECT_EQ(all.first(), QStringLiteral("C001"));
    EXPECT_EQ(all.last(), QStringLiteral("C050"));
    EXPECT_EQ(codes({}, true).size(), 30);
    // The filter's fields are column, text, an exact-match flag and class IDs. An exact code match
    // ignores case.
    EXPECT_EQ(codes({QStringLiteral("SpCode"), QStringLiteral("c060"), true, {}}, false), QStringList{QStringLiteral("C060")});
    // A partial search for "0%" matches only the name that contains the percent sign, so '%' is
    // matched as text and not as a wildcard.
    EXPECT_EQ(codes({QStringLiteral("SpName"), QStringLiteral("0%"), false, {}}, false), QStringList{QStringLiteral("C055")});
    // Exact price search compares numbers, so "12.50" matches 12.5 on all sixty rows and is capped
    // at kListLimit. Non-numeric text matches nothing.
    EXPECT_EQ(codes({QStringLiteral("SpPrice"), QStringLiteral("12.50"), true, {}}, false).size(), kListLimit);
    EXPECT_TRUE(codes({QStringLiteral("SpPrice"), QStringLiteral("x"), true, {}}, false).isEmpty());
    EXPECT_EQ(codes({QStringLiteral("SpPrice"), QStringLiteral("12.5"), false, {}}, false).size(), kListLimit);
    // The class filter keeps C059 and C060 in code order, and hiding disabled rows drops C060.
    EXPECT_EQ(codes({{}, {}, false, {mastercodes::classIdOf(other)}}, false),
              QStringList({QStringLiteral("C059"), QStringLiteral("C060")}));
    EXPECT_EQ(codes({{}, {}, false, {mastercodes::classIdOf(other)}}, true), QStringList{QStringLiteral("C059")});
    // A column name outside the allowed list throws before any SQL is built.
    EXPECT_THROW(ListQuery(db().engine(), {QStringLiteral("SpCode;DROP"), QStringLiteral("x"), true, {}}, false),
                 std::invalid_argument);
}

TEST_P(ProductsTest, RenameStatementsUseTheCodeIndexes) {
    for (const auto& c : RenamedColumns()) {
        SCOPED_TRACE(c.table);
        const QString update = QStringLiteral("UPDATE %1 SET %2=:sNew WHERE %2=:sOld").arg(QLatin1String(c.table), QLatin1String(c.column));
        const QVariantMap p{{QStringLiteral(":sNew"), QStringLiteral("N")}, {QStringLiteral(":sOld"), QStringLiteral("O")}};
        QString plan;
        if (db().engine() == Engine::SQLite) {
            // In SQLite's EXPLAIN QUERY PLAN output the detail text is the fourth column.
            QSqlQuery q = db().exec(QStringLiteral("EXPLAIN QUERY PLAN ") + update, p);
            while (q.next()) plan += q.value(3).toString() + u'\n';
            EXPECT_TRUE(plan.contains(QStringLiteral("USING INDEX")) || plan.contains(QStringLiteral("USING PRIMARY KEY")) ||
                        plan.contains(QStringLiteral("USING COVERING INDEX")))
                << plan.toStdString();
        } else {
            // EXPLAIN cannot be prepared: plan a server-side prepared copy
            // whose parameters, like the driver's, have no declared type.
            QSqlQuery q(db().qdb());
            // With sequential scans switched off for this connection, the planner picks an index
            // whenever one exists, so the small test tables cannot hide a missing index.
            ASSERT_TRUE(q.exec(QStringLiteral("SET enable_seqscan = off")));
            ASSERT_TRUE(q.exec(QStringLiteral("PREPARE jxc_plan AS ") +
                               QString(update).replace(QStringLiteral(":sNew"), QStringLiteral("$1")).replace(QStringLiteral(":sOld"), QStringLiteral("$2"))));
            ASSERT_TRUE(q.exec(QStringLiteral("EXPLAIN EXECUTE jxc_plan('N', 'O')")));
            while (q.next()) plan += q.value(0).toString() + u'\n';
            // The prepared name is released so the next column's PREPARE can reuse it.
            ASSERT_TRUE(q.exec(QStringLiteral("DEALLOCATE jxc_plan")));
            EXPECT_TRUE(plan.contains(QStringLiteral("Index"))) << plan.toStdString();
        }
    }
}

// Each setter returns true and updates both the session options and the SysSet file read by
// readSysSettings, and the session keeps its user name.
TEST(ProductsSettings, TicksAreStoredInSysSetAndTheSession) {
    TempHome home;
    ScratchDb scratch(Engine::SQLite);
    const Database& db = scratch.db();
    db.setSession({QStringLiteral("admin"), QStringLiteral("超级管理员")});
    EXPECT_TRUE(SetHideDisabled(db, true));
    EXPECT_TRUE(SetAutoCode(db, false));
    EXPECT_TRUE(db.session().options.hideDisabledProducts);
    EXPECT_FALSE(db.session().options.autoProductCode);
    EXPECT_EQ(db.session().userName, QStringLiteral("超级管理员"));
    const SysSettings s = readSysSettings();
    EXPECT_TRUE(s.spState);
    EXPECT_FALSE(s.autoSpCode);
    SetAutoCode(db, true);
    EXPECT_TRUE(readSysSettings().autoSpCode);
    EXPECT_TRUE(db.session().options.autoProductCode);
}

}  // namespace

JXC_INSTANTIATE_ENGINES(ProductsTest);
