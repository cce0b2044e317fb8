/*
 * Fills a new account set with generated demo data inside one transaction. Category trees, lookup
 * values, warehouses, employees, partners and products go in as plain row inserts; then purchase
 * and sales bills, and then payments and receipts, are saved and audited through the bill store.
 * Each later step reads back what the earlier ones wrote, so the order matters: bills draw on the
 * products, partners and warehouses in the database, and settlements draw on the audited purchase
 * and sales bills that have a partner. One random generator with a fixed seed is passed through
 * every step, so the rows depend on the order of its calls as well as on the sizes.
 */
#include "cli/DemoData.h"

#include "bills/BillStore.h"

#include "data/DataServices.h"
#include "data/Formats.h"
#include "data/Fixed4.h"
#include "data/LookupLists.h"

#include <QDateTime>
#include <QSqlError>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// Word pools that the generators combine into names and values; pick() indexes them with a random
// number.
const QStringList kMakers = {"华丰", "金鹰", "东方", "长城", "宏达", "永兴", "恒通", "新兴", "光明", "利群", "大众", "天成"};
const QStringList kGoods = {"螺丝刀", "扳手", "电钻", "胶带", "插座", "灯泡", "开关", "电线", "水管", "阀门",
                            "手套", "口罩", "纸巾", "笔记本", "签字笔", "文件夹", "订书机", "计算器", "鼠标", "键盘"};
const QStringList kSpecs = {"小号", "中号", "大号", "10mm", "20mm", "A4", "500g", "1kg", "红色款", "标准型"};
const QStringList kUnits = {"个", "把", "盒", "包", "卷", "米", "箱", "台"};
const QStringList kColours = {"黑色", "白色", "红色", "蓝色", "灰色", "银色"};
const QStringList kBrands = {"华丰", "金鹰", "东方", "长城", "宏达", "永兴"};
const QStringList kInOutTypes = {"赠品入库", "借用归还", "报损出库", "领用出库", "样品出库"};
const QStringList kSettlements = {"现金", "银行转账", "支票", "微信支付", "支付宝"};
const QStringList kFeeTypes = {"运输费", "房租", "水电费", "办公费", "差旅费", "工资"};
const QStringList kCities = {"上海", "北京", "广州", "深圳", "杭州", "南京", "苏州", "成都", "武汉", "西安"};
const QStringList kTrades = {"商贸", "五金", "电器", "建材", "文具", "贸易", "实业", "科技"};
const QStringList kSurnames = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴"};
const QStringList kGiven = {"伟", "芳", "娜", "敏", "静", "强", "磊", "军", "洋", "勇", "艳", "杰"};

// Who the generated rows say saved them.
QString demoOperator(const Database& db) {
    // The open session's user name, or a fixed name when the session has none.
    const QString name = db.session().userName;
    return name.isEmpty() ? QStringLiteral("超级管理员") : name;
}

// Takes list[n mod size], so any 32-bit number maps into the list; the list must not be empty.
QString pick(const QStringList& list, quint32 n) { return list[int(n % quint32(list.size()))]; }

// Bills of one kind a day so that `bills` of them fill the days of 2024 (a
// month then holds a twelfth of them, as in a business's year).
int billsPerDay(int bills) { return std::max(1, (bills + 365) / 366); }

