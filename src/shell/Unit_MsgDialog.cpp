/*
 * Builds the frameless message window: a grey title strip that drags the window, a close button, a
 * plain-text message label, and one or two flat buttons at the bottom right. SetMessage sizes the
 * window to fit its message, and placeControls lays out the children from the current size.
 * ShowMessage runs the window modally and returns the answer recorded by answer(). The buttons,
 * the close button, Enter and Esc all go through answer(), which sets the result before closing
 * the window.
 */
#include "shell/Unit_MsgDialog.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace {

QFont dialogFont(bool bold = false) {
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma")});  // the platform substitutes when missing
    f.setPixelSize(12);
    f.setBold(bold);
    return f;
}

// %1 fills the normal background and %2 the hover background.
QString flatButtonStyle(const char* normal, const char* hover) {
    return QStringLiteral("QPushButton { color: white; font-weight: bold; border: none;"
                          " background-color: %1; }"
                          "QPushButton:hover { background-color: %2; }")
        .arg(QLatin1String(normal), QLatin1String(hover));
}

// The message label's position, plus the margins and the gap used for the buttons at the bottom
// right.
constexpr int kLabelLeft = 36;
constexpr int kLabelTop = 56;
constexpr int kRightMargin = 20;
constexpr int kBottomMargin = 14;
constexpr int kButtonGap = 10;

}  // namespace

