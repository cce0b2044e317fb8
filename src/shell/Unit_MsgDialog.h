#pragma once
// The program's message dialog: a borderless white window with a grey title
// bar, the message and one or two flat buttons, shown over the dimming layer.
// Use the helpers of Messages.h rather than this class.
#include "shell/UnitBaseForm.h"
#include "shell/Unit_Layer.h"

#include <QPoint>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

class TfrmMsgDialog : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmMsgDialog(QWidget* parent = nullptr);
    ~TfrmMsgDialog() override;

    // Puts title and message into the labels and sizes the window: message
    // size + (120, 100), at least 399 x 187. Then beeps, shows the dialog
    // modally and returns bFlag.
    bool ShowMessage(const QString& title, const QString& msg);

    // The first half of ShowMessage: texts and size, without showing anything.
    void SetMessage(const QString& title, const QString& msg);

    // Turns the dialog into a one-button box: "否" hidden, "是" renamed to
    // `caption` and kept 20 pixels from the right edge.
    void SetOneButton(const QString& caption = QStringLiteral("关闭"));

    // The dimming layer this dialog created, or nullptr.
    TfrmLayer* frmLayer() const { return m_layer.layer(); }

    bool bFlag = false;  // true once "是" was pressed

    QFrame* Panel1;
    QLabel* lbTitle;
    QToolButton* SpeedButton1;  // "X"
    QLabel* lbMsg;
    QPushButton* btnOK;      // "是"
    QPushButton* btnCancel;  // "否"

    static constexpr int MinWidth = 399;
    static constexpr int MinHeight = 187;
    static constexpr int ButtonWidth = 85;
    static constexpr int ButtonHeight = 31;
    static constexpr int TitleHeight = 29;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeControls();
    void answer(bool yes);

    LayerGuard m_layer;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
