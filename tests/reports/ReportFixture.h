#pragma once
// A small set of bills whose report rows were worked out by hand, on either
// engine, for the report queries and the report windows.
#include "bills/BillFixture.h"
#include "reports/QueryReports.h"
#include "session/Globals.h"
#include "session/UnitDm.h"
#include "shell/DataGrid.h"
#include "shell/Messages.h"

#include <QSqlRecord>

// The fixture, with the stock each audit leaves:
//   B0 purchase  2025-01-02 总仓  P1 5 @ 4                       audited
//   B8 sale      2025-01-05 总仓  P1 1 → 10                      audited   K00001 张三
//   B1 purchase  2025-12-31 总仓  P1 10 @ 6, P2 5 @ 2            audited
//   B2 sale      2026-01-01 总仓  P1 3 → 30.1                    audited   K00001 张三
//   B7 stock-in  2026-01-05 分仓  P3 7 @ 1                       draft
//   B5 transfer  2026-01-10 总仓 → 总仓(2) P2 4 @ 2              audited
//   B4 return    2026-01-15 总仓  P1 1 → 10                      audited   K00001 张三
//   B6 count     2026-01-20 总仓  P1 +2                          audited
//   B3 sale      2026-01-31 总仓  P1 2 → 24                      draft     K00002 李四
//   B9 transfer  2026-02-01 分仓 → 总仓 P4 1                     draft
//   B10 return   2026-02-03 分仓  P5 1 → 7                       audited   K00001 张三
// Two warehouses are both called 总仓 (ck1 and ck3).
class ReportsTest : public BillTest {
protected:
    using MovementFilter = reports::MovementFilter;
    using SalesFilter = reports::SalesFilter;
    void SetUp() override {
        BillTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ck3 = addWarehouse(QStringLiteral("总仓"));
        auto dated = [](Bill b, const char* date) {
            b.header.insert(QStringLiteral("dDate"), QString::fromLatin1(date));
            return b;
        };
        b0 = saveAndAudit(dated(makeBill(BillKindId::CKJH, ck1, {{"P1", "5", "4"}}), "2025-01-02"));
        saveAndAudit(dated(makeBill(BillKindId::SXCH, ck1, {{"P1", "1", "10"}}), "2025-01-05"));
        b1 = saveAndAudit(dated(makeBill(BillKindId::CKJH, ck1, {{"P1", "10", "6"}, {"P2", "5", "2"}}), "2025-12-31"));
        db().exec(QStringLiteral("UPDATE CKJH SET InputDate = :t WHERE BillCode = :c"),
                  {{QStringLiteral(":t"), QStringLiteral("2025-01-02 09:00:00")}, {QStringLiteral(":c"), b0}});
        db().exec(QStringLiteral("UPDATE CKJH SET InputDate = :t WHERE BillCode = :c"),
                  {{QStringLiteral(":t"), QStringLiteral("2025-12-31 09:00:00")}, {QStringLiteral(":c"), b1}});
        saveAndAudit(dated(makeBill(BillKindId::SXCH, ck1, {{"P1", "3", "10", "30.1"}}), "2026-01-01"));
        save(dated(makeBill(BillKindId::SPRK, ck2, {{"P3", "7", "1"}}), "2026-01-05"));
        saveAndAudit(dated(makeBill(BillKindId::CKDB, ck3, {{"P2", "4", "2"}}, ck1), "2026-01-10"));
        saveAndAudit(dated(makeBill(BillKindId::SXTH, ck1, {{"P1", "1", "10"}}), "2026-01-15"));
        saveAndAudit(dated(makeBill(BillKindId::KCPD, ck1, {{"P1", "2"}}), "2026-01-20"));
        Bill b3 = dated(makeBill(BillKindId::SXCH, ck1, {{"P1", "2", "12"}}), "2026-01-31");
        b3.header.insert(QStringLiteral("UnitCode"), QStringLiteral("K00002"));
        b3.header.insert(QStringLiteral("TheUnit"), QStringLiteral("北京远东"));
        b3.header.insert(QStringLiteral("SXMan"), QStringLiteral("李四"));
        save(b3);
        save(dated(makeBill(BillKindId::CKDB, ck1, {{"P4", "1", "1"}}, ck2), "2026-02-01"));
        saveAndAudit(dated(makeBill(BillKindId::SXTH, ck2, {{"P5", "1", "7"}}), "2026-02-03"));
    }

    // The rows of a query as "cell|cell|…" over the given fields, formatted
    // as the CSV output writes them.
    QStringList rows(const SqlText& q, const QList<GridColumn>& columns, const QStringList& fields) {
        QSqlQuery r = db().exec(q.sql, q.params);
        QStringList out;
        while (r.next()) {
            QStringList cells;
            for (const QString& f : fields) {
                ColumnKind kind = ColumnKind::Text;
                for (const GridColumn& c : columns)
                    if (c.field == f) kind = c.kind;
                cells << reports::exportText(r.value(r.record().indexOf(f)), kind);
            }
            out << cells.join(u'|');
        }
        return out;
    }
    // The exact total of one field over the rows.
    Fixed4 total(const SqlText& q, const QString& field) {
        QSqlQuery r = db().exec(q.sql, q.params);
        Fixed4 sum;
        while (r.next()) sum += *Fixed4::fromVariant(r.value(r.record().indexOf(field)));
        return sum;
    }
    MovementFilter january() {
        MovementFilter f;
        f.from = QDate(2026, 1, 1);
        f.to = QDate(2026, 1, 31);
        return f;
    }
    SalesFilter sales(const QDate& from, const QDate& to) {
        SalesFilter f;
        f.from = from;
        f.to = to;
        return f;
    }
    int ck3 = 0;
    QString b0, b1;
};

// The report windows' tests on top of a report fixture: the account set in
// `dm`, amounts with two decimals, message boxes recorded, a private home.
template <class Base>
class ReportWindowsFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        gMoneyFormat = gPriceFormat = gCountFormat = QStringLiteral("0.00");
        data.ADOCon = this->db();
        dm = &data;
    }
    void TearDown() override {
        dm = nullptr;
        data.ADOCon = Database();
        Base::TearDown();
    }
    template <class W>
    void january(W& w) {
        w.dtpBegin->setDate(QDate(2026, 1, 1));
        w.dtpEnd->setDate(QDate(2026, 1, 31));
    }
    QString footer(const DataGrid* g, const char* field) { return g->footerText(g->columnIndex(QString::fromUtf8(field))); }

    TempHome home;
    Tdm data;
    MessageRecorder rec;
};