// Purchase and sales bills, alternately, ten lines each, over every product
// of the account set, into the warehouses in turn; partners when there are
// any. They are saved through the bill store under numbers of their own
// business day (spread over the days of 2024), and all but every
// tenth bill is audited through the posting, so the stock is what the bills
// say.
void addDemoBills(const Database& db, int lineCount, QRandomGenerator& rng,
                  const std::function<void(qint64)>& report) {
    // When no lines are asked for, nothing is read or saved.
    if (lineCount <= 0) return;
    struct Product {
        QString code, name, spec, unit, price, salePrice;
    };
    QList<Product> products;
    // Prices are read as Fixed4 and kept as their text, the form that bill lines carry; a price
    // that cannot be read becomes a zero Fixed4.
    QSqlQuery q = db.exec(QStringLiteral("SELECT SpCode, SpName, SpKg, SpDw, SpPrice, SpOutPrice FROM ZlSpInfo ORDER BY SpCode"));
    while (q.next())
        products.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         Fixed4::fromVariant(q.value(4)).value_or(Fixed4()).toString(),
                         Fixed4::fromVariant(q.value(5)).value_or(Fixed4()).toString()});
    // Without products no line can be filled, so no bills are made.
    if (products.isEmpty()) return;
    QList<std::pair<QString, QString>> partners;
    q = db.exec(QStringLiteral("SELECT CusCode, CusName FROM ZlCustom ORDER BY CusCode"));
    while (q.next()) partners.append({q.value(0).toString(), q.value(1).toString()});
    QList<int> warehouses;
    q = db.exec(QStringLiteral("SELECT ID FROM ZlCKInfo ORDER BY ID"));
    while (q.next()) warehouses << q.value(0).toInt();
    // With no warehouses, every header gets warehouse 0.
    if (warehouses.isEmpty()) warehouses << 0;

    constexpr int kLinesPerBill = 10;
    // Rounding lineCount up to whole pairs of ten-line bills gives the bills of each kind.
    // Example: 25 lines make bills of 10, 10 and 5 lines, ceil(25/20) = 2 per kind, and
    // billsPerDay(2) = max(1, 367/366) = 1, so each kind gets one bill a day from 1 January.
    const int perDay = billsPerDay((lineCount + 2 * kLinesPerBill - 1) / (2 * kLinesPerBill));
    // Index 0 is purchases and index 1 is sales. n alternates between them, and made[] counts each
    // kind's bills separately so each kind has its own numbering.
    const BillKind* kinds[] = {&billKind(BillKindId::CKJH), &billKind(BillKindId::SXCH)};
    int made[] = {0, 0};
    Bill b;
    // The loop stops once lineCount lines are written, so the bills hold exactly lineCount lines
    // in total.
    for (int written = 0, n = 0; written < lineCount; ++n) {
        const int which = n % 2;
        const BillKind& k = *kinds[which];
        const bool sale = k.stockSign < 0;
        const int serial = made[which]++;
        // serial / perDay picks the day and serial % perDay + 1 the five-digit number within it.
        // With perDay 3, serial 4 falls on 2 January with suffix 20240102-00002.
        const QDate day = QDate(2024, 1, 1).addDays(serial / perDay);
        const QString code = QLatin1String(k.prefix) + day.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') +
                             QStringLiteral("%1").arg(serial % perDay + 1, 5, 10, QLatin1Char('0'));
        // b is reused across bills, so its header and lines are emptied first.
        b.kind = &k;
        b.header.clear();
        b.lines.clear();
        // A random partner; when there are none, both code and name are empty.
        const auto partner = partners.isEmpty() ? std::pair<QString, QString>()
                                                : partners[int(rng.bounded(quint32(partners.size())))];
        b.header = {{QStringLiteral("BillCode"), code},
                    {QStringLiteral("dDate"), day.toString(kDateFormat)},
                    {k.manColumn, QStringLiteral("业务员")},
                    {QStringLiteral("UnitCode"), partner.first},
                    {QStringLiteral("TheUnit"), partner.second},
                    {QStringLiteral("NotGetMoney"), QStringLiteral("0")},
                    {k.warehouseColumn, warehouses[n / 2 % warehouses.size()]}};
        // Each bill has ten lines, except the last, which takes the remainder (5 of 25).
        const int lines = std::min(kLinesPerBill, lineCount - written);
        for (int sh = 1; sh <= lines; ++sh) {
            const Product& p = products[int(rng.bounded(quint32(products.size())))];
            const int qty = 1 + int(rng.bounded(20));
            // Sales bills (negative stock sign) use the product's sale price and purchases its
            // purchase price; the line amount is quantity times that price.
            const QString& price = sale ? p.salePrice : p.price;
            const QString money = (Fixed4::fromInt(qty) * *Fixed4::parse(price)).toString();
            b.lines.append({sh,
                            {{QStringLiteral("SpCode"), p.code}, {QStringLiteral("SpName"), p.name},
                             {QStringLiteral("SpKg"), p.spec}, {QStringLiteral("SpDw"), p.unit},
                             {QStringLiteral("SpQty"), QString::number(qty)}, {QStringLiteral("SpPrice"), price},
                             {QStringLiteral("JK"), QStringLiteral("1")}, {QStringLiteral("JKPrice"), price},
                             {QStringLiteral("SpMoney"), money}}});
        }
        written += lines;
        // A failed save ends the whole run with the bill store's message before tx is committed.
        const Outcome saved = bills::SaveNewBill(db, b, nullptr, true);
        if (saved.failed()) throw DbError(saved.text);
        // n / 2 % 10 == 9 leaves pairs 9, 19, … unaudited, so bills 18 and 19, 38 and 39 and so on
        // stay drafts.
        if (n / 2 % 10 != 9) {
            const bills::StateChange audited = bills::AuditBill(db, k, code);
            // Refused (few products over many lines can drive a moving
            // average out of range): the bill stays a draft, as in the program.
            if (audited.result != bills::StateChange::Done && audited.result != bills::StateChange::Failed)
                throw DbError(bills::AuditOutcome(k, audited).text);
        }
        // Each bill counts its header row plus its lines towards progress.
        report(1 + lines);
    }
}
// Ten bank accounts and `count` payments and receipts, alternately, each
// settling one to three audited purchases (payments) or sales (receipts) of
// one partner by a part of their amount, saved through the bill store (spread
// over the days of 2024) and all but every tenth audited, so the settled
// amounts and balances are what the bills say.
void addDemoSettlements(const Database& db, int count, QRandomGenerator& rng, const std::function<void(qint64)>& report) {
    // When no settlements are asked for, not even the bank accounts are added.
    if (count <= 0) return;
    const QString now = QDateTime::currentDateTime().toString(kDateTimeFormat);
    QList<QVariantList> accounts;
    // Ten accounts, each with an opening balance of 100000 and a current balance of zero; each
    // code is its number zero-padded to twelve digits after a fixed prefix.
    for (int i = 1; i <= 10; ++i)
        accounts.append({QStringLiteral("结算帐户%1").arg(i), QStringLiteral("6222%1").arg(i, 12, 10, QLatin1Char('0')),
                         Fixed4().toVariant(), Fixed4::fromInt(100000).toVariant(), now, now, demoOperator(db)});
    InsertRows(db, QStringLiteral("ZlBank"), {"BankName", "BankCode", "BankMoney", "BankInitMoney", "InputDate", "LastDate", "OperMan"},
               accounts);
    QList<int> banks;
    // All bank ids take turns on the settlements, not just the ten new ones.
    QSqlQuery q = db.exec(QStringLiteral("SELECT iID FROM ZlBank ORDER BY iID"));
    while (q.next()) banks << q.value(0).toInt();
    struct Open {
        QString code;
        Fixed4 amount;
    };
    const BillKind* kinds[] = {&billKind(BillKindId::JHFK), &billKind(BillKindId::SXSK)};
    // Indexed by side: 0 holds purchases, settled by payments, and 1 holds sales, settled by
    // receipts.
    QList<QMap<QString, QList<Open>>> byPartner(2);  // side → partner → audited bills
    QList<QStringList> partners(2);
    for (int side = 0; side < 2; ++side) {
        // Only audited bills with a partner can be settled, so this step relies on addDemoBills
        // having run first; a side with no such bills gets no settlements.
        q = db.exec(QStringLiteral("SELECT BillCode, UnitCode, BillMoney FROM %1 WHERE IsSH = :t AND UnitCode <> '' ORDER BY BillCode")
                        .arg(QLatin1String(billKind(side == 0 ? BillKindId::CKJH : BillKindId::SXCH).table)),
                    {{QStringLiteral(":t"), true}});
        while (q.next()) byPartner[side][q.value(1).toString()].append({q.value(0).toString(), Fixed4::fromVariant(q.value(2)).value_or(Fixed4())});
        partners[side] = byPartner[side].keys();
    }
    // Side 0 comes first, so 5 settlements give 3 payments and 2 receipts; perDay is based on
    // (5+1)/2 = 3.
    const int perDay = billsPerDay((count + 1) / 2);
    int made[] = {0, 0};
    for (int n = 0; n < count; ++n) {
        const int side = n % 2;
        // The skip happens before made[] is counted, so that kind's numbering has no gaps; the
        // bill is simply not made.
        if (partners[side].isEmpty()) continue;
        const BillKind& k = *kinds[side];
        const QString partner = partners[side][int(rng.bounded(quint32(partners[side].size())))];
        // A partner is listed only when it has a bill, so open is never empty here.
        const QList<Open>& open = byPartner[side][partner];
        const int serial = made[side]++;
        const QDate day = QDate(2024, 1, 1).addDays(serial / perDay);
        Bill b;
        b.kind = &k;
        b.header = {{QStringLiteral("BillCode"), QLatin1String(k.prefix) + day.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') +
                                                     QStringLiteral("%1").arg(serial % perDay + 1, 5, 10, QLatin1Char('0'))},
                    {QStringLiteral("dDate"), day.toString(kDateFormat)},
                    {k.manColumn, QStringLiteral("业务员")},
                    {QStringLiteral("UnitCode"), partner},
                    {QStringLiteral("BankID"), banks[n / 2 % banks.size()]},
                    {k.advanceColumn, false}};
        // A bill that is drawn twice is dropped rather than settled twice, so a settlement can end
        // with fewer lines than were drawn, and its line numbers can skip.
        QStringList taken;
        for (int sh = 1; sh <= 1 + int(rng.bounded(3u)); ++sh) {
            const Open& o = open[int(rng.bounded(quint32(open.size())))];
            if (taken.contains(o.code)) continue;
            taken << o.code;
            // A fifth to a half of the bill: most stay open, some are settled beyond their amount.
            const Fixed4 part = Fixed4::fromRaw(o.amount.raw() / 100 * (20 + qint64(rng.bounded(31u))));
            b.lines.append({sh, {{QStringLiteral("BusBillCode"), o.code}, {QStringLiteral("ThisGet"), part.toString()}}});
        }
        const Outcome saved = bills::SaveNewBill(db, b, nullptr, true);
        if (saved.failed()) throw DbError(saved.text);
        if (n / 2 % 10 != 9) {
            const bills::StateChange audited = bills::AuditBill(db, k, b.code());
            // Refused (few products over many lines can drive a moving
            // average out of range): the bill stays a draft, as in the program.
            if (audited.result != bills::StateChange::Done && audited.result != bills::StateChange::Failed)
                throw DbError(bills::AuditOutcome(k, audited).text);
        }
        // Counts the header plus the lines actually added.
        report(1 + b.lines.size());
    }
}

}  // namespace

