#pragma once
// jxc-admin: prepares program folders and servers, creates, lists and drops
// account sets, prints the schema. Returns the process exit code.
#include <QStringList>

class QTextStream;

int RunAdminCommand(const QStringList& args, QTextStream& out, QTextStream& err);
