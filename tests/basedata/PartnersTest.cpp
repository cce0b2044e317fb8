// Trading partners on both engines: the dialog's checks in order, adding
// with defaults, deletion refusals, the code rename over every table that
// copies the code, the pinyin action all or nothing, the list query.
#include "basedata/Partners.h"
#include "data/Fixed4.h"
#include "data/Schema.h"
#include "session/Globals.h"
#include "support/TestDb.h"
#include "MasterTestRows.h"

#include <QSqlQuery>

using namespace partners;

namespace {

// Each test runs once per database engine. SetUp builds a fresh account set, a session user and
// one partner category that every record() carries.
class PartnersTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Stop here when the base fixture skipped this engine or failed, because every step below
        // needs the database it prepares.
        if (IsSkipped() || HasFatalFailure()) return;
        createAccountSet(db());
        gUserName = QStringLiteral("超级管理员");
        // The session names who acts, and it is set before any partner action runs. Rename, for
        // one, adds a log row that the rename test counts.
        db().setSession({QStringLiteral("admin"), gUserName});
        // Every record() is filed under this category. Blanking it is how the check test reaches
        // the category check.
        category = addCategory(db(), QStringLiteral("ZlCustomClass"), QStringLiteral("客户"));
    }
    // Builds a record that passes every check: code, name, an enabled state and the category.
    // Discount is left at its default, which CheckRecord turns into "1" (see the end of the check
    // test).
    PartnerRecord record(const QString& code, const QString& name = QStringLiteral("上海华丰商贸有限公司")) {
        PartnerRecord r;
        r.code = code;
        r.name = name;
        r.state = QStringLiteral("启用");
        r.category = category;
        return r;
    }
    // Adds the record with automatic coding off, so the code given is the code stored. An ASSERT
    // inside a helper returns only from the helper, so a calling test goes on after a failed add.
    void add(const QString& code, const QString& name = QStringLiteral("上海华丰商贸有限公司")) {
        const Outcome o = Add(db(), record(code, name), false);
        ASSERT_EQ(o.kind, Outcome::Ok) << o.text.toStdString();
    }
    // The column name is pasted into the SQL text, while the partner code is bound as a parameter.
    QString column(const char* col, const QString& code) {
        return db().scalar(QStringLiteral("SELECT %1 FROM ZlCustom WHERE CusCode=:c").arg(QLatin1String(col)),
                           {{QStringLiteral(":c"), code}}).toString();
    }
    QString category;
};

// RenamedColumns must equal every schema column named UnitCode or CusCode. A new table that copies
// the partner code therefore fails here until Rename covers it.
TEST(PartnersSchema, RenameCoversEveryTableWithAPartnerCode) {
    EXPECT_EQ(renamedColumns(RenamedColumns()), schemaColumns({QStringLiteral("UnitCode"), QStringLiteral("CusCode")}));
}

