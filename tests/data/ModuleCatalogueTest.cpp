// The module catalogue becomes ZlFunModule of every new account set: the
// rights tree is built from it in UpKey order, the main menu is matched
// against its IfForm = 1 rows, and windows find their controls below the
// entry named after them (without regard to case).
#include "data/ModuleCatalogue.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

QString en(const ModuleEntry& m) { return QString::fromUtf8(m.enName); }
QString folded(const ModuleEntry& m) { return en(m).toLower(); }

TEST(ModuleCatalogue, KeysAreUniqueAndEveryParentComesFirst) {
    std::set<int> seen;
    for (const ModuleEntry& m : moduleCatalogue()) {
        SCOPED_TRACE(m.mainKey);
        EXPECT_TRUE(seen.insert(m.mainKey).second) << "duplicate key";
        EXPECT_LT(m.upKey, m.mainKey);
        if (m.upKey != 0) {
            EXPECT_TRUE(seen.count(m.upKey)) << "parent " << m.upKey << " missing or listed later";
        }
        EXPECT_STRNE(m.enName, "");
        EXPECT_STRNE(m.chName, "");
        EXPECT_TRUE(m.ifForm == 0 || m.ifForm == 1);
    }
}

TEST(ModuleCatalogue, MenuItemsAreTheMainMenuInOrder) {
    // Each top-level menu (caption) with the object names of its items.
    const std::vector<std::pair<QString, QStringList>> menu = {
        {"系统管理", {"mmSysSet", "mmNetConn", "mmOperMan", "mmModWen", "mmModPas", "mmBackup", "mmRest",
                      "mmReBuildData", "mmSQL", "mmLog", "mmClean", "mmClose", "N9", "mmLock", "mmOut"}},
        {"基础资料", {"mmCustom", "mmEmp", "mmSpInfo", "mmPinPai", "mmkg", "mmDW", "mmColor", "mmCkInfo",
                      "mmFeeClass", "mmBank", "mmMoneyType"}},
        {"进销管理", {"mmCKJH", "mmCKTH", "mmSXCH", "mmSXTH"}},
        {"仓库管理", {"mmInOutType", "mmRKDJ", "mmCKDJ", "mmCKDB", "mmKCPD", "mmViewStock", "mmInOutDetail",
                      "N21"}},
        {"财务管理", {"mmYsMoney", "mmYfMoney", "mmSRDJ", "mmZCDJ", "mmYs", "mmYf", "mmSXSK", "mmCKFK", "mmYsSum",
                      "mmYfSum", "mmYSCount", "mmYfCount", "mmBankDetail", "mmBankView"}},
        {"明细报表", {"mmCKJHDetail", "mmCKTHDetail", "mmSXCHDetail", "mmSXTHDetail", "mmSPRKDetail",
                      "mmSPCKDetail", "mmKCPDDetail", "mmCKDBDetail", "mmSRDJDetail", "mmZCDJDetail",
                      "mmSKDetail", "mmFKDetail"}},
        {"统计报表", {"mmDaySaleReport", "mmMonthSaleReport", "mmYearSaleReport", "mmCustomSaleReport",
                      "mmSpSaleLR", "mmCusSaleLR", "mmEmpSaleLR", "mmCKJHCount", "mmSXCHCount", "mmSPRKCount",
                      "mmSPCKCOUNT", "mmSKDJCount", "mmFKDJCount"}},
        {"系统帮助", {"N40", "N3", "N4", "N65"}},
    };

    // Rebuild the same shape from the catalogue: top-level entries in order,
    // each with its IfForm = 1 children in order.
    std::map<int, size_t> topIndex;
    std::vector<std::pair<QString, QStringList>> found;
    for (const ModuleEntry& m : moduleCatalogue()) {
        if (m.upKey != 0) continue;
        topIndex[m.mainKey] = found.size();
        found.push_back({QString::fromUtf8(m.chName), {}});
    }
    for (const ModuleEntry& m : moduleCatalogue()) {
        if (m.ifForm != 1) continue;
        ASSERT_TRUE(topIndex.count(m.upKey)) << m.enName << " is not directly under a top-level menu";
        found[topIndex[m.upKey]].second << en(m);
    }

    auto text = [](const std::vector<std::pair<QString, QStringList>>& v) {
        QStringList lines;
        for (const auto& [caption, items] : v) lines << caption + ": " + items.join(' ');
        return lines.join('\n').toStdString();
    };
    EXPECT_EQ(text(found), text(menu));
}

TEST(ModuleCatalogue, WindowsFindTheirControls) {
    // The names the windows pass to ModuleIfTrue; each must resolve to exactly
    // one entry (names compared without case) that has controls below it.
    const QStringList windows = {"mmOperMan", "mmSpInfo", "mmCustom", "mmEmp",    "mmCKInfo", "mmCKJH",
                                 "mmCKTH",    "mmSXCH",   "mmSXTH",   "mmRKDJ",   "mmCKDJ",   "mmKCPD",
                                 "mmCKDB",    "mmSXSK",   "mmCKFK",   "mmSRDJ",   "mmZCDJ",   "mmBank",
                                 "mmBankView", "mmYsInit", "mmYfInit", "mmYs",    "mmYf",     "mmViewStock"};
    for (const QString& w : windows) {
        SCOPED_TRACE(w.toStdString());
        std::vector<int> keys;
        for (const ModuleEntry& m : moduleCatalogue())
            if (folded(m) == w.toLower()) keys.push_back(m.mainKey);
        ASSERT_EQ(keys.size(), 1u);
        int controls = 0;
        for (const ModuleEntry& m : moduleCatalogue())
            if (m.upKey == keys[0] && m.ifForm == 0) ++controls;
        EXPECT_GT(controls, 0);
    }
}

TEST(ModuleCatalogue, NamesAreUniqueAmongSiblings) {
    std::set<std::pair<int, QString>> seen;
    std::set<int> parents;
    for (const ModuleEntry& m : moduleCatalogue()) {
        EXPECT_TRUE(seen.insert({m.upKey, folded(m)}).second) << m.enName << " twice under " << m.upKey;
        parents.insert(m.upKey);
    }
    // A parent is looked up by name alone, so its name must not occur anywhere else.
    for (const ModuleEntry& p : moduleCatalogue()) {
        if (!parents.count(p.mainKey)) continue;
        int same = 0;
        for (const ModuleEntry& m : moduleCatalogue())
            if (folded(m) == folded(p)) ++same;
        EXPECT_EQ(same, 1) << p.enName;
    }
}

}  // namespace
