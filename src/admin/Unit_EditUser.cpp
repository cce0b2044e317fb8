/*
 * A modal dialog for adding or editing one operator. The constructor builds the form and ends in
 * add mode; EditUser switches to edit mode by loading an operator row, and Save passes the
 * collected fields to addOperator or editOperator according to Opt. Validators and a key event
 * filter hold the code and the passwords to their allowed characters. A failed outcome is shown
 * and moves focus to the widget whose object name it carries; a successful one is shown and closes
 * the dialog.
 */
#include "admin/Unit_EditUser.h"

#include "admin/Operators.h"
#include "session/Globals.h"
#include "shell/ReportOutcome.h"
#include "session/UnitDm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// These texts are both the state combo's items and the values form() maps back to 1 and 0.
const QString kInUse = QStringLiteral("使用");
const QString kStopped = QStringLiteral("停用");

// The longest password the login window takes.
constexpr int kMaxPasswordLength = 20;

}  // namespace

TfrmEditUser::TfrmEditUser(QWidget* parent) : TfrmBase(parent) {
    setObjectName(QStringLiteral("frmEditUser"));
    setWindowTitle(QStringLiteral("新增用户"));
    setModal(true);
    resize(400, 420);

    // Each edit gets an object name so that an outcome's focus name can be resolved with findChild
    // in Save.
    auto lineEdit = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        return e;
    };
    edtCode = lineEdit("edtCode", kMaxUserCodeLength);
    // The validator blocks pasted characters other than letters and digits; typed keys are also
    // checked by the event filter, which shows a warning.
    edtCode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), edtCode));
    edtName = lineEdit("edtName", kMaxUserNameLength);
    edtPwd1 = lineEdit("edtPwd1", kMaxPasswordLength);
    edtPwd2 = lineEdit("edtPwd2", kMaxPasswordLength);
    for (QLineEdit* e : {edtPwd1, edtPwd2}) {
        e->setEchoMode(QLineEdit::Password);
        // Pasted text is held to the same characters the key filter lets through.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9!._~]*")), e));
    }
    // Only the code and the passwords are filtered; the name, note and answer take any character.
    for (QLineEdit* e : {edtCode, edtPwd1, edtPwd2}) e->installEventFilter(this);

    cbbState = new QComboBox(this);
    cbbState->setObjectName(QStringLiteral("cbbState"));
    cbbState->addItems({kInUse, kStopped});  // not editable: typing only moves between the two

    mmNote = new QPlainTextEdit(this);
    mmNote->setObjectName(QStringLiteral("mmNote"));
    mmNote->setTabChangesFocus(true);
    mmNote->setMaximumHeight(70);

    cbbWen = new QComboBox(this);
    cbbWen->setObjectName(QStringLiteral("cbbWen"));
    cbbWen->setEditable(true);
    // A typed question is not added to the list, but currentText still returns it for form().
    cbbWen->setInsertPolicy(QComboBox::NoInsert);
    cbbWen->addItems(suggestedQuestions());
    cbbWen->lineEdit()->setMaxLength(50);
    edtTi = lineEdit("edtTi", 50);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户编码 "), edtCode);
    form->addRow(QStringLiteral("登陆名称 "), edtName);
    form->addRow(QStringLiteral("登陆密码 "), edtPwd1);
    form->addRow(QStringLiteral("确认密码 "), edtPwd2);
    form->addRow(QStringLiteral("使用状态 "), cbbState);
    form->addRow(QStringLiteral("用户描述 "), mmNote);
    form->addRow(QStringLiteral("提示问题 "), cbbWen);
    form->addRow(QStringLiteral("问题答案"), edtTi);

    auto* lbNote = new QLabel(QStringLiteral("提示：提示问题、问题答案用于找回密码"), this);
    lbNote->setObjectName(QStringLiteral("lbNote"));

    btnSave = MakeButton(this, "btnSave", QStringLiteral("保存(&S)"));
    btnExit = MakeButton(this, "btnExit", QStringLiteral("退出(&E)"));
    // With auto-default off, Enter in a field does not press Save.
    btnSave->setAutoDefault(false);
    btnExit->setAutoDefault(false);
    connect(btnSave, &QPushButton::clicked, this, &TfrmEditUser::Save);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lbNote);
    layout->addLayout(ButtonRow({btnSave, btnExit}));

    // The dialog always opens in add mode; EditUser must be called afterwards to edit an operator.
    AddUser();
}

