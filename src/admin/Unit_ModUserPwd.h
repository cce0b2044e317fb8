#pragma once
// "修改当前用户密码": the logged-in operator changes their own password.
#include "shell/UnitBaseForm.h"

class QLineEdit;
class QPushButton;

class TfrmModPWD : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmModPWD(QWidget* parent = nullptr);

    QLineEdit* edtCurUser;   // the operator's code (read-only)
    QLineEdit* edtUserName;  // and name beside it (read-only)
    QLineEdit* edtOldPwd;
    QLineEdit* edtNewPwd;
    QLineEdit* edtNewPwd2;
    QPushButton* btnSave;
    QPushButton* btnClose;

    // "保存(&S)"
    void Save();
};
