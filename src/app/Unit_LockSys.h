#pragma once
// "系统锁定": the operator's password unlocks the program; the window
// cannot be closed any other way than unlocking or leaving the program.
#include "shell/UnitBaseForm.h"

class QLineEdit;
class QPushButton;

class TfrmLockSys : public TfrmBase {
    Q_OBJECT
public:
    enum Result { Unlocked = QDialog::Accepted + 1, ExitProgram };
    explicit TfrmLockSys(QWidget* parent = nullptr);

    QLineEdit* edtPwd;
    QPushButton* btnUnlock;
    QPushButton* btnExit;

    void Unlock();
    void ExitSystem();

    // The lock compares without regard to letter case with the password
    // typed at login.
    static bool Matches(const QString& typed);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool leaving_ = false;
};
