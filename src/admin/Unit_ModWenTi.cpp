/*
 * Builds the dialog in which the logged-in operator replaces their password hint question and
 * answer. The operator box shows the session's code and name, and the old-question box is
 * prefilled from operatorQuestion. OK hands the password, the old question and answer, and the new
 * question and answer to changeOwnHint. On failure the outcome is shown and the window stays open;
 * on success its text is shown as a notice and the window closes.
 */
#include "admin/Unit_ModWenTi.h"

#include "admin/Operators.h"
#include "session/Globals.h"
#include "shell/ReportOutcome.h"
#include "session/UnitDm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmModWenTi::TfrmModWenTi(QWidget* parent) : TfrmBase(parent) {
    setObjectName(QStringLiteral("frmModWenTi"));
    setWindowTitle(QStringLiteral("修改当前操作员的密码提示问题"));
    setModal(true);
    resize(420, 260);

    // Each box gets its own limit: 20 characters for the password and 50 for the other boxes.
    auto lineEdit = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        return e;
    };
    // Both question boxes share this setup. They offer the suggested questions but accept free
    // text, and NoInsert keeps typed text from ever becoming a list item.
    auto questionBox = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems(suggestedQuestions());
        c->lineEdit()->setMaxLength(50);
        // An editable box would otherwise show the first suggestion. Index -1 plus an empty edit
        // text leaves it blank.
        c->setCurrentIndex(-1);
        c->clearEditText();
        return c;
    };
    edtCode = lineEdit("edtCode", 50);
    edtCode->setReadOnly(true);
    edtPassWord = lineEdit("edtPassWord", 20);
    edtPassWord->setEchoMode(QLineEdit::Password);
    cbbOldWen = questionBox("cbbOldWen");
    edtOldDaan = lineEdit("edtOldDaan", 50);
    cbbNewWen = questionBox("cbbNewWen");
    edtNewDaan = lineEdit("edtNewDaan", 50);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("当前操作员"), edtCode);
    form->addRow(QStringLiteral("操作员密码"), edtPassWord);
    form->addRow(QStringLiteral("旧的提示问题"), cbbOldWen);
    form->addRow(QStringLiteral("旧的密码答案"), edtOldDaan);
    form->addRow(QStringLiteral("新的提示问题"), cbbNewWen);
    form->addRow(QStringLiteral("新的密码答案"), edtNewDaan);

    btnOK = MakeButton(this, "btnOK", QStringLiteral("确定(&Y)"));
    btnCancel = MakeButton(this, "btnCancel", QStringLiteral("取消(&C)"));
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &TfrmModWenTi::OK);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({btnOK, btnCancel}));

    // Without a session operator the boxes stay empty. With one, a failed read is reported but the
    // dialog still opens.
    if (!gUserCode.isEmpty()) {
        // Shown as code, then ')', then name.
        edtCode->setText(gUserCode + QLatin1Char(')') + gUserName);
        try {
            // setEditText shows the stored question even when it is not one of the suggestions.
            cbbOldWen->setEditText(operatorQuestion(dm->ADOCon, gUserCode));
        } catch (const DbError& e) {
            ErrorBox(e.message());
        }
    }
    edtPassWord->setFocus();
}

void TfrmModWenTi::OK() {
    // The operator box is read-only and names the session's operator.
    const Outcome o = changeOwnHint(dm->ADOCon, gUserCode, edtPassWord->text(), cbbOldWen->currentText(),
                                    edtOldDaan->text(), cbbNewWen->currentText(), edtNewDaan->text());
    if (o.failed()) {
        ShowOutcome(o);
        return;
    }
    // Success uses NoticeBox with the outcome's text rather than ShowOutcome.
    NoticeBox(o.text);
    accept();
}
