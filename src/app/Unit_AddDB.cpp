/*
 * Collects the name, password and description for a new account set and passes them to the list's
 * create(). The dialog shows the outcome. It stays open with the name selected when create()
 * returns a warning, and closes otherwise.
 */
#include "app/Unit_AddDB.h"

#include "session/AccountSets.h"
#include "shell/ReportOutcome.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// The list is held by reference, so it must outlive the dialog.
TfrmAddDB::TfrmAddDB(const AccountSetList& list, QWidget* parent) : TfrmBase(parent), list_(list) {
    setObjectName(QStringLiteral("frmAddDB"));
    setWindowTitle(QStringLiteral("新建账套"));
    resize(380, 260);

    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtPWD = new QLineEdit(this);
    edtPWD->setObjectName(QStringLiteral("edtPWD"));
    edtPWD->setEchoMode(QLineEdit::Password);
    mmNote = new QPlainTextEdit(this);
    mmNote->setObjectName(QStringLiteral("mmNote"));
    // Tab moves focus out of the description instead of typing a tab character.
    mmNote->setTabChangesFocus(true);

    auto* pwdRow = new QHBoxLayout;
    pwdRow->addWidget(edtPWD);
    pwdRow->addWidget(new QLabel(QStringLiteral("(默认密码：qm-t.kpw)"), this));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("账套名称："), edtName);
    form->addRow(QStringLiteral("账套密码："), pwdRow);
    form->addRow(QStringLiteral("账套说明："), mmNote);

    btnOK = MakeButton(this, "btnOK", QStringLiteral("确定(&Y)"));
    btnCancel = MakeButton(this, "btnCancel", QStringLiteral("取消(&C)"));
    connect(btnOK, &QPushButton::clicked, this, &TfrmAddDB::OK);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({btnOK, btnCancel}));
}

void TfrmAddDB::OK() {
    const Outcome o = list_.create(edtName->text(), edtPWD->text(), mmNote->toPlainText());
    ShowOutcome(o);
    if (o.kind == Outcome::Warning) {  // a refused name: fix it and try again
        edtName->setFocus();
        edtName->selectAll();
        return;
    }
    // Any outcome kind other than Warning closes the dialog as accepted.
    accept();
}
