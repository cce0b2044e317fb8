/*
 * Declares the server settings dialog, whose window switches between two fixed heights to hide or
 * show its extra login fields.
 */
#pragma once
// "服务器配置程序": where the PostgreSQL server is and how to log in to it.
#include "shell/UnitBaseForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmNetConfig : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmNetConfig(QWidget* parent = nullptr);

    // More toggles between these two heights, and Save expands to the taller one to reach a field
    // that is out of view.
    static constexpr int CollapsedHeight = 285;
    static constexpr int ExpandedHeight = 446;

    QRadioButton* btnLan;
    QRadioButton* btnYun;
    QLineEdit* edtIP;
    QLineEdit* edtUkey;
    QLineEdit* edtPort;
    QLineEdit* edtName;
    QLineEdit* edtPwd;
    QPushButton* btnSave;
    QPushButton* btnCancel;
    QPushButton* btnMore;

    void Save();
    void More();

private:
    void showKind(bool lan);
    QLabel* lbIP;
    QLabel* lbUkey;
};
