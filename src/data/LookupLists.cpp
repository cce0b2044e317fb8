/*
 * Serves the lookup lists, each a single-column table described in kKinds and picked by type
 * number. Callers can list the values, add one after a duplicate check done in C++, change one row
 * or delete one row. Each write runs in its own Transaction, and a DbError becomes an Outcome
 * carrying the driver's message. The length limit comes from the schema's column definition. Rows
 * hold nothing but the value, so change and delete reach a single row through the engine's
 * physical row address.
 */
#include "data/LookupLists.h"

#include "data/SysLog.h"
#include "data/Dialect.h"
#include "data/Schema.h"

#include <optional>
#include <stdexcept>

namespace {

// lookupKind indexes this array by type - 1, so each entry's first field must match its position.
const LookupKind kKinds[] = {
    {1, "ZlSpColor", "SpColor", "商品颜色管理", "新增商品颜色", "输入新的商品颜色", "商品颜色"},
    {2, "ZlSpPinPai", "SpPinPai", "商品品牌管理", "新增商品品牌", "输入新的商品品牌", "商品品牌"},
    {3, "ZlSpKg", "SpKg", "商品规格管理", "新增商品规格", "输入新的商品规格", "商品规格"},
    {4, "ZlInOutType", "ClassName", "出入库类型管理", "新增出入库类型", "输入新的出入库类型", "出入库类型"},
    {5, "ZlMoneyType", "MoneyType", "结算方式管理", "新增结算方式", "输入新的结算方式", "结算方式"},
    {6, "ZlDW", "DWName", "计量单位管理", "新增计量单位", "输入新的计量方式", "计量单位"},
    {7, "ZlFeeClass", "FeeName", "费用类型管理", "新增费用类型", "输入新的费用类型", "费用类型"},
};

QString id(const char* identifier) { return QString::fromLatin1(identifier); }

// The longest value the column takes.
int lengthOf(const LookupKind& k) {
    const TableDef* t = findTable(id(k.table));
    const ColumnDef* c = t ? t->column(id(k.column)) : nullptr;
    // Falls back to 50 when the schema lacks the table or column or gives no positive length.
    return c && c->length > 0 ? c->length : 50;
}

std::optional<Outcome> valueProblem(const LookupKind& k, const QString& trimmed) {
    // An empty value returns ok so the caller ends without writing. nullopt means the value may be
    // written.
    if (trimmed.isEmpty()) return Outcome::ok();  // a blank answer ends quietly
    if (trimmed.size() > lengthOf(k)) return Outcome::info(QStringLiteral("名称不能超过%1个字符。").arg(lengthOf(k)));
    return std::nullopt;
}

Outcome gone() { return Outcome::info(QStringLiteral("该记录已不存在，请刷新后再试。")); }

// The rows hold nothing but the value, and values may repeat: a change or a
// delete picks one row that holds exactly the value (letter case too) by the
// engine's own row address.
QString oneRowWhere(const Database& db, const LookupKind& k) {
    const QString rowAddress = db.engine() == Engine::SQLite ? QStringLiteral("rowid") : QStringLiteral("ctid");
    // The exact match holds even where the column compares without letter case. On SQLite, for
    // example, this builds " WHERE rowid = (SELECT rowid FROM T WHERE C = :old COLLATE BINARY
    // LIMIT 1)", so of several equal rows only one is touched.
    const QString exact = db.engine() == Engine::SQLite ? QStringLiteral("%1 = :old COLLATE BINARY")
                                                        : QStringLiteral("%1::text = :old");
    return QStringLiteral(" WHERE %1 = (%2)")
        .arg(rowAddress, Dialect::limit(QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(rowAddress, id(k.table)) +
                                            exact.arg(id(k.column)),
                                        1));
}

}  // namespace

const LookupKind& lookupKind(int type) {
    // Only DbError is caught by the Outcome functions below, so this invalid_argument reaches
    // their caller.
    if (type < 1 || type > int(std::size(kKinds)))
        throw std::invalid_argument("no lookup list of type " + std::to_string(type));
    return kKinds[type - 1];
}

QStringList LookupValues(const Database& db, int type) {
    const LookupKind& k = lookupKind(type);
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(id(k.column), id(k.table)));
    QStringList out;
    while (q.next()) out.append(q.value(0).toString());
    return out;
}

Outcome AddLookupValue(const Database& db, int type, const QString& value) {
    const LookupKind& k = lookupKind(type);
    const QString v = value.trimmed();
    if (auto o = valueProblem(k, v)) return *o;
    try {
        // Reading the list and inserting happen in one transaction, so the check and the insert
        // see the same data.
        Transaction tx(db);
        // Compared here rather than in SQL so that both engines agree on what
        // "the same name" is (stored values may carry blanks from elsewhere).
        QStringList listed;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2").arg(id(k.column), id(k.table)));
            while (q.next()) listed.append(q.value(0).toString().trimmed());
        }
        // Both sides are trimmed and compared without case: " Red " clashes with "red".
        if (listed.contains(v, Qt::CaseInsensitive))
            return Outcome::error(QStringLiteral("已存在该名称，请重新输入。"));
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (:v)").arg(id(k.table), id(k.column)),
                {{QStringLiteral(":v"), v}});
        tx.commit();
        return Outcome::ok();
    } catch (const DbError& e) {
        return Outcome::error(e.message());
    }
}

Outcome ChangeLookupValue(const Database& db, int type, const QString& oldValue, const QString& newValue) {
    const LookupKind& k = lookupKind(type);
    const QString v = newValue.trimmed();
    if (auto o = valueProblem(k, v)) return *o;
    try {
        Transaction tx(db);
        // A count other than 1 means no row holds oldValue exactly any more. Returning gone()
        // leaves tx uncommitted, so its destructor rolls back.
        if (db.execCount(QStringLiteral("UPDATE %1 SET %2 = :v").arg(id(k.table), id(k.column)) + oneRowWhere(db, k),
                         {{QStringLiteral(":v"), v}, {QStringLiteral(":old"), oldValue}}) != 1)
            return gone();
        tx.commit();
        return Outcome::ok();
    } catch (const DbError& e) {
        return Outcome::error(e.message());
    }
}

Outcome DeleteLookupValue(const Database& db, int type, const QString& value) {
    const LookupKind& k = lookupKind(type);
    try {
        Transaction tx(db);
        // The stored value is matched untrimmed, exactly as listed. Only the log text is trimmed.
        if (db.execCount(QStringLiteral("DELETE FROM %1").arg(id(k.table)) + oneRowWhere(db, k),
                         {{QStringLiteral(":old"), value}}) != 1)
            return gone();
        // The log row is written inside the same transaction, so it is undone together with the
        // delete if the commit fails.
        WriteLog(db, QStringLiteral("删除%1：%2").arg(QString::fromUtf8(k.label), value.trimmed()));
        tx.commit();
        return Outcome::ok();
    } catch (const DbError& e) {
        return Outcome::error(e.message());
    }
}
