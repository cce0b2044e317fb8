/*
 * Checks operator logins and password recovery against the ZlUserInfo table, and records a
 * successful login in the session globals, the connection's Session, SysSet.ini and the log.
 * CheckLogin only judges a login; CompleteLogin has to follow it to make the login take effect.
 * Recovery runs in two steps: CheckRecovery tests name, question and answer, and ResetPassword
 * repeats that test before it stores a new hashed password. Stored passwords are compared only
 * through verifyPassword and verifySecurityAnswer. A login with an old kind of hash rewrites it as
 * a side effect.
 */
#include "session/Login.h"

#include "data/SysLog.h"
#include "data/PasswordHash.h"
#include "session/Config.h"
#include "session/Globals.h"

namespace {

// Values are trimmed before binding, so " admin " finds the code "admin".
QVariantMap param(const char* name, const QString& value) { return {{QLatin1String(name), value.trimmed()}}; }

std::optional<OperatorName> findOperator(const Database& db, const QString& sql, const QVariantMap& params) {
    QSqlQuery q = db.exec(sql, params);
    // Only the first matching row is used, so a name shared by two operators yields whichever row
    // the query returns first.
    if (!q.next()) return std::nullopt;
    return OperatorName{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
}

// The code of the operator whose name, question and answer match, if any.
std::optional<QString> recoveredOperator(const Database& db, const QString& name, const QString& question,
                                         const QString& answer) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT UserCode, UserDaan FROM ZlUserInfo WHERE UserName=:sCode AND UserWenTi=:sWenTi"),
                          {{QStringLiteral(":sCode"), name.trimmed()}, {QStringLiteral(":sWenTi"), question.trimmed()}});
    // Several operators may share a name and question, so each stored answer is tried until one
    // verifies.
    while (q.next())
        if (verifySecurityAnswer(answer, q.value(1).toString())) return q.value(0).toString();
    return std::nullopt;
}

// A proven password whose hash is of an older, weaker kind gets a new hash.
// Only the row that still holds the old hash changes; a failure leaves the
// old hash, which still verifies.
void upgradeHash(const Database& db, const QString& code, const QString& stored, const QString& password) {
    if (!needsRehash(stored)) return;
    try {
        // The old hash in the WHERE clause makes the update conditional: if the password changed
        // since it was read, no row matches and the newer password stays.
        db.exec(QStringLiteral("UPDATE ZlUserInfo SET UserPassWord=:p WHERE UserCode=:c AND UserPassWord=:old"),
                {{QStringLiteral(":p"), hashPassword(password)},
                 {QStringLiteral(":c"), code},
                 {QStringLiteral(":old"), stored}});
    } catch (const DbError&) {
    }
}

}  // namespace

QStringList ActiveOperatorNames(const Database& db) {
    QStringList names;
    // Only operators with UseState 1 are listed.
    QSqlQuery q = db.exec(QStringLiteral("SELECT UserName FROM ZlUserInfo where UseState=1"));
    while (q.next()) names << q.value(0).toString();
    return names;
}

std::optional<OperatorName> FindOperatorByCode(const Database& db, const QString& code) {
    return findOperator(db, QStringLiteral("SELECT UserCode, UserName FROM ZlUserInfo WHERE UserCode=:sCode"),
                        param(":sCode", code));
}

std::optional<OperatorName> FindOperatorByName(const Database& db, const QString& name) {
    return findOperator(db, QStringLiteral("SELECT UserCode, UserName FROM ZlUserInfo WHERE UserName=:sName"),
                        param(":sName", name));
}

