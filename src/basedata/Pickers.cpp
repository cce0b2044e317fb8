/*
 * Builds the parameterized SQL behind the picker windows and turns their result rows into Picked
 * structs. Product, partner and employee lists follow one pattern: a SELECT over a constant field
 * list, the enabled or active state bound at :state, and, when given, category ids bound as :c0,
 * :c1 and so on. Searches add a condition on :key, which is mostly filled by ContainsPattern. The
 * *FromRecord functions read fields by name in any letter case through field, text and money. Bill
 * kind codes are resolved through billKindByCode for the price columns, the stock check and the
 * price history.
 */
#include "basedata/Pickers.h"

#include "data/BillKinds.h"

#include "data/Schema.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

namespace {

// Placeholder names shared by the queries; :key can appear several times in one statement and is
// bound once.
const QString kState = QStringLiteral(":state");
const QString kKey = QStringLiteral(":key");
const QString kCk = QStringLiteral(":ck");

// Product fields as the lists select them (p = ZlSpInfo).
const QStringList kProductFields = {
    QStringLiteral("SpCode"),   QStringLiteral("SpSN"),     QStringLiteral("SpName"),  QStringLiteral("SpKg"),
    QStringLiteral("SpColor"),  QStringLiteral("SpPinPai"), QStringLiteral("SpDw"),    QStringLiteral("SpPrice"),
    QStringLiteral("SpOutPrice"), QStringLiteral("SpNote"), QStringLiteral("SpState"), QStringLiteral("ClassID"),
    QStringLiteral("IMCode"),
};

const QStringList kPartnerFields = {
    QStringLiteral("CusCode"),  QStringLiteral("CusName"), QStringLiteral("CusMan"),  QStringLiteral("CusAddr"),
    QStringLiteral("CusPhone"), QStringLiteral("CusEmail"), QStringLiteral("CusUrl"), QStringLiteral("CusFax"),
    QStringLiteral("YsMoney"),  QStringLiteral("YfMoney"), QStringLiteral("CusPrice"),
};

const QStringList kEmployeeFields = {
    QStringLiteral("EmpCode"), QStringLiteral("EmpName"),   QStringLiteral("EmpSex"), QStringLiteral("EmpPhone"),
    QStringLiteral("EmpAddr"), QStringLiteral("EmpInDate"), QStringLiteral("EmpNote"),
};

// "col1 LIKE :key ESCAPE '\' OR col2 LIKE …" over constant column names.
QString anyContains(const QStringList& columns, const QString& prefix = {}) {
    // Every column is compared with the same :key placeholder, so one bound pattern serves them
    // all; the prefix qualifies each column, as "p." does for products.
    QStringList parts;
    for (const QString& c : columns) parts << prefix + c + QStringLiteral(" LIKE ") + kKey + QStringLiteral(" ESCAPE '\\'");
    return parts.join(QStringLiteral(" OR "));
}

// "ClassID IN (:c0,:c1,…)" with the ids bound.
QString classCondition(const QString& column, const QList<int>& ids, QVariantMap& params) {
    // Example: ids {3, 7} give "ClassID IN (:c0,:c1)" and add :c0=3 and :c1=7 to params. Callers
    // only pass a non-empty list.
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        const QString name = QStringLiteral(":c%1").arg(i);
        names << name;
        params.insert(name, ids[i]);
    }
    return column + QStringLiteral(" IN (") + names.join(',') + QStringLiteral(")");
}

