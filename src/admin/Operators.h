#pragma once
// Operators (ZlUserInfo): adding, editing and deleting them, and the two
// changes the logged-in operator makes to their own record (password, hint
// question). Every function that changes data also checks who asks: only the
// administrator may edit or delete other operators.
//
// Passwords are kept as salted hashes of the trimmed text (an empty password
// is the hash of ""), hint answers as hashSecurityAnswer; neither is ever read
// back in clear.
#include "data/Database.h"
#include "data/Outcome.h"

#include <QList>
#include <QString>

#include <optional>

// The built-in administrator; codes compare without letter case.
inline const QString kAdminCode = QStringLiteral("admin");
inline const QString kAdminName = QStringLiteral("超级管理员");
bool isAdminCode(const QString& code);
bool sameOperatorCode(const QString& a, const QString& b);

// The ten suggested hint questions of the edit and hint windows.
const QStringList& suggestedQuestions();

// Longest code and name the operator table holds.
constexpr int kMaxUserCodeLength = 10;
constexpr int kMaxUserNameLength = 20;

// Characters the code and password boxes accept.
bool isUserCodeChar(QChar c);   // A–Z, a–z, 0–9
bool isPasswordChar(QChar c);   // letters, digits, ! . _ ~

// One operator as the manager lists it (no secrets).
struct OperatorRow {
    QString code;
    QString name;
    QString note;
    int useState = 1;  // 1 使用, 0 停用
    QString question;
};

// Every operator, ordered by code. Throws DbError.
QList<OperatorRow> listOperators(const Database& db);
// One operator by code (any letter case), or nothing. Throws DbError.
std::optional<OperatorRow> findOperator(const Database& db, const QString& code);

enum class OperatorMode { Add = 0, Edit = 1 };  // otAdd, otEdit

// What the edit window holds. Texts are as typed; the core trims them.
struct OperatorForm {
    QString code;
    QString name;
    QString password;
    QString password2;
    int useState = -1;  // 1 使用, 0 停用, -1 nothing chosen
    QString note;
    QString question;
    QString answer;
};

// The checks of "保存(&S)" in their order; the warning names the control to
// focus (edtCode, edtName, cbbWen, edtTi, edtPwd1, cbbState). Reads the
// operator table for the duplicate check in add mode. Throws DbError.
Outcome validateOperator(const Database& db, OperatorMode mode, const OperatorForm& form);

// Adds the operator and a copy of the module list with every right denied,
// in one transaction. Success is an Info outcome with the text to show.
Outcome addOperator(const Database& db, const OperatorForm& form);

// Updates name, state, note, and the password / hint question / answer
// where the form has one (an empty box keeps the stored value). `actingCode`
// is the logged-in operator: others than the administrator may edit only
// themselves.
Outcome editOperator(const Database& db, const QString& actingCode, const OperatorForm& form);

// Whether `actingCode` may open the edit window for `targetCode` (empty:
// no row selected).
Outcome checkEditOperator(const QString& actingCode, const QString& targetCode);

// Whether `actingCode` may delete `targetCode`, and the deletion itself
// (operator and rights rows in one transaction; it checks again).
Outcome checkDeleteOperator(const QString& actingCode, const QString& targetCode);
Outcome deleteOperator(const Database& db, const QString& actingCode, const QString& targetCode);

// The logged-in operator changes their password. `sessionPassword` is the
// password typed at login; the old password must equal it (trimmed, letter
// case counts). Success is an Info outcome.
Outcome changeOwnPassword(const Database& db, const QString& userCode, const QString& sessionPassword,
                          const QString& oldPassword, const QString& newPassword, const QString& repeat);

// The stored hint question of an operator (empty when none or no such code).
// Throws DbError.
QString operatorQuestion(const Database& db, const QString& userCode);

// The logged-in operator replaces their hint question and answer, proving
// who they are with the password, the old question and the old answer.
// Success is an Info outcome.
Outcome changeOwnHint(const Database& db, const QString& userCode, const QString& password,
                      const QString& oldQuestion, const QString& oldAnswer, const QString& newQuestion,
                      const QString& newAnswer);
