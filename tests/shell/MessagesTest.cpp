/*
 * Tests the message helpers, the recorder that intercepts them, the message dialog's layout and
 * answers, the dimming layer, and the base form's key handling. When a MessageRecorder is alive,
 * the helpers (InfoBox through QuestionBox, and InputBox) are expected to log the call and answer
 * from its scripted lists; otherwise they show a modal dialog. OnNextModal drives that dialog by
 * polling for the active modal widget. Recorders nest: a newer one takes over while it lives, and
 * the older one is active again after it is destroyed.
 */
#include "shell/Messages.h"
#include "shell/UnitBaseForm.h"
#include "shell/Unit_Layer.h"
#include "shell/Unit_MsgDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `action` on the modal dialog that the code under test shows while this
// object lives. A watchdog closes whatever is still modal, so a fault fails the
// test instead of hanging it.
class OnNextModal {
public:
    // Polling starts here, so the object must exist before the call that blocks in the modal loop.
    // Both timers fire from inside that loop, checking every 5 ms.
    explicit OnNextModal(std::function<void(QWidget*)> action) : m_action(std::move(action)) {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // Stopping before the action keeps a later tick from running the action again
                // while the same dialog is still modal.
                m_poll.stop();
                m_action(modal);
            }
        });
        m_poll.start();
        m_watchdog.setSingleShot(true);
        QObject::connect(&m_watchdog, &QTimer::timeout, [] {
            // Rejects every stacked modal dialog, with one failure each, until none is left. A
            // modal widget that is not a QDialog ends the loop, because the cast gives null.
            while (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "modal window left open";
                d->reject();
            }
        });
        // Both timers are members, so they stop when the object leaves scope. Each loop case in
        // the answer test therefore gets a fresh pair.
        m_watchdog.start(5000);
    }

private:
    std::function<void(QWidget*)> m_action;
    QTimer m_poll, m_watchdog;
};

TEST(MessageRecorder, RecordsEveryKindAndAnswersFromTheScript) {
    MessageRecorder rec;
    ASSERT_EQ(MessageRecorder::active(), &rec);
    // The first QuestionBox takes the false answer and the first InputBox takes "admin". Later
    // calls find their scripts empty.
    rec.answers = {false};
    rec.inputs = {QStringLiteral("admin")};

    InfoBox(QStringLiteral("i"));
    WarningBox(QStringLiteral("w"));
    ErrorBox(QStringLiteral("e"));
    NoticeBox(QStringLiteral("n"));  // a notice does not use up an answer
    EXPECT_FALSE(QuestionBox(QStringLiteral("q1")));
    EXPECT_TRUE(QuestionBox(QStringLiteral("q2"), QStringLiteral("自定")));  // script exhausted: yes
    EXPECT_EQ(InputBox(QStringLiteral("登录"), QStringLiteral("密码"), {}, true), QStringLiteral("admin"));
    // With the input script exhausted the result is nullopt, unlike questions, which fall back to
    // yes.
    EXPECT_EQ(InputBox(QStringLiteral("登录"), QStringLiteral("再次")), std::nullopt);

    struct Expected { MessageKind kind; const char* caption; const char* text; };
    // Info and Notice share the caption "友情提示", and a second argument to QuestionBox replaces the
    // default caption. InputBox calls do not appear here.
    const Expected expected[] = {
        {MessageKind::Info, "友情提示", "i"},     {MessageKind::Warning, "系统警告", "w"},
        {MessageKind::Error, "错误提示", "e"},    {MessageKind::Notice, "友情提示", "n"},
        {MessageKind::Question, "系统询问", "q1"}, {MessageKind::Question, "自定", "q2"},
    };
    ASSERT_EQ(rec.messages.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rec.messages[i].kind, expected[i].kind);
        EXPECT_EQ(rec.messages[i].caption, QString::fromUtf8(expected[i].caption));
        EXPECT_EQ(rec.messages[i].text, QString::fromUtf8(expected[i].text));
    }
    // Each InputBox adds its second argument to prompts, in call order.
    EXPECT_EQ(rec.prompts, QStringList({QStringLiteral("密码"), QStringLiteral("再次")}));

    {
        MessageRecorder inner;
        InfoBox(QStringLiteral("inner"));
        EXPECT_EQ(inner.texts(), QStringList{QStringLiteral("inner")});
    }
    EXPECT_EQ(MessageRecorder::active(), &rec);
    EXPECT_EQ(rec.messages.size(), std::size(expected));
}

