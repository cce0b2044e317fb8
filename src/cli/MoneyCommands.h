#pragma once
// jxc-admin commands of the money records that are not bills of the bill
// kinds table, and of the bank accounts:
//   bill add|edit INIT|YSYF NAME FILE.json
//   bill delete|show INIT|YSYF NAME NUMBER, bill audit|unaudit YSYF NAME NUMBER
//       INIT: opening balances (ZlInitMoney, saved audited, BillType 1
//       receivable / 2 payable); YSYF: advance bills (YSYFMoney, BillType 1
//       receipt / 2 payment)
//   bank add NAME FILE.json | bank delete NAME ID | bank recompute NAME
// Refusals print the window's own text and give exit code 1.
#include "data/Database.h"

#include <QStringList>

class QTextStream;

// True for INIT and YSYF (any letter case).
bool IsMoneyRecordKind(const QString& kind);
// Checks the words after "bill" for INIT and YSYF: 2 with the reason, or 0.
int CheckMoneyRecordArguments(const QStringList& words, QTextStream& err);
int RunMoneyRecordCommand(const QStringList& words, const Database& db, QTextStream& out, QTextStream& err);

// Checks the words after "bank": 2 with the reason, or 0. The account set's
// name is words[1].
int CheckBankArguments(const QStringList& words, QTextStream& err);
int RunBankCommand(const QStringList& words, const Database& db, QTextStream& out, QTextStream& err);
