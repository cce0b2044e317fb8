#pragma once
// The close window shown before the program ends: "直接退出", "备份退出", "X".
#include "shell/UnitBaseForm.h"
#include "app/UnitMain.h"

class QPushButton;

class TfrmClose : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmClose(QWidget* parent = nullptr);

    // Shows the window over the dimming layer and returns the choice.
    static TfrmMain::CloseChoice Ask(QWidget* parent = nullptr);

    TfrmMain::CloseChoice choice = TfrmMain::CloseChoice::Exit;  // closing by other means exits
    QPushButton* btnExit;
    QPushButton* btnBackupExit;
    QPushButton* btnCancel;
};
