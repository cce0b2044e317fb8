#pragma once
// Helpers of the bill tests: an account set with warehouses and products,
// bills built from short line lists, and the stock as posting left it.
#include "bills/BillStore.h"
#include "data/Schema.h"
#include "support/TestDb.h"

#include <QSqlQuery>

// One line: product, quantity and the amounts the kind needs ("" = blank).
struct TestLine {
    QString code;
    QString qty;
    QString price = QStringLiteral("1");
    QString amount;  // blank: qty × price
};

inline Fixed4 F(const char* s) { return *Fixed4::parse(QString::fromLatin1(s)); }
inline Fixed4 F(const QString& s) { return *Fixed4::parse(s); }

// A bill of `kind` into (or out of) `warehouse`; a transfer goes from `from`
// to `warehouse`. Trade lines carry discount 1.
inline Bill makeBill(BillKindId id, int warehouse, const QList<TestLine>& lines, int from = 0) {
    const BillKind& k = billKind(id);
    Bill b;
    b.kind = &k;
    b.header.insert(QStringLiteral("dDate"), QStringLiteral("2026-12-13"));
    if (!k.manColumn.isEmpty()) b.header.insert(k.manColumn, QStringLiteral("张三"));
    if (!k.partnerColumn.isEmpty()) {
        b.header.insert(k.partnerColumn, QStringLiteral("K00001"));
        b.header.insert(QStringLiteral("TheUnit"), QStringLiteral("上海华丰"));
    }
    if (!k.warehouseColumn.isEmpty()) b.header.insert(k.warehouseColumn, warehouse);
    if (!k.fromWarehouseColumn.isEmpty()) b.header.insert(k.fromWarehouseColumn, from);
    if (!k.texts.noType.isEmpty()) b.header.insert(QStringLiteral("InOutType"), QStringLiteral("赠送"));
    int sh = 0;
    for (const TestLine& t : lines) {
        BillLine l;
        l.sh = ++sh;
        l.values.insert(QStringLiteral("SpCode"), t.code);
        l.values.insert(QStringLiteral("SpName"), QStringLiteral("品") + t.code);
        l.values.insert(QStringLiteral("SpDw"), QStringLiteral("个"));
        const QString amount = t.amount.isEmpty() ? (F(t.qty) * F(t.price)).toString() : t.amount;
        switch (k.shape) {
        case LineShape::Trade:
            l.values.insert(QStringLiteral("SpQty"), t.qty);
            l.values.insert(QStringLiteral("SpPrice"), t.price);
            l.values.insert(QStringLiteral("JK"), QStringLiteral("1"));
            l.values.insert(QStringLiteral("JKPrice"), t.price);
            l.values.insert(QStringLiteral("SpMoney"), amount);
            break;
        case LineShape::Goods:
            l.values.insert(QStringLiteral("SpQty"), t.qty);
            l.values.insert(QStringLiteral("SpPrice"), t.price);
            l.values.insert(QStringLiteral("SpMoney"), amount);
            break;
        case LineShape::StockTake:  // qty is the difference; the count is made up around it
            l.values.insert(QStringLiteral("SpSysQty"), QStringLiteral("100"));
            l.values.insert(QStringLiteral("SpPDQty"), (F("100") + F(t.qty)).toString());
            l.values.insert(QStringLiteral("SpQty"), t.qty);
            break;
        default:
            break;
        }
        b.lines << l;
    }
    return b;
}

// An account set with two warehouses (ids in ck1, ck2) and products P1…P5.
class BillTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        createAccountSet(db());
        db().setSession({QStringLiteral("admin"), QStringLiteral("超级管理员")});
        ck1 = addWarehouse(QStringLiteral("总仓"));
        ck2 = addWarehouse(QStringLiteral("分仓"));
        for (int i = 1; i <= 5; ++i)
            db().exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpDw, SpPrice, SpOutPrice, SpState) "
                                     "VALUES (:c, :n, '个', 10, 15, '启用')"),
                      {{QStringLiteral(":c"), QStringLiteral("P%1").arg(i)}, {QStringLiteral(":n"), QStringLiteral("品P%1").arg(i)}});
    }
    int addWarehouse(const QString& name) {
        db().exec(QStringLiteral("INSERT INTO ZlCKInfo (CKName, IfDefault) VALUES (:n, :t)"),
                  {{QStringLiteral(":n"), name}, {QStringLiteral(":t"), true}});
        return db().scalar(QStringLiteral("SELECT MAX(ID) FROM ZlCKInfo")).toInt();
    }
    // Saves and returns the number (fails the test when refused).
    QString save(const Bill& b) {
        QString code;
        const Outcome o = bills::SaveNewBill(db(), b, &code);
        EXPECT_EQ(o.kind, Outcome::Ok) << o.text.toStdString();
        return code;
    }
    QString saveAndAudit(const Bill& b) {
        const QString code = save(b);
        const bills::StateChange c = bills::AuditBill(db(), *b.kind, code);
        EXPECT_EQ(c.result, bills::StateChange::Done) << c.error.toStdString();
        return code;
    }
    // "count@cost" of a stock row ("-" for no row, "count@" without cost).
    QString stock(int ck, const QString& code) {
        QSqlQuery q = db().exec(QStringLiteral("SELECT SpCount, SpMoney FROM StockInfo WHERE StockID = :k AND SpCode = :c"),
                                {{QStringLiteral(":k"), ck}, {QStringLiteral(":c"), code}});
        if (!q.next()) return QStringLiteral("-");
        const QString cost = q.isNull(1) ? QString() : Fixed4::fromVariant(q.value(1))->toString();
        return Fixed4::fromVariant(q.value(0))->toString() + u'@' + cost;
    }
    void setStock(int ck, const QString& code, const char* count, const char* cost) {
        db().exec(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney) VALUES (:k, :c, :n, :m)"),
                  {{QStringLiteral(":k"), ck}, {QStringLiteral(":c"), code},
                   {QStringLiteral(":n"), QString::fromLatin1(count)}, {QStringLiteral(":m"), QString::fromLatin1(cost)}});
    }
    int ck1 = 0, ck2 = 0;
};
