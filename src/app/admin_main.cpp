// jxc-admin: the command-line tool for program folders, servers and account sets.
#include "cli/AdminCommands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    // Printing lays text out with fonts, which needs a GUI application; it
    // runs on the offscreen platform, so no display is needed.
    // Any argument "print" (or "report" with a PDF) is enough: options may
    // come first with values.
    bool print = false, report = false, pdf = false;
    for (int i = 1; i < argc; ++i) {
        print = print || std::strcmp(argv[i], "print") == 0;
        report = report || std::strcmp(argv[i], "report") == 0;
        pdf = pdf || std::strcmp(argv[i], "--pdf") == 0;
    }
    print = print || (report && pdf);
    std::unique_ptr<QCoreApplication> app;
    if (print) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app->arguments();
    args.removeFirst();
    const int rc = RunAdminCommand(args, out, err);
    out.flush();
    err.flush();
    return rc;
}
