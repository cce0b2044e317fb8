#pragma once
// Data initialisation: empties chosen tables of an account set, either the
// business data (bills, stock, balances) or everything the list names.
// Operators, rights, the company and the log are never in the list.
#include "data/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <span>

struct InitTableRow {
    const char* table;
    QString description;  // "清空库存表"
    bool business;        // cleared by "清空业务数据，保留基础资料"
};

// The rows of the initialisation window, in its order (ZlSpClass twice).
std::span<const InitTableRow> InitTableRows();

// What one checked row clears: the table and, for a bill's header table, its
// line table first (CKJH_2, CKJH), so no line outlives its header.
QStringList TablesClearedBy(const QString& table);

enum class InitRowResult { NotChecked, Cleared, Failed };

// Clears the table of each checked row (checked[i] for InitTableRows()[i]),
// one transaction per row; a failing row is rolled back whole and the rest go
// on. `errors`, when given, receives the database's text of each failed row.
QList<InitRowResult> ClearTables(const Database& db, const QList<bool>& checked, QStringList* errors = nullptr);
