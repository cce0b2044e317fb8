// Category trees and lookup lists on both engines: what the root and an empty
// selection allow, where new categories go, the refusals of a delete, trees
// whose rows are not stored parent first, and the duplicate rule of the lists.
#include "data/ClassTree.h"
#include "data/LookupLists.h"
#include "data/Schema.h"
#include "support/TestDb.h"

#include <functional>
#include <stdexcept>

namespace {

const QString kSp = QStringLiteral("ZlSpClass");

QString info(const char* text) { return QString::fromUtf8(text); }

}  // namespace

class ClassTreeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) createAccountSet(db());
    }
    int add(const QString& table, int selected, const QString& name, bool child = true) {
        int id = 0;
        const Outcome o = child ? AddChildClass(db(), table, selected, name, &id)
                                : AddSiblingClass(db(), table, selected, name, &id);
        EXPECT_EQ(o.kind, Outcome::Ok) << o.text.toStdString();
        return id;
    }
    // (MainID, ParentID, ClassName) of every row, in MainID order.
    QStringList rows(const QString& table) {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("SELECT MainID, ParentID, ClassName FROM %1 ORDER BY MainID").arg(table));
        while (q.next())
            out << QStringLiteral("%1/%2/%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return out;
    }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
};

TEST_P(ClassTreeTest, RootAndEmptySelectionRules) {
    const int top = add(kSp, kRootClassSelected, QStringLiteral("饮料"));
    using Op = std::function<Outcome(int)>;
    const struct {
        const char* name;
        Op op;
        const char* none;  // message with nothing selected
        const char* root;  // message with the root selected; nullptr: allowed
    } cases[] = {
        {"sibling", [&](int s) { return AddSiblingClass(db(), kSp, s, QStringLiteral("新")); },
         "请选中一个同级的分类。", "当前选中的已是项级分类。。。请新增下级分类"},
        {"child", [&](int s) { return AddChildClass(db(), kSp, s, QStringLiteral("新")); }, "请选中一个分类。", nullptr},
        {"rename", [&](int s) { return RenameClass(db(), kSp, s, QStringLiteral("新")); },
         "请选择一个要修改的分类", "顶级分类，不能修改。。。"},
        {"delete", [&](int s) { return DeleteClass(db(), kSp, s); }, "请选中一个待删除的分类。", "顶级分类不能删除。"},
        {"pick", [](int s) { return CheckPickClass(s); }, "请选择。", "顶级分类不能选择。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome none = c.op(kNoClassSelected);
        EXPECT_EQ(none.kind, Outcome::Info);
        EXPECT_EQ(none.text, info(c.none));
        const Outcome root = c.op(kRootClassSelected);
        if (c.root) {
            EXPECT_EQ(root.kind, Outcome::Info);
            EXPECT_EQ(root.text, info(c.root));
        } else {
            EXPECT_EQ(root.kind, Outcome::Ok);
        }
    }
    // Only the child added below the root (a top-level one) was written.
    EXPECT_EQ(rows(kSp), (QStringList{QStringLiteral("%1/0/饮料").arg(top), QStringLiteral("%1/0/新").arg(top + 1)}));
    EXPECT_EQ(CheckPickClass(top).kind, Outcome::Ok);
}

TEST_P(ClassTreeTest, WhereNewCategoriesGo) {
    const int drinks = add(kSp, kRootClassSelected, QStringLiteral(" 饮料 "));
    const int food = add(kSp, drinks, QStringLiteral("食品"), false);  // sibling of a top-level one
    const int tea = add(kSp, drinks, QStringLiteral("茶"));
    const int juice = add(kSp, tea, QStringLiteral("果汁"), false);    // sibling of a child
    EXPECT_EQ(rows(kSp), (QStringList{QStringLiteral("%1/0/饮料").arg(drinks), QStringLiteral("%1/0/食品").arg(food),
                                      QStringLiteral("%1/%2/茶").arg(tea).arg(drinks),
                                      QStringLiteral("%1/%2/果汁").arg(juice).arg(drinks)}));

    // A blank name does nothing; names repeat freely, also among siblings.
    EXPECT_EQ(AddChildClass(db(), kSp, drinks, QStringLiteral("  ")).kind, Outcome::Ok);
    add(kSp, drinks, QStringLiteral("茶"));
    EXPECT_EQ(rows(kSp).size(), 5);

    // Below or beside a category another workstation deleted meanwhile.
    db().exec(QStringLiteral("DELETE FROM ZlSpClass WHERE MainID=:id"), {{QStringLiteral(":id"), food}});
    EXPECT_EQ(AddChildClass(db(), kSp, food, QStringLiteral("x")).kind, Outcome::Info);
    EXPECT_EQ(AddSiblingClass(db(), kSp, food, QStringLiteral("x")).kind, Outcome::Info);
    EXPECT_EQ(rows(kSp).size(), 4);

    // The column takes 50 characters.
    EXPECT_EQ(AddChildClass(db(), kSp, drinks, QString(51, u'长')).kind, Outcome::Info);
    EXPECT_EQ(AddChildClass(db(), kSp, drinks, QString(50, u'长')).kind, Outcome::Ok);
}

TEST_P(ClassTreeTest, Rename) {
    const int a = add(kSp, kRootClassSelected, QStringLiteral("饮料"));
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"  饮料 ", "饮料"},  // the same name: nothing to do
        {"   ", "饮料"},      // blank: nothing to do
        {" 酒水 ", "酒水"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RenameClass(db(), kSp, a, QString::fromUtf8(c.typed)).kind, Outcome::Ok) << c.typed;
        EXPECT_EQ(rows(kSp), QStringList{QStringLiteral("%1/0/%2").arg(a).arg(QString::fromUtf8(c.stored))});
    }
    EXPECT_EQ(RenameClass(db(), kSp, a + 1, QStringLiteral("x")).kind, Outcome::Info);  // no such category
}

