/*
 * Routes every message and one-line prompt to one of three places: a live MessageRecorder, stderr
 * when the process has no QApplication, or a modal window. showMessage makes that choice for the
 * message boxes, and InputBox repeats it for prompts. Recorders nest through g_recorder and each
 * one's m_previous, so only the innermost one records. The message window is TfrmMsgDialog, except
 * for SystemWarning, which uses the platform's warning box.
 */
#include "shell/Messages.h"

#include "shell/UnitBaseForm.h"
#include "shell/Unit_Layer.h"
#include "shell/Unit_MsgDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// The top of the recorder stack, pushed by MessageRecorder's constructor and popped by its
// destructor.
MessageRecorder* g_recorder = nullptr;

// Without a window system (a command-line run) the message goes to stderr.
bool haveWindows() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Returns true only for a Question answered yes. Every other kind yields false, and so does any
// message shown without windows. For example, a recorder whose answers are {false} answers the
// first question no and every later one yes.
bool showMessage(MessageKind kind, const QString& msg, const QString& caption) {
    if (MessageRecorder* rec = MessageRecorder::active()) {
        rec->messages.append({kind, caption, msg});
        if (kind == MessageKind::Question)
            return rec->answers.isEmpty() ? true : rec->answers.takeFirst();
        return false;
    }
    // A question that reaches this branch returns false, so a command-line run takes every
    // question as no.
    if (!haveWindows()) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(msg));
        return false;
    }
    if (kind == MessageKind::SystemWarning) {
        QMessageBox::warning(QApplication::activeWindow(), caption, msg, QMessageBox::Ok);
        return false;
    }
    TfrmMsgDialog dlg;
    // Question and Notice keep both buttons, and the other kinds show a single one.
    if (kind != MessageKind::Question && kind != MessageKind::Notice)
        dlg.SetOneButton();
    return dlg.ShowMessage(caption, msg);
}

// The one-line prompt of InputBox.
class TfrmInputBox : public TfrmBase {
public:
    // m_layer is a member, so the main window is dimmed before this body runs and stays dimmed
    // until the dialog object is destroyed.
    TfrmInputBox(const QString& caption, const QString& prompt, const QString& text, bool masked)
        : TfrmBase(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
        setObjectName(QStringLiteral("frmInputBox"));
        setWindowTitle(caption);
        auto* lbPrompt = new QLabel(prompt, this);
        lbPrompt->setObjectName(QStringLiteral("lbPrompt"));
        lbPrompt->setTextFormat(Qt::PlainText);
        lbPrompt->setWordWrap(true);
        edtInput = new QLineEdit(text, this);
        edtInput->setObjectName(QStringLiteral("edtInput"));
        if (masked)
            edtInput->setEchoMode(QLineEdit::Password);
        edtInput->selectAll();
        auto* btnOK = MakeButton(this, "btnOK", QStringLiteral("确定"));
        auto* btnCancel = MakeButton(this, "btnCancel", QStringLiteral("取消"));
        connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
        connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(lbPrompt);
        layout->addWidget(edtInput);
        layout->addLayout(ButtonRow({btnOK, btnCancel}));
        setMinimumWidth(320);
        edtInput->setFocus();
    }

    QLineEdit* edtInput;

private:
    LayerGuard m_layer;

protected:
    // In the edit, Enter confirms and Esc cancels, as in any small prompt.
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        // Enter accepts only from the edit. Elsewhere TfrmBase moves the focus instead, and a
        // focused button handles Enter itself.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && focusWidget() == edtInput) {
            accept();
            return;
        }
        // TfrmBase swallows Esc, so this branch is what lets Esc cancel the prompt.
        if (key == Qt::Key_Escape) {
            reject();
            return;
        }
        TfrmBase::keyPressEvent(event);
    }
};

}  // namespace

void InfoBox(const QString& msg, const QString& caption) { showMessage(MessageKind::Info, msg, caption); }

void WarningBox(const QString& msg, const QString& caption) { showMessage(MessageKind::Warning, msg, caption); }

void ErrorBox(const QString& msg, const QString& caption) { showMessage(MessageKind::Error, msg, caption); }

bool QuestionBox(const QString& msg, const QString& caption) {
    return showMessage(MessageKind::Question, msg, caption);
}

void NoticeBox(const QString& msg, const QString& caption) { showMessage(MessageKind::Notice, msg, caption); }

void SystemWarningBox(const QString& msg, const QString& caption) {
    showMessage(MessageKind::SystemWarning, msg, caption);
}

std::optional<QString> InputBox(const QString& caption, const QString& prompt, const QString& text,
                                bool masked) {
    // Each prompt is logged and the next queued input is returned. That input may itself be an
    // empty optional, and an empty queue counts as cancelled.
    if (MessageRecorder* rec = MessageRecorder::active()) {
        rec->prompts.append(prompt);
        return rec->inputs.isEmpty() ? std::nullopt : rec->inputs.takeFirst();
    }
    if (!haveWindows())
        return std::nullopt;
    TfrmInputBox dlg(caption, prompt, text, masked);
    // Pressing Cancel or Esc, or closing the window, all reject the dialog and give an empty
    // optional.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.edtInput->text();
}

// Instances must be destroyed in the reverse order of their creation, because the destructor
// restores whichever recorder was active when this one was made.
MessageRecorder::MessageRecorder() : m_previous(g_recorder) { g_recorder = this; }

MessageRecorder::~MessageRecorder() { g_recorder = m_previous; }

QStringList MessageRecorder::texts() const {
    QStringList out;
    for (const RecordedMessage& m : messages)
        out << m.text;
    return out;
}

MessageRecorder* MessageRecorder::active() { return g_recorder; }