Outcome CheckLogin(const Database& db, const QString& code, const QString& name, const QString& password) {
    if (code.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("请键入用户编码。"), QStringLiteral("edtCode"));
    if (name.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("用户名称不能为空。"), QStringLiteral("cbbName"));
    QSqlQuery q = db.exec(QStringLiteral("SELECT UserPassWord, UseState FROM ZlUserInfo WHERE UserCode=:sCode"),
                          param(":sCode", code));
    // An unknown code gets its own message, unlike a wrong password or a disabled operator.
    if (!q.next()) return Outcome::warning(QStringLiteral("此用户编码不存在。"), QStringLiteral("edtCode"));
    // A disabled operator gets the same answer as a wrong password.
    do {
        const QString stored = q.value(0).toString();
        // Both the typed password and the stored hash go to verifyPassword; spaces around the
        // typed password are ignored.
        if (q.value(1).toInt() == 1 && verifyPassword(password.trimmed(), stored)) {
            upgradeHash(db, code.trimmed(), stored, password.trimmed());
            return Outcome::ok();
        }
    } while (q.next());
    return Outcome::warning(QStringLiteral("登陆失败，用户名或密码错误，请重新输入您的密码。"), QStringLiteral("edtPassWord"));
}

void CompleteLogin(const Database& db, const QString& code, const QString& name, const QString& password) {
    gUserCode = code.trimmed();
    gUserName = name.trimmed();
    gUserPassword = password.trimmed();
    // The result of the profile write is ignored, so a read-only SysSet.ini does not block the
    // login.
    IniFile::write(sysSetPath(), QStringLiteral("SysSet"), QStringLiteral("LastLoginUser"), gUserCode);
    // The session is copied, changed and set back, so the fields set at start-up survive and only
    // the operator changes.
    Session s = db.session();  // start-up filled the rest
    s.userCode = gUserCode;
    s.userName = gUserName;
    db.setSession(s);
    // The log entry is written after the connection's session names the new operator.
    WriteLog(db, QStringLiteral("登陆系统"));
}

QString HintQuestion(const Database& db, const QString& name) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT UserWenTi FROM ZlUserInfo WHERE UserName=:sCode"), param(":sCode", name));
    // An empty string means no operator has that name or the name has no question.
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

Outcome CheckRecovery(const Database& db, const QString& name, const QString& question, const QString& answer) {
    if (name.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("请输入操作员名称。"), QStringLiteral("edtUserCode"));
    if (question.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("请输入密码提示问题。"), QStringLiteral("edtWen"));
    if (answer.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("请输入密码提示答案。"), QStringLiteral("edtTi"));
    try {
        // A failed match and a database error get different outcomes: a warning to retry versus an
        // error with the database message.
        if (!recoveredOperator(db, name, question, answer))
            return Outcome::warning(QStringLiteral("密码找回失败，请正确填入您的信息。"));
    } catch (const DbError& e) {
        return Outcome::error(QStringLiteral("找回失败：") + e.message());
    }
    return Outcome::ok();
}

Outcome ResetPassword(const Database& db, const QString& name, const QString& question, const QString& answer,
                      const QString& newPassword, const QString& repeat) {
    // The full check runs again here, so a reset cannot skip a failed recovery.
    const Outcome check = CheckRecovery(db, name, question, answer);
    if (check.failed()) return check;
    // The two entries are compared after trimming, so "abc " and "abc" count as equal.
    if (newPassword.trimmed() != repeat.trimmed())
        return Outcome::warning(QStringLiteral("两次输入的新密码不一致，请重新输入。"));
    try {
        // The operator's code is looked up again, so the update changes only the row whose answer
        // verified, even when several operators share the name.
        const std::optional<QString> code = recoveredOperator(db, name, question, answer);
        db.exec(QStringLiteral("UPDATE ZlUserInfo SET UserPassWord=:p WHERE UserCode=:c"),
                {{QStringLiteral(":p"), hashPassword(newPassword.trimmed())}, {QStringLiteral(":c"), *code}});
        // No one is logged in during recovery, so the log entry is attributed to the name typed in
        // the form.
        WriteLog(db, name.trimmed(), QStringLiteral("通过密码提示问题重设登陆密码"));
    } catch (const DbError& e) {
        return Outcome::error(QStringLiteral("找回失败：") + e.message());
    }
    return Outcome::info(QStringLiteral("密码已重新设置成功，请记住新密码。"));
}