TfrmMsgDialog::TfrmMsgDialog(QWidget* parent)
    : TfrmBase(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmMsgDialog"));
    setFont(dialogFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette titlePal = Panel1->palette();
    titlePal.setColor(QPalette::Window, QColor(0xE1, 0xE1, 0xE1));
    Panel1->setPalette(titlePal);
    // The filter lets a drag on the title strip move the window, which has no system frame.
    Panel1->installEventFilter(this);

    lbTitle = new QLabel(Panel1);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setTextFormat(Qt::PlainText);
    lbTitle->setStyleSheet(QStringLiteral("color: #282828;"));
    lbTitle->setAttribute(Qt::WA_TransparentForMouseEvents);  // dragging goes to Panel1

    SpeedButton1 = new QToolButton(Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("X"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setStyleSheet(QStringLiteral(
        "QToolButton { color: #282828; border: none; background: transparent; }"
        "QToolButton:hover { background-color: #C8C8C8; }"));
    // The close button answers no, as the Cancel button does.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { answer(false); });

    lbMsg = new QLabel(this);
    lbMsg->setObjectName(QStringLiteral("lbMsg"));
    lbMsg->setTextFormat(Qt::PlainText);  // database messages may contain '<'
    lbMsg->setStyleSheet(QStringLiteral("color: #191919;"));
    lbMsg->move(kLabelLeft, kLabelTop);

    btnOK = new QPushButton(QStringLiteral("是"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setStyleSheet(flatButtonStyle("#77B8F9", "#238CF5"));
    connect(btnOK, &QPushButton::clicked, this, [this] { answer(true); });

    btnCancel = new QPushButton(QStringLiteral("否"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setStyleSheet(flatButtonStyle("#D1D1D1", "#9C9C9C"));
    connect(btnCancel, &QPushButton::clicked, this, [this] { answer(false); });

    // With autoDefault off, no button becomes the dialog's default button, which QDialog would
    // otherwise press on Enter.
    for (QPushButton* b : {btnOK, btnCancel}) {
        b->setFont(dialogFont(true));
        b->setFixedSize(ButtonWidth, ButtonHeight);
        b->setFocusPolicy(Qt::NoFocus);  // Enter and Esc belong to the dialog
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoDefault(false);
    }

    // A hidden widget receives its resize event only when shown, and resizeEvent then places the
    // controls.
    resize(MinWidth, MinHeight);
}

TfrmMsgDialog::~TfrmMsgDialog() = default;

void TfrmMsgDialog::SetOneButton(const QString& caption) {
    btnCancel->hide();
    btnOK->setText(caption);
    // Hiding Cancel leaves the size unchanged, so no resize event would move OK into the
    // right-hand slot.
    placeControls();
}

void TfrmMsgDialog::SetMessage(const QString& title, const QString& msg) {
    lbTitle->setText(title);
    // Wrapping is turned off first so that adjustSize measures the message's natural one-line
    // width.
    lbMsg->setWordWrap(false);
    lbMsg->setText(msg);
    lbMsg->adjustSize();

    // The dialog grows with its message, but never past the screen: a longer
    // line wraps so that the buttons stay reachable.
    int maxLabelWidth = 0;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        maxLabelWidth = screen->availableGeometry().width() - 120 - 40;
    // With no screen the limit stays 0 and nothing wraps. Otherwise a label wider than the limit
    // wraps to it, provided the limit exceeds the label room of the minimum dialog. For example, a
    // free width of 1280 gives a limit of 1120, so a 1500-pixel message wraps to 1120 and the
    // dialog becomes 1240 wide.
    if (maxLabelWidth > MinWidth - 120 && lbMsg->width() > maxLabelWidth) {
        lbMsg->setWordWrap(true);
        lbMsg->resize(maxLabelWidth, lbMsg->heightForWidth(maxLabelWidth));
    }
    resize(qMax(MinWidth, lbMsg->width() + 120), qMax(MinHeight, lbMsg->height() + 100));
    // A hidden dialog gets no resize event until it is shown, so the controls are placed here
    // straight away.
    placeControls();
}

bool TfrmMsgDialog::ShowMessage(const QString& title, const QString& msg) {
    SetMessage(title, msg);
    QApplication::beep();
    // A wait cursor left by a running operation must not hide that the
    // dialog waits for the operator.
    const bool busy = QApplication::overrideCursor() != nullptr;
    // setOverrideCursor pushes the arrow onto the cursor stack, and restoreOverrideCursor pops
    // only that arrow, leaving the wait cursor in place afterwards.
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    // bFlag is set by answer(), which every button path and key path calls before the dialog
    // closes.
    return bFlag;
}

void TfrmMsgDialog::answer(bool yes) {
    bFlag = yes;
    if (yes)
        accept();
    else
        reject();
}

void TfrmMsgDialog::placeControls() {
    const int w = width(), h = height();
    // The strip is inset by one pixel so that the outline drawn in paintEvent stays visible.
    Panel1->setGeometry(1, 1, w - 2, TitleHeight);
    SpeedButton1->setGeometry(Panel1->width() - TitleHeight, 0, TitleHeight, TitleHeight);
    // The title runs from x=10 to 4 pixels short of the close button.
    lbTitle->setGeometry(10, 0, SpeedButton1->x() - 14, TitleHeight);
    const int y = h - ButtonHeight - kBottomMargin;
    const int right = w - ButtonWidth - kRightMargin;
    // A single button takes the right-hand slot. With two buttons, Cancel takes that slot and OK
    // sits one button width plus 10 pixels to its left.
    if (btnCancel->isHidden()) {
        btnOK->move(right, y);
    } else {
        btnCancel->move(right, y);
        btnOK->move(right - kButtonGap - ButtonWidth, y);
    }
}

void TfrmMsgDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QColor(0x83, 0x83, 0x83));
    p.setBrush(QColor(0xFD, 0xFD, 0xFD));
    // Shrunk by one pixel so that the right and bottom edges of the outline fall inside the
    // widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TfrmMsgDialog::resizeEvent(QResizeEvent* event) {
    TfrmBase::resizeEvent(event);
    placeControls();
}

// Overrides TfrmBase: Enter answers yes and Esc answers no, even when only one button is shown.
void TfrmMsgDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        answer(true);
        return;
    case Qt::Key_Escape:
        answer(false);
        return;
    default:
        TfrmBase::keyPressEvent(event);
    }
}

bool TfrmMsgDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel1) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton) {
                m_dragging = true;
                // The offset from the window's corner to the press point is kept, so the window
                // follows the pointer without jumping.
                m_dragOffset = me->globalPosition().toPoint() - frameGeometry().topLeft();
                // Returning true keeps the press from reaching Panel1 itself.
                return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (m_dragging && (me->buttons() & Qt::LeftButton)) {
                move(me->globalPosition().toPoint() - m_dragOffset);
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            // The release only ends the drag and is not consumed.
            m_dragging = false;
            break;
        default:
            break;
        }
    }
    return TfrmBase::eventFilter(watched, event);
}