// SELECT … FROM ZlSpInfo p [LEFT JOIN the warehouse's stock rows] WHERE <where> ORDER BY p.SpCode.
SqlText productQuery(int ckId, const QString& where, QVariantMap params) {
    // params is taken by value, so the warehouse id is added to this query's own copy.
    QStringList select;
    for (const QString& f : kProductFields) select << QStringLiteral("p.") + f;
    QString from = QStringLiteral(" FROM ZlSpInfo p");
    // The stock condition sits in the ON clause of a LEFT JOIN, so products without a stock row in
    // that warehouse still appear, with StockCount NULL.
    if (ckId != kNoWarehouse) {
        select << QStringLiteral("s.SpCount AS ") + kStockCountField;
        from += QStringLiteral(" LEFT JOIN StockInfo s ON s.StockID=") + kCk + QStringLiteral(" AND s.SpCode=p.SpCode");
        params.insert(kCk, ckId);
    }
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + from;
    // An empty where, as from productAllQuery, leaves out the WHERE clause altogether.
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY p.SpCode");
    return {sql, params};
}

QString enabledProduct() { return QStringLiteral("p.SpState=") + kState; }

QString partnerSelect() {
    return QStringLiteral("SELECT ") + kPartnerFields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ZlCustom");
}

QString employeeSelect() {
    return QStringLiteral("SELECT ") + kEmployeeFields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ZlEmployee");
}

// A field of a record by name in any letter case (drivers differ in the
// case they report names in).
QVariant field(const QVariantMap& record, const QString& name) {
    // An exact key match is tried first. Only then are all keys scanned without regard to case,
    // and a name found nowhere gives an invalid QVariant.
    auto it = record.constFind(name);
    if (it != record.cend()) return *it;
    for (auto i = record.cbegin(); i != record.cend(); ++i)
        if (i.key().compare(name, Qt::CaseInsensitive) == 0) return *i;
    return {};
}

QString text(const QVariantMap& record, const QString& name) { return field(record, name).toString().trimmed(); }

// NULL, or text Fixed4 cannot read, gives Fixed4(), so a missing price or balance reads as the
// default value instead of failing.
Fixed4 money(const QVariantMap& record, const QString& name) {
    return Fixed4::fromVariant(field(record, name)).value_or(Fixed4());
}

}  // namespace

QString ContainsPattern(const QString& key) {
    QString escaped;
    for (const QChar ch : key.trimmed()) {
        if (ch == '\\' || ch == '%' || ch == '_') escaped += '\\';
        escaped += ch;
    }
    return '%' + escaped + '%';
}

// ---------------------------------------------------------------- products

QStringList productFields() { return kProductFields; }

// An unknown kind code sets both flags false. A known one sets at most one flag, following the
// kind's pickerShows.
PriceColumns priceColumnsFor(const QString& billType) {
    const BillKind* k = billKindByCode(billType);
    if (!k) return {};
    return {k->pickerShows == PriceSource::PurchasePrice, k->pickerShows == PriceSource::SalePrice};
}

bool checksStockOnPick(const QString& billType) {
    // An unknown kind code gives false.
    const BillKind* k = billKindByCode(billType);
    return k && k->pickerChecksStock;
}

PickedProduct productFromRecord(const QVariantMap& r, bool withStock) {
    PickedProduct p;
    p.spCode = text(r, QStringLiteral("SpCode"));
    p.spName = text(r, QStringLiteral("SpName"));
    p.spKg = text(r, QStringLiteral("SpKg"));
    p.spColor = text(r, QStringLiteral("SpColor"));
    p.spDw = text(r, QStringLiteral("SpDw"));
    p.spSn = text(r, QStringLiteral("SpSN"));
    p.spPinPai = text(r, QStringLiteral("SpPinPai"));
    p.imCode = text(r, QStringLiteral("IMCode"));
    p.spNote = text(r, QStringLiteral("SpNote"));
    p.spState = text(r, QStringLiteral("SpState"));
    p.spPrice = money(r, QStringLiteral("SpPrice"));
    p.spOutPrice = money(r, QStringLiteral("SpOutPrice"));
    p.classId = field(r, QStringLiteral("ClassID")).toInt();
    // StockCount is read only with a warehouse. A NULL count, meaning no stock row, becomes
    // Fixed4(), so stock is still set; without withStock it stays empty.
    if (withStock) p.stock = money(r, kStockCountField);
    return p;
}

