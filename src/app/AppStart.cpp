/*
 * Starts the program. It first sets the process-wide Chinese locale, Qt's Chinese translations and
 * red tooltip text. It then runs account-set selection, data-module connection, login and the main
 * window in that order, and returns 0 when a step before the main window is cancelled or fails.
 * When StartupTiming::fromEnvironment yields a value, the selection and login dialogs are driven
 * through it instead of exec, and it marks "connected" and "login". The global dm points at a Tdm
 * owned by a local unique_ptr.
 */
#include "app/AppStart.h"

#include "session/AccountSets.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "app/StartupTiming.h"
#include "app/Unit_Login.h"
#include "app/Unit_MultiDB.h"
#include "app/Unit_NetConfig.h"
#include "shell/Unit_Process.h"
#include "session/UnitDm.h"
#include "app/UnitMain.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTextStream>
#include <QToolTip>
#include <QTranslator>

#include <memory>
#include <optional>

namespace {

void setProcessFormats(QApplication& app) {
    // Dates, times and money look the same whatever the machine's regional settings.
    QLocale locale(QLocale::Chinese, QLocale::China);
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(locale);
    app.setApplicationName(QStringLiteral("jxc"));
    // No application display name: the platform would append it to every
    // caption, which already carries the program's name where it should.
    LoadQtTranslations(app);
    QPalette tip = QToolTip::palette();
    tip.setColor(QPalette::ToolTipText, Qt::red);
    QToolTip::setPalette(tip);
}

void warnSmallScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize size = screen->size();
    // Either side below 1024×768 warns. For example, 1280×720 warns because 720 < 768.
    if (size.width() < 1024 || size.height() < 768)
        InfoBox(QStringLiteral("您的显示器分辨率较小,为了软件显示效果更佳，建议使用高于该分辨率的显示器"),
                QStringLiteral("友情提示"));
}

}  // namespace

bool LoadQtTranslations(QCoreApplication& app) {
    // qt_zh_CN is the catalogue that pulls in qtbase's and the other modules'.
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The first catalogue that loads is installed and true is returned. Translators that fail are
    // deleted, and false means neither loaded.
    for (const char* name : {"qt_zh_CN", "qtbase_zh_CN"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QLatin1String(name), dir)) {
            app.installTranslator(translator);
            return true;
        }
        delete translator;
    }
    return false;
}

int RunProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    setProcessFormats(app);
    warnSmallScreen();
    std::optional<StartupTiming> timing = StartupTiming::fromEnvironment();
    gAppPath = computeAppPath();
    // An installed program prepares its folder on first start, as
    // "jxc-admin init" does for a build.
    if (isInstalledProgram() && !QFileInfo::exists(accountListFile())) {
        try {
            initLocalFolder();
        } catch (const std::exception& e) {
            ErrorBox(QString::fromStdString(e.what()), QStringLiteral("错误提示"));
            // Without the prepared folder the program cannot go on, so it ends after the message.
            return 0;
        }
    }
    gDBType = readDBType();

    {
        // Scoped so the selection dialog is destroyed before the connection starts.
        TfrmSelectDB select;
        if (!select.prepare()) return 0;
        if (timing) {
            if (!timing->chooseAccountSet(select)) return 0;
        } else {
            select.exec();
        }
        if (!select.CanLogin) return 0;
    }

    auto module = std::make_unique<Tdm>();
    dm = module.get();
    try {
        std::optional<ProcessWindow> progress;
        if (gDBType == dtSQLServer) {
            // A progress window appears only for SQL Server, and each step text from
            // DataModuleCreate updates it.
            progress.emplace();
            module->onStep = [&progress](const QString& text) { progress->setText(text); };
        }
        module->DataModuleCreate();
    } catch (const StartupError& e) {
        ErrorBox(e.message(), QStringLiteral("错误提示"));
        // Server settings are offered only when the error asks for them and the database is SQL
        // Server.
        if (e.offerServerSettings() && gDBType == dtSQLServer) TfrmNetConfig().exec();
        dm = nullptr;
        return 0;
    }

    if (timing) timing->mark("connected");

    {
        TfrmLogin login(dm->ADOCon);
        if (timing) {
            // A failed timed login returns 1, unlike the 0 of an ordinary cancelled login.
            if (!timing->login(login)) return 1;
        } else {
            login.exec();
        }
        if (!login.CanLogin()) {
            dm = nullptr;
            return 0;
        }
    }
    if (timing) timing->mark("login");

    TfrmMain main(dm->ADOCon);
    if (timing) timing->watchMainWindow(main);
    // Maximised; the geometry also holds where no window manager maximises.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    const int rc = app.exec();
    // Cleared before the Tdm that module owns is destroyed on return.
    dm = nullptr;
    return rc;
}
