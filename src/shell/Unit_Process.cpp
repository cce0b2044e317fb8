/*
 * ProcessWindow runs a progress window on the window thread for the length of one guard's scope.
 * The first live guard creates a TfrmProcess, records it in g_current and deletes it on
 * destruction; a guard created while that window exists only borrows it and puts back the label
 * text and bar visibility it found. Each update goes through pump, which repaints and serves
 * pending events. Forced pumps always run, while keepAlive and intermediate setProgress calls are
 * skipped within kPumpIntervalMs of the last pump.
 */
#include "shell/Unit_Process.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// A QPointer turns null when the owning guard deletes the window, so the next guard creates a
// fresh one instead of reusing a dangling pointer.
QPointer<TfrmProcess> g_current;  // the window of the outermost live guard
// Minimum gap between throttled pumps; only keepAlive and intermediate setProgress calls honour
// it.
constexpr int kPumpIntervalMs = 40;
}  // namespace

TfrmProcess::TfrmProcess(QWidget* parent)
    : TfrmBase(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmProcess"));
    setWindowTitle(QStringLiteral("下载数据"));
    setFixedSize(631, 70);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xDF));
    setPalette(pal);
    setStyleSheet(QStringLiteral("#frmProcess { border: 1px solid #A0A0A0; }"));

    Label1 = new QLabel(DefaultText(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setTextFormat(Qt::PlainText);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(8);
    ProgressBar1->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 8);
    layout->addWidget(Label1, 1);
    layout->addWidget(ProgressBar1);
}

QString TfrmProcess::DefaultText() { return QStringLiteral("正在获取数据...请稍后！"); }

void TfrmProcess::closeEvent(QCloseEvent* event) {
    // Closes from the window system, such as the title-bar button or a close key, are refused;
    // only closes made by the program itself go through.
    if (event->spontaneous())
        event->ignore();
    else
        TfrmBase::closeEvent(event);
}

ProcessWindow::ProcessWindow(const QString& text, bool waitCursor) : m_waitCursor(waitCursor) {
    if (g_current) {
        m_window = g_current;
        m_previousText = m_window->Label1->text();
        // isHidden reads the widget's own hidden flag, so the saved state is what setVisible
        // restores later.
        m_previousBar = !m_window->ProgressBar1->isHidden();
    } else {
        m_window = new TfrmProcess;
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->setWindowModality(Qt::ApplicationModal);
        if (QScreen* screen = QGuiApplication::primaryScreen())
            m_window->move(screen->availableGeometry().center() - m_window->rect().center());
        g_current = m_window;
        m_owner = true;
    }
    m_window->Label1->setText(text);
    // A new operation starts with the bar hidden until setProgress gets a positive total.
    m_window->ProgressBar1->hide();
    if (m_waitCursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_window->show();
    // Forced, so the window is painted before the long work blocks the thread.
    pump(true);
}

ProcessWindow::~ProcessWindow() {
    // Each guard pops exactly the override cursor it pushed, so nested guards unwind in order.
    if (m_waitCursor)
        QApplication::restoreOverrideCursor();
    if (m_owner) {
        delete m_window;
    } else if (m_window) {
        m_window->Label1->setText(m_previousText);
        m_window->ProgressBar1->setVisible(m_previousBar);
    }
}

void ProcessWindow::setText(const QString& text) {
    m_window->Label1->setText(text);
    pump(true);
}

void ProcessWindow::setProgress(qint64 done, qint64 total) {
    // Intermediate values inside the interval are dropped, but done >= total always passes, so the
    // final value is painted.
    if (m_sincePump.isValid() && m_sincePump.elapsed() < kPumpIntervalMs && done < total)
        return;
    QProgressBar* bar = m_window->ProgressBar1;
    if (total > 0) {
        // QProgressBar counts in int: scale large totals down to per-mille.
        bar->setRange(0, 1000);
        // done is clamped to [0, total] first; for example 3 of 8 gives 3 * 1000 / 8 = 375. A
        // total of zero or less leaves the bar untouched but still pumps.
        bar->setValue(int(qBound<qint64>(0, done, total) * 1000 / total));
        bar->show();
    }
    pump(true);
}

void ProcessWindow::keepAlive() { pump(false); }

void ProcessWindow::pump(bool force) {
    if (!force && m_sincePump.isValid() && m_sincePump.elapsed() < kPumpIntervalMs)
        return;
    m_window->repaint();
    // The window is application-modal, so input to the other windows is
    // refused while the operation runs and serving events here is safe.
    QCoreApplication::processEvents();
    // Restarted after every pump, so the interval is measured from the last served batch.
    m_sincePump.start();
}
