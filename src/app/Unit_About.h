#pragma once
// The about window: borderless, with the product title and the version of
// the running program. It can be dragged by any free spot.
#include "shell/UnitBaseForm.h"

class QLabel;
class QPushButton;

class TfrmAbout : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    QLabel* lbTitle;
    QLabel* lbVersion;  // "v" + the executable's file version
    QPushButton* btnX;
    QPushButton* btnOK;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint m_dragOffset;
    bool m_dragging = false;
};