TEST_P(ClassTreeTest, DeleteRefusalsAndLog) {
    const struct {
        const char* tree;
        const char* usersInsert;  // a row of the table that uses the tree, in category :id
    } trees[] = {
        {"ZlSpClass", "INSERT INTO ZlSpInfo (SpCode, SpName, ClassID) VALUES ('P1', 'p', :id)"},
        {"ZlCustomClass", "INSERT INTO ZlCustom (CusCode, CusName, ClassID) VALUES ('C1', 'c', :id)"},
        {"ZlEmployeeClass", "INSERT INTO ZlEmployee (EmpCode, EmpName, ClassID) VALUES ('E1', 'e', :id)"},
    };
    for (const auto& t : trees) {
        const QString table = QString::fromLatin1(t.tree);
        SCOPED_TRACE(t.tree);
        const int parent = add(table, kRootClassSelected, QStringLiteral("甲"));
        const int child = add(table, parent, QStringLiteral("乙"));
        const int used = add(table, kRootClassSelected, QStringLiteral("丙"));
        db().exec(QString::fromLatin1(t.usersInsert), {{QStringLiteral(":id"), used}});
        const QStringList before = rows(table);

        Outcome o = DeleteClass(db(), table, parent);
        EXPECT_EQ(o.kind, Outcome::Info);
        EXPECT_EQ(o.text, QStringLiteral("该类别下有子类，请删除子类再删除该类别。"));
        o = DeleteClass(db(), table, used);
        EXPECT_EQ(o.kind, Outcome::Info);
        EXPECT_EQ(o.text, QStringLiteral("该类别已经被相关的资料表引用，请删除相关的资料。"));
        EXPECT_EQ(rows(table), before);

        // Children first, then the parent; each delete is logged.
        const int logged = count(QStringLiteral("SELECT COUNT(*) FROM SysLog"));
        EXPECT_EQ(DeleteClass(db(), table, child).kind, Outcome::Ok);
        EXPECT_EQ(DeleteClass(db(), table, parent).kind, Outcome::Ok);
        EXPECT_EQ(rows(table), QStringList{QStringLiteral("%1/0/丙").arg(used)});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SysLog")), logged + 2);
        EXPECT_EQ(DeleteClass(db(), table, parent).kind, Outcome::Info);  // already gone
    }
}

TEST_P(ClassTreeTest, TreeOrderFromAnyRowOrder) {
    // 1 below 4 (a child stored before its parent), 2 below a missing 99,
    // 5 and 6 each other's parent, 3 and 4 top-level, 7 below 1.
    for (int i = 1; i <= 7; ++i) add(kSp, kRootClassSelected, QStringLiteral("c%1").arg(i));
    const std::pair<int, int> parents[] = {{1, 4}, {2, 99}, {5, 6}, {6, 5}, {7, 1}};
    for (auto [id, parent] : parents)
        db().exec(QStringLiteral("UPDATE ZlSpClass SET ParentID=:p WHERE MainID=:id"),
                  {{QStringLiteral(":p"), parent}, {QStringLiteral(":id"), id}});

    QStringList order;
    for (const ClassNode& n : LoadClassTree(db(), QStringLiteral("zlspclass")))
        order << QStringLiteral("%1<%2").arg(n.mainId).arg(n.parentId);
    // Top-level ones in MainID order, each followed by its branch; the orphan
    // and the loop's first member are shown at the top.
    EXPECT_EQ(order, (QStringList{"3<0", "4<0", "1<4", "7<1", "2<0", "5<0", "6<5"}));

    const QList<ClassNode> tree = LoadClassTree(db(), kSp);
    EXPECT_EQ(ClassAndDescendants(tree, 4), (QList<int>{4, 1, 7}));
    EXPECT_EQ(ClassAndDescendants(tree, 7), (QList<int>{7}));
    EXPECT_EQ(ClassAndDescendants(tree, 5), (QList<int>{5, 6}));

    // A sibling of the orphan goes to the top, where the orphan is shown.
    const int sibling = add(kSp, 2, QStringLiteral("c8"), false);
    EXPECT_EQ(rows(kSp).last(), QStringLiteral("%1/0/c8").arg(sibling));

    EXPECT_THROW(LoadClassTree(db(), QStringLiteral("ZlSpInfo")), std::invalid_argument);
    EXPECT_THROW(DeleteClass(db(), QStringLiteral("ZlSpClass; DROP TABLE x"), 1), std::invalid_argument);
}