// Each case breaks one field together with the trigger of the next check, so only the earlier
// check may report. For example, a blank code with a blank name reports the code, with focus on
// edtCode.
TEST_P(PartnersTest, CheckRecordStopsAtTheFirstFailureInOrder) {
    add(QStringLiteral("K00001"));
    struct Case {
        const char* what;
        EditMode mode;
        bool autoCode;
        std::function<void(PartnerRecord&)> change;
        bool answer;
        QString text;
        QString focus;
        Outcome::Kind kind = Outcome::Warning;
    };
    // "k00001" in lower case is still reported as taken, so the code comparison ignores letter
    // case. Automatic coding and Edit mode skip that check. A disabling answered no gives a
    // Warning with no text and focus on cbbState, while answered yes is Ok.
    const std::vector<Case> cases = {
        {"blank code before blank name", EditMode::Add, false, [](PartnerRecord& r) { r.code.clear(); r.name = " "; }, true,
         QStringLiteral("客户,供应商编码不能为空。"), QStringLiteral("edtCode")},
        {"blank name before blank state", EditMode::Add, false, [](PartnerRecord& r) { r.name.clear(); r.state.clear(); }, true,
         QStringLiteral("客户,供应商名称不能为空。"), QStringLiteral("edtName")},
        {"blank state before blank category", EditMode::Add, false, [](PartnerRecord& r) { r.state.clear(); r.category.clear(); },
         true, QStringLiteral("使用状态不能为空。"), QStringLiteral("cbbState")},
        {"blank category before a bad discount", EditMode::Add, false,
         [](PartnerRecord& r) { r.category.clear(); r.discount = "0.9.1"; }, true, QStringLiteral("所属分类不能为空。"),
         QStringLiteral("edtClass")},
        {"bad discount before a taken code", EditMode::Add, false, [](PartnerRecord& r) { r.discount = "0.9.1"; r.code = "K00001"; },
         true, kBadNumber, QStringLiteral("edtJK")},
        {"taken code", EditMode::Add, false, [](PartnerRecord& r) { r.code = "k00001"; }, true,
         QStringLiteral("系统已存在相同的客户,供应商名称，重新录入。"), QStringLiteral("edtCode")},
        {"taken code with automatic code", EditMode::Add, true, [](PartnerRecord& r) { r.code = "K00001"; }, true, {}, {}, Outcome::Ok},
        {"taken code when editing", EditMode::Edit, false, [](PartnerRecord& r) { r.code = "K00001"; }, true, {}, {}, Outcome::Ok},
        {"same name is fine", EditMode::Add, false, [](PartnerRecord&) {}, true, {}, {}, Outcome::Ok},
        {"disabling answered no", EditMode::Edit, false, [](PartnerRecord& r) { r.state = "停用"; }, false, {}, QStringLiteral("cbbState")},
        {"disabling answered yes", EditMode::Add, false, [](PartnerRecord& r) { r.state = "停用"; }, true, {}, {}, Outcome::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a valid record with the free code K00002. ScriptedConfirm gives
        // c.answer to any question CheckRecord asks.
        PartnerRecord r = record(QStringLiteral("K00002"));
        c.change(r);
        ScriptedConfirm confirm{c.answer};
        const Outcome o = CheckRecord(db(), c.mode, c.autoCode, r, confirm.fn());
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.text, c.text);
        EXPECT_EQ(o.focus, c.focus);
    }
    // CheckRecord changes the record it is given: an empty discount comes back as "1".
    PartnerRecord r = record(QStringLiteral("K00002"));
    ScriptedConfirm confirm;
    ASSERT_EQ(CheckRecord(db(), EditMode::Add, false, r, confirm.fn()).kind, Outcome::Ok);
    EXPECT_EQ(r.discount, QStringLiteral("1"));
}

TEST_P(PartnersTest, NewPartnerStartsWithDiscountOneAndNoAdvanceBalances) {
    add(QStringLiteral("K00001"));
    // Both advance balances of K00001 are made non-zero, so the checks below show that a new row
    // does not copy them and that Save leaves them alone.
    db().exec(QStringLiteral("UPDATE ZlCustom SET YsMoney=5, YfMoney=6"));
    PartnerRecord r = record(QStringLiteral("K00009"));  // same name, other code: accepted
    QString stored;
    // With automatic coding the requested K00009 is replaced by the next free code. K00001 exists,
    // so K00002 is stored and reported through `stored`.
    ASSERT_EQ(Add(db(), r, true, &stored).kind, Outcome::Ok);
    EXPECT_EQ(stored, QStringLiteral("K00002"));
    const std::optional<PartnerRecord> back = Load(db(), stored);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->discount, QStringLiteral("1"));
    EXPECT_EQ(back->category, category);
    // On add, the name's pinyin initials are stored as IMCode.
    EXPECT_EQ(back->imCode, QStringLiteral("SHHFSMYXGS"));
    EXPECT_EQ(Fixed4::fromVariant(db().scalar(QStringLiteral("SELECT YsMoney + YfMoney FROM ZlCustom WHERE CusCode='K00002'"))),
              Fixed4());
    // Editing never touches the advance balances.
    PartnerRecord e = *Load(db(), QStringLiteral("K00001"));
    e.discount = QStringLiteral("0.95");
    e.man = QStringLiteral("王伟");
    // Save writes the edited discount and contact but not YsMoney, which still reads 5 afterwards.
    ASSERT_EQ(Save(db(), e).kind, Outcome::Ok);
    EXPECT_EQ(Load(db(), QStringLiteral("K00001"))->discount, QStringLiteral("0.95"));
    EXPECT_EQ(Fixed4::fromVariant(db().scalar(QStringLiteral("SELECT YsMoney FROM ZlCustom WHERE CusCode='K00001'"))),
              Fixed4::fromInt(5));
}

