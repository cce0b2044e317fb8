/*
 * Carries the product rules behind the list and the dialog: the list query, the two option ticks,
 * loading, checking, adding, saving, deleting and renaming one product, and the bulk state, limit
 * and IMCode actions. CheckRecord is meant to run before Add or Save. Both still re-run
 * checkNumbers, because boxValues dereferences each parsed number. Add and Save share boxValues
 * for their placeholders. Delete, Rename and the bulk actions hand their table, column, messages
 * and log templates to the mastercodes helpers. usedBy feeds both the deletion guard and the
 * rename's column list, so a table added there is both checked and renamed.
 */
#include "basedata/Products.h"

#include "data/BillKinds.h"

#include "data/SysLog.h"
#include "data/DataServices.h"
#include "data/Dialect.h"
#include "data/Fixed4.h"
#include "session/Config.h"

#include <QSqlQuery>

namespace products {

namespace {

using mastercodes::bulk;
using mastercodes::CodeColumn;

const QString kDeleteQuestion = QStringLiteral("是否真的要删除当前选中的商品资料。");
const QString kInUse = QStringLiteral("该商品已经开始使用，不能删除，如不使用请修改为停用状态。");
const QString kRenamed = QStringLiteral("编码更新成功。将关闭该窗口");

// Tables whose rows keep a product from being deleted, in checking order: the
// goods lines of every bill kind, then the stock rows (deleting the product
// would leave them pointing nowhere).
QList<const char*> usedBy() {
    // The list follows billKinds() order and leaves out kinds without goods lines. RenamedColumns
    // reuses the same list, so every table that blocks a deletion is also one whose SpCode a
    // rename rewrites.
    QList<const char*> tables;
    for (const BillKind* k : billKinds())
        if (k->hasGoodsLines()) tables << k->lineTable;
    return tables << "StockInfo";
}

// A trimmed text bound as a value: empty is stored as '' rather than NULL.
QString text(const QString& s) {
    const QString t = s.trimmed();
    return t.isNull() ? QStringLiteral("") : t;
}

// The four number boxes, each with its control.
struct NumberBox {
    // A member pointer into ProductRecord, so one table drives both the blank-to-"0" fill in
    // CheckRecord and the parse check.
    QString ProductRecord::*field;
    const char* focus;
};
// The order decides which box is reported. With price "1.2.3" and low "x", checkNumbers stops at
// the price and focuses edtPrices.
constexpr NumberBox kNumbers[] = {{&ProductRecord::price, "edtPrices"},
                                  {&ProductRecord::outPrice, "edtOutPrice"},
                                  {&ProductRecord::high, "edtHi"},
                                  {&ProductRecord::low, "edtLow"}};

// A number box's value: blank is 0.
std::optional<Fixed4> numberOf(const QString& s) {
    // Gives nullopt only for non-blank text that Fixed4::parse rejects; text of spaces alone
    // counts as blank.
    return s.trimmed().isEmpty() ? std::optional<Fixed4>(Fixed4()) : Fixed4::parse(s.trimmed());
}

// The first number box whose text is no number, or Ok.
Outcome checkNumbers(const ProductRecord& rec) {
    for (const NumberBox& b : kNumbers)
        if (!numberOf(rec.*b.field)) return Outcome::warning(kBadNumber, QLatin1String(b.focus));
    return Outcome::ok();
}

// A stored amount goes back to its box as Fixed4 text when the column value converts; any value
// Fixed4 cannot read falls back to QVariant's own text.
QString amountText(const QVariant& v) {
    const std::optional<Fixed4> f = Fixed4::fromVariant(v);
    return f ? f->toString() : v.toString();
}

// The values every save writes, keyed by placeholder.
QVariantMap boxValues(const Database& db, const ProductRecord& rec) {
    // Only valid after checkNumbers has succeeded, since the four number entries dereference
    // numberOf without a check. :sCode is left out because Add hands the code to insertWithCode
    // and Save binds it itself. IMCode is rebuilt from the trimmed name on every write, whatever
    // rec.imCode holds.
    return {{QStringLiteral(":sSN"), text(rec.barcode)},
            {QStringLiteral(":sName"), text(rec.name)},
            {QStringLiteral(":sKg"), text(rec.spec)},
            {QStringLiteral(":sDw"), text(rec.unit)},
            {QStringLiteral(":sPrice"), numberOf(rec.price)->toVariant()},
            {QStringLiteral(":sOutPrice"), numberOf(rec.outPrice)->toVariant()},
            {QStringLiteral(":sNote"), text(rec.remark)},
            {QStringLiteral(":sState"), text(rec.state)},
            {QStringLiteral(":sModDate"), mastercodes::nowText()},
            {QStringLiteral(":sOper"), text(db.session().userName)},
            {QStringLiteral(":iClass"), mastercodes::classIdOf(rec.category)},
            {QStringLiteral(":sColor"), text(rec.color)},
            {QStringLiteral(":sPinPai"), text(rec.brand)},
            {QStringLiteral(":sHi"), numberOf(rec.high)->toVariant()},
            {QStringLiteral(":sLow"), numberOf(rec.low)->toVariant()},
            {QStringLiteral(":sIM"), MakeIMCode(text(rec.name), 2, 255)}};
}

// The refusal for a product that bill lines use, or Ok.
Outcome checkUnused(const Database& db, const QString& code) {
    // Each table gets a one-row probe through Dialect::limit. The table name is spliced in as text
    // from usedBy, while the code is bound. The first table with a matching row ends the loop with
    // kInUse, so later tables are not queried.
    for (const char* table : usedBy()) {
        const QString sql = QStringLiteral("SELECT SpCode FROM %1 WHERE SpCode=:sCode").arg(QLatin1String(table));
        if (db.exec(Dialect::limit(sql, 1), {{QStringLiteral(":sCode"), code}}).next()) return Outcome::warning(kInUse);
    }
    return Outcome::ok();
}

}  // namespace

// Caption and column pairs, built once on the first call. ListQuery hands this list to
// listCondition, so the search bar's choices come from here.
const QList<SearchField>& SearchFields() {
    static const QList<SearchField> fields = {
        {QStringLiteral("编码"), QStringLiteral("SpCode")},       {QStringLiteral("商品名称"), QStringLiteral("SpName")},
        {QStringLiteral("规格型号"), QStringLiteral("SpKg")},     {QStringLiteral("计量单位"), QStringLiteral("SpDW")},
        {QStringLiteral("预设进价"), QStringLiteral("SpPrice")},  {QStringLiteral("预设售价"), QStringLiteral("SpOutPrice")},
        {QStringLiteral("库存数量"), QStringLiteral("SpCount")},  {QStringLiteral("状态"), QStringLiteral("SpState")},
        {QStringLiteral("拼音简码"), QStringLiteral("IMCode")},
    };
    return fields;
}

// listCondition fills q.params and returns an expression that is placed after WHERE. When disabled
// products are hidden, a bound state test is joined to it with AND. SpPrice, SpOutPrice and
// SpCount go to listCondition as a separate column list. Dialect::limit then caps the ordered
// result at kListLimit rows.
SqlText ListQuery(Engine engine, const ListFilter& filter, bool hideDisabled) {
    SqlText q;
    QString where = mastercodes::listCondition(
        engine, filter, SearchFields(), {QStringLiteral("SpPrice"), QStringLiteral("SpOutPrice"), QStringLiteral("SpCount")},
        q.params);
    if (hideDisabled) {
        where += QStringLiteral(" AND SpState = :sShowState");
        q.params.insert(QStringLiteral(":sShowState"), kStateOn);
    }
    q.sql = Dialect::limit(QStringLiteral("SELECT * FROM ZlSpInfo WHERE ") + where + QStringLiteral(" ORDER BY SpCode ASC"),
                           kListLimit);
    return q;
}

bool SetHideDisabled(const Database& db, bool hide) {
    // The session is copied, changed and set back before the ini write. So the connection follows
    // the tick even when the file write fails and false comes back; the file holds "1" or "0".
    Session s = db.session();
    s.options.hideDisabledProducts = hide;
    db.setSession(s);
    return IniFile::write(sysSetPath(), cfg::SysSet, QStringLiteral("SpState"), hide ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SetAutoCode(const Database& db, bool on) {
    // Follows the same pattern as SetHideDisabled, under SysSet/AutoSpCode.
    Session s = db.session();
    s.options.autoProductCode = on;
    db.setSession(s);
    return IniFile::write(sysSetPath(), cfg::SysSet, QStringLiteral("AutoSpCode"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

std::optional<QString> NextCode(const Database& db) {
    // Asks GetAutoCode for the next ZlSpInfo.SpCode with prefix "S". Add also passes this function
    // to insertWithCode for drawing again.
    return GetAutoCode(db, QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), QStringLiteral("S"));
}

std::optional<ProductRecord> Load(const Database& db, const QString& code) {
    // The code is trimmed before binding. The q.value indexes 0 to 14 follow this column list, so
    // adding or moving a column means renumbering the reads below.
    QSqlQuery q = db.exec(QStringLiteral("SELECT SpCode, SpSN, SpName, SpKg, SpDw, SpPrice, SpOutPrice, SpNote, SpState, "
                                         "ClassID, SpColor, SpPinPai, SpHi, SpLow, IMCode FROM ZlSpInfo WHERE SpCode=:sCode"),
                          {{QStringLiteral(":sCode"), code.trimmed()}});
    if (!q.next()) return std::nullopt;
    ProductRecord r;
    r.code = q.value(0).toString();
    r.barcode = q.value(1).toString();
    r.name = q.value(2).toString();
    r.spec = q.value(3).toString();
    r.unit = q.value(4).toString();
    r.price = amountText(q.value(5));
    r.outPrice = amountText(q.value(6));
    r.remark = q.value(7).toString();
    r.state = q.value(8).toString();
    // ClassID is turned back into the "id)name" text that the category box holds, by looking it up
    // in ZlSpClass.
    r.category = GetZlClassCodeAndName(db, QStringLiteral("ZlSpClass"), q.value(9).toInt());
    r.color = q.value(10).toString();
    r.brand = q.value(11).toString();
    r.high = amountText(q.value(12));
    r.low = amountText(q.value(13));
    r.imCode = q.value(14).toString();
    return r;
}

// The checks run in a fixed order and the first failure returns, so the operator is told of one
// problem at a time. rec is changed in place: blank number boxes become "0" before the parse
// check, and the caller keeps that text.
Outcome CheckRecord(const Database& db, EditMode mode, bool autoCode, ProductRecord& rec, const Confirm& confirm) {
    const bool adding = mode == EditMode::Add;
    if (rec.code.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("商品编码不能为空。"), QStringLiteral("edtCode"));
    if (rec.name.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("商品名称不能为空。"), QStringLiteral("edtName"));
    if (rec.category.trimmed().isEmpty() || mastercodes::classIdOf(rec.category) == 0)
        return Outcome::warning(QStringLiteral("该商品所属分类不能为空，请检查是否添加了商品分类信息。"), QStringLiteral("edtClass"));
    if (rec.state.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("使用状态不能为空。"), QStringLiteral("cbbState"));
    for (const NumberBox& b : kNumbers)
        if ((rec.*b.field).trimmed().isEmpty()) rec.*b.field = QStringLiteral("0");
    // The boxes take digits and "." only, so "1.2.3" can still be typed.
    if (const Outcome o = checkNumbers(rec); o.failed()) return o;
    // A repeated code is a hard stop only when adding by hand; with autoCode the code is drawn
    // again on insert, so the shown one is not checked.
    if (adding && !autoCode && HaveValue(db, QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), rec.code))
        return Outcome::warning(QStringLiteral("注：商品编码具有唯一性，不能重复。系统已存在了相同的商品资料编码，重新录入。"),
                                QStringLiteral("edtCode"));
    // A repeated name, or a repeated non-blank barcode, only asks. Answering no returns declined
    // with that box as the focus; answering yes lets the remaining checks run.
    if (adding && HaveValue(db, QStringLiteral("ZlSpInfo"), QStringLiteral("SpName"), rec.name) &&
        !confirm(QStringLiteral("注：已存在相同货品名称，是否继续录入？"), QStringLiteral("edtName")))
        return mastercodes::declined(QStringLiteral("edtName"));
    if (adding && !rec.barcode.trimmed().isEmpty() &&
        HaveValue(db, QStringLiteral("ZlSpInfo"), QStringLiteral("SpSN"), rec.barcode) &&
        !confirm(QStringLiteral("条形码已经有重复，是否继续录入？"), QStringLiteral("edtSN")))
        return mastercodes::declined(QStringLiteral("edtSN"));
    // The stop question comes on adding and on editing alike, so saving a product that is already
    // stopped asks again each time.
    if (rec.state.trimmed() == kStateOff &&
        !confirm(QStringLiteral("是否真的要停用该商品资料？停用后将不能在业务单据中使用本商品资料，继续吗？"), QStringLiteral("cbbState")))
        return mastercodes::declined(QStringLiteral("cbbState"));
    return Outcome::ok();
}

Outcome Add(const Database& db, const ProductRecord& rec, bool autoCode, QString* storedCode) {
    // Checked again here because boxValues dereferences the parsed numbers. A caller that skips
    // CheckRecord still gets a warning rather than an empty optional being read.
    if (const Outcome o = checkNumbers(rec); o.failed()) return o;
    QVariantMap values = boxValues(db, rec);
    // InputDate and LastModDate receive the same text, so a new product shows one time for both.
    values.insert(QStringLiteral(":sInputDate"), values.value(QStringLiteral(":sModDate")));
    const QString sql = QStringLiteral(
        "INSERT INTO ZlSpInfo (SpCode, SpSN, SpName, SpKg, SpDw, SpPrice, SpOutPrice, SpNote, SpState, InputDate, "
        "LastModDate, OperMan, SpCount, ClassID, SpColor, SpPinPai, SpHi, SpLow, IMCode) VALUES (:sCode, :sSN, :sName, "
        ":sKg, :sDw, :sPrice, :sOutPrice, :sNote, :sState, :sInputDate, :sModDate, :sOper, 0, :iClass, :sColor, "
        ":sPinPai, :sHi, :sLow, :sIM)");
    // insertWithCode gets the trimmed code and, for autoCode, NextCode to draw a fresh one.
    // SpCount is fixed at 0 in the SQL text.
    return mastercodes::insertWithCode(db, sql, values, text(rec.code), autoCode, NextCode, storedCode);
}

Outcome Save(const Database& db, const ProductRecord& rec) {
    if (const Outcome o = checkNumbers(rec); o.failed()) return o;
    QVariantMap values = boxValues(db, rec);
    values.insert(QStringLiteral(":sCode"), text(rec.code));
    try {
        // execCount reports the rows changed. 0 means no product has that code, for example one
        // deleted elsewhere since loading, and gives kNoProduct.
        const int n = db.execCount(
            QStringLiteral("UPDATE ZlSpInfo SET SpSN=:sSN, SpName=:sName, SpKg=:sKg, SpDw=:sDw, SpPrice=:sPrice, "
                           "SpOutPrice=:sOutPrice, SpNote=:sNote, SpState=:sState, LastModDate=:sModDate, OperMan=:sOper, "
                           "ClassID=:iClass, SpColor=:sColor, SpPinPai=:sPinPai, SpHi=:sHi, SpLow=:sLow, IMCode=:sIM "
                           "WHERE SpCode=:sCode"),
            values);
        if (n != 1) return Outcome::warning(QStringLiteral("提示：") + kNoProduct);
    } catch (const DbError& e) {
        // Database errors become a warning with the same "提示：" prefix instead of leaving this
        // function.
        return Outcome::warning(QStringLiteral("提示：") + e.message());
    }
    return Outcome::ok();
}

Outcome Delete(const Database& db, const QString& code, const Confirm& confirm, bool* deleted) {
    // checkUnused is handed over as the guard for the deletion, and the log template's %1 is
    // filled by the helper.
    return mastercodes::deleteByCode(db, {"ZlSpInfo", "SpCode"}, code, confirm, deleted, kNoProduct, kDeleteQuestion, checkUnused,
                                     QStringLiteral("删除商品资料：%1"));
}

const QList<CodeColumn>& RenamedColumns() {
    // Every table with a copy of the product code; the schema test keeps
    // this list complete.
    static const QList<CodeColumn> columns = [] {
        QList<CodeColumn> out;
        for (const char* table : usedBy()) out.append(CodeColumn{table, "SpCode"});
        // ZlSpInfo goes last, after every table that holds a copy of its code.
        out.append(CodeColumn{"ZlSpInfo", "SpCode"});
        return out;
    }();
    return columns;
}

RenameResult Rename(const Database& db, const QString& oldCode, const QString& newCode, const Confirm& confirm) {
    // RenamedColumns gives the columns to rewrite, and {ZlSpInfo, SpCode} is the column the helper
    // checks for the new code; kRenamed is the text for a finished rename.
    return mastercodes::renameAfterQuestion(db, RenamedColumns(), {"ZlSpInfo", "SpCode"}, oldCode, newCode, confirm,
                                            QStringLiteral("修改商品编码：%1 改为 %2"), kRenamed);
}

Outcome RegenerateIMCodes(const Database& db, const QStringList& codes) {
    // Delegates to mastercodes with ZlSpInfo's code and name columns, so the codes are rebuilt
    // from SpName of the listed rows.
    return mastercodes::regenerateIMCodes(db, "ZlSpInfo", "SpCode", "SpName", codes, kNoProduct,
                                          QStringLiteral("一键生成商品拼音简码：%1个商品"));
}

Outcome SetState(const Database& db, const QStringList& codes, bool enabled) {
    // bulk receives the codes, the empty-list message, the log and success texts, and a lambda
    // that does the write. The lambda binds kStateOn or kStateOff to the single ? placeholder.
    return bulk(db, codes, kNoGoods,
                enabled ? QStringLiteral("一键启用商品：%1个商品") : QStringLiteral("一键停用商品：%1个商品"),
                enabled ? QStringLiteral("启用商品成功,刷新后可看到效果") : QStringLiteral("停用商品成功,刷新后可看到效果"),
                [&](const QStringList& list) {
                    mastercodes::updateByCodes(db, "ZlSpInfo", "SpCode", QStringLiteral("SpState=?"),
                                               {enabled ? kStateOn : kStateOff}, list);
                });
}

Outcome SetLimit(const Database& db, const QStringList& codes, Limit which,
                 const std::function<QString(const QString& title, const QString& prompt)>& ask) {
    const bool high = which == Limit::High;
    // Refused before asking, so the operator is not prompted when no row is listed.
    if (mastercodes::distinctCodes(codes).isEmpty()) return Outcome::warning(kNoGoods);
    const QString answer = ask(QStringLiteral("设置"), high ? QStringLiteral("请输入上限：") : QStringLiteral("请输入下限：")).trimmed();
    // A blank answer ends quietly with Ok and writes nothing; an unreadable answer gives Info, not
    // Warning.
    if (answer.isEmpty()) return Outcome::ok();
    const std::optional<Fixed4> value = Fixed4::parse(answer);
    if (!value) return Outcome::info(kBadNumber);
    // The value fills the first text's %1 before "%1个商品" is appended, which leaves a fresh %1 for
    // the count. With answer 5, the log text reads "一键设置商品上限为", then 5 in Fixed4 text, then
    // "：%1个商品".
    return bulk(db, codes, kNoGoods,
                (high ? QStringLiteral("一键设置商品上限为%1：").arg(value->toString())
                      : QStringLiteral("一键设置商品下限为%1：").arg(value->toString())) +
                    QStringLiteral("%1个商品"),
                high ? QStringLiteral("设置上限成功,刷新后可看到效果") : QStringLiteral("设置下限成功,刷新后可看到效果"),
                [&](const QStringList& list) {
                    // SpHi or SpLow receives the parsed value through the one ? placeholder.
                    mastercodes::updateByCodes(db, "ZlSpInfo", "SpCode", high ? QStringLiteral("SpHi=?") : QStringLiteral("SpLow=?"),
                                               {value->toVariant()}, list);
                });
}

}  // namespace products