TEST(MessageRecorder, InactiveOnceDestroyed) {
    { MessageRecorder rec; }
    // Once destroyed, a recorder is no longer reported as active.
    EXPECT_EQ(MessageRecorder::active(), nullptr);
}

// The minimum size is 399×187 and the label sits at (36,56). A wider dialog is the label width
// plus 120. For example, 45 copies of one character on a single line exceed the minimum width, and
// eight lines exceed the minimum height.
TEST(MsgDialog, SizeFollowsTheMessageWithAMinimum) {
    struct Case { const char* name; QString msg; bool wider; bool taller; };
    const Case cases[] = {
        {"short", QStringLiteral("保存成功。"), false, false},
        {"long line", QString(45, QChar(0x6570)), true, false},
        {"many lines", QStringLiteral("一\n二\n三\n四\n五\n六\n七\n八"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmMsgDialog dlg;
        dlg.SetMessage(QStringLiteral("友情提示"), c.msg);
        EXPECT_EQ(dlg.lbTitle->text(), QStringLiteral("友情提示"));
        EXPECT_EQ(dlg.lbMsg->pos(), QPoint(36, 56));
        if (c.wider) {
            EXPECT_EQ(dlg.width(), dlg.lbMsg->width() + 120);
        } else {
            EXPECT_EQ(dlg.width(), 399);
        }
        EXPECT_EQ(dlg.width() > 399, c.wider);
        EXPECT_EQ(dlg.height() > 187, c.taller);
        if (!c.taller) {
            EXPECT_EQ(dlg.height(), 187);
        }
        // two buttons: "否" at the right, "是" left of it, both inside the window
        EXPECT_EQ(dlg.btnCancel->geometry().right(), dlg.width() - 20 - 1);
        EXPECT_LT(dlg.btnOK->geometry().right(), dlg.btnCancel->x());
        EXPECT_EQ(dlg.btnOK->size(), QSize(85, 31));
        EXPECT_LE(dlg.btnOK->geometry().bottom(), dlg.height());
    }
}

TEST(MsgDialog, OneButtonBoxKeepsCloseTwentyPixelsFromTheRight) {
    TfrmMsgDialog dlg;
    // The same dialog is reused for a short and then a long message, so each SetMessage must place
    // the single button again.
    dlg.SetOneButton();
    for (const QString& msg : {QStringLiteral("短"), QString(45, QChar(0x6570))}) {
        dlg.SetMessage(QStringLiteral("系统警告"), msg);
        EXPECT_EQ(dlg.btnOK->text(), QStringLiteral("关闭"));
        EXPECT_TRUE(dlg.btnCancel->isHidden());
        // 85 is the button width checked in the size test, plus a 20 px margin.
        EXPECT_EQ(dlg.btnOK->x(), dlg.width() - 85 - 20);
    }
}

TEST(MsgDialog, KeysAndButtonsGiveTheAnswer) {
    struct Case { const char* name; std::function<void(TfrmMsgDialog*)> act; bool result; };
    const Case cases[] = {
        {"Enter", [](TfrmMsgDialog* d) { QTest::keyClick(d, Qt::Key_Return); }, true},
        {"keypad Enter", [](TfrmMsgDialog* d) { QTest::keyClick(d, Qt::Key_Enter, Qt::KeypadModifier); }, true},
        {"Esc", [](TfrmMsgDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        {"是", [](TfrmMsgDialog* d) { QTest::mouseClick(d->btnOK, Qt::LeftButton); }, true},
        {"否", [](TfrmMsgDialog* d) { QTest::mouseClick(d->btnCancel, Qt::LeftButton); }, false},
        {"X", [](TfrmMsgDialog* d) { QTest::mouseClick(d->SpeedButton1, Qt::LeftButton); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing c by reference is valid because the driver is destroyed at the end of each
        // loop pass.
        OnNextModal driver([&](QWidget* w) {
            auto* d = qobject_cast<TfrmMsgDialog*>(w);
            ASSERT_NE(d, nullptr);
            c.act(d);
        });
        TfrmMsgDialog dlg;
        // Enter, keypad Enter and 是 give true; Esc, 否 and the X button (SpeedButton1) give false.
        EXPECT_EQ(dlg.ShowMessage(QStringLiteral("系统询问"), QStringLiteral("是否删除？")), c.result);
    }
}

TEST(MsgDialog, HelpersShowTheDialogWhenNoRecorderIsActive) {
    // Relies on every recorder from earlier tests being destroyed by now.
    ASSERT_EQ(MessageRecorder::active(), nullptr);
    QString seenCaption, seenButton;
    bool cancelHidden = false;
    OnNextModal driver([&](QWidget* w) {
        auto* d = qobject_cast<TfrmMsgDialog*>(w);
        ASSERT_NE(d, nullptr);
        seenCaption = d->lbTitle->text();
        seenButton = d->btnOK->text();
        cancelHidden = d->btnCancel->isHidden();
        // The dialog's state is read inside the action because the dialog is gone once ErrorBox
        // returns.
        QTest::keyClick(d, Qt::Key_Return);
    });
    ErrorBox(QStringLiteral("保存失败"));
    EXPECT_EQ(seenCaption, QStringLiteral("错误提示"));
    EXPECT_EQ(seenButton, QStringLiteral("关闭"));
    EXPECT_TRUE(cancelHidden);

    // The first driver is still alive, but it stopped polling after its action, so only driver2
    // acts on this dialog.
    OnNextModal driver2([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_FALSE(QuestionBox(QStringLiteral("确定要删除吗？")));
}

TEST(InputBox, ReturnsTheTypedTextOrNothingWhenCancelled) {
    OnNextModal driver([](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>(QStringLiteral("edtInput"));
        ASSERT_NE(edit, nullptr);
        // Passing true as the fourth argument of InputBox is expected to hide the typed text.
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        edit->setText(QStringLiteral("secret"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(InputBox(QStringLiteral("密码"), QStringLiteral("请输入密码："), {}, true), QStringLiteral("secret"));

    OnNextModal driver2([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    // Esc gives nullopt even when the box starts with the default text "x".
    EXPECT_EQ(InputBox(QStringLiteral("名称"), QStringLiteral("名称："), QStringLiteral("x")), std::nullopt);
}

TEST(Layer, NestedDialogsShareOneLayerOverTheMainWindow) {
    {
        // With no main window registered, no layer is created.
        TfrmMsgDialog noMain;  // before the main window exists nothing is dimmed
        EXPECT_EQ(noMain.frmLayer(), nullptr);
    }
    QWidget main;
    main.resize(640, 480);
    main.show();
    SetMainWindow(&main);
    {
        TfrmMsgDialog outer;
        ASSERT_NE(outer.frmLayer(), nullptr);
        EXPECT_EQ(outer.frmLayer()->geometry(), main.rect());
        EXPECT_EQ(outer.frmLayer()->windowTitle(), QStringLiteral("frmLayer"));
        {
            TfrmMsgDialog inner;
            // The inner dialog reuses the outer's layer: its own pointer is null, and main still
            // has exactly one layer child.
            EXPECT_EQ(inner.frmLayer(), nullptr);
            EXPECT_EQ(main.findChildren<TfrmLayer*>().size(), 1);
        }
        EXPECT_EQ(TfrmLayer::Find(), outer.frmLayer());
        // The layer is expected to follow the main window's size after creation.
        main.resize(700, 500);
        EXPECT_EQ(outer.frmLayer()->geometry(), main.rect());
    }
    // Destroying the outer dialog removes the layer, and Find no longer returns it.
    EXPECT_TRUE(main.findChildren<TfrmLayer*>().isEmpty());
    EXPECT_EQ(TfrmLayer::Find(), nullptr);
    SetMainWindow(nullptr);
}

TEST(BaseForm, EnterMovesToTheNextControlExceptInMultiLineEdits) {
    TfrmBase form;
    auto* layout = new QVBoxLayout(&form);
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    auto* memo = new QPlainTextEdit(&form);
    auto* btnSave = new QPushButton(QStringLiteral("保存"), &form);
    btnSave->setDefault(true);
    int saves = 0;
    QObject::connect(btnSave, &QPushButton::clicked, [&] { ++saves; });
    for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second),
                       static_cast<QWidget*>(memo), static_cast<QWidget*>(btnSave)})
        layout->addWidget(w);
    form.show();
    // Focus checks need the form to be the active window, or hasFocus stays false.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(saves, 0);  // Enter in an edit is not the default button

    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_TRUE(memo->hasFocus());
    // In a multi-line edit, Enter inserts a newline instead of moving the focus.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("\n"));

    btnSave->setFocus();
    QTest::keyClick(btnSave, Qt::Key_Return);
    EXPECT_EQ(saves, 1);  // a focused button still presses on Enter

    // Esc does not close a base form.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
}

}  // namespace
