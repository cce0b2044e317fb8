#pragma once
// Who may log in, and the password recovery through the hint question.
#include "data/Database.h"
#include "data/Outcome.h"

#include <optional>

struct OperatorName {
    QString code;
    QString name;
};

// Names of the operators in use, for the login window's list.
QStringList ActiveOperatorNames(const Database& db);
std::optional<OperatorName> FindOperatorByCode(const Database& db, const QString& code);
std::optional<OperatorName> FindOperatorByName(const Database& db, const QString& name);

// The checks of "登 陆": code, name, existing code, password of an operator
// in use. Ok means the operator may log in.
Outcome CheckLogin(const Database& db, const QString& code, const QString& name, const QString& password);
// After a successful check: the session globals, the connection's session,
// SysSet/LastLoginUser and the log.
void CompleteLogin(const Database& db, const QString& code, const QString& name, const QString& password);

// The hint question of the operator with this name ("" when none).
QString HintQuestion(const Database& db, const QString& name);
// The recovery checks: name, question and answer must match an operator.
Outcome CheckRecovery(const Database& db, const QString& name, const QString& question, const QString& answer);
// Sets a new password once the recovery checks passed.
Outcome ResetPassword(const Database& db, const QString& name, const QString& question, const QString& answer,
                      const QString& newPassword, const QString& repeat);
