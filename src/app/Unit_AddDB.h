#pragma once
// "新建账套": name, password and description of a new local account set.
#include "shell/UnitBaseForm.h"

class AccountSetList;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmAddDB : public TfrmBase {
    Q_OBJECT
public:
    TfrmAddDB(const AccountSetList& list, QWidget* parent = nullptr);

    QLineEdit* edtName;
    QLineEdit* edtPWD;
    QPlainTextEdit* mmNote;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void OK();

private:
    const AccountSetList& list_;
};
