/*
 * Manages operators in ZlUserInfo and their copy of the rights rows in ZlUserModule, returning
 * Outcome values for the windows to show; warnings name the control to focus. Add, edit and delete
 * first run the permission check and the form validation. They then change rows inside a
 * Transaction together with a WriteLog entry, and commit only after both succeed. DbError is
 * caught and turned into an error outcome. Codes are trimmed before use and compared to the
 * administrator without letter case. Passwords and hint answers are written only through
 * hashPassword and hashSecurityAnswer and checked with verifyPassword and verifySecurityAnswer.
 */
#include "admin/Operators.h"

#include "data/SysLog.h"
#include "data/PasswordHash.h"

#include <QSqlQuery>

namespace {

// kDuplicateCode is returned in two cases: when the pre-insert check finds the code, and when the
// insert itself hits a unique violation.
const QString kAddFailed = QStringLiteral("添加用户失败，请关闭该窗口重试。");
const QString kEditFailed = QStringLiteral("修改用户失败，请关闭该窗口重试");
const QString kDeleteFailed = QStringLiteral("删除失败，请重试。");
const QString kDuplicateCode = QStringLiteral("系统已存在相同的用户编码，请重新输入。");

// Longest texts of the other columns the forms fill.
constexpr int kMaxNoteLength = 255;
// Hint questions longer than this are refused both in the edit window and when an operator changes
// their own hint.
constexpr int kMaxQuestionLength = 50;

// Text bound as a value: an empty text is stored as '' rather than NULL.
QString val(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// Returns true for an empty text, so an empty password passes the character check. An empty code
// is refused before this is called on it.
bool allOf(const QString& text, bool (*accept)(QChar)) {
    for (QChar c : text)
        if (!accept(c)) return false;
    return true;
}

// The value indexes must follow the column order of kRowColumns: code, name, note, state,
// question. The texts are trimmed here.
OperatorRow rowFrom(const QSqlQuery& q) {
    OperatorRow r;
    r.code = q.value(0).toString().trimmed();
    r.name = q.value(1).toString().trimmed();
    r.note = q.value(2).toString().trimmed();
    r.useState = q.value(3).toInt();
    r.question = q.value(4).toString().trimmed();
    return r;
}

// Selects only the OperatorRow columns and never the password or answer columns.
const QString kRowColumns = QStringLiteral("SELECT UserCode, UserName, UserNote, UseState, UserWenTi FROM ZlUserInfo");

}  // namespace

// Both sides are trimmed and case is ignored, e.g. " ADMIN " counts as the administrator.
bool isAdminCode(const QString& code) { return code.trimmed().compare(kAdminCode, Qt::CaseInsensitive) == 0; }

bool sameOperatorCode(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// A function-local static, built on the first call and shared by every later call.
const QStringList& suggestedQuestions() {
    static const QStringList questions = {
        QStringLiteral("我最爱的人是谁"),       QStringLiteral("我爸爸的名字是什么"),
        QStringLiteral("我妈妈的名字是什么"),   QStringLiteral("我的家乡在那里"),
        QStringLiteral("我的生日是多少"),       QStringLiteral("我小学的名字是什么"),
        QStringLiteral("我大学的名字是什么"),   QStringLiteral("我配偶的名字是什么"),
        QStringLiteral("我的小学老师是谁"),     QStringLiteral("我的中学老师是谁"),
    };
    return questions;
}

bool isUserCodeChar(QChar c) {
    const char16_t u = c.unicode();
    // Compares the UTF-16 unit with ASCII ranges, so full-width letters and Chinese characters are
    // refused.
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

bool isPasswordChar(QChar c) {
    const char16_t u = c.unicode();
    // Adds four punctuation marks to the code characters. A space is not among them, but leading
    // and trailing spaces are trimmed before the check.
    return isUserCodeChar(c) || u == u'!' || u == u'.' || u == u'_' || u == u'~';
}

QList<OperatorRow> listOperators(const Database& db) {
    QSqlQuery q = db.exec(kRowColumns + QStringLiteral(" ORDER BY UserCode"));
    QList<OperatorRow> out;
    while (q.next()) out << rowFrom(q);
    return out;
}

std::optional<OperatorRow> findOperator(const Database& db, const QString& code) {
    QSqlQuery q = db.exec(kRowColumns + QStringLiteral(" WHERE UserCode=:sCode"),
                          {{QStringLiteral(":sCode"), code.trimmed()}});
    // Only the first matching row is read; the code is trimmed before it is bound.
    if (!q.next()) return std::nullopt;
    return rowFrom(q);
}

// Checks stop at the first failure, so a single control is named. The order is: code, name,
// question and answer (add only), question length, password characters, password match, state,
// administrator not disabled, note length, then, in add mode, duplicate and reserved names.
Outcome validateOperator(const Database& db, OperatorMode mode, const OperatorForm& f) {
    const bool adding = mode == OperatorMode::Add;
    const QString code = f.code.trimmed();
    const QString name = f.name.trimmed();
    // Passwords are trimmed before they are checked, so " abc " equals "abc"; the writers trim the
    // same way before hashing.
    const QString pwd1 = f.password.trimmed();
    const QString pwd2 = f.password2.trimmed();
    const QString edtCode = QStringLiteral("edtCode");

    if (code.isEmpty()) return Outcome::warning(QStringLiteral("用户编码不能为空。"), edtCode);
    // The window's key filter keeps these out; text that comes another way is
    // refused here with the same words.
    if (!allOf(code, isUserCodeChar)) return Outcome::warning(QStringLiteral("非法的用户编号。"), edtCode);
    if (code.size() > kMaxUserCodeLength)
        return Outcome::warning(QStringLiteral("用户编码不能超过%1个字符。").arg(kMaxUserCodeLength), edtCode);
    if (name.isEmpty()) return Outcome::warning(QStringLiteral("用户名称不能为空。"), QStringLiteral("edtName"));
    if (name.size() > kMaxUserNameLength)
        return Outcome::warning(QStringLiteral("用户名称不能超过%1个字符。").arg(kMaxUserNameLength),
                                QStringLiteral("edtName"));
    // In edit mode an empty question or answer is allowed, because editOperator then keeps the
    // stored value.
    if (adding && f.question.trimmed().isEmpty())
        return Outcome::warning(QStringLiteral("请输入密码提示问题，用于找回密码。"), QStringLiteral("cbbWen"));
    if (adding && f.answer.trimmed().isEmpty())
        return Outcome::warning(QStringLiteral("请输入密码提示问题的回答，用于找回客码。"), QStringLiteral("edtTi"));
    if (f.question.trimmed().size() > kMaxQuestionLength)
        return Outcome::warning(QStringLiteral("提示问题不能超过%1个字符。").arg(kMaxQuestionLength),
                                QStringLiteral("cbbWen"));
    if (!allOf(pwd1, isPasswordChar) || !allOf(pwd2, isPasswordChar))
        return Outcome::warning(QStringLiteral("非法的密码字符。"), QStringLiteral("edtPwd1"));
    if (pwd1 != pwd2)
        return Outcome::warning(QStringLiteral("两次输入的用户密码不一致，请重新输入。"), QStringLiteral("edtPwd1"));
    // -1, the form's default, means nothing was chosen and is refused here.
    if (f.useState != 0 && f.useState != 1)
        return Outcome::warning(QStringLiteral("请选择该用户的状态。"), QStringLiteral("cbbState"));
    // Disabling the administrator is refused in both modes.
    if (f.useState == 0 && isAdminCode(code))
        return Outcome::warning(QStringLiteral("系统内置帐号，不能停用。"), QStringLiteral("cbbState"));
    if (f.note.trimmed().size() > kMaxNoteLength)
        return Outcome::warning(QStringLiteral("用户描述不能超过%1个字符。").arg(kMaxNoteLength), QStringLiteral("mmNote"));
    if (adding) {
        // The duplicate query runs before the reserved-name check, so adding "admin" when that row
        // exists reports a duplicate code.
        if (db.scalar(QStringLiteral("SELECT 1 FROM ZlUserInfo WHERE UserCode=:sCode"), {{QStringLiteral(":sCode"), code}})
                .isValid())
            return Outcome::warning(kDuplicateCode, edtCode);
        if (isAdminCode(code) || name == kAdminName)
            return Outcome::warning(QStringLiteral("该用户为系统内置帐户，不能添加，请重新输入。"), edtCode);
    }
    return Outcome::ok();
}

Outcome addOperator(const Database& db, const OperatorForm& f) {
    try {
        // Validation runs inside the try, so a DbError from the duplicate query becomes kAddFailed
        // rather than escaping.
        if (Outcome o = validateOperator(db, OperatorMode::Add, f); o.failed()) return o;
        const QString code = f.code.trimmed();
        // The operator row, its module rows and the log entry are written under one Transaction; a
        // throw before tx.commit() leaves it uncommitted.
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO ZlUserInfo (UserCode, UserName, UserPassWord, UseState, UserWenTi, UserDaan, UserNote) "
                               "VALUES (:sCode, :sName, :sPassWord, :iState, :sWenTi, :sDaan, :sNote)"),
                {{QStringLiteral(":sCode"), code},
                 {QStringLiteral(":sName"), f.name.trimmed()},
                 {QStringLiteral(":sPassWord"), hashPassword(f.password.trimmed())},
                 {QStringLiteral(":iState"), f.useState},
                 {QStringLiteral(":sWenTi"), val(f.question.trimmed())},
                 {QStringLiteral(":sDaan"), hashSecurityAnswer(f.answer.trimmed())},
                 {QStringLiteral(":sNote"), val(f.note.trimmed())}});
        // Every module entry, denied until rights are given in the manager.
        db.exec(QStringLiteral("INSERT INTO ZlUserModule (UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, CanPop) "
                               "SELECT :sUserCode, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, 0 FROM ZlFunModule"),
                {{QStringLiteral(":sUserCode"), code}});
        WriteLog(db, QStringLiteral("新增操作员：") + code);
        tx.commit();
        // An Info outcome marks success; the windows tell it from a warning or error.
        return Outcome::info(QStringLiteral("添加用户成功，请返回用户帐户管理界面赋予该用户权限。"));
    } catch (const DbError& e) {
        // Another workstation added the same code since the check.
        if (e.isUniqueViolation()) return Outcome::warning(kDuplicateCode, QStringLiteral("edtCode"));
        return Outcome::error(kAddFailed);
    }
}

Outcome checkEditOperator(const QString& actingCode, const QString& targetCode) {
    if (targetCode.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("请选中列表中的用户。"));
    // An administrator may edit anyone; others may edit only their own code, compared trimmed and
    // without case, e.g. "bob" may edit " BOB ".
    if (!isAdminCode(actingCode) && !sameOperatorCode(actingCode, targetCode))
        return Outcome::warning(QStringLiteral("您不是系统管理员，不能修改其它操作员信息。"));
    return Outcome::ok();
}

Outcome editOperator(const Database& db, const QString& actingCode, const OperatorForm& f) {
    // The permission check runs before validation and outside the try, so it never touches the
    // database.
    if (Outcome o = checkEditOperator(actingCode, f.code); o.failed()) return o;
    try {
        if (Outcome o = validateOperator(db, OperatorMode::Edit, f); o.failed()) return o;
        const QString code = f.code.trimmed();
        // Name, state and note are written each time. The other columns are appended only when
        // their box has text, so an empty box keeps the stored hash.
        QString sql = QStringLiteral("UPDATE ZlUserInfo SET UserName=:sName, UseState=:iState, UserNote=:sNote");
        QVariantMap params{{QStringLiteral(":sCode"), code},
                           {QStringLiteral(":sName"), f.name.trimmed()},
                           {QStringLiteral(":iState"), f.useState},
                           {QStringLiteral(":sNote"), val(f.note.trimmed())}};
        // An empty box keeps what is stored.
        if (!f.password.trimmed().isEmpty()) {
            sql += QStringLiteral(", UserPassWord=:sPassWord");
            params.insert(QStringLiteral(":sPassWord"), hashPassword(f.password.trimmed()));
        }
        if (!f.question.trimmed().isEmpty()) {
            sql += QStringLiteral(", UserWenTi=:sWenTi");
            params.insert(QStringLiteral(":sWenTi"), f.question.trimmed());
        }
        if (!f.answer.trimmed().isEmpty()) {
            sql += QStringLiteral(", UserDaan=:sDaan");
            params.insert(QStringLiteral(":sDaan"), hashSecurityAnswer(f.answer.trimmed()));
        }
        sql += QStringLiteral(" WHERE UserCode=:sCode");
        Transaction tx(db);
        // Exactly one row must change. Zero means the code no longer exists, and the function
        // returns before tx.commit().
        if (db.execCount(sql, params) != 1) return Outcome::error(kEditFailed);  // deleted meanwhile
        WriteLog(db, QStringLiteral("修改操作员：") + code);
        tx.commit();
        return Outcome::info(QStringLiteral("修改用户成功，请您记住该用户的新信息。"));
    } catch (const DbError&) {
        return Outcome::error(kEditFailed);
    }
}

Outcome checkDeleteOperator(const QString& actingCode, const QString& targetCode) {
    if (targetCode.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("请选择一个操作员。"));
    if (!isAdminCode(actingCode))
        return Outcome::warning(QStringLiteral("不是系统管理员，不能删除操作员，请用系统管理员登陆再操作。"));
    if (isAdminCode(targetCode)) return Outcome::warning(QStringLiteral("系统内置的管理员帐号不能删除。"));
    if (sameOperatorCode(actingCode, targetCode))
        return Outcome::warning(QStringLiteral("该操作员目前正在使用中。不能删除。"));
    return Outcome::ok();
}

Outcome deleteOperator(const Database& db, const QString& actingCode, const QString& targetCode) {
    if (Outcome o = checkDeleteOperator(actingCode, targetCode); o.failed()) return o;
    const QString code = targetCode.trimmed();
    const QVariantMap params{{QStringLiteral(":sUserCode"), code}};
    try {
        Transaction tx(db);
        // The rights rows are deleted first. If the operator row is then not found, the function
        // returns before tx.commit().
        db.exec(QStringLiteral("DELETE FROM ZlUserModule WHERE UserCode=:sUserCode"), params);
        if (db.execCount(QStringLiteral("DELETE FROM ZlUserInfo WHERE UserCode=:sUserCode"), params) != 1)
            return Outcome::error(kDeleteFailed);  // already gone
        WriteLog(db, QStringLiteral("删除操作员：") + code);
        tx.commit();
        return Outcome::ok();
    } catch (const DbError&) {
        return Outcome::error(kDeleteFailed);
    }
}

Outcome changeOwnPassword(const Database& db, const QString& userCode, const QString& sessionPassword,
                          const QString& oldPassword, const QString& newPassword, const QString& repeat) {
    const QString code = userCode.trimmed();
    if (code.isEmpty()) return Outcome::warning(QStringLiteral("当前用户不能为空。"));
    // The old password is compared with the text typed at login, not with the stored hash, so no
    // read precedes the update; this write uses no Transaction and no log entry.
    if (oldPassword.trimmed() != sessionPassword)
        return Outcome::warning(QStringLiteral("旧密码不正确。"), QStringLiteral("edtOldPwd"));
    if (newPassword.trimmed() != repeat.trimmed())
        return Outcome::warning(QStringLiteral("两次输入的新密码不一致，请重新输入。"), QStringLiteral("edtNewPwd"));
    const QString failed = QStringLiteral("修改失败，错误信息：");
    try {
        const int n = db.execCount(QStringLiteral("UPDATE ZlUserInfo SET UserPassWord=:sPassWord WHERE UserCode=:sCode"),
                                   {{QStringLiteral(":sPassWord"), hashPassword(newPassword.trimmed())},
                                    {QStringLiteral(":sCode"), code}});
        // n counts the updated rows; zero means no row has this code.
        if (n != 1) return Outcome::error(failed + QStringLiteral("没有此用户信息。"));
    } catch (const DbError& e) {
        return Outcome::error(failed + e.message());
    }
    return Outcome::info(QStringLiteral("已成功修改当前用户密码，请您记住新密码。"));
}

QString operatorQuestion(const Database& db, const QString& userCode) {
    // A missing row gives an invalid QVariant whose text is empty, so an unknown code and an empty
    // question look the same.
    return db.scalar(QStringLiteral("SELECT UserWenTi FROM ZlUserInfo WHERE UserCode=:sCode"),
                     {{QStringLiteral(":sCode"), userCode.trimmed()}})
        .toString()
        .trimmed();
}

Outcome changeOwnHint(const Database& db, const QString& userCode, const QString& password,
                      const QString& oldQuestion, const QString& oldAnswer, const QString& newQuestion,
                      const QString& newAnswer) {
    const QString code = userCode.trimmed();
    if (code.isEmpty())
        return Outcome::warning(
            QStringLiteral("当前的操作员为空，不能操作，请关闭该窗口或退出软件重新登陆再重试。"));
    // Only the new question's length is checked here; an empty new question and answer are
    // accepted.
    if (newQuestion.trimmed().size() > kMaxQuestionLength)
        return Outcome::warning(QStringLiteral("提示问题不能超过%1个字符。").arg(kMaxQuestionLength),
                                QStringLiteral("cbbNewWen"));
    try {
        // Proof needs a row with this code and exactly the old question; the password is then
        // verified against the stored hash, and the answer as well. Any mismatch gives the same
        // warning.
        QSqlQuery q = db.exec(QStringLiteral("SELECT UserPassWord, UserDaan FROM ZlUserInfo "
                                             "WHERE UserCode=:sCode AND UserWenTi=:sWenTi"),
                              {{QStringLiteral(":sCode"), code}, {QStringLiteral(":sWenTi"), val(oldQuestion.trimmed())}});
        bool proven = false;
        if (q.next()) {
            const QString storedAnswer = q.value(1).toString();
            // An operator who never had an answer (the administrator of a new
            // account set) proves it with an empty one.
            const bool answerOk = storedAnswer.isEmpty() ? oldAnswer.trimmed().isEmpty()
                                                         : verifySecurityAnswer(oldAnswer, storedAnswer);
            proven = verifyPassword(password.trimmed(), q.value(0).toString()) && answerOk;
        }
        // finish() releases the SELECT's result set before the UPDATE on the same table runs.
        q.finish();
        if (!proven) return Outcome::warning(QStringLiteral("密码或密码提示问题错误，请重新输入。"));
        // An empty new answer is stored as '' rather than as a hash, which later lets the operator
        // prove themselves with an empty answer through the check above.
        const QString answer = newAnswer.trimmed();
        db.exec(QStringLiteral("UPDATE ZlUserInfo SET UserWenTi=:sWenTi, UserDaan=:sDaan WHERE UserCode=:sCode"),
                {{QStringLiteral(":sWenTi"), val(newQuestion.trimmed())},
                 {QStringLiteral(":sDaan"), answer.isEmpty() ? QStringLiteral("") : hashSecurityAnswer(answer)},
                 {QStringLiteral(":sCode"), code}});
    } catch (const DbError& e) {
        return Outcome::error(e.message());
    }
    return Outcome::info(QStringLiteral("新的密码提示问题修改成功，请您记住新的内容。"));
}
