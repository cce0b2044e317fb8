#include "data/DataServices.h"

#include "data/Dialect.h"
#include "data/Schema.h"

#include <stdexcept>

namespace {

constexpr int kSerialDigits = 5;
constexpr int kMaxSerial = 99999;
QVariantMap params(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QVariantMap m;
    for (const auto& [k, v] : values) m.insert(QString::fromLatin1(k), v);
    return m;
}

// The schema's own spelling of a table; anything not in the schema is refused.
QString tableName(const QString& name) {
    const TableDef* t = findTable(name.trimmed());
    if (!t) throw std::invalid_argument("unknown table: " + name.toStdString());
    return QString::fromLatin1(t->name);
}

QString columnName(const QString& table, const QString& name) {
    const ColumnDef* c = findTable(table)->column(name.trimmed());
    if (!c) throw std::invalid_argument("unknown column " + table.toStdString() + "." + name.toStdString());
    return QString::fromLatin1(c->name);
}

// A LIKE pattern matching texts that start with `prefix`; used with ESCAPE '\'.
QString startsWithPattern(const QString& prefix) {
    QString p;
    for (const QChar c : prefix) {
        if (c == u'\\' || c == u'%' || c == u'_') p += u'\\';
        p += c;
    }
    return p + u'%';
}

// The greatest value of `column` starting with `prefix`, by text order.
QString maxStartingWith(const Database& db, const QString& table, const QString& column, const QString& prefix) {
    const QString sql = QStringLiteral("SELECT MAX(%1) AS MAXNO FROM %2 WHERE %1 LIKE :stem ESCAPE '\\'").arg(column, table);
    return db.scalar(sql, params({{":stem", startsWithPattern(prefix)}})).toString().trimmed();
}

// The greatest bill number starting with `prefix` ("JH.20261213-"), found as
// the range from the prefix up to the smallest text above all texts that
// start with it ("JH.20261213."), which the number's index serves. Codes
// compare without letter case, so the range is taken in lower case; on the
// server it is compared bytewise (COLLATE "C", which a second index of every
// numbered table keeps), whatever the database's locale makes of "-" and ".".
QString maxBillNumber(const Database& db, const QString& table, const QString& column, const QString& prefix) {
    const QString first = prefix.toLower();
    QString end = first;
    end[end.size() - 1] = QChar(end.at(end.size() - 1).unicode() + 1);
    const QString key = db.engine() == Engine::Postgres ? column + QStringLiteral(" COLLATE \"C\"") : column;
    const QString sql = QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %1 >= :first AND %1 < :end").arg(key, table);
    return db.scalar(sql, params({{":first", first}, {":end", end}})).toString().trimmed();
}

// A serial of digits only; nullopt for anything else ("P-01", "").
std::optional<int> serialOf(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    int n = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

QString formatSerial(int n) { return QStringLiteral("%1").arg(n, kSerialDigits, 10, QLatin1Char('0')); }

// A stored amount; NULL is 0, text that is no number is an error.
Fixed4 amountOf(const QVariant& v, const char* what) {
    const std::optional<Fixed4> f = Fixed4::fromVariant(v);
    if (!f) throw DbError(QStringLiteral("%1的值“%2”不是有效的数字。").arg(QString::fromUtf8(what), v.toString()));
    return *f;
}

QString displayText(const QVariant& id, const QVariant& name) {
    return id.toString() + u')' + name.toString().trimmed();
}

}  // namespace

QString GetBillCode(const Database& db, const QString& table, const QString& field, const QString& prefix,
                    const QDate& today) {
    const QString head = prefix.trimmed();
    if (table.trimmed().isEmpty() || field.trimmed().isEmpty() || head.isEmpty()) return {};
    if (!today.isValid()) throw std::invalid_argument("GetBillCode: invalid date");
    const QString t = tableName(table);
    const QString c = columnName(t, field);

    const QString stem = head + today.toString(QStringLiteral("yyyyMMdd")) + u'-';
    const QString maxNo = maxBillNumber(db, t, c, stem);
    if (maxNo.isEmpty()) return stem + QStringLiteral("00001");
    // The five digits after "<stem>" (characters 13 to 17 for the usual
    // three-character prefixes).
    const std::optional<int> serial = serialOf(maxNo.mid(stem.size(), kSerialDigits));
    if (!serial) throw DbError(QStringLiteral("单据编号“%1”的流水号不是数字，无法生成新的单据编号。").arg(maxNo));
    // A sixth digit would break the text order the next number relies on.
    if (*serial >= kMaxSerial)
        throw DbError(QStringLiteral("今天的单据编号（%1）已用完，无法生成新的单据编号。").arg(stem.chopped(1)));
    return stem + formatSerial(*serial + 1);
}

QString DrawBillCode(const Database& db, const QString& table, const QString& field, const QString& prefix,
                     const QDate& today) {
    if (db.transactionDepth() == 0) throw std::logic_error("DrawBillCode: call it inside the saving transaction");
    const QString t = tableName(table);
    if (prefix.trimmed().isEmpty()) throw std::invalid_argument("DrawBillCode: blank prefix");
    // Savers of the same table on the server wait here for each other, so the
    // number is drawn after the previous save committed. SQLite's BEGIN
    // IMMEDIATE already holds the one write lock.
    if (db.engine() == Engine::Postgres)
        db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(:t))"), params({{":t", t.toLower()}}));
    return GetBillCode(db, t, field, prefix, today);
}