void AddDemoData(const Database& db, const DemoSize& size, const std::function<void(qint64)>& progress) {
    // Any change to the order or number of rng calls below changes every value generated after it.
    QRandomGenerator rng(20241213);  // the same data every time
    const QString oper = demoOperator(db);
    const QString now = QDateTime::currentDateTime().toString(kDateTimeFormat);
    qint64 written = 0;
    // Adds each step's rows to the running total and passes the total on when a callback was
    // given.
    auto report = [&](qint64 n) {
        written += n;
        if (progress) progress(written);
    };
    // Every insert and bill below runs inside this transaction, which is committed only at the
    // end; a DbError thrown along the way means commit is never reached.
    Transaction tx(db);

    // Category trees: a handful of top-level categories with children.
    for (const char* table : {"ZlSpClass", "ZlCustomClass", "ZlEmployeeClass"}) {
        // Four top categories with three children each, so 16 rows per table.
        for (int top = 0; top < 4; ++top) {
            db.exec(QStringLiteral("INSERT INTO %1 (ParentID, ClassName) VALUES (0, :n)").arg(QLatin1String(table)),
                    {{QStringLiteral(":n"), QStringLiteral("类别%1").arg(top + 1)}});
            // The new row's id is taken as the largest MainID, so the children hang under the row
            // just inserted.
            const int parent = db.scalar(QStringLiteral("SELECT MAX(MainID) FROM %1").arg(QLatin1String(table))).toInt();
            for (int child = 0; child < 3; ++child)
                db.exec(QStringLiteral("INSERT INTO %1 (ParentID, ClassName) VALUES (:p, :n)").arg(QLatin1String(table)),
                        {{QStringLiteral(":p"), parent}, {QStringLiteral(":n"), QStringLiteral("类别%1-%2").arg(top + 1).arg(child + 1)}});
        }
    }
    // Collects every category id, tops and children alike; rows pick one by their index modulo the
    // count.
    auto classIds = [&](const char* table) {
        QList<int> ids;
        QSqlQuery q = db.exec(QStringLiteral("SELECT MainID FROM %1").arg(QLatin1String(table)));
        while (q.next()) ids << q.value(0).toInt();
        return ids;
    };
    const QList<int> spClasses = classIds("ZlSpClass");
    const QList<int> cusClasses = classIds("ZlCustomClass");
    const QList<int> empClasses = classIds("ZlEmployeeClass");

    // The lookup lists, as an operator would have filled them; values the set
    // already holds are kept once.
    const std::pair<int, const QStringList*> lookups[] = {
        {LookupColour, &kColours},       {LookupBrand, &kBrands},     {LookupSpec, &kSpecs}, {LookupInOutType, &kInOutTypes},
        {LookupSettlement, &kSettlements}, {LookupUnit, &kUnits}, {LookupFeeType, &kFeeTypes}};
    // Values are compared case-insensitively with what the set already holds; only the missing
    // ones are inserted, and none if all are present.
    for (const auto& [type, values] : lookups) {
        const QStringList have = LookupValues(db, type);
        const LookupKind& kind = lookupKind(type);
        QList<QVariantList> missing;
        for (const QString& v : *values)
            if (!have.contains(v, Qt::CaseInsensitive)) missing.append({v});
        if (!missing.isEmpty()) InsertRows(db, QLatin1String(kind.table), {QLatin1String(kind.column)}, missing);
    }

    QList<QVariantList> rows;
    for (int i = 1; i <= size.warehouses; ++i)
        rows.append({QStringLiteral("%1号仓库").arg(i), QStringLiteral("仓管员%1").arg(i), now, now, oper, true});
    InsertRows(db, QStringLiteral("ZlCKInfo"),
               {"CKName", "CKMan", "InputDate", "LastDate", "OperMan", "IfDefault"}, rows);
    report(rows.size());

    rows.clear();
    for (int i = 1; i <= size.employees; ++i) {
        // A surname followed by two given-name characters, each drawn from rng in call order.
        const QString name = pick(kSurnames, rng.generate()) + pick(kGiven, rng.generate()) + pick(kGiven, rng.generate());
        // Codes run E00001, E00002, …; sex alternates between two values, and joining dates cycle
        // over 1500 days from 1 January 2020.
        rows.append({QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0')), name, i % 2 ? "男性" : "女性",
                     QDate(2020, 1, 1).addDays(i % 1500), "在职", now, now, oper,
                     empClasses[i % empClasses.size()], MakeIMCode(name)});
    }
    InsertRows(db, QStringLiteral("ZlEmployee"),
               {"EmpCode", "EmpName", "EmpSex", "EmpInDate", "EmpState", "InputDate", "LastModDate", "OperMan", "ClassID",
                "IMCode"},
               rows);
    report(rows.size());

    // Inserts row(1) … row(count) in batches of 2000 and reports each batch. For example, 4500
    // rows go in as 2000, 2000 and 500; a count of zero inserts and reports nothing.
    const auto batched = [&](int count, const QString& table, const QStringList& columns,
                             const std::function<QVariantList(int)>& row) {
        QList<QVariantList> batch;
        for (int i = 1; i <= count; ++i) {
            batch.append(row(i));
            if (batch.size() == 2000 || i == count) {
                InsertRows(db, table, columns, batch);
                report(batch.size());
                batch.clear();
            }
        }
    };
    batched(size.partners, QStringLiteral("ZlCustom"),
            {"CusCode", "CusName", "CusMan", "CusAddr", "CusPhone", "CusState", "InputDate", "LastModDate", "OperMan",
             "YsMoney", "YfMoney", "CusPrice", "ClassID", "IMCode"},
            [&](int i) -> QVariantList {
                const QString city = pick(kCities, rng.generate());
                const QString name = city + pick(kMakers, rng.generate()) + pick(kTrades, rng.generate()) +
                                     QStringLiteral("有限公司") + QString::number(i);
                return {QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')), name.left(50),
                        pick(kSurnames, rng.generate()) + pick(kGiven, rng.generate()), city + QStringLiteral("市"),
                        QStringLiteral("0%1").arg(10000000 + rng.bounded(89999999)), QStringLiteral("启用"), now, now,
                        oper, 0, 0, 1, cusClasses[i % cusClasses.size()], MakeIMCode(name).left(20)};
            });
    batched(size.products, QStringLiteral("ZlSpInfo"),
            {"SpCode", "SpName", "SpKg", "ClassID", "SpDw", "SpPrice", "SpOutPrice", "SpCount", "InputDate",
             "LastModDate", "OperMan", "SpState", "SpLow", "SpHi", "SpSN", "IMCode", "SpColor", "SpPinPai"},
            [&](int i) -> QVariantList {
                const QString name = pick(kMakers, rng.generate()) + pick(kGoods, rng.generate());
                const Fixed4 price = Fixed4::fromRaw(10000 + qint64(rng.bounded(5000000)));  // 1 … 501
                const Fixed4 sale = price * Fixed4::fromRaw(12500);                           // +25 %
                // Codes run S00001, …; every 50th product gets the second state, every 7th a low
                // limit of 10 and every 11th a high limit of 500. The serial is 69 followed by
                // 1000000000 + i, padded to eleven digits.
                return {QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')), name, pick(kSpecs, rng.generate()),
                        spClasses[i % spClasses.size()], pick(kUnits, rng.generate()), price.toVariant(),
                        sale.toVariant(), 0, now, now, oper, i % 50 ? QStringLiteral("启用") : QStringLiteral("停用"),
                        i % 7 ? 0 : 10, i % 11 ? 0 : 500, QStringLiteral("69%1").arg(qint64(1000000000) + i, 11, 10, QLatin1Char('0')),
                        MakeIMCode(name).left(20), pick(kColours, rng.generate()), pick(kBrands, rng.generate())};
            });
    // Bills come after the products, partners and warehouses they read back, and settlements come
    // after the audited bills they settle.
    addDemoBills(db, size.billLines, rng, report);
    addDemoSettlements(db, size.settlements, rng, report);
    tx.commit();
}
