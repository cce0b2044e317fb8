// jxc-screenshots OUTDIR SET: pictures of the program's windows for the user
// manual. Opens account set SET of the program folder ($JXC_HOME) as the
// administrator (empty password), then saves OUTDIR/<name>.png for the
// account-set window, the login window and its failure message, the main
// window, and every page and dialog the main menu opens; for bill lists also
// a bill in its window, and once the export dialog. Dialogs are closed unanswered,
// so nothing is changed. Run by scripts/screenshots under Xvfb.
//
// jxc-screenshots OUTDIR SET maintenance: instead of the menu, runs backup,
// restore (of a damaged and of a good file), compaction and the backup before
// exit on SET for real, answering the file choice and the questions, and
// pictures each dialog and message on the way.
#include "admin/MaintenanceWindows.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "session/UnitDm.h"
#include "app/AppStart.h"
#include "app/UnitMain.h"
#include "app/Unit_Close.h"
#include "app/Unit_Login.h"
#include "app/Unit_MultiDB.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextStream>
#include <QTimer>

#include <functional>

namespace {

QString gOut;

void pause(int ms = 300) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 50);
}

void save(QWidget* w, const QString& name) {
    pause();
    w->grab().save(QDir(gOut).filePath(name + QStringLiteral(".png")));
    QTextStream(stdout) << name << '\n';
}

QAbstractButton* buttonNamed(QWidget* w, const char* objectName) {
    auto* b = w->findChild<QAbstractButton*>(QLatin1String(objectName));
    return b && b->isVisible() && b->isEnabled() ? b : nullptr;
}

// Runs `action`; every modal window it opens is pictured as `name` (then
// name-2, …) and closed, so the action returns: a window with a button whose
// text starts with `answer` gets that button clicked after its picture, any
// other is hidden (which ends a dialog's exec() unanswered, without a
// closing question).
void answerModals(const QString& name, const QString& answer, const std::function<void()>& action) {
    int count = 0;
    QTimer timer;
    timer.setInterval(400);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || m->property("jxcPictured").toBool()) return;
        m->setProperty("jxcPictured", true);
        timer.stop();
        save(m, count++ ? QStringLiteral("%1-%2").arg(name).arg(count) : name);
        QAbstractButton* yes = nullptr;
        if (!answer.isEmpty())
            for (QAbstractButton* b : m->findChildren<QAbstractButton*>())
                if (b->isVisible() && b->text().startsWith(answer)) yes = b;
        if (yes) yes->click();
        else m->hide();
        timer.start();
    });
    timer.start();
    action();
    timer.stop();
}

// Every modal window `action` opens pictured and closed unanswered.
void withModals(const QString& name, const std::function<void()>& action) { answerModals(name, QString(), action); }

void runMaintenance(TfrmMain& main) {
    auto item = [&](const char* name) { return main.menuItem(QLatin1String(name)); };
    withModals(QStringLiteral("mmBackup-dialog"), [&] { item("mmBackup")->trigger(); });  // the real dialog, cancelled
    const QString backup = gAppPath + QStringLiteral("Backup/");
    QString pick = backup + QStringLiteral("截图备份");
    chooseAccountSetFile = [&](QWidget*, const QString&, bool) { return pick; };
    withModals(QStringLiteral("mmBackup-done"), [&] { item("mmBackup")->trigger(); });
    withModals(QStringLiteral("mmBackup-exists"), [&] { item("mmBackup")->trigger(); });
    pick = backup + QStringLiteral("坏文件.mdb");
    QFile junk(pick);
    if (junk.open(QIODevice::WriteOnly)) junk.write(QByteArray(4096, 'x'));
    junk.close();
    withModals(QStringLiteral("mmRest-refused"), [&] { item("mmRest")->trigger(); });
    pick = backup + QStringLiteral("截图备份.mdb");
    withModals(QStringLiteral("mmRest-done"), [&] { item("mmRest")->trigger(); });
    answerModals(QStringLiteral("mmReBuildData"), QStringLiteral("是"), [&] { item("mmReBuildData")->trigger(); });
    withModals(QStringLiteral("mmSQL"), [&] { item("mmSQL")->trigger(); });
    withModals(QStringLiteral("mmClean"), [&] { item("mmClean")->trigger(); });
    item("mmLog")->trigger();
    save(&main, QStringLiteral("mmLog"));
    withModals(QStringLiteral("close"), [&] { TfrmClose::Ask(&main); });
    withModals(QStringLiteral("backup-exit"), [&] { main.backupBeforeExit(); });
    chooseAccountSetFile = nullptr;
}