QString SaveWithNewBillCode(const Database& db, const QString& table, const QString& field, const QString& prefix,
                            const std::function<void(const QString& billCode)>& write) {
    QString code;
    inTransaction(db, [&] {
        code = DrawBillCode(db, table, field, prefix);
        write(code);
    });
    return code;
}

std::optional<QString> GetAutoCode(const Database& db, const QString& table, const QString& field,
                                   const QString& prefix) {
    const QString head = prefix.trimmed();
    if (table.trimmed().isEmpty() || field.trimmed().isEmpty() || head.isEmpty()) return QString();
    const QString t = tableName(table);
    const QString c = columnName(t, field);
    try {
        const QString maxNo = maxStartingWith(db, t, c, head);
        if (maxNo.isEmpty()) return head + formatSerial(1);
        // The maximum is a text maximum, so a hand-typed code such as "S9"
        // outranks "S00005"; its digits still give the next number.
        const std::optional<int> serial = serialOf(maxNo.mid(head.size(), kSerialDigits));
        if (!serial) return std::nullopt;
        int next = *serial + 1;
        // A hand-typed code can keep the maximum below codes already made from
        // it (after S9 came S00010); step over the ones that exist.
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= :first AND %1 LIKE :stem ESCAPE '\\' ORDER BY %1")
                                  .arg(c, t),
                              params({{":first", head + formatSerial(next)}, {":stem", startsWithPattern(head)}}));
        while (q.next()) {
            const QString code = q.value(0).toString().trimmed();
            if (code.size() != head.size() + kSerialDigits) continue;
            const std::optional<int> taken = serialOf(code.mid(head.size()));
            if (taken && *taken == next) ++next;
            else if (taken && *taken > next) break;
        }
        if (next > kMaxSerial) return std::nullopt;
        return head + formatSerial(next);
    } catch (const DbError&) {
        return std::nullopt;
    }
}

