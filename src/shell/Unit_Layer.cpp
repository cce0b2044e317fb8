/*
 * Keeps the registered main window and the list of live dimming layers. Each layer registers
 * itself on creation, drops out on destruction, and follows its main window's size through an
 * event filter. LayerGuard calls Find so that it reuses an open layer instead of stacking a second
 * one.
 */
#include "shell/Unit_Layer.h"

#include <QEvent>
#include <QPainter>

namespace {
// Held as a QPointer, so MainWindow() returns nullptr once the main window has been destroyed.
QPointer<QWidget> g_mainWindow;
QList<TfrmLayer*> g_layers;  // every live layer, oldest first
}  // namespace

void SetMainWindow(QWidget* mainWindow) { g_mainWindow = mainWindow; }

QWidget* MainWindow() { return g_mainWindow.data(); }

TfrmLayer::TfrmLayer(QWidget* mainWindow) : QWidget(mainWindow) {
    setObjectName(QStringLiteral("frmLayer"));
    setWindowTitle(QStringLiteral("frmLayer"));
    // The background is left unpainted so that paintEvent's translucent fill shows the main window
    // beneath it.
    setAttribute(Qt::WA_NoSystemBackground);
    g_layers.append(this);
    if (mainWindow) {
        setGeometry(mainWindow->rect());
        mainWindow->installEventFilter(this);
    }
    raise();
    show();
}

TfrmLayer::~TfrmLayer() { g_layers.removeAll(this); }

TfrmLayer* TfrmLayer::Find() {
    for (TfrmLayer* layer : std::as_const(g_layers))
        if (!layer->isHidden() && layer->windowTitle() == QLatin1String("frmLayer"))
            return layer;
    return nullptr;
}

void TfrmLayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // An alpha of 80 out of 255 is about 31 percent opaque.
    p.fillRect(rect(), QColor(0, 0, 0, Opacity));
}

bool TfrmLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded)
            raise();  // stay above pages added while we dim
    }
    return QWidget::eventFilter(watched, event);
}

LayerGuard::LayerGuard() {
    if (QWidget* main = MainWindow(); main && !TfrmLayer::Find())
        m_layer = new TfrmLayer(main);
}

// If the layer was already destroyed along with its parent, the QPointer is null and nothing is
// deleted.
LayerGuard::~LayerGuard() { delete m_layer.data(); }