// Items that end, lock, restart or change the program, or open other programs.
const QStringList kSkipped = {"N9", "mmLock", "mmOut", "mmClose", "N3", "N4", "N40", "mmClean",
                              "mmRest", "mmReBuildData", "mmBackup"};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool maintenance = argc == 4 && qstrcmp(argv[3], "maintenance") == 0;
    if (argc != 3 && !maintenance) {
        QTextStream(stderr) << "usage: jxc-screenshots OUTDIR SET [maintenance]\n";
        return 2;
    }
    gOut = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(gOut);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    LoadQtTranslations(app);
    gAppPath = computeAppPath();
    gDBType = dtAccess;

    {
        TfrmSelectDB select;
        if (!select.prepare()) return 1;
        select.show();
        const auto items = select.DBGrid1->findItems(QString::fromLocal8Bit(argv[2]), Qt::MatchExactly);
        if (items.isEmpty()) return 1;
        select.DBGrid1->setCurrentCell(items.first()->row(), 0);
        save(&select, QStringLiteral("select"));
        select.Login();
        if (!select.CanLogin) return 1;
    }
    Tdm module;
    dm = &module;
    module.DataModuleCreate();
    {
        TfrmLogin login(dm->ADOCon);
        login.show();
        save(&login, QStringLiteral("login"));
        login.edtPassWord->setText(QStringLiteral("wrong"));
        withModals(QStringLiteral("login-failed"), [&] { login.Login(); });
        login.edtPassWord->clear();
        login.Login();
        if (!login.CanLogin()) return 1;
    }

    TfrmMain main(dm->ADOCon);
    main.askClose = [] { return TfrmMain::CloseChoice::Exit; };
    main.resize(1280, 800);
    // The first-start hint and the stock warning open over the main window.
    withModals(QStringLiteral("start"), [&] {
        main.show();
        pause(1500);
    });
    save(&main, QStringLiteral("main"));
    if (maintenance) {
        runMaintenance(main);
        dm = nullptr;
        return 0;
    }
    for (QAction* item : main.menuItems()) {
        const QString name = item->objectName();
        if (!item->isEnabled() || kSkipped.contains(name)) continue;
        const int pagesBefore = main.pageCount();
        withModals(name, [&] { item->trigger(); });
        if (main.pageCount() == pagesBefore) continue;
        QWidget* page = main.pages->currentWidget();
        // A bill list shows the demo's bills, which are dated in its first month.
        auto* from = page->findChild<QDateEdit*>(QStringLiteral("dt1"));
        auto* to = page->findChild<QDateEdit*>(QStringLiteral("dt2"));
        if (QAbstractButton* search = buttonNamed(page, "btnSearch"); from && to && search) {
            from->setDate(QDate(2024, 1, 1));
            to->setDate(QDate(2024, 1, 31));
            withModals(name + QStringLiteral("-search"), [&] { search->click(); });
        }
        // A report page: the demo's first month (the summary runs only on 生成报表).
        auto* begin = page->findChild<QDateEdit*>(QStringLiteral("dtpBegin"));
        auto* end = page->findChild<QDateEdit*>(QStringLiteral("dtpEnd"));
        if (QAbstractButton* run = buttonNamed(page, "btnOk"); begin && end && run) {
            begin->setDate(QDate(2024, 1, 1));
            end->setDate(QDate(2024, 1, 31));
            withModals(name + QStringLiteral("-report"), [&] { run->click(); });
        }
        save(&main, name);
        // A list: one record in its window, and once the export dialog.
        // The demo's purchases and sales are shown filled in; other kinds as a new bill.
        const bool filled = name == QLatin1String("mmCKJH") || name == QLatin1String("mmSXCH");
        if (QAbstractButton* open = buttonNamed(page, filled ? "btnView" : "btnAdd")) {
            withModals(name + QStringLiteral("-window"), [&] { open->click(); });
            QAbstractButton* excel = name == QLatin1String("mmCKJH") ? buttonNamed(page, "btnExcel") : nullptr;
            if (excel) withModals(QStringLiteral("export"), [&] { excel->click(); });
        }
        main.CloseAllPages();
    }
    dm = nullptr;
    return 0;
}
