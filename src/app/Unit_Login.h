#pragma once
// "系统登陆": the operator picks a name and types the password.
#include <QComboBox>
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class Database;

// A name box that fills its list each time it opens and lets the operator
// choose only from the list: any key opens it.
class TOperatorNameBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(const Database& db, QWidget* parent = nullptr);

    bool CanLogin() const { return FCanLogin; }

    QLineEdit* edtCode;
    TOperatorNameBox* cbbName;
    QLineEdit* edtPassWord;
    QPushButton* btnLogin;
    QPushButton* btnCancel;
    QLabel* lbGetPassWord;

    void Login();
    void ChooseName(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillNames();
    void showOperator(const QString& code);
    const Database& db_;
    bool FCanLogin = false;
    bool shown_ = false;
};
