#pragma once
// jxc-admin bill …: adding a bill from a JSON file, changing a stored draft
// from one, auditing, un-auditing, deleting, deleting a line and showing a
// stored bill of every kind of the bill kinds table (stock and money), and
// of the advance bills and opening balances (MoneyCommands.h), through the
// same core as the windows and lists, as the administrator.
//   add|edit KIND NAME FILE.json | audit|unaudit|delete|show KIND NAME NUMBER
//   delete-line KIND NAME NUMBER SH
// The file format is described in docs/bill-json.md.
#include "data/Database.h"
#include "data/Schema.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>

class QTextStream;

// Checks the words after "bill" (subcommand, kind, account set, file or
// number); prints what is wrong and returns 2, or returns 0.
int CheckBillArguments(const QStringList& words, QTextStream& err);

// Runs a checked bill command on the open account set. Returns the exit
// code: 0 done, 1 refused by the bill store or a bad file (the message on
// stderr). Throws DbError.
int RunBillCommand(const QStringList& words, const Database& db, QTextStream& out, QTextStream& err);

// Reads one row of `table` from a JSON file ({column: value, ...}, or a bill
// file {"header": {...}, "lines": []}) with the bill files' value rules.
// Columns in `programColumns` are not used (listed in `unused`).
std::optional<QVariantMap> ReadRecordFile(const TableDef& table, const QString& path, const QStringList& programColumns, QString* error,
                                          QStringList* unused);
// A row as `bill show` prints it: {"header": {...}, "lines": []}.
QString RecordJson(const TableDef& table, const QVariantMap& values);

// jxc-admin import-terminal NAME FILE --warehouse ID [--separator comma|tab]:
// reads a stock-taking terminal's file into a new stock-take bill of
// warehouse `warehouse`, as the stock-take window's import does, and prints
// its number. 1 with the reason when the file or the bill is refused.
int RunImportTerminal(const QString& fileName, int warehouse, bool tab, const Database& db, QTextStream& out,
                      QTextStream& err);
