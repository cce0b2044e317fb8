#pragma once
// jxc-admin report KIND NAME [filters] (--csv FILE | --xlsx FILE | --pdf FILE):
// a query report run headless through the same core query as its window.
#include "data/Database.h"

#include <QString>

#include <map>

class QTextStream;

// The usage lines of the command, listing the kinds.
QString ReportCommandUsage();

// Checks the kind and the options before the account set is opened: 2 with
// the reason ("unknown report kind KIND", an option the report does not
// take, a bad value), or 0.
int CheckReportArguments(const QString& kind, const std::map<QString, QString>& options, QTextStream& err);
int RunReportCommand(const QString& kind, const std::map<QString, QString>& options, const Database& db, QTextStream& out,
                     QTextStream& err);
