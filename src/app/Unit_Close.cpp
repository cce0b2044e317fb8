/*
 * Builds a small frameless confirm window with a title line, an X button and two exit buttons.
 * Each button stores its TfrmMain::CloseChoice in choice and ends the dialog as Accepted. Ask
 * creates the dialog, runs it modally and returns choice, so callers get the choice rather than
 * the exec result.
 */
#include "app/Unit_Close.h"

#include "session/Globals.h"
#include "shell/Unit_Layer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmClose::TfrmClose(QWidget* parent) : TfrmBase(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmClose"));
    setWindowTitle(QStringLiteral("退出系统"));
    setStyleSheet(QStringLiteral("TfrmClose { border: 1px solid #838383; background: #FDFDFD; }"));

    btnCancel = MakeButton(this, "btnCancel", QStringLiteral("X"));
    btnCancel->setFlat(true);
    btnCancel->setFixedSize(24, 24);
    btnExit = MakeButton(this, "btnExit", QStringLiteral("直接退出"));
    btnBackupExit = MakeButton(this, "btnBackupExit", QStringLiteral("备份退出"));
    for (QPushButton* b : {btnExit, btnBackupExit}) b->setFixedSize(110, 36);

    // Every button ends with QDialog::Accepted, so exec's return value cannot tell the choices
    // apart; only choice does.
    auto pick = [this](TfrmMain::CloseChoice c) {
        choice = c;
        done(QDialog::Accepted);
    };
    connect(btnExit, &QPushButton::clicked, this, [pick] { pick(TfrmMain::CloseChoice::Exit); });
    connect(btnBackupExit, &QPushButton::clicked, this, [pick] { pick(TfrmMain::CloseChoice::BackupExit); });
    connect(btnCancel, &QPushButton::clicked, this, [pick] { pick(TfrmMain::CloseChoice::Cancel); });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("<b>确定要退出%1吗？</b>").arg(gAppTitle), this));
    top->addStretch();
    top->addWidget(btnCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExit);
    buttons->addSpacing(20);
    buttons->addWidget(btnBackupExit);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(20);
    layout->addLayout(buttons);
    layout->addSpacing(10);
    // Without a frame the window has no title bar, so the X button in the top row stands in for a
    // close button. The window is fixed at 400 by 150.
    setFixedSize(400, 150);
}

TfrmMain::CloseChoice TfrmClose::Ask(QWidget* parent) {
    // The guard lives until Ask returns, so it spans the whole modal run.
    LayerGuard layer;
    // With no parent given, the dialog is parented to MainWindow().
    TfrmClose dlg(parent ? parent : MainWindow());
    dlg.exec();
    return dlg.choice;
}