// Every product list starts from the enabled condition. The category test is added only for a
// non-empty id list, so an empty list means every category.
SqlText productListQuery(int ckId, const QList<int>& classIds) {
    QVariantMap params{{kState, kStateEnabled}};
    QString where = enabledProduct();
    if (!classIds.isEmpty()) where += QStringLiteral(" AND p.") + classCondition(QStringLiteral("ClassID"), classIds, params);
    return productQuery(ckId, where, params);
}

SqlText productSearchQuery(Engine engine, int ckId, const QString& key) {
    // A blank key falls back to the enabled list over every category.
    if (key.trimmed().isEmpty()) return productListQuery(ckId);
    // Code, name, model (规格型号), barcode, pinyin, brand and colour at once
    // (the server keeps a trigram index over them).
    const auto [condition, value] = SearchTextCondition(engine, QStringLiteral("ZlSpInfo"), QStringLiteral("p"), kKey, key.trimmed());
    // SearchTextCondition returns this engine's condition and the value to bind at :key; both are
    // used as returned.
    return productQuery(ckId, enabledProduct() + QStringLiteral(" AND ") + condition,
                        {{kState, kStateEnabled}, {kKey, value}});
}

SqlText productCellSearchQuery(int ckId, const QString& text) {
    const QStringList columns = {QStringLiteral("IMCode"), QStringLiteral("SpName"), QStringLiteral("SpKg")};
    // The three columns are tested against the contains pattern, while the code column is only
    // compared for equality with the trimmed text.
    return productQuery(ckId,
                        enabledProduct() + QStringLiteral(" AND (") + anyContains(columns, QStringLiteral("p.")) +
                            QStringLiteral(" OR p.SpCode=:code)"),
                        {{kState, kStateEnabled}, {kKey, ContainsPattern(text)}, {QStringLiteral(":code"), text.trimmed()}});
}

SqlText productBarcodeQuery(int ckId, const QString& barcode) {
    // The barcode is trimmed and compared for equality, so a scan with surrounding spaces still
    // matches.
    return productQuery(ckId, enabledProduct() + QStringLiteral(" AND p.SpSN=:sn"),
                        {{kState, kStateEnabled}, {QStringLiteral(":sn"), barcode.trimmed()}});
}

// No state condition and no bound values apart from a warehouse id, so a freshly added row shows
// whatever its state.
SqlText productAllQuery(int ckId) { return productQuery(ckId, {}, {}); }

QList<PickedProduct> productsByBarcode(const Database& db, const QString& barcode) {
    // kNoWarehouse keeps out the stock join, which is why productFromRecord is called without
    // stock.
    const SqlText q = productBarcodeQuery(kNoWarehouse, barcode);
    QSqlQuery rows = db.exec(q.sql, q.params);
    QList<PickedProduct> out;
    while (rows.next()) {
        QVariantMap record;
        const QSqlRecord fields = rows.record();
        // Field names are copied as the driver reports them; productFromRecord's lookup ignores
        // their letter case.
        for (int i = 0; i < fields.count(); ++i) record.insert(fields.fieldName(i), rows.value(i));
        out << productFromRecord(record, false);
    }
    return out;
}

Fixed4 productStock(const Database& db, const QString& spCode, int ckId) {
    // Reads this product's stock row in this warehouse by trimmed code; a value Fixed4 cannot read
    // gives Fixed4().
    const QVariant v = db.scalar(QStringLiteral("SELECT SpCount FROM StockInfo WHERE StockID=:ck AND SpCode=:code"),
                                 {{kCk, ckId}, {QStringLiteral(":code"), spCode.trimmed()}});
    return Fixed4::fromVariant(v).value_or(Fixed4());
}

// ---------------------------------------------------------------- partners

QStringList partnerFields() { return kPartnerFields; }

