// jxc-admin: the command-line tool for program folders, servers and account sets.
#include "admin/AdminCommands.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    args.removeFirst();
    const int rc = RunAdminCommand(args, out, err);
    out.flush();
    err.flush();
    return rc;
}
