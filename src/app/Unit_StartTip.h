#pragma once
// "提示": the first-run hint with the four steps of daily work. Ticking
// "以后不再提示这个窗口" keeps it from showing again (SysSet/FirstRun = 1).
#include "shell/UnitBaseForm.h"

#include <QColor>
#include <functional>

class QCheckBox;
class QLabel;
class QTimer;
class QUrl;

class TfrmStartTip : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmStartTip(QWidget* parent = nullptr);

    // Opens a URL with the desktop's handler; tests replace it.
    static std::function<bool(const QUrl&)> openUrl;

    // The link's two colours, swapped every BlinkMs milliseconds.
    static constexpr int BlinkMs = 400;
    static const QColor LinkColor1;  // red
    static const QColor LinkColor2;  // #E300E3

    QLabel* lbHelp;      // "点击这里查看更详细的操作说明>>"
    QCheckBox* chkNoTip;  // "以后不再提示这个窗口"
    QTimer* tmBlink;

    QColor linkColor() const { return m_linkColor; }

    // The link: closes the window as any close does, then opens the manual.
    void OpenHelp();

    // Every way of closing ends here: with the box ticked, FirstRun is written.
    void done(int result) override;

private:
    void paintLink();
    QColor m_linkColor;
};
