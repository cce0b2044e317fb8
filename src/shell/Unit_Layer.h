#pragma once
// The dimming layer: a translucent black sheet over the main window that makes
// a modal window stand out. At most one is open at a time; whoever shows a
// modal window asks for a layer through LayerGuard, which creates one only
// when none is open and frees only the one it created.
#include <QPointer>
#include <QWidget>

// The program's main window, registered by the main window itself when it is
// created (nullptr clears it). Dialogs centre on it and dim it.
void SetMainWindow(QWidget* mainWindow);
QWidget* MainWindow();

class TfrmLayer : public QWidget {
    Q_OBJECT
public:
    // Covers the whole of `mainWindow` (as a child of it, so it follows moves
    // and resizes) and shows itself.
    explicit TfrmLayer(QWidget* mainWindow);
    ~TfrmLayer() override;

    // The open layer (caption "frmLayer"), or nullptr.
    static TfrmLayer* Find();

    static constexpr int Opacity = 80;  // of 255

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Holds a dimming layer for the lifetime of a modal window.
class LayerGuard {
public:
    LayerGuard();   // shows a layer when a main window exists and none is open
    ~LayerGuard();  // frees the layer this guard created, if any
    LayerGuard(const LayerGuard&) = delete;
    LayerGuard& operator=(const LayerGuard&) = delete;

    // The layer this guard created (nullptr when it reused none or found no main window).
    TfrmLayer* layer() const { return m_layer; }

private:
    QPointer<TfrmLayer> m_layer;
};
