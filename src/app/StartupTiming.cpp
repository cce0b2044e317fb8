/*
 * Drives the start-up benchmark selected by JXC_TIMING. fromEnvironment starts the clock, and
 * chooseAccountSet and login act for the user in the account-set and login windows.
 * watchMainWindow ends the run once the main window has painted, and mark prints the elapsed
 * milliseconds at each step. afterPaint hangs a one-shot event filter on a widget and runs its
 * callback from the event loop after that widget's first paint.
 */
#include "app/StartupTiming.h"

#include "app/Unit_Login.h"
#include "app/Unit_MultiDB.h"
#include "app/UnitMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextStream>
#include <QTimer>

namespace {

// Runs `then` once `w` has been painted on screen.
void afterPaint(QWidget* w, std::function<void()> then) {
    struct Watch : QObject {
        std::function<void()> then;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                o->removeEventFilter(this);
                // The call is queued rather than made here so that the paint event finishes first.
                // The callback is copied into the lambda because the watcher deletes itself, and
                // returning false lets the paint go through.
                QTimer::singleShot(0, [f = then] { f(); });
                deleteLater();
            }
            return false;
        }
    };
    auto* watch = new Watch;
    watch->then = std::move(then);
    w->installEventFilter(watch);
}

}  // namespace

std::optional<StartupTiming> StartupTiming::fromEnvironment() {
    const QString mode = qEnvironmentVariable("JXC_TIMING");
    // An unset variable, or any other value, gives no timing and the normal start.
    if (mode != QLatin1String("select") && mode != QLatin1String("main")) return std::nullopt;
    StartupTiming t;
    t.mode_ = mode;
    t.clock_.start();
    return t;
}

void StartupTiming::mark(const char* step) const {
    QTextStream(stdout) << "timing " << step << ' ' << clock_.elapsed() << Qt::endl;
}

bool StartupTiming::chooseAccountSet(TfrmSelectDB& window) {
    if (mode_ == QLatin1String("select")) {
        afterPaint(window.DBGrid1->viewport(), [this, &window] {
            mark("select-window-painted");
            window.reject();
        });
        window.exec();
        // exec blocks until the paint callback rejects the window, and the false return stops the
        // start-up there.
        return false;
    }
    const auto items = window.DBGrid1->findItems(qEnvironmentVariable("JXC_TIMING_SET"), Qt::MatchExactly);
    if (items.isEmpty()) {
        QTextStream(stderr) << "timing: no account set named " << qEnvironmentVariable("JXC_TIMING_SET") << Qt::endl;
        return false;
    }
    window.DBGrid1->setCurrentCell(items.first()->row(), 0);
    mark("select-window-ready");
    window.Login();
    // Login decides CanLogin through the window's normal checks. An exact-name match picks the
    // first matching row.
    return window.CanLogin;
}

bool StartupTiming::login(TfrmLogin& window) {
    window.show();  // fills in the administrator, as on every start
    window.edtPassWord->setText(qEnvironmentVariable("JXC_TIMING_PASSWORD"));
    clock_.restart();  // from here on: login to the painted main window
    window.Login();
    if (!window.CanLogin()) QTextStream(stderr) << "timing: login refused" << Qt::endl;
    return window.CanLogin();
}

void StartupTiming::watchMainWindow(TfrmMain& main) {
    afterPaint(&main, [this, &main] {
        mark("main-window-painted");
        // With askClose replaced, any close of the main window after this point ends without
        // showing the close window.
        main.askClose = [] { return TfrmMain::CloseChoice::Exit; };
        QCoreApplication::exit(0);
    });
}
