/*
 * Runs the login dialog: the operator is picked from a name list backed by a hidden code field,
 * then a password is typed. The code field, the name box and the database lookups are kept in step
 * so that both fields refer to the same operator. On first show the dialog preselects the last or
 * default operator. Login validates with CheckLogin, then runs CompleteLogin and records success
 * in FCanLogin, which CanLogin reports after exec.
 */
#include "app/Unit_Login.h"

#include "session/Globals.h"
#include "session/Login.h"
#include "shell/Messages.h"
#include "app/Unit_GetPassWord.h"
#include "shell/UnitBaseForm.h"

#include <QApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void TOperatorNameBox::showPopup() {
    // The list is refilled through beforePopup each time it opens, so current names appear without
    // reopening the dialog.
    if (beforePopup) beforePopup();
    QComboBox::showPopup();
}

void TOperatorNameBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        QComboBox::keyPressEvent(event);
        return;
    // Any other key is swallowed instead of reaching QComboBox, so typing cannot change the
    // selection; it only opens the list.
    default:
        event->accept();  // names come from the list only
        showPopup();
    }
}

TfrmLogin::TfrmLogin(const Database& db, QWidget* parent) : QDialog(parent), db_(db) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("系统登陆"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->setMaxLength(20);
    edtCode->setToolTip(QStringLiteral("请输入您的用户编码"));
    // The code field stays hidden but is still read by Login and CompleteLogin; the name box and
    // the lookups keep it current.
    edtCode->hide();
    cbbName = new TOperatorNameBox(this);
    cbbName->setObjectName(QStringLiteral("cbbName"));
    cbbName->setToolTip(QStringLiteral("请选择您的用户名称"));
    cbbName->setMinimumWidth(200);
    cbbName->beforePopup = [this] { fillNames(); };
    connect(cbbName, &QComboBox::textActivated, this, &TfrmLogin::ChooseName);
    edtPassWord = new QLineEdit(this);
    edtPassWord->setObjectName(QStringLiteral("edtPassWord"));
    edtPassWord->setMaxLength(20);
    edtPassWord->setEchoMode(QLineEdit::Password);
    edtPassWord->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
    edtPassWord->setToolTip(QStringLiteral("请正确键入您的验证密码"));
    // Enter in either field is handled by eventFilter instead of the dialog's default-button
    // logic.
    edtCode->installEventFilter(this);
    edtPassWord->installEventFilter(this);

    btnLogin = MakeButton(this, "btnLogin", QStringLiteral("登 陆(&L)"));
    btnCancel = MakeButton(this, "btnCancel", QStringLiteral("退 出(&C)"));
    btnLogin->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    connect(btnLogin, &QPushButton::clicked, this, &TfrmLogin::Login);
    // Cancel clears FCanLogin explicitly; Esc also rejects and leaves it at its initial false.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        FCanLogin = false;
        reject();
    });

    lbGetPassWord = new QLabel(QStringLiteral("<a href=\"#\">忘记密码？点击这里找回</a>"), this);
    lbGetPassWord->setObjectName(QStringLiteral("lbGetPassWord"));
    connect(lbGetPassWord, &QLabel::linkActivated, this, [this] {
        TfrmGetPassWord dlg(db_, this);
        dlg.exec();
    });

    auto* title = new QLabel(gAppTitle, this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("登陆用户(&O)"), edtCode);
    form->labelForField(edtCode)->hide();
    form->addRow(QStringLiteral("操作员"), cbbName);
    form->addRow(QStringLiteral("密    码"), edtPassWord);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addSpacing(10);
    layout->addLayout(form);
    layout->addWidget(lbGetPassWord, 0, Qt::AlignRight);
    layout->addLayout(ButtonRow({btnLogin, btnCancel}));
    layout->addWidget(new QLabel(QStringLiteral("友情提示：默认密码为空，直接点击登陆即可！"), this));
    // Width is at least 360 while height follows the layout: a hint of 320 by 280 becomes 360 by
    // 280.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

void TfrmLogin::fillNames() {
    const QString current = cbbName->currentText();
    // Signals are blocked while the list is cleared and refilled, so the rebuild emits no index
    // changes. findText returns -1 if the previous name is gone, which leaves nothing selected.
    cbbName->blockSignals(true);
    cbbName->clear();
    cbbName->addItems(ActiveOperatorNames(db_));
    cbbName->setCurrentIndex(cbbName->findText(current));
    cbbName->blockSignals(false);
}

void TfrmLogin::showOperator(const QString& code) {
    // A wait cursor covers the lookup; restoring it before the early return keeps the override set
    // and restore paired.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<OperatorName> op = FindOperatorByCode(db_, code);
    QApplication::restoreOverrideCursor();
    if (!op) return;
    edtCode->setText(op->code);
    // A missing name is added to the list, so the operator shows even before the list has been
    // filled.
    if (cbbName->findText(op->name) < 0) cbbName->addItem(op->name);
    cbbName->setCurrentIndex(cbbName->findText(op->name));
}

void TfrmLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The preselection runs on the first show only; later shows keep what the operator chose.
    if (shown_) return;
    shown_ = true;
    // When gIfLogin is set, the last user's code is reused and the list waits for its first popup;
    // otherwise the list is filled now and the code defaults to admin.
    if (gIfLogin) {
        edtCode->setText(gLastLoginUser);
    } else {
        fillNames();
        edtCode->setText(QStringLiteral("admin"));
    }
    showOperator(edtCode->text().trimmed());
    edtPassWord->setFocus();
}

void TfrmLogin::ChooseName(const QString& name) {
    if (const std::optional<OperatorName> op = FindOperatorByName(db_, name)) {
        edtCode->setText(op->code);
        cbbName->setCurrentIndex(cbbName->findText(op->name));
        edtPassWord->setFocus();
    }
}

bool TfrmLogin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtCode) edtPassWord->setFocus();
            if (watched == edtPassWord) btnLogin->click();
            // Returning true consumes Enter; every other key passes on.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLogin::Login() {
    const Outcome o = CheckLogin(db_, edtCode->text(), cbbName->currentText(), edtPassWord->text());
    if (o.failed()) {
        SystemWarningBox(o.text);
        // Only a password failure selects and refocuses the password field; other failures just
        // show the warning.
        if (o.focus == QLatin1String("edtPassWord")) {
            edtPassWord->selectAll();
            edtPassWord->setFocus();
        }
        return;
    }
    CompleteLogin(db_, edtCode->text(), cbbName->currentText(), edtPassWord->text());
    FCanLogin = true;
    accept();
}
