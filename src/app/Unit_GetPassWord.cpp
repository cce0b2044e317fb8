/*
 * Lets an operator reset a forgotten password by giving the hint answer. Leaving the name field
 * looks up that operator's hint question and fills it in. Submit checks name, question and answer
 * through CheckRecovery, then asks twice for a new password and hands everything to ResetPassword.
 * Errors arrive as Outcome values, which are shown and can name a field, by object name, to
 * receive focus.
 */
#include "app/Unit_GetPassWord.h"

#include "session/Login.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmGetPassWord::TfrmGetPassWord(const Database& db, QWidget* parent) : TfrmBase(parent), db_(db) {
    setObjectName(QStringLiteral("frmGetPassWord"));
    setWindowTitle(QStringLiteral("找回密码"));
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    // The object names matter: Submit finds the field to focus by the name an Outcome gives in
    // focus.
    edtUserCode = edit("edtUserCode");
    edtWen = edit("edtWen");
    edtTi = edit("edtTi");
    edtTi->setEchoMode(QLineEdit::Password);
    btnOK = MakeButton(this, "btnOK", QStringLiteral("提交(&Y)"));
    btnClose = MakeButton(this, "btnClose", QStringLiteral("关闭(&C)"));
    // Not auto-default, so Enter in a field does not press these buttons implicitly; Enter is
    // wired explicitly below.
    btnOK->setAutoDefault(false);
    btnClose->setAutoDefault(false);

    // editingFinished fires on Enter or when focus leaves the field, so the question loads either
    // way.
    connect(edtUserCode, &QLineEdit::editingFinished, this, &TfrmGetPassWord::LoadQuestion);
    connect(edtUserCode, &QLineEdit::returnPressed, edtTi, qOverload<>(&QWidget::setFocus));
    connect(edtTi, &QLineEdit::returnPressed, btnOK, &QPushButton::click);
    connect(btnOK, &QPushButton::clicked, this, &TfrmGetPassWord::Submit);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("操作员名称"), edtUserCode);
    form->addRow(QStringLiteral("密码提示问题"), edtWen);
    form->addRow(QStringLiteral("密码提示答案"), edtTi);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("提示：输入后请按回车键确认"), this));
    layout->addLayout(ButtonRow({btnOK, btnClose}));
    resize(360, sizeHint().height());
}

// Returns false for the two fields whose Enter is connected in the constructor, so only their own
// handlers act; other widgets defer to TfrmBase.
bool TfrmGetPassWord::enterMovesFocus(QWidget* focus) const {
    return focus != edtUserCode && focus != edtTi && TfrmBase::enterMovesFocus(focus);
}

void TfrmGetPassWord::LoadQuestion() {
    if (edtUserCode->text().trimmed().isEmpty()) return;
    try {
        const QString question = HintQuestion(db_, edtUserCode->text());
        // An empty result leaves the question field as it was.
        if (!question.isEmpty()) edtWen->setText(question);
    } catch (const DbError& e) {
        ErrorBox(e.message(), QStringLiteral("错误提示"));
    }
}

void TfrmGetPassWord::Submit() {
    const Outcome check = CheckRecovery(db_, edtUserCode->text(), edtWen->text(), edtTi->text());
    if (check.failed()) {
        ShowOutcome(check);
        if (auto* w = findChild<QWidget*>(check.focus)) w->setFocus();
        return;
    }
    // The old password is never shown: the operator chooses a new one.
    const std::optional<QString> fresh =
        InputBox(QStringLiteral("找回密码"), QStringLiteral("身份验证成功，请输入新密码："), {}, true);
    // Cancelling the first prompt abandons the reset; cancelling the second passes an empty repeat
    // for ResetPassword to judge.
    if (!fresh) return;
    const QString repeat = InputBox(QStringLiteral("找回密码"), QStringLiteral("请再次输入新密码："), {}, true).value_or(QString());
    const Outcome o = ResetPassword(db_, edtUserCode->text(), edtWen->text(), edtTi->text(), *fresh, repeat);
    ShowOutcome(o);
    if (o.kind == Outcome::Info) accept();
}