bool HaveValue(const Database& db, const QString& table, const QString& field, const QString& value) {
    const QString t = tableName(table);
    const QString c = columnName(t, field);
    QSqlQuery q = db.exec(Dialect::limit(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = :v").arg(c, t), 1),
                          params({{":v", value.trimmed()}}));
    return q.next();
}

bool CheckStock(const Database& db, const QString& spCode, int ckId, Fixed4 qty) {
    // A stock row without a count holds nothing.
    const Dialect d(db.engine());
    const QString sql = QStringLiteral("SELECT SpCount FROM StockInfo WHERE SpCode = :sCode AND StockID = :iID AND %1 < %2")
                            .arg(d.amount(QStringLiteral("COALESCE(SpCount, 0)")), d.amountParam(QStringLiteral(":sQty")));
    QSqlQuery q = db.exec(Dialect::limit(sql, 1),
                          params({{":sCode", spCode.trimmed()}, {":iID", ckId}, {":sQty", qty.toVariant()}}));
    return q.next();
}

Fixed4 GetCosPrice(const Database& db, const QString& spCode, int ckId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT SpMoney FROM StockInfo WHERE StockID = :iID AND SpCode = :sCode"),
                          params({{":iID", ckId}, {":sCode", spCode.trimmed()}}));
    return q.next() ? amountOf(q.value(0), "库存成本") : Fixed4();
}

QString GetDefaultCK(const Database& db, const QString& defaultName) {
    const QString name = defaultName.trimmed();
    if (name.isEmpty()) return {};
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, CKName FROM ZlCKInfo WHERE CKName = :sName ORDER BY ID"),
                          params({{":sName", name}}));
    return q.next() ? displayText(q.value(0), q.value(1)) : QString();
}

QString GetCKInfo(const Database& db, int ckId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, CKName FROM ZlCKInfo WHERE ID = :iID"), params({{":iID", ckId}}));
    return q.next() ? displayText(q.value(0), q.value(1)) : QString();
}

QString GetCKName(const Database& db, int ckId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, CKName FROM ZlCKInfo WHERE ID = :iID"), params({{":iID", ckId}}));
    return q.next() ? q.value(1).toString().trimmed() : QString();
}

QString GetZlClassCodeAndName(const Database& db, const QString& classTable, int id) {
    const QString t = tableName(classTable);
    const QString key = columnName(t, QStringLiteral("MainID"));
    const QString name = columnName(t, QStringLiteral("ClassName"));
    try {
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id").arg(name, t, key), params({{":id", id}}));
        return q.next() ? QString::number(id) + u')' + q.value(0).toString().trimmed() : QString();
    } catch (const DbError&) {
        return {};
    }
}

BillDue CaleField(const QVariant& billMoney, const QVariant& notGetMoney, const QVariant& getedMoney) {
    const Fixed4 bill = amountOf(billMoney, "单据金额");
    const Fixed4 discount = amountOf(notGetMoney, "优惠金额");
    const Fixed4 paid = amountOf(getedMoney, "已结金额");
    const Fixed4 due = bill - discount;
    return {due, due - paid};
}

QStringList SplitUpper(const QString& text, const QString& separator) {
    QStringList out;
    QString rest = text;
    if (!separator.isEmpty()) {
        for (qsizetype at = rest.indexOf(separator); at >= 0; at = rest.indexOf(separator)) {
            const QString piece = rest.left(at);
            if (!piece.isEmpty()) out << piece.toUpper();
            rest = rest.mid(at + separator.size());
        }
    }
    out << rest;
    return out;
}

QString StockWarningSql() {
    return QStringLiteral(
        "SELECT a.SpCode, a.SpName, a.SpKg, a.SpDW, a.SpColor, a.SpPinPai, a.SpLow, a.SpHi, c.CKName, b.SpCount "
        "FROM ZlSpInfo a, StockInfo b, ZlCKInfo c "
        "WHERE a.SpCode = b.SpCode AND b.StockID = c.ID "
        "AND ((b.SpCount < a.SpLow AND a.SpLow <> 0) OR (b.SpCount > a.SpHi AND a.SpHi <> 0)) "
        "ORDER BY a.SpCode, c.ID");
}

bool IfShowStockWarning(const Database& db) { return db.exec(StockWarningSql()).next(); }
