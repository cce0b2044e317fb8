#pragma once
// Employees (ZlEmployee): the handlers ("经手人") named on bills. Checks,
// adding, editing and deleting; the default handler lives in SysSet.ini.
#include "basedata/SearchCondition.h"
#include "basedata/MasterCodes.h"
#include "data/Database.h"
#include "data/Outcome.h"

#include <optional>

#include <QDate>

// What the employee dialog hands over.
struct EmployeeInput {
    QString code;
    bool autoCode = false;  // draw the code again when saving a new employee
    QString name;
    QString sex;            // 男性 / 女性 / 未知
    QDate inDate;
    QString state;          // 在职 / 离职
    QString phone;
    QString addr;
    QString note;
    QString className;      // "id)name" of the category
    bool makeDefault = false;
};

// The list query with a condition (empty: every employee), ordered by code.
QString EmployeeListSql(const SqlText& c);

// The checks of the dialog, first failure wins (focus names the control).
Outcome CheckEmployee(const Database& db, const EmployeeInput& in, bool adding);

// Inserts the employee and returns the code stored (drawn again when
// autoCode is set). Makes it the default handler when asked
// (SetDefaultEmployee). Throws DbError;
// std::runtime_error when no automatic code can be drawn.
QString AddEmployee(const Database& db, const EmployeeInput& in);
// Rewrites the employee stored under `code` (the code itself stays).
void EditEmployee(const Database& db, const QString& code, const EmployeeInput& in);

// Stores `name` (trimmed) as the default handler: SysSet.ini DefaultEmp and
// the connection's session. Returns the name stored; nullopt when SysSet.ini
// cannot be written (the session then stays).
std::optional<QString> SetDefaultEmployee(const Database& db, const QString& name);

// Ok when the employee named `name` handled no purchase, purchase-return,
// sale, sales-return, payment or receipt bill; a warning otherwise.
Outcome CanDeleteEmployee(const Database& db, const QString& name);
// "是否真的要删除该人事资料。" answered yes through `confirm`: deletes the
// employee rows under `code` and logs it, unless CanDeleteEmployee refuses
// (before the question and again inside the transaction).
Outcome DeleteEmployee(const Database& db, const QString& code, const QString& name, const Confirm& confirm,
                       bool* deleted = nullptr);

// Recomputes the pinyin initials of the employees under `codes`, in one transaction.
void MakeEmployeeIMCodes(const Database& db, const QStringList& codes);

// Names of the employees still employed (not "离职"), by code.
QStringList ActiveEmployeeNames(const Database& db);
