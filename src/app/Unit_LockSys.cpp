/*
 * Holds a locked session until the login password is typed again or the operator confirms leaving.
 * Unlock and ExitSystem set leaving_ and then end the dialog with their own result codes. reject
 * and closeEvent check that flag before they let the window go.
 */
#include "app/Unit_LockSys.h"

#include "session/Globals.h"
#include "shell/Messages.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmLockSys::TfrmLockSys(QWidget* parent) : TfrmBase(parent) {
    setObjectName(QStringLiteral("frmLockSys"));
    setWindowTitle(QStringLiteral("系统锁定"));
    // The title bar has no close button; Esc and other close requests are caught by reject and
    // closeEvent.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    edtPwd = new QLineEdit(this);
    edtPwd->setObjectName(QStringLiteral("edtPwd"));
    edtPwd->setEchoMode(QLineEdit::Password);
    btnUnlock = MakeButton(this, "btnUnlock", QStringLiteral("解锁"));
    btnExit = MakeButton(this, "btnExit", QStringLiteral("退出系统"));
    btnExit->setAutoDefault(false);
    connect(btnUnlock, &QPushButton::clicked, this, &TfrmLockSys::Unlock);
    connect(btnExit, &QPushButton::clicked, this, &TfrmLockSys::ExitSystem);
    connect(edtPwd, &QLineEdit::returnPressed, this, &TfrmLockSys::Unlock);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("系统已锁定，请输入密码："), this));
    layout->addWidget(edtPwd);
    layout->addLayout(ButtonRow({btnUnlock, btnExit}));
    setFixedSize(340, sizeHint().height());
}

bool TfrmLockSys::Matches(const QString& typed) {
    return typed.compare(gUserPassword, Qt::CaseInsensitive) == 0;
}

void TfrmLockSys::Unlock() {
    if (Matches(edtPwd->text())) {
        leaving_ = true;
        // Unlocked is Accepted + 1, so exec returns 2 here and 3 for ExitProgram, neither equal to
        // Accepted or Rejected.
        done(Unlocked);
        return;
    }
    WarningBox(QStringLiteral("当前用户密码错误，不能解锁，请输入正确的密码！"), QStringLiteral("系统警告"));
    edtPwd->selectAll();
    edtPwd->setFocus();
}

void TfrmLockSys::ExitSystem() {
    if (!QuestionBox(QStringLiteral("退出系统吗？"), QStringLiteral("系统询问"))) return;
    leaving_ = true;
    done(ExitProgram);
}

void TfrmLockSys::reject() {
    if (leaving_) return TfrmBase::reject();
    // Esc lands here; unless leaving_ is set, the window stays open and only shows a warning.
    WarningBox(QStringLiteral("请输入正确的密码解锁。"), QStringLiteral("系统警告"));
}

void TfrmLockSys::closeEvent(QCloseEvent* event) {
    if (leaving_) return TfrmBase::closeEvent(event);
    event->ignore();
    WarningBox(QStringLiteral("请输入正确的密码解锁。"), QStringLiteral("系统警告"));
}
