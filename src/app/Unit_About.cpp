/*
 * Builds the about dialog: a frameless modal window with a fixed size that draws its own border. A
 * coloured band at the top holds a close button. Below it are the program title in a larger bold
 * font and the executable's file version. Both buttons accept the dialog. With no system title
 * bar, pressing the left button records the cursor's offset from the window corner, and moving
 * with the button held keeps that offset, so the window follows the cursor. Presses on the buttons
 * go to the buttons themselves, so only free spots start a drag.
 */
#include "app/Unit_About.h"

#include "data/Common.h"
#include "session/Globals.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAbout::TfrmAbout(QWidget* parent) : TfrmBase(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(gAppTitle);
    setModal(true);
    setFixedSize(420, 230);

    // Without a frame from the window manager the window draws its own edge
    // and a coloured band at the top.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("pnlAbout"));
    // One style sheet on the outer frame styles both frames by object name, so the band must keep
    // the name pnlBand.
    frame->setStyleSheet(QStringLiteral("#pnlAbout { background: white; border: 1px solid #8A8A8A; }"
                                        "#pnlBand { background: #037AE7; border: none; }"));
    auto* band = new QFrame(frame);
    band->setObjectName(QStringLiteral("pnlBand"));
    band->setFixedHeight(34);

    btnX = MakeButton(band, "btnX", QStringLiteral("X"));
    btnX->setFixedSize(34, 34);
    btnX->setAutoDefault(false);
    btnX->setCursor(Qt::PointingHandCursor);
    btnX->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none;"
                                       " font-weight: bold; }"
                                       "QPushButton:hover { background: #E81123; }"));
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(0, 0, 0, 0);
    bandRow->addStretch();
    bandRow->addWidget(btnX);

    lbTitle = new QLabel(gAppTitle, frame);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont tf = lbTitle->font();
    // The title font is 1.8 times the label's default point size, so 9 pt becomes 16.2 pt.
    tf.setPointSizeF(tf.pointSizeF() * 1.8);
    tf.setBold(true);
    lbTitle->setFont(tf);
    lbTitle->setStyleSheet(QStringLiteral("color: #1F4E9A; border: none;"));
    lbTitle->setAlignment(Qt::AlignCenter);

    lbVersion = new QLabel(QStringLiteral("v") + GetFileVersionText(QCoreApplication::applicationFilePath()), frame);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setStyleSheet(QStringLiteral("color: #494949; border: none;"));
    lbVersion->setAlignment(Qt::AlignCenter);

    btnOK = MakeButton(frame, "btnOK", QStringLiteral("确定"));
    btnOK->setFixedSize(96, 30);
    btnOK->setAutoDefault(false);
    btnOK->setCursor(Qt::PointingHandCursor);
    btnOK->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #494949; border: 1px solid #C8C8C8; }"
                                        "QPushButton:hover { background: #037AE7; color: white;"
                                        " border: 1px solid #037AE7; }"));

    auto* body = new QVBoxLayout(frame);
    // The 1-pixel margins on top and sides keep the band inside the frame's 1-pixel border.
    body->setContentsMargins(1, 1, 1, 16);
    body->setSpacing(0);
    body->addWidget(band);
    body->addStretch();
    body->addWidget(lbTitle);
    body->addSpacing(10);
    body->addWidget(lbVersion);
    body->addStretch();
    body->addWidget(btnOK, 0, Qt::AlignHCenter);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(frame);

    connect(btnX, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmAbout::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Worked: with the window's top-left at (100, 100) and a press at global (130, 110), the
        // offset is (30, 10). A move to (200, 160) then places the window at (170, 150).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    TfrmBase::mousePressEvent(event);
}

void TfrmAbout::mouseMoveEvent(QMouseEvent* event) {
    // The drag continues only while the left button is still down. A move without it ends the drag
    // and goes to the base class.
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    m_dragging = false;
    TfrmBase::mouseMoveEvent(event);
}
