/*
 * Validates, stores and removes rows of ZlEmployee for the employee dialog and list. fields()
 * turns an EmployeeInput into the named values shared by the INSERT in AddEmployee and the UPDATE
 * in EditEmployee, so both write the same columns the same way. CheckEmployee refuses a category
 * that gives -1; AddEmployee and EditEmployee do not check it themselves. Deletion goes through
 * mastercodes::deleteRow with CanDeleteEmployee as the in-use check, and SetDefaultEmployee writes
 * the default handler to SysSet.ini and to the connection's session.
 */
#include "basedata/Employees.h"

#include "data/BillKinds.h"

#include "data/SysLog.h"
#include "data/DataServices.h"
#include "data/Dialect.h"
#include "data/Common.h"
#include "data/Formats.h"
#include "session/Config.h"

#include <QDateTime>
#include <stdexcept>

namespace {

const QString kTable = QStringLiteral("ZlEmployee");

// Category id of "id)name"; -1 when the text carries none.
int classIdOf(const QString& text) {
    const QString t = text.trimmed();
    // Takes the text before the first ')': "12)销售部" gives 12, and ")x" leaves empty text that
    // fails toInt and gives -1. Text with no ')' gives -1 even when it is a bare number, unlike
    // mastercodes::classIdOf.
    if (!t.contains(QLatin1Char(')'))) return -1;
    bool ok = false;
    const int id = t.left(t.indexOf(QLatin1Char(')'))).trimmed().toInt(&ok);
    return ok ? id : -1;
}

// Every text is trimmed except the note. An invalid in-date binds as a typed null date, not an
// empty string. The operator and the time are read at the call, so one call fills both InputDate
// and LastModDate on insert.
QVariantMap fields(const Database& db, const EmployeeInput& in) {
    return {{QStringLiteral(":name"), in.name.trimmed()},
            {QStringLiteral(":sex"), in.sex.trimmed()},
            {QStringLiteral(":phone"), in.phone.trimmed()},
            {QStringLiteral(":addr"), in.addr.trimmed()},
            {QStringLiteral(":inDate"), in.inDate.isValid() ? QVariant(in.inDate) : QVariant(QMetaType(QMetaType::QDate))},
            {QStringLiteral(":state"), in.state.trimmed()},
            {QStringLiteral(":note"), in.note},
            {QStringLiteral(":oper"), db.session().userName},
            {QStringLiteral(":now"), QDateTime::currentDateTime().toString(kDateTimeFormat)},
            {QStringLiteral(":im"), MakeIMCode(in.name.trimmed(), 2, 255)},
            {QStringLiteral(":cls"), classIdOf(in.className)}};
}

}  // namespace

QString EmployeeListSql(const SqlText& c) {
    return ListSql(QStringLiteral("SELECT * FROM ZlEmployee"), c, QStringLiteral(" WHERE 1=1"),
                   QStringLiteral(" ORDER BY EmpCode ASC"));
}

// The field checks run first and the database lookup last, so an empty field is reported without a
// query. The duplicate-code check runs only when adding, because editing never changes the code.
Outcome CheckEmployee(const Database& db, const EmployeeInput& in, bool adding) {
    const QString code = in.code.trimmed();
    if (code.isEmpty()) return Outcome::warning(QStringLiteral("工号不能为空。"), QStringLiteral("edtCode"));
    if (in.name.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("姓名不能为空。"), QStringLiteral("edtName"));
    if (in.sex.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("请选择性别。"), QStringLiteral("cbbSex"));
    if (classIdOf(in.className) < 0)
        return Outcome::warning(QStringLiteral("请选择所属分类。"), QStringLiteral("edtClass"));
    if (in.state.trimmed().isEmpty())
        return Outcome::warning(QStringLiteral("请选择职员状态。"), QStringLiteral("cbbState"));
    // The default employee is kept in SysSet.ini, one line per value.
    if (in.makeDefault && !IniFile::isWritableValue(in.name.trimmed()))
        return Outcome::warning(QStringLiteral("默认职员的姓名不能包含换行符或控制字符。"), QStringLiteral("edtName"));
    if (adding && HaveValue(db, kTable, QStringLiteral("EmpCode"), code))
        return Outcome::warning(QStringLiteral("系统已存在相同的工号。"), QStringLiteral("edtCode"));
    return Outcome::ok();
}

std::optional<QString> SetDefaultEmployee(const Database& db, const QString& name) {
    const QString stored = name.trimmed();
    if (!IniFile::write(sysSetPath(), cfg::SysSet, QStringLiteral("DefaultEmp"), stored)) return std::nullopt;
    Session s = db.session();
    s.options.defaultEmployee = stored;
    db.setSession(s);
    return stored;
}