PickedPartner partnerFromRecord(const QVariantMap& r) {
    PickedPartner p;
    p.cusCode = text(r, QStringLiteral("CusCode"));
    p.cusName = text(r, QStringLiteral("CusName"));
    p.cusMan = text(r, QStringLiteral("CusMan"));
    p.cusAddr = text(r, QStringLiteral("CusAddr"));
    p.cusPhone = text(r, QStringLiteral("CusPhone"));
    p.cusEmail = text(r, QStringLiteral("CusEmail"));
    p.cusUrl = text(r, QStringLiteral("CusUrl"));
    p.cusFax = text(r, QStringLiteral("CusFax"));
    p.ysMoney = money(r, QStringLiteral("YsMoney"));
    p.yfMoney = money(r, QStringLiteral("YfMoney"));
    p.cusPrice = money(r, QStringLiteral("CusPrice"));
    return p;
}

// Same shape as the product list: the enabled state is bound at :state, and the category filter is
// added only for a non-empty id list.
SqlText partnerListQuery(const QList<int>& classIds) {
    QVariantMap params{{kState, kStateEnabled}};
    QString sql = partnerSelect() + QStringLiteral(" WHERE CusState=") + kState;
    if (!classIds.isEmpty()) sql += QStringLiteral(" AND ") + classCondition(QStringLiteral("ClassID"), classIds, params);
    return {sql + QStringLiteral(" ORDER BY CusCode"), params};
}

SqlText partnerSearchQuery(const QString& key) {
    if (key.trimmed().isEmpty()) return partnerListQuery();
    const QStringList columns = {QStringLiteral("CusCode"),  QStringLiteral("CusName"), QStringLiteral("CusMan"),
                                 QStringLiteral("CusPhone"), QStringLiteral("CusAddr"), QStringLiteral("IMCode")};
    // The pattern is tested against all six columns through the single :key. The parentheses keep
    // the OR terms under the state condition.
    return {partnerSelect() + QStringLiteral(" WHERE CusState=") + kState + QStringLiteral(" AND (") +
                anyContains(columns) + QStringLiteral(") ORDER BY CusCode"),
            {{kState, kStateEnabled}, {kKey, ContainsPattern(key)}}};
}

// No WHERE and no bound values: every partner, in any state.
SqlText partnerAllQuery() { return {partnerSelect() + QStringLiteral(" ORDER BY CusCode"), {}}; }

// ---------------------------------------------------------------- employees

QStringList employeeFields() { return kEmployeeFields; }

PickedEmployee employeeFromRecord(const QVariantMap& r) {
    PickedEmployee e;
    e.empCode = text(r, QStringLiteral("EmpCode"));
    e.empName = text(r, QStringLiteral("EmpName"));
    e.empSex = text(r, QStringLiteral("EmpSex"));
    e.empPhone = text(r, QStringLiteral("EmpPhone"));
    e.empAddr = text(r, QStringLiteral("EmpAddr"));
    e.empNote = text(r, QStringLiteral("EmpNote"));
    const QVariant d = field(r, QStringLiteral("EmpInDate"));
    // A date value is taken as it is. Otherwise the first ten characters of its text are parsed as
    // an ISO date, which drops any time part; text that does not parse gives an invalid QDate.
    e.empInDate = d.typeId() == QMetaType::QDate ? d.toDate() : QDate::fromString(d.toString().left(10), Qt::ISODate);
    return e;
}

SqlText employeeListQuery(const QList<int>& classIds) {
    // Employees are filtered by kEmpStateActive, not by the product and partner state.
    QVariantMap params{{kState, kEmpStateActive}};
    QString sql = employeeSelect() + QStringLiteral(" WHERE EmpState=") + kState;
    if (!classIds.isEmpty()) sql += QStringLiteral(" AND ") + classCondition(QStringLiteral("ClassID"), classIds, params);
    return {sql + QStringLiteral(" ORDER BY EmpCode"), params};
}

