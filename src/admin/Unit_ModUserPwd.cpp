/*
 * Builds the dialog in which the logged-in operator changes their own password. The session's code
 * and name are shown read-only, and three masked boxes take the old password and the new one
 * twice. Save passes the session's code and stored password, plus the three typed values, to
 * changeOwnPassword and shows the Outcome. On success it updates gUserPassword before closing.
 */
#include "admin/Unit_ModUserPwd.h"

#include "admin/Operators.h"
#include "session/Globals.h"
#include "shell/ReportOutcome.h"
#include "session/UnitDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmModPWD::TfrmModPWD(QWidget* parent) : TfrmBase(parent) {
    setObjectName(QStringLiteral("frmModPWD"));
    setWindowTitle(QStringLiteral("修改当前用户密码"));
    setModal(true);

    auto lineEdit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edtCurUser = lineEdit("edtCurUser");
    edtUserName = lineEdit("edtUserName");
    // Read-only, so the code shown always matches the gUserCode that Save sends.
    for (QLineEdit* e : {edtCurUser, edtUserName}) e->setReadOnly(true);
    edtCurUser->setText(gUserCode);
    edtUserName->setText(gUserName);
    edtOldPwd = lineEdit("edtOldPwd");
    edtNewPwd = lineEdit("edtNewPwd");
    edtNewPwd2 = lineEdit("edtNewPwd2");
    for (QLineEdit* e : {edtOldPwd, edtNewPwd, edtNewPwd2}) e->setEchoMode(QLineEdit::Password);

    auto* userRow = new QHBoxLayout;
    userRow->addWidget(edtCurUser);
    userRow->addWidget(edtUserName);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("当前用户"), userRow);
    form->addRow(QStringLiteral("旧密码"), edtOldPwd);
    form->addRow(QStringLiteral("新密码"), edtNewPwd);
    form->addRow(QStringLiteral("确认新密码"), edtNewPwd2);

    btnSave = MakeButton(this, "btnSave", QStringLiteral("保存(&S)"));
    btnClose = MakeButton(this, "btnClose", QStringLiteral("关闭(&C)"));
    // Neither button is auto-default, so pressing Return in a password box clicks neither of them.
    btnSave->setAutoDefault(false);
    btnClose->setAutoDefault(false);
    connect(btnSave, &QPushButton::clicked, this, &TfrmModPWD::Save);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({btnSave, btnClose}));
    // Focus starts on the old password, the first box the operator has to fill.
    edtOldPwd->setFocus();
}

void TfrmModPWD::Save() {
    // The boxes show the session's operator and cannot be edited: the change
    // always applies to the logged-in operator.
    const Outcome o = changeOwnPassword(dm->ADOCon, gUserCode, gUserPassword, edtOldPwd->text(), edtNewPwd->text(),
                                        edtNewPwd2->text());
    ShowOutcome(o);
    if (o.failed()) {
        // The Outcome names the widget to focus by object name, such as the edtOldPwd given above.
        // An empty or unmatched name leaves focus where it is, and the window stays open.
        if (QWidget* w = o.focus.isEmpty() ? nullptr : findChild<QWidget*>(o.focus)) w->setFocus();
        return;
    }
    // From now on the session's password is the new one (the lock window and
    // a second change compare with it).
    gUserPassword = edtNewPwd->text().trimmed();
    accept();
}
