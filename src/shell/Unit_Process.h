#pragma once
// The progress window shown while a long operation runs on the window thread,
// and ProcessWindow, the guard that shows it for one operation.
#include "shell/UnitBaseForm.h"

#include <QElapsedTimer>

class QLabel;
class QProgressBar;

class TfrmProcess : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmProcess(QWidget* parent = nullptr);

    static QString DefaultText();  // "正在获取数据...请稍后！"

    QLabel* Label1;
    QProgressBar* ProgressBar1;  // hidden until a count of work is known

protected:
    void closeEvent(QCloseEvent* event) override;  // only its owner closes it
};

// Shows the progress window centred on the screen (application-modal, so the
// operator cannot start anything else meanwhile), with an optional wait cursor,
// and frees it when the guard goes out of scope. A guard created while another
// one is alive reuses its window and gives the previous text back at the end.
//
//   ProcessWindow progress(QStringLiteral("正在导出数据..."));
//   for (int i = 0; i < n; ++i) { ...; progress.setProgress(i + 1, n); }
class ProcessWindow {
public:
    explicit ProcessWindow(const QString& text = TfrmProcess::DefaultText(), bool waitCursor = true);
    ~ProcessWindow();
    ProcessWindow(const ProcessWindow&) = delete;
    ProcessWindow& operator=(const ProcessWindow&) = delete;

    // New text, painted at once.
    void setText(const QString& text);
    // Shows `done` of `total` on the bar; repaints at most every few dozen
    // milliseconds, so calling it for every row of a long loop is cheap.
    void setProgress(qint64 done, qint64 total);
    // Serves pending window events (painting, timers) without a progress
    // figure; throttled like setProgress.
    void keepAlive();

    TfrmProcess* window() const { return m_window; }

private:
    void pump(bool force);

    TfrmProcess* m_window = nullptr;
    bool m_owner = false;
    bool m_waitCursor = false;
    QString m_previousText;
    bool m_previousBar = false;
    QElapsedTimer m_sincePump;
};
