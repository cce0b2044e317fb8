#pragma once
// "修改当前操作员的密码提示问题": the logged-in operator replaces their
// password hint question and answer.
#include "shell/UnitBaseForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmModWenTi : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmModWenTi(QWidget* parent = nullptr);

    QLineEdit* edtCode;      // "code)name" of the logged-in operator (read-only)
    QLineEdit* edtPassWord;
    QComboBox* cbbOldWen;    // starts with the stored question
    QLineEdit* edtOldDaan;
    QComboBox* cbbNewWen;
    QLineEdit* edtNewDaan;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // "确定(&Y)"
    void OK();
};
