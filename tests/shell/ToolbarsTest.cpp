// No button a list window shows looks usable but does nothing, and Qt's own
// dialogs speak Chinese.
#include "basedata/Unit_SelectEmp.h"
#include "basedata/Unit_ZlCKInfo.h"
#include "basedata/Unit_ZlCustom.h"
#include "basedata/Unit_ZlEmployee.h"
#include "basedata/Unit_ZlSp.h"
#include "bills/BillListPages.h"
#include "data/Schema.h"
#include "session/Globals.h"
#include "session/UnitDm.h"
#include "app/AppStart.h"
#include "shell/Messages.h"
#include "support/TestDb.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// QObject::receivers is protected; a derived class's using-declaration lends
// its address.
struct OpenObject : QAbstractButton {
    using QAbstractButton::receivers;
};

// The button reacts to a click: something listens, or it opens a menu or action.
bool doesSomething(QAbstractButton* b) {
    const auto receivers = &OpenObject::receivers;
    if ((b->*receivers)(SIGNAL(clicked(bool))) > 0 || (b->*receivers)(SIGNAL(clicked())) > 0 ||
        (b->*receivers)(SIGNAL(pressed())) > 0 || (b->*receivers)(SIGNAL(toggled(bool))) > 0)
        return true;
    if (auto* tool = qobject_cast<QToolButton*>(b)) return tool->menu() || tool->defaultAction();
    return false;
}

// Shown, enabled buttons of `window` that do nothing, by text.
QStringList deadButtons(QWidget* window) {
    QStringList dead;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!qobject_cast<QToolButton*>(b) && !qobject_cast<QPushButton*>(b)) continue;  // boxes are read, not pressed
        if (qobject_cast<QTabBar*>(b->parentWidget()) || b->objectName().startsWith(QLatin1String("qt_"))) continue;
        if (b->isVisibleTo(window) && b->isEnabled() && !doesSomething(b))
            dead << (b->text().isEmpty() ? b->objectName() : b->text());
    }
    return dead;
}

class ToolbarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        createAccountSet(scratch.db());
        gUserCode = QStringLiteral("admin");
        gUserName = QStringLiteral("超级管理员");
        scratch.db().setSession({QStringLiteral("admin"), gUserName});
        data.ADOCon = scratch.db();
        dm = &data;
    }
    void TearDown() override {
        dm = nullptr;
        data.ADOCon = Database();
    }
    TempHome home;
    ScratchDb scratch{Engine::SQLite};
    Tdm data;
    MessageRecorder rec;
};

TEST_F(ToolbarsTest, EveryShownButtonOfTheListsDoesSomethingOrIsGreyed) {
    const std::pair<const char*, std::function<QWidget*()>> windows[] = {
        {"products", [] { return new TfrmZlSp; }},
        {"partners", [] { return new TfrmZlCustom; }},
        {"employees", [] { return new TfrmZlEmployee; }},
        {"warehouses", [] { return new TfrmZlCKInfo; }},
        {"purchases", [] { return NewBillListPage(BillKindId::CKJH); }},
        {"sales", [] { return NewBillListPage(BillKindId::SXCH); }},
        {"stock-takes", [] { return NewBillListPage(BillKindId::KCPD); }},
        {"transfers", [] { return NewBillListPage(BillKindId::CKDB); }},
    };
    for (const auto& [name, make] : windows) {
        std::unique_ptr<QWidget> w(make());
        ASSERT_TRUE(w) << name;
        w->show();
        EXPECT_EQ(deadButtons(w.get()), QStringList()) << name;
    }
}

// Without an import window, "导入" of the employee list is greyed like the
// product and partner lists'.
TEST_F(ToolbarsTest, ImportIsGreyedWhileThereIsNoImportWindow) {
    TfrmZlEmployee::importWindow = nullptr;
    TfrmZlEmployee page;
    page.show();
    auto* import = page.findChild<QToolButton*>(QStringLiteral("btnPrint"));
    ASSERT_TRUE(import);
    EXPECT_EQ(import->text(), QStringLiteral("导入"));
    EXPECT_FALSE(import->isEnabled());
}

TEST(QtDialogs, SpeakChinese) {
    ASSERT_TRUE(LoadQtTranslations(*QCoreApplication::instance()));
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
}

}  // namespace
