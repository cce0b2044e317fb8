#pragma once
// jxc-admin bill …: adding a bill from a JSON file, auditing, un-auditing,
// deleting and showing a stored bill of the eight stock kinds, through the
// bill store as the bill windows and lists use it, as the administrator.
//   add KIND NAME FILE.json | audit|unaudit|delete|show KIND NAME NUMBER
// The file format is described in docs/bill-json.md.
#include "data/Database.h"

#include <QStringList>

class QTextStream;

// Checks the words after "bill" (subcommand, kind, account set, file or
// number); prints what is wrong and returns 2, or returns 0.
int CheckBillArguments(const QStringList& words, QTextStream& err);

// Runs a checked bill command on the open account set. Returns the exit
// code: 0 done, 1 refused by the bill store or a bad file (the message on
// stderr). Throws DbError.
int RunBillCommand(const QStringList& words, const Database& db, QTextStream& out, QTextStream& err);

// jxc-admin import-terminal NAME FILE --warehouse ID [--separator comma|tab]:
// reads a stock-taking terminal's file into a new stock-take bill of
// warehouse `warehouse`, as the stock-take window's import does, and prints
// its number. 1 with the reason when the file or the bill is refused.
int RunImportTerminal(const QString& fileName, int warehouse, bool tab, const Database& db, QTextStream& out,
                      QTextStream& err);
