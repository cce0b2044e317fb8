#pragma once
// "新增用户" / "修改用户": one operator's code, name, password, state,
// description and password hint question.
#include "shell/UnitBaseForm.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct OperatorForm;

class TfrmEditUser : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmEditUser(QWidget* parent = nullptr);

    enum { otAdd = 0, otEdit = 1 };
    int Opt = otAdd;

    // Prepares the window for a new operator.
    void AddUser();
    // Prepares the window for the operator `AUserCode`; false (after a
    // warning) when there is no such operator: the window is then not shown.
    // The password boxes start empty: left empty they keep the stored password.
    bool EditUser(const QString& AUserCode);

    QLineEdit* edtCode;
    QLineEdit* edtName;
    QLineEdit* edtPwd1;
    QLineEdit* edtPwd2;
    QComboBox* cbbState;  // 使用 / 停用
    QPlainTextEdit* mmNote;
    QComboBox* cbbWen;    // hint question: a suggestion or free text
    QLineEdit* edtTi;     // its answer
    QPushButton* btnSave;
    QPushButton* btnExit;

    // "保存(&S)"
    void Save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OperatorForm form() const;
    void clearFields();
};