TEST_P(PartnersTest, DeleteIsRefusedWhileTradeOrSettlementBillsNameThePartner) {
    const QString inUse = QStringLiteral("该客户,供应商已经开始使用，不能删除，如不使用请修改为停用状态。");
    struct Case {
        const char* table;
        const char* column;
        QString refusal;  // empty: deleted
    };
    // One case per bill table. SXTH is refused with a wording of its own, while every other table
    // gives the same refusal.
    const Case cases[] = {{"CKJH", "UnitCode", inUse},
                          {"CKTH", "UnitCode", inUse},
                          {"SXCH", "UnitCode", inUse},
                          {"SXTH", "UnitCode", QStringLiteral("该客户,供应商使用，不能删除，如不使用请修改为停用状态。")},
                          {"JHFK", "UnitCode", inUse},
                          {"SXSK", "UnitCode", inUse},
                          {"ZlInitMoney", "UnitCode", inUse},
                          {"YSYFMoney", "CusCode", inUse}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Every case uses a new partner (D1, D2, …), so a row left by an earlier refusal cannot
        // affect a later case.
        const QString code = QStringLiteral("D%1").arg(++n);
        add(code);
        insertWithCode(db(), QLatin1String(c.table), QLatin1String(c.column), code, n);
        ScriptedConfirm confirm;
        bool deleted = false;
        const Outcome o = Delete(db(), code, confirm.fn(), &deleted);
        EXPECT_EQ(o.text, c.refusal);
        // Every case here is refused, so deleted stays false and the partner row remains.
        EXPECT_EQ(deleted, c.refusal.isEmpty());
        EXPECT_EQ(countCode(db(), "ZlCustom", "CusCode", code), c.refusal.isEmpty() ? 0 : 1);
    }
    // Answering no to the delete question returns Ok and keeps the row. An empty code is refused
    // with kNoPartner before any question.
    ScriptedConfirm no{false};
    add(QStringLiteral("KEEP"));
    EXPECT_EQ(Delete(db(), QStringLiteral("KEEP"), no.fn()).kind, Outcome::Ok);
    EXPECT_EQ(countCode(db(), "ZlCustom", "CusCode", "KEEP"), 1);
    EXPECT_EQ(Delete(db(), {}, no.fn()).text, kNoPartner);
}

TEST_P(PartnersTest, RenameChangesEveryBillAndThePartnerAndNothingElse) {
    add(QStringLiteral("K00001"));
    add(QStringLiteral("K00002"));
    int n = 0;
    for (const auto& c : RenamedColumns()) {
        // ZlCustom rows already exist from add(), so only the bill tables get rows here. n gives
        // each inserted row its own number.
        if (QLatin1String(c.table) == QLatin1String("ZlCustom")) continue;
        insertWithCode(db(), QLatin1String(c.table), QLatin1String(c.column), QStringLiteral("K00001"), ++n);
        insertWithCode(db(), QLatin1String(c.table), QLatin1String(c.column), QStringLiteral("K00002"), ++n);
    }
    // TheUnit holds a copied name. The check below shows that Rename changes only the code and
    // keeps this old name.
    db().exec(QStringLiteral("UPDATE CKJH SET TheUnit='旧名称' WHERE UnitCode='K00001'"));
    const int logs = logCount(db());
    ScriptedConfirm confirm;
    const RenameResult r = Rename(db(), QStringLiteral("K00001"), QStringLiteral("KX1"), confirm.fn());
    EXPECT_TRUE(r.renamed);
    EXPECT_EQ(r.outcome.text, QStringLiteral("编码更新成功，将关闭该窗口。"));
    // In every table that copies the code, exactly one row moves to KX1, none keep K00001 and the
    // K00002 row is untouched.
    for (const auto& c : RenamedColumns()) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(countCode(db(), QLatin1String(c.table), QLatin1String(c.column), "KX1"), 1);
        EXPECT_EQ(countCode(db(), QLatin1String(c.table), QLatin1String(c.column), "K00001"), 0);
        EXPECT_EQ(countCode(db(), QLatin1String(c.table), QLatin1String(c.column), "K00002"), 1);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT TheUnit FROM CKJH WHERE UnitCode='KX1'")).toString(), QStringLiteral("旧名称"));
    EXPECT_EQ(logCount(db()), logs + 1);

    // Refused before any change, and all or nothing when a statement fails:
    // the partner row is renamed last, after every bill.
    EXPECT_EQ(Rename(db(), QStringLiteral("KX1"), QStringLiteral("k00002"), confirm.fn()).outcome.text, kCodeTaken);
    // A rename of a missing partner fails with text that starts with a full-width colon after 错误.
    const RenameResult gone = Rename(db(), QStringLiteral("NOSUCH"), QStringLiteral("K3"), confirm.fn());
    EXPECT_FALSE(gone.renamed);
    EXPECT_TRUE(gone.outcome.text.startsWith(QStringLiteral("错误："))) << gone.outcome.text.toStdString();
    // KX1 rows are still exactly one per column, so the failed rename touched none of the renamed
    // data.
    for (const auto& c : RenamedColumns())
        EXPECT_EQ(countCode(db(), QLatin1String(c.table), QLatin1String(c.column), "KX1"), 1) << c.table;
}

