#pragma once
// Base of the edit dialogs: the code box, "新增(&A)", "保存(&S)", "关闭(&C)",
// a fixed single border and the dimming layer over the main window while open.
// Derived dialogs lay their boxes out in Form, a two-pair grid:
//   label | box | label | box       (row 0 holds the code box)
#include "shell/UnitBaseForm.h"
#include "shell/Unit_Layer.h"

#include <functional>
#include <memory>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmBaseInput : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmBaseInput(QWidget* parent = nullptr);
    ~TfrmBaseInput() override;

    QLabel* lblCode;  // "编码"
    QLineEdit* edtCode;
    QPushButton* btnAdd;
    QPushButton* btnSave;
    QPushButton* btnClose;
    QGridLayout* Form;

    // Shows the dialog modally (or hands it to modalRunner, which tests set
    // to fill in and press buttons instead of waiting for a person).
    int ShowModal();
    static std::function<int(TfrmBaseInput*)> modalRunner;

    // Puts `box` with its label at (row, pair) of Form; pair 0 or 1, `span`
    // pairs wide.
    void AddField(int row, int pair, const QString& label, QWidget* box, int span = 1);

private:
    std::unique_ptr<LayerGuard> m_layer;
};
