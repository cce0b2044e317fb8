/*
 * Supplies the shared base window: its grey background, its placement on first showing and its
 * Enter and Esc handling. It also provides two helpers that build named buttons and right-aligned
 * button rows.
 */
#include "shell/UnitBaseForm.h"

#include "shell/Unit_Layer.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

const QColor TfrmBase::BackColor(0xE7, 0xE7, 0xEB);

TfrmBase::TfrmBase(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, BackColor);
    setPalette(pal);
    // Without auto-fill, the palette's Window colour is not painted behind the children.
    setAutoFillBackground(true);
}

void TfrmBase::setVisible(bool visible) {
    // Place the window before it appears (not in showEvent, which would make it
    // jump), unless its owner put it somewhere explicitly.
    if (visible && isWindow() && !m_placed && !testAttribute(Qt::WA_Moved)) {
        ensurePolished();
        if (!testAttribute(Qt::WA_Resized))
            adjustSize();
        // The window is centred over the main window when that window is shown and is not this
        // one; otherwise it is centred over the primary screen's free area.
        QWidget* main = MainWindow();
        QRect area;
        if (main && main->isVisible() && main != this)
            area = main->frameGeometry();
        else if (QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
        if (area.isValid()) {
            QPoint topLeft = area.center() - QPoint(width() / 2, height() / 2);
            // The position is clamped to the screen under that centre, and qMax keeps the upper
            // bound at the left or top edge when the window is larger than the screen. For
            // example, with a free area spanning x 0 to 1919, a window 800 wide centred at x=100
            // would start at -300 and is clamped to 0; the largest start allowed is 1119.
            if (QScreen* screen = QGuiApplication::screenAt(area.center())) {
                const QRect avail = screen->availableGeometry();
                topLeft.setX(qBound(avail.left(), topLeft.x(), qMax(avail.left(), avail.right() - width())));
                topLeft.setY(qBound(avail.top(), topLeft.y(), qMax(avail.top(), avail.bottom() - height())));
            }
            move(topLeft);
        }
    }
    // Set on every showing, whether or not the window was placed, so a window that is hidden and
    // shown again stays where it was.
    if (visible)
        m_placed = true;
    QDialog::setVisible(visible);
}

bool TfrmBase::enterMovesFocus(QWidget* focus) const {
    return !qobject_cast<QTextEdit*>(focus) && !qobject_cast<QPlainTextEdit*>(focus);
}

void TfrmBase::keyPressEvent(QKeyEvent* event) {
    // Keys reach the window only when the control with the focus left them
    // unused; buttons press themselves on Enter, multi-line edits keep it.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Keypad Enter counts as plain Enter. With Shift, Ctrl or Alt held, the key goes on to
        // QDialog.
        if (!(event->modifiers() & ~Qt::KeypadModifier)) {
            QWidget* focus = focusWidget();
            if (!focus || enterMovesFocus(focus))
                focusNextChild();
            event->accept();
            return;
        }
        break;
    // Swallowing Esc here keeps QDialog from rejecting the window.
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    // The name is read as Latin-1.
    b->setObjectName(QLatin1String(name));
    return b;
}

QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons) {
    // The row has no parent, so the caller must add it to a layout, which then owns it.
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons) row->addWidget(b);
    return row;
}