// CKJH holds a bill for OLD while no partner OLD exists. The bill keeps OLD, so the bill updates
// made before the partner row fails are rolled back.
TEST_P(PartnersTest, RenameOfAMissingPartnerLeavesItsBillsAlone) {
    // Bills of a partner deleted meanwhile keep their code: the rename is undone.
    insertWithCode(db(), QStringLiteral("CKJH"), QStringLiteral("UnitCode"), QStringLiteral("OLD"), 1);
    ScriptedConfirm confirm;
    EXPECT_FALSE(Rename(db(), QStringLiteral("OLD"), QStringLiteral("NEW"), confirm.fn()).renamed);
    EXPECT_EQ(countCode(db(), "CKJH", "UnitCode", "OLD"), 1);
}

TEST_P(PartnersTest, PinyinActionChangesEveryListedPartnerOrNone) {
    add(QStringLiteral("K1"), QStringLiteral("北京光明文具"));
    add(QStringLiteral("K2"), QStringLiteral("南京大众五金"));
    db().exec(QStringLiteral("UPDATE ZlCustom SET IMCode='x'"));
    // One missing code in the list fails the whole action. K1 keeps 'x', and the error prefix here
    // uses an ASCII colon.
    const Outcome failed = RegenerateIMCodes(db(), {QStringLiteral("K1"), QStringLiteral("GONE")});
    EXPECT_TRUE(failed.text.startsWith(QStringLiteral("错误:"))) << failed.text.toStdString();
    EXPECT_EQ(column("IMCode", QStringLiteral("K1")), QStringLiteral("x"));
    EXPECT_EQ(RegenerateIMCodes(db(), {QStringLiteral("K1")}).text, QStringLiteral("生成拼音简码成功。"));
    EXPECT_EQ(column("IMCode", QStringLiteral("K1")), QStringLiteral("BJGMWJ"));
    // Only listed partners are regenerated, so K2 keeps 'x'.
    EXPECT_EQ(column("IMCode", QStringLiteral("K2")), QStringLiteral("x"));
    // An empty list is refused with kNoPartnerRows.
    EXPECT_EQ(RegenerateIMCodes(db(), {}).text, kNoPartnerRows);
}

TEST_P(PartnersTest, ListHasEveryMatchOrderedByCode) {
    // Partners are added from K070 down to K001, so any order in the result comes from the query.
    // The numbers are zero-padded to three digits: i=7 gives K007 named 公司7_a.
    for (int i = 70; i >= 1; --i) add(QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("公司%1_a").arg(i));
    auto codes = [&](const ListFilter& f) {
        const SqlText q = ListQuery(db().engine(), f);
        QSqlQuery rows = db().exec(q.sql, q.params);
        QStringList out;
        while (rows.next()) out << rows.value(QStringLiteral("CusCode")).toString();
        return out;
    };
    const QStringList all = codes({});
    ASSERT_EQ(all.size(), 70);
    EXPECT_EQ(all.first(), QStringLiteral("K001"));
    // The underscore is matched literally. As a wildcard, "公司7_" would also match 公司70_a.
    EXPECT_EQ(codes({QStringLiteral("CusName"), QStringLiteral("公司7_"), false, {}}), QStringList{QStringLiteral("K007")});
    // A field name and a value in lower case still find K070.
    EXPECT_EQ(codes({QStringLiteral("cuscode"), QStringLiteral("k070"), true, {}}), QStringList{QStringLiteral("K070")});
}

}  // namespace

JXC_INSTANTIATE_ENGINES(PartnersTest);
