#pragma once
// Every message the program shows goes through these helpers. They open the
// program's own message dialog (TfrmMsgDialog) over the dimming layer.
// Tests install a MessageRecorder, which answers instead of a modal dialog.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

enum class MessageKind { Info, Warning, Error, Question, Notice, SystemWarning };

void InfoBox(const QString& msg, const QString& caption = QStringLiteral("友情提示"));
void WarningBox(const QString& msg, const QString& caption = QStringLiteral("系统警告"));
void ErrorBox(const QString& msg, const QString& caption = QStringLiteral("错误提示"));
bool QuestionBox(const QString& msg, const QString& caption = QStringLiteral("系统询问"));
void NoticeBox(const QString& msg, const QString& caption = QStringLiteral("友情提示"));
// The platform's standard warning box (warning icon, one OK button) instead
// of the program's own dialog; the login window's messages use it. Recorded
// as MessageKind::SystemWarning.
void SystemWarningBox(const QString& msg, const QString& caption = QStringLiteral("提示"));

// A one-line text prompt (caption, prompt, initial text). A cancelled box
// yields an empty optional; `masked` hides the typed characters.
std::optional<QString> InputBox(const QString& caption, const QString& prompt,
                                const QString& text = {}, bool masked = false);

// One shown message as a test sees it.
struct RecordedMessage {
    MessageKind kind;
    QString caption;
    QString text;
};

// While an instance lives, messages and prompts are recorded instead of shown.
// Questions are answered from `answers` in order (default: yes); prompts from
// `inputs` in order (default: cancelled).
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    QList<RecordedMessage> messages;
    QList<bool> answers;
    QList<std::optional<QString>> inputs;
    QStringList prompts;  // prompt texts in the order they were asked

    // Texts of the recorded messages, for compact assertions.
    QStringList texts() const;
    void clear() { messages.clear(); prompts.clear(); }

    // The innermost live recorder, or nullptr.
    static MessageRecorder* active();

private:
    MessageRecorder* m_previous;  // recorders nest; the outer one resumes
};
