#pragma once
// "找回密码": an operator who answers the hint question sets a new password.
#include "shell/UnitBaseForm.h"

class Database;
class QLineEdit;
class QPushButton;

class TfrmGetPassWord : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmGetPassWord(const Database& db, QWidget* parent = nullptr);

    QLineEdit* edtUserCode;
    QLineEdit* edtWen;
    QLineEdit* edtTi;
    QPushButton* btnOK;
    QPushButton* btnClose;

    void LoadQuestion();
    void Submit();

protected:
    bool enterMovesFocus(QWidget* focus) const override;

private:
    const Database& db_;
};