QString AddEmployee(const Database& db, const EmployeeInput& in) {
    QString code = in.code.trimmed();
    // With autoCode the typed code is ignored and a fresh code is drawn. A missing or empty draw
    // throws before any row is written.
    if (in.autoCode) {
        const auto next = GetAutoCode(db, kTable, QStringLiteral("EmpCode"), QStringLiteral("E"));
        if (!next || next->isEmpty()) throw std::runtime_error(kAutoCodeFailed.toStdString());
        code = *next;
    }
    QVariantMap p = fields(db, in);
    p.insert(QStringLiteral(":code"), code);
    db.exec(QStringLiteral("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpSex, EmpPhone, EmpAddr, EmpInDate, "
                           "EmpState, EmpNote, OperMan, InputDate, LastModDate, IMCode, ClassID) VALUES "
                           "(:code, :name, :sex, :phone, :addr, :inDate, :state, :note, :oper, :now, :now, :im, :cls)"),
            p);
    // Reached only when exec did not throw, so a failed insert never changes the default handler.
    if (in.makeDefault) SetDefaultEmployee(db, in.name);
    return code;
}

void EditEmployee(const Database& db, const QString& code, const EmployeeInput& in) {
    // InputDate is left out of the SET list, so only LastModDate and OperMan record the edit. The
    // code is trimmed to match how AddEmployee stored it.
    QVariantMap p = fields(db, in);
    p.insert(QStringLiteral(":code"), code.trimmed());
    db.exec(QStringLiteral("UPDATE ZlEmployee SET EmpName=:name, EmpSex=:sex, EmpPhone=:phone, EmpAddr=:addr, "
                           "EmpInDate=:inDate, EmpState=:state, EmpNote=:note, OperMan=:oper, LastModDate=:now, "
                           "IMCode=:im, ClassID=:cls WHERE EmpCode=:code"),
            p);
    if (in.makeDefault) SetDefaultEmployee(db, in.name);
}

Outcome CanDeleteEmployee(const Database& db, const QString& name) {
    // Bills name their handler, not the employee code: the purchase, sales
    // and settlement bills keep an employee in use.
    for (const BillKind* k : billKinds()) {
        // Only trade and settlement bill kinds are searched; other kinds never keep an employee in
        // use.
        if (!k->isTrade() && k->shape != LineShape::Settlement) continue;
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = :name").arg(k->manColumn, QLatin1String(k->table));
        // LIMIT 1 stops at the first bill found. An invalid scalar means no row matched the
        // handler's name.
        if (db.scalar(Dialect::limit(sql, 1), {{QStringLiteral(":name"), name}}).isValid())
            return Outcome::warning(QStringLiteral("该人事资料已经开始使用，不能删除，如不使用请修改为离职状态。"));
    }
    return Outcome::ok();
}

Outcome DeleteEmployee(const Database& db, const QString& code, const QString& name, const Confirm& confirm,
                       bool* deleted) {
    // The in-use check goes by name while the delete goes by code, since bills record the
    // handler's name.
    return mastercodes::deleteRow(db, "ZlEmployee", "EmpCode", code, confirm, deleted,
                                  QStringLiteral("是否真的要删除该人事资料。"),
                                  [&](const Database& d) { return CanDeleteEmployee(d, name); },
                                  QStringLiteral("删除职员：%1 %2").arg(code, name));
}

void MakeEmployeeIMCodes(const Database& db, const QStringList& codes) {
    // All codes share one transaction, so a throw from any statement means commit is never
    // reached.
    Transaction t(db);
    for (const QString& code : codes) {
        const QVariant name = db.scalar(QStringLiteral("SELECT EmpName FROM ZlEmployee WHERE EmpCode = :code"),
                                        {{QStringLiteral(":code"), code}});
        db.exec(QStringLiteral("UPDATE ZlEmployee SET IMCode = :im WHERE EmpCode = :code"),
                {{QStringLiteral(":im"), MakeIMCode(name.toString(), 2, 255)}, {QStringLiteral(":code"), code}});
    }
    t.commit();
}

QStringList ActiveEmployeeNames(const Database& db) {
    // COALESCE makes a NULL state compare as '', so an employee with no state is listed. A plain
    // EmpState <> '离职' would give NULL for them and drop them.
    QSqlQuery q = db.exec(QStringLiteral("SELECT EmpName FROM ZlEmployee WHERE COALESCE(EmpState, '') <> :gone "
                                         "ORDER BY EmpCode"),
                          {{QStringLiteral(":gone"), QStringLiteral("离职")}});
    QStringList names;
    while (q.next()) names << q.value(0).toString();
    return names;
}
