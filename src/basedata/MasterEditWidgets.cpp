/*
 * Small builders for the master edit dialogs: named line edits and fixed lists, a trailing pick
 * button, a digits-and-dots validator, and the Confirm callback backed by QuestionBox.
 * AddPickButton wires one pick function both to its button and to a DoubleClickPick filter on the
 * same edit.
 */
#include "basedata/MasterEditWidgets.h"

#include "shell/Messages.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>

namespace {

// Runs the pick on a double click into the box, and from the keyboard on
// F4 or Alt+Down, as a drop-down opens.
class DoubleClickPick : public QObject {
public:
    // Parented to the edit, so the filter is destroyed with it.
    DoubleClickPick(QLineEdit* edit, std::function<void()> pick) : QObject(edit), m_pick(std::move(pick)) {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A disabled box lets every event through, so its pick cannot run.
        if (!static_cast<QWidget*>(watched)->isEnabled()) return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_pick();
            // Consuming the event keeps the line edit from also handling the double click or the
            // key.
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier))) {
                m_pick();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_pick;
};

}  // namespace

QLineEdit* NamedEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QComboBox* FixedList(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);  // not editable: typing picks nothing new
    return c;
}

QAction* AddPickButton(QLineEdit* edit, const char* actionName, std::function<void()> pick) {
    QAction* a = edit->addAction(edit->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    a->setObjectName(QLatin1String(actionName));
    a->setToolTip(QStringLiteral("选择（F4）"));
    // The edit is the context object, so the connection ends when the edit is destroyed.
    QObject::connect(a, &QAction::triggered, edit, pick);
    new DoubleClickPick(edit, std::move(pick));
    return a;
}

void NumbersOnly(QLineEdit* edit) {
    // Accepts digits and dots only, in any count and order, and accepts the empty text.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
}

Confirm AskOperator() {
    // The focus argument is ignored; only the question is shown.
    return [](const QString& question, const QString&) { return QuestionBox(question); };
}
