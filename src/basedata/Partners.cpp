/*
 * Applies the partner rules to the ZlCustom table: the list query, loading a partner into a
 * PartnerRecord, checking and storing the dialog's boxes, and delete, rename and pinyin
 * regeneration through the shared mastercodes helpers. The dialog runs Load, then CheckRecord,
 * which may rewrite a blank discount, then Add or Save; both of those bind the record through
 * boxValues. usedBy feeds both the delete check and the rename, so a table added there is covered
 * by both.
 */
#include "basedata/Partners.h"

#include "data/BillKinds.h"

#include "data/SysLog.h"
#include "data/DataServices.h"
#include "data/Dialect.h"
#include "data/Fixed4.h"
#include "session/Config.h"

#include <QSqlQuery>

namespace partners {

namespace {

using mastercodes::CodeColumn;

const QString kStateOff = QStringLiteral("停用");
const QString kDeleteQuestion = QStringLiteral("是否真的要删除当前选中的客户,供应商信息。");
const QString kInUse = QStringLiteral("该客户,供应商已经开始使用，不能删除，如不使用请修改为停用状态。");
const QString kInUseOnSalesReturn = QStringLiteral("该客户,供应商使用，不能删除，如不使用请修改为停用状态。");
const QString kRenamed = QStringLiteral("编码更新成功，将关闭该窗口。");

// Bills that keep a partner from being deleted, in checking order: every
// kind with a partner, then opening balances and advances (deleting the
// partner would orphan them).
QList<CodeColumn> usedBy() {
    // One UnitCode entry per bill kind that has a partnerColumn, in billKinds() order; kinds
    // without a partner are skipped.
    QList<CodeColumn> out;
    for (const BillKind* k : billKinds())
        if (!k->partnerColumn.isEmpty()) out.append(CodeColumn{k->table, "UnitCode"});
    // These come after the bill kinds, so the delete check reaches every bill table before the
    // opening balance and advance tables.
    out.append(CodeColumn{"ZlInitMoney", "UnitCode"});
    out.append(CodeColumn{"YSYFMoney", "CusCode"});
    return out;
}

QString text(const QString& s) {
    const QString t = s.trimmed();
    // A null result becomes an empty, non-null string, so every text value bound is a real string.
    return t.isNull() ? QStringLiteral("") : t;
}

// The discount box's value: blank is 1.
std::optional<Fixed4> discountOf(const QString& s) {
    // Blank text gives 1. Anything else is parsed after trimming, and text Fixed4 cannot parse
    // gives nullopt, which callers report as kBadNumber.
    return s.trimmed().isEmpty() ? std::optional<Fixed4>(Fixed4::fromInt(1)) : Fixed4::parse(s.trimmed());
}

QVariantMap boxValues(const Database& db, const PartnerRecord& rec) {
    // These named values are shared by the INSERT in Add and the UPDATE in Save; the caller adds
    // :sCode. :sPrice dereferences discountOf, so callers must check the discount first. ClassID
    // comes from the "id)name" category text, and the pinyin code is rebuilt from the trimmed
    // name.
    return {{QStringLiteral(":iClass"), mastercodes::classIdOf(rec.category)},
            {QStringLiteral(":sName"), text(rec.name)},
            {QStringLiteral(":sMan"), text(rec.man)},
            {QStringLiteral(":sPhone"), text(rec.phone)},
            {QStringLiteral(":sAddr"), text(rec.addr)},
            {QStringLiteral(":sFax"), text(rec.fax)},
            {QStringLiteral(":sEmail"), text(rec.email)},
            {QStringLiteral(":sUrl"), text(rec.url)},
            {QStringLiteral(":sBank"), text(rec.bank)},
            {QStringLiteral(":sAcc"), text(rec.account)},
            {QStringLiteral(":sTax"), text(rec.taxNo)},
            {QStringLiteral(":sNote"), text(rec.remark)},
            {QStringLiteral(":sState"), text(rec.state)},
            {QStringLiteral(":sModDate"), mastercodes::nowText()},
            {QStringLiteral(":sPrice"), discountOf(rec.discount)->toVariant()},
            {QStringLiteral(":sOper"), text(db.session().userName)},
            {QStringLiteral(":sIM"), MakeIMCode(text(rec.name), 2, 255)}};
}

Outcome checkUnused(const Database& db, const QString& code) {
    // Probes the usedBy tables in order, asking each for at most one row through Dialect::limit,
    // and stops at the first that holds the code. Only the code is bound. The sales return table
    // gets its own wording.
    for (const auto& [table, column] : usedBy()) {
        const QString t = QLatin1String(table);
        const QString sql = QStringLiteral("SELECT %2 FROM %1 WHERE %2=:sCode").arg(t, QLatin1String(column));
        if (db.exec(Dialect::limit(sql, 1), {{QStringLiteral(":sCode"), code}}).next())
            return Outcome::warning(t == QLatin1String(billKind(BillKindId::SXTH).table) ? kInUseOnSalesReturn : kInUse);
    }
    return Outcome::ok();
}

}  // namespace

const QList<SearchField>& SearchFields() {
    static const QList<SearchField> fields = {
        {QStringLiteral("编码"), QStringLiteral("CusCode")},     {QStringLiteral("客户,供应商名称"), QStringLiteral("CusName")},
        {QStringLiteral("负责人"), QStringLiteral("CusMan")},    {QStringLiteral("联系地址"), QStringLiteral("CusAddr")},
        {QStringLiteral("联系电话"), QStringLiteral("CusPhone")}, {QStringLiteral("电子邮箱"), QStringLiteral("CusEmail")},
        {QStringLiteral("单位网址"), QStringLiteral("CusUrl")},   {QStringLiteral("传真号码"), QStringLiteral("CusFax")},
        {QStringLiteral("开户行"), QStringLiteral("CusBank")},   {QStringLiteral("帐号"), QStringLiteral("CusAccNo")},
        {QStringLiteral("税号"), QStringLiteral("CusTaxNo")},    {QStringLiteral("状态"), QStringLiteral("CusState")},
        {QStringLiteral("拼音简码"), QStringLiteral("IMCode")},
    };
    return fields;
}

SqlText ListQuery(Engine engine, const ListFilter& filter) {
    SqlText q;
    // listCondition fills q.params while it returns the WHERE text, so the statement and its
    // values travel together in one SqlText.
    const QString where = mastercodes::listCondition(engine, filter, SearchFields(), {}, q.params);
    q.sql = QStringLiteral("SELECT * FROM ZlCustom WHERE ") + where + QStringLiteral(" ORDER BY CusCode ASC");
    return q;
}

bool SetAutoCode(const Database& db, bool on) {
    // The session is updated before the file is written. The connection therefore uses the new
    // setting even when the write fails and false is returned.
    Session s = db.session();
    s.options.autoPartnerCode = on;
    db.setSession(s);
    return IniFile::write(sysSetPath(), cfg::SysSet, QStringLiteral("AutoCusCode"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

std::optional<QString> NextCode(const Database& db) {
    return GetAutoCode(db, QStringLiteral("ZlCustom"), QStringLiteral("CusCode"), QStringLiteral("K"));
}

std::optional<PartnerRecord> Load(const Database& db, const QString& code) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT CusCode, CusName, CusMan, CusPhone, CusAddr, CusFax, CusEmail, CusUrl, "
                                         "CusBank, CusAccNo, CusTaxNo, CusNote, CusState, CusPrice, IMCode, ClassID "
                                         "FROM ZlCustom WHERE CusCode=:sCode"),
                          {{QStringLiteral(":sCode"), code.trimmed()}});
    if (!q.next()) return std::nullopt;
    PartnerRecord r;
    // The first thirteen columns of the SELECT map in order onto these thirteen fields; columns 13
    // to 15 are read by position below.
    QString* const texts[] = {&r.code, &r.name,    &r.man,   &r.phone,  &r.addr,  &r.fax,   &r.email,
                              &r.url,  &r.bank,    &r.account, &r.taxNo, &r.remark, &r.state};
    int i = 0;
    for (QString* t : texts) *t = q.value(i++).toString();
    // Column 13 is CusPrice: a value Fixed4 can read is shown as plain decimal text, and anything
    // else as its raw text.
    const std::optional<Fixed4> price = Fixed4::fromVariant(q.value(13));
    r.discount = price ? price->toString() : q.value(13).toString();
    r.imCode = q.value(14).toString();
    // Column 15 is ClassID, turned into the category box's "id)name" text.
    r.category = GetZlClassCodeAndName(db, QStringLiteral("ZlCustomClass"), q.value(15).toInt());
    return r;
}

Outcome CheckRecord(const Database& db, EditMode mode, bool autoCode, PartnerRecord& rec, const Confirm& confirm) {
    // The checks run in this order, and the first failure returns with the focus on its control.
    if (rec.code.trimmed().isEmpty())
        return Outcome::warning(QStringLiteral("客户,供应商编码不能为空。"), QStringLiteral("edtCode"));
    if (rec.name.trimmed().isEmpty())
        return Outcome::warning(QStringLiteral("客户,供应商名称不能为空。"), QStringLiteral("edtName"));
    if (rec.state.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("使用状态不能为空。"), QStringLiteral("cbbState"));
    if (rec.category.trimmed().isEmpty() || mastercodes::classIdOf(rec.category) == 0)
        return Outcome::warning(QStringLiteral("所属分类不能为空。"), QStringLiteral("edtClass"));
    // Written back into rec, so Add and Save bind 1.
    if (rec.discount.trimmed().isEmpty()) rec.discount = QStringLiteral("1");
    // The box takes digits and "." only, so "1.2.3" can still be typed.
    if (!discountOf(rec.discount)) return Outcome::warning(kBadNumber, QStringLiteral("edtJK"));
    // Only for a new partner with a typed code; with autoCode a fresh code is drawn when storing.
    if (mode == EditMode::Add && !autoCode && HaveValue(db, QStringLiteral("ZlCustom"), QStringLiteral("CusCode"), rec.code))
        return Outcome::warning(QStringLiteral("系统已存在相同的客户,供应商名称，重新录入。"), QStringLiteral("edtCode"));
    // The question comes after every box has passed, and only for the stopped state. A no gives
    // mastercodes::declined on the state box.
    if (rec.state.trimmed() == kStateOff &&
        !confirm(QStringLiteral("是否要停用该客户,供应商信息？停用后在业务单据中将不能使用本信息，继续吗？"), QStringLiteral("cbbState")))
        return mastercodes::declined(QStringLiteral("cbbState"));
    return Outcome::ok();
}

Outcome Add(const Database& db, const PartnerRecord& rec, bool autoCode, QString* storedCode) {
    // Checked again because boxValues dereferences the parsed discount.
    if (!discountOf(rec.discount)) return Outcome::warning(kBadNumber, QStringLiteral("edtJK"));
    QVariantMap values = boxValues(db, rec);
    // InputDate copies the change time, so both columns get the same moment.
    values.insert(QStringLiteral(":sInputDate"), values.value(QStringLiteral(":sModDate")));
    const QString sql = QStringLiteral(
        "INSERT INTO ZlCustom (CusCode, ClassID, CusName, CusMan, CusPhone, CusAddr, CusFax, CusEmail, CusUrl, CusBank, "
        "CusAccNo, CusTaxNo, CusNote, CusState, InputDate, LastModDate, CusPrice, YsMoney, YfMoney, OperMan, IMCode) "
        "VALUES (:sCode, :iClass, :sName, :sMan, :sPhone, :sAddr, :sFax, :sEmail, :sUrl, :sBank, :sAcc, :sTax, :sNote, "
        ":sState, :sInputDate, :sModDate, :sPrice, 0, 0, :sOper, :sIM)");
    // With autoCode, insertWithCode draws a fresh code through NextCode; the code actually stored
    // comes back through storedCode.
    return mastercodes::insertWithCode(db, sql, values, text(rec.code), autoCode, NextCode, storedCode);
}

Outcome Save(const Database& db, const PartnerRecord& rec) {
    if (!discountOf(rec.discount)) return Outcome::warning(kBadNumber, QStringLiteral("edtJK"));
    QVariantMap values = boxValues(db, rec);
    // InputDate, YsMoney and YfMoney are absent from the SET list, so they keep their stored
    // values.
    values.insert(QStringLiteral(":sCode"), text(rec.code));
    try {
        const int n = db.execCount(
            QStringLiteral("UPDATE ZlCustom SET ClassID=:iClass, CusName=:sName, CusMan=:sMan, CusPhone=:sPhone, "
                           "CusAddr=:sAddr, CusFax=:sFax, CusEmail=:sEmail, CusUrl=:sUrl, CusBank=:sBank, CusAccNo=:sAcc, "
                           "CusTaxNo=:sTax, CusNote=:sNote, CusState=:sState, LastModDate=:sModDate, CusPrice=:sPrice, "
                           "OperMan=:sOper, IMCode=:sIM WHERE CusCode=:sCode"),
            values);
        // Anything other than exactly one changed row is reported as no such partner.
        if (n != 1) return Outcome::warning(QStringLiteral("提示：") + kNoPartner);
    } catch (const DbError& e) {
        return Outcome::warning(QStringLiteral("提示：") + e.message());
    }
    return Outcome::ok();
}

Outcome Delete(const Database& db, const QString& code, const Confirm& confirm, bool* deleted) {
    // checkUnused runs before kDeleteQuestion is asked; the log text takes the code at %1.
    return mastercodes::deleteByCode(db, {"ZlCustom", "CusCode"}, code, confirm, deleted, kNoPartner, kDeleteQuestion, checkUnused,
                                     QStringLiteral("删除客户,供应商资料：%1"));
}

// Built once, on the first call, from usedBy with ZlCustom appended last, so the copies are
// renamed before the master row.
const QList<CodeColumn>& RenamedColumns() {
    // Every column with a copy of the partner code; the schema test keeps
    // this list complete.
    static const QList<CodeColumn> columns = usedBy() << CodeColumn{"ZlCustom", "CusCode"};
    return columns;
}

RenameResult Rename(const Database& db, const QString& oldCode, const QString& newCode, const Confirm& confirm) {
    return mastercodes::renameAfterQuestion(db, RenamedColumns(), {"ZlCustom", "CusCode"}, oldCode, newCode, confirm,
                                            QStringLiteral("修改客户,供应商编码：%1 改为 %2"), kRenamed);
}

Outcome RegenerateIMCodes(const Database& db, const QStringList& listed) {
    return mastercodes::regenerateIMCodes(db, "ZlCustom", "CusCode", "CusName", listed, kNoPartnerRows,
                                          QStringLiteral("生成往来单位拼音简码：%1个往来单位"));
}

}  // namespace partners
