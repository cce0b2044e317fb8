// The main report queries read bills and stock through indexes, on both
// engines, so a later schema change cannot quietly make them scan a whole
// table. On PostgreSQL sequential scans are priced out first: an empty
// table would otherwise be scanned whatever indexes it has.
#include "data/Schema.h"
#include "reports/QueryReports.h"
#include "support/TestDb.h"

#include <QRegularExpression>
#include <QSqlQuery>

using namespace reports;

namespace {

class ReportPlansTest : public EngineTest {
protected:
    QStringList plan(const SqlText& q) {
        QStringList lines;
        const bool lite = db().engine() == Engine::SQLite;
        QSqlQuery r = db().exec((lite ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) + q.sql, q.params);
        while (r.next()) lines << r.value(lite ? 3 : 0).toString();
        return lines;
    }
};

TEST_P(ReportPlansTest, MainReportsUseIndexes) {
    createAccountSet(db());
    if (db().engine() == Engine::Postgres) db().exec(QStringLiteral("SET enable_seqscan = off"));
    // A whole-table read of a bill, line or stock table.
    const QRegularExpression scan(db().engine() == Engine::SQLite
                                      ? QStringLiteral("^SCAN (a|b|c|s|S|ck)( |$)")
                                      : QStringLiteral("Seq Scan on (ckjh|ckth|sxch|sxth|sprk|spck|kcpd|ckdb|stockinfo|zlckinfo)"),
                                  QRegularExpression::CaseInsensitiveOption);
    ReportOptions o;
    o.state = StateFilter::Audited;
    o.from = QDate(2026, 1, 1);
    o.to = QDate(2026, 1, 31);
    for (const char* kind : {"InOutDetail", "InOutSum", "DaySale", "MonthSale", "YearSale", "CustomSale", "CountSpCos",
                             "CountCustomCos", "CountEmpCos", "CKJHDetail", "SXCHDetail", "SXSKDetail", "CKJHCount", "SXCHCount",
                             "YsSum", "YsGetCount"}) {
        const QStringList p = plan(queryReportByKind(QLatin1String(kind))->query(db().engine(), o));
        for (const QString& line : p) {
            EXPECT_FALSE(scan.match(line).hasMatch()) << kind << ": " << line.toStdString() << "\n"
                                                      << p.join(u'\n').toStdString();
            // Headers are found by their period, not by audit state alone.
            if (line.startsWith(QLatin1String("SEARCH a ")))
                EXPECT_TRUE(line.contains(QLatin1String("dDate"))) << kind << ": " << line.toStdString();
            // The period reports group in the order they are sorted in: one sort, not two.
            if (QByteArray(kind).endsWith("Sale") && qstrcmp(kind, "CustomSale") != 0) {
                EXPECT_FALSE(line.contains(QLatin1String("TEMP B-TREE FOR ORDER BY"))) << kind;
            }
        }
    }
    // The stock view of one warehouse and the recompute's lookups by key.
    o.warehouse = 1;
    for (const QString& line : plan(queryReportByKind(QStringLiteral("ViewStock"))->query(db().engine(), o)))
        EXPECT_FALSE(scan.match(line).hasMatch()) << "ViewStock: " << line.toStdString();
}

JXC_INSTANTIATE_ENGINES(ReportPlansTest);

}  // namespace