void TfrmEditUser::clearFields() {
    for (QLineEdit* e : {edtCode, edtName, edtPwd1, edtPwd2, edtTi}) e->clear();
    mmNote->clear();
    // Clearing the index and then the edit text leaves the question empty rather than on the first
    // suggestion.
    cbbWen->setCurrentIndex(-1);
    cbbWen->clearEditText();
    cbbState->setCurrentIndex(0);
}

void TfrmEditUser::AddUser() {
    Opt = otAdd;
    setWindowTitle(QStringLiteral("新增用户"));
    clearFields();
    edtCode->setReadOnly(false);
    // Resets the grey palette that edit mode sets on the code field.
    edtCode->setPalette(palette());
    for (QLineEdit* e : {edtPwd1, edtPwd2}) e->setPlaceholderText({});
    edtCode->setFocus();
}

bool TfrmEditUser::EditUser(const QString& AUserCode) {
    std::optional<OperatorRow> row;
    try {
        // On a database error the error is shown and false returned before any field or the mode
        // is changed.
        row = findOperator(dm->ADOCon, AUserCode);
    } catch (const DbError& e) {
        ErrorBox(e.message());
        return false;
    }
    if (!row) {
        WarningBox(QStringLiteral("没有此用户信息。"));
        return false;
    }
    Opt = otEdit;
    setWindowTitle(QStringLiteral("修改用户"));
    // Fields are cleared before filling, so passwords, question and answer start empty; the
    // question and answer are not loaded from the row.
    clearFields();
    edtCode->setText(row->code);
    edtCode->setReadOnly(true);
    QPalette grey = edtCode->palette();
    grey.setColor(QPalette::Base, QColor(0xD4, 0xD0, 0xC8));
    edtCode->setPalette(grey);
    edtName->setText(row->name);
    mmNote->setPlainText(row->note);
    // UseState 1 selects 使用; any other stored value shows 停用.
    cbbState->setCurrentIndex(row->useState == 1 ? 0 : 1);
    // The stored password is a hash and cannot be shown.
    for (QLineEdit* e : {edtPwd1, edtPwd2}) e->setPlaceholderText(QStringLiteral("不修改请留空"));
    edtName->setFocus();
    return true;
}

OperatorForm TfrmEditUser::form() const {
    OperatorForm f;
    f.code = edtCode->text();
    f.name = edtName->text();
    f.password = edtPwd1->text();
    f.password2 = edtPwd2->text();
    const QString state = cbbState->currentText();
    // An empty selection gives -1, leaving the check of the value to the save functions.
    f.useState = state == kInUse ? 1 : state == kStopped ? 0 : -1;
    f.note = mmNote->toPlainText();
    f.question = cbbWen->currentText();
    f.answer = edtTi->text();
    return f;
}

void TfrmEditUser::Save() {
    // Only the edit path receives the logged-in operator's code as the acting operator; adding
    // passes the form alone.
    const Outcome o = Opt == otAdd ? addOperator(dm->ADOCon, form()) : editOperator(dm->ADOCon, gUserCode, form());
    if (o.failed()) {
        ShowOutcome(o);
        // An empty focus name skips the lookup; a name with no matching child only shows the
        // outcome.
        if (QWidget* w = o.focus.isEmpty() ? nullptr : findChild<QWidget*>(o.focus)) {
            w->setFocus();
            // The popup is opened only while the dialog is on screen.
            if (w == cbbWen && isVisible()) cbbWen->showPopup();
        }
        return;
    }
    NoticeBox(o.text);
    accept();
}

bool TfrmEditUser::eventFilter(QObject* watched, QEvent* event) {
    // Non-key events go to the base class filter unchanged.
    if (event->type() != QEvent::KeyPress) return TfrmBase::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shortcuts (select all, copy, paste) pass; the validators hold pasted text.
    if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
    const bool code = watched == edtCode;
    for (QChar c : key->text()) {
        // Backspace, tab and line breaks pass so editing and moving between fields still work;
        // keys with no text, such as arrows, never enter the loop.
        if (c == u'\b' || c == u'\t' || c == u'\r' || c == u'\n') continue;
        if (code ? isUserCodeChar(c) : isPasswordChar(c)) continue;
        WarningBox(code ? QStringLiteral("非法的用户编号。") : QStringLiteral("非法的密码字符。"));
        // The first disallowed character warns and swallows the whole key event, so none of its
        // text is inserted.
        return true;  // the key is dropped
    }
    return false;
}