TEST_P(ClassTreeTest, EveryLookupListRoundTrip) {
    for (int type = LookupColour; type <= LookupFeeType; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(AddLookupValue(db(), type, QStringLiteral(" 乙 ")).kind, Outcome::Ok);
        EXPECT_EQ(AddLookupValue(db(), type, QStringLiteral("甲")).kind, Outcome::Ok);
        EXPECT_EQ(AddLookupValue(db(), type, QStringLiteral("  ")).kind, Outcome::Ok);  // nothing added
        EXPECT_EQ(LookupValues(db(), type), (QStringList{QStringLiteral("乙"), QStringLiteral("甲")}));
        EXPECT_EQ(ChangeLookupValue(db(), type, QStringLiteral("甲"), QStringLiteral(" 丙")).kind, Outcome::Ok);
        EXPECT_EQ(DeleteLookupValue(db(), type, QStringLiteral("乙")).kind, Outcome::Ok);
        EXPECT_EQ(LookupValues(db(), type), QStringList{QStringLiteral("丙")});
    }
    EXPECT_THROW(lookupKind(0), std::invalid_argument);
    EXPECT_THROW(LookupValues(db(), 8), std::invalid_argument);
}

TEST_P(ClassTreeTest, LookupDuplicatesAndExactRows) {
    const int colour = LookupColour;
    ASSERT_EQ(AddLookupValue(db(), colour, QStringLiteral("Red")).kind, Outcome::Ok);
    ASSERT_EQ(AddLookupValue(db(), colour, QStringLiteral("Blue")).kind, Outcome::Ok);
    for (const char* again : {"Red", " red ", "RED"}) {
        const Outcome o = AddLookupValue(db(), colour, QString::fromLatin1(again));
        EXPECT_EQ(o.kind, Outcome::Error) << again;
        EXPECT_EQ(o.text, QStringLiteral("已存在该名称，请重新输入。"));
    }
    // A change in place is not checked: Blue becomes a second "red".
    EXPECT_EQ(ChangeLookupValue(db(), colour, QStringLiteral("Blue"), QStringLiteral("red")).kind, Outcome::Ok);
    EXPECT_EQ(LookupValues(db(), colour).size(), 2);

    // Change and delete touch the one row holding exactly the value.
    EXPECT_EQ(ChangeLookupValue(db(), colour, QStringLiteral("red"), QStringLiteral("Green")).kind, Outcome::Ok);
    QStringList values = LookupValues(db(), colour);
    values.sort();
    EXPECT_EQ(values, (QStringList{QStringLiteral("Green"), QStringLiteral("Red")}));
    EXPECT_EQ(ChangeLookupValue(db(), colour, QStringLiteral("Green"), QStringLiteral("Red")).kind, Outcome::Ok);
    const int logged = count(QStringLiteral("SELECT COUNT(*) FROM SysLog"));
    EXPECT_EQ(DeleteLookupValue(db(), colour, QStringLiteral("Red")).kind, Outcome::Ok);
    EXPECT_EQ(LookupValues(db(), colour), QStringList{QStringLiteral("Red")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SysLog")), logged + 1);

    // Rows that are gone, values that do not fit.
    EXPECT_EQ(DeleteLookupValue(db(), colour, QStringLiteral("red")).kind, Outcome::Info);
    EXPECT_EQ(ChangeLookupValue(db(), colour, QStringLiteral("Blue"), QStringLiteral("x")).kind, Outcome::Info);
    EXPECT_EQ(AddLookupValue(db(), colour, QString(51, u'x')).kind, Outcome::Info);
    EXPECT_EQ(AddLookupValue(db(), LookupFeeType, QString(255, u'x')).kind, Outcome::Ok);
    EXPECT_EQ(LookupValues(db(), colour), QStringList{QStringLiteral("Red")});
}

JXC_INSTANTIATE_ENGINES(ClassTreeTest);