// This order is the drop-down's order, so the drop-down's index selects directly from this list.
const QList<EmployeeSearchField>& employeeSearchFields() {
    static const QList<EmployeeSearchField> fields = {
        {QStringLiteral("拼音简码"), QStringLiteral("IMCode")},  {QStringLiteral("工号"), QStringLiteral("EmpCode")},
        {QStringLiteral("姓名"), QStringLiteral("EmpName")},     {QStringLiteral("性别"), QStringLiteral("EmpSex")},
        {QStringLiteral("电话"), QStringLiteral("EmpPhone")},    {QStringLiteral("地址"), QStringLiteral("EmpAddr")},
    };
    return fields;
}

Outcome checkEmployeeSearch(int fieldIndex, const QString& key) {
    // The field is checked before the key, so with both missing the focus goes to the field
    // drop-down.
    if (fieldIndex < 0 || fieldIndex >= employeeSearchFields().size())
        return Outcome::warning(QStringLiteral("请选择一个查询字段。"), QStringLiteral("cbbField"));
    if (key.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("请输入查询关键字。"), QStringLiteral("edtKey"));
    return Outcome::ok();
}

SqlText employeeSearchQuery(int fieldIndex, const QString& key) {
    // Guards the same range as checkEmployeeSearch, for callers that skip that check.
    if (fieldIndex < 0 || fieldIndex >= employeeSearchFields().size())
        throw std::out_of_range("employee search field");
    // The column name comes from the constant list and never from the typed text, which is only
    // bound as the :key pattern.
    const QString& field = employeeSearchFields()[fieldIndex].field;
    return {employeeSelect() + QStringLiteral(" WHERE EmpState=") + kState + QStringLiteral(" AND ") + field +
                QStringLiteral(" LIKE ") + kKey + QStringLiteral(" ESCAPE '\\' ORDER BY EmpCode"),
            {{kState, kEmpStateActive}, {kKey, ContainsPattern(key)}}};
}

SqlText employeeAllQuery() { return {employeeSelect() + QStringLiteral(" ORDER BY EmpCode"), {}}; }

// ---------------------------------------------------------------- recent prices

PickedPrice priceFromRecord(const QVariantMap& r) {
    // Each value is read as Fixed4 and given back as plain decimal text; a value that cannot be
    // read gives the text of Fixed4().
    return {money(r, QStringLiteral("SpPrice")).toString(), money(r, QStringLiteral("JK")).toString(),
            money(r, QStringLiteral("JKPrice")).toString()};
}

SqlText priceHistoryQuery(const QString& billType, const QString& spCode, const QString& unitCode,
                              const QDate& from, const QDate& to) {
    const BillKind* k = billKindByCode(billType);
    // Only trade kinds have a header and line table to join. The handler column, header table and
    // line table all come from the bill kind, and the values are bound.
    if (k && k->isTrade()) {
        // BETWEEN includes both dates. Rows come newest date first, then by bill code descending,
        // then by b.Sh within one bill.
        const QString sql =
            QStringLiteral("SELECT a.BillCode, a.dDate, a.%1 AS Man, b.SpPrice, b.JK, b.JKPrice FROM %2 a "
                           "JOIN %3 b ON b.BillCode=a.BillCode "
                           "WHERE b.SpCode=:sp AND a.UnitCode=:unit AND a.dDate BETWEEN :dt1 AND :dt2 "
                           "ORDER BY a.dDate DESC, a.BillCode DESC, b.Sh")
                .arg(k->manColumn, QLatin1String(k->table), QLatin1String(k->lineTable));
        return {sql,
                {{QStringLiteral(":sp"), spCode.trimmed()},
                 {QStringLiteral(":unit"), unitCode.trimmed()},
                 {QStringLiteral(":dt1"), from},
                 {QStringLiteral(":dt2"), to}}};
    }
    throw std::invalid_argument("price history: unknown bill kind");
}
