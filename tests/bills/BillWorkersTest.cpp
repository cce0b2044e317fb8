// The bill store with other processes on the same account set, on both
// engines: workers killed in the middle of audits leave no bill half posted,
// four workstations auditing the same bills post each audit once while four
// others save bills under numbers that never repeat, and a line is not
// deleted from a bill that another workstation is auditing.
//
// The stock starts at 100 at cost 10 for every product in both warehouses and
// every line is priced 10, so any serial order of the audits gives the same
// stock: the counts are the sums of the audited bills and every cost stays 10.
#include "bills/BillFixture.h"
#include "bills/Posting.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

using bills::StateChange;

namespace {

const QList<BillKindId> kStockKinds = {BillKindId::CKJH, BillKindId::CKTH, BillKindId::SXCH, BillKindId::SXTH,
                                       BillKindId::SPRK, BillKindId::SPCK, BillKindId::KCPD, BillKindId::CKDB};

QString keyOf(int warehouse, const QString& code) { return QStringLiteral("%1/%2").arg(warehouse).arg(code.toUpper()); }

}  // namespace

class BillWorkersTest : public BillTest {
protected:
    void SetUp() override {
        BillTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (int ck : {ck1, ck2})
            for (int i = 1; i <= 5; ++i) setStock(ck, QStringLiteral("P%1").arg(i), "100", "10");
    }
    // A worker on this test's account set.
    std::unique_ptr<QProcess> worker(const QStringList& args, const QString& outputFile = {}) {
        auto p = std::make_unique<QProcess>();
        if (!outputFile.isEmpty()) p->setStandardOutputFile(outputFile);
        p->setProcessChannelMode(outputFile.isEmpty() ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(JXC_BILL_WORKER_EXE),
                 QStringList{GetParam() == Engine::SQLite ? QStringLiteral("--sqlite") : QStringLiteral("--postgres"),
                             scratch_->name()} +
                     args);
        return p;
    }
    // The worker's next line of output (empty when none comes).
    static QByteArray nextLine(QProcess& p) {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(20000)) return {};
        return p.readLine();
    }
    static bool waitReady(QProcess& p) {
        for (QByteArray line = nextLine(p); !line.isEmpty(); line = nextLine(p))
            if (line.startsWith("ready")) return true;
        return false;
    }
    // Saves `count` unaudited bills of random kinds, 1 to 4 lines each, and
    // returns them as KIND:NUMBER.
    QStringList randomBills(int count, QRandomGenerator& rng) {
        QStringList out;
        for (int i = 0; i < count; ++i) {
            const BillKindId id = kStockKinds[int(rng.bounded(quint32(kStockKinds.size())))];
            QList<TestLine> lines;
            for (int n = 1 + int(rng.bounded(4u)); n > 0; --n) {
                qint64 hundredths = 1 + rng.bounded(2000u);
                if (id == BillKindId::KCPD && rng.bounded(2u)) hundredths = -hundredths;
                lines.append({QStringLiteral("P%1").arg(1 + rng.bounded(5u)), Fixed4::fromRaw(hundredths * 100).toString(),
                              QStringLiteral("10"), QString()});
            }
            const bool first = rng.bounded(2u);
            out << QLatin1String(billKind(id).table) + QLatin1Char(':') + save(makeBill(id, first ? ck1 : ck2, lines, first ? ck2 : ck1));
        }
        return out;
    }

    // What is wrong with the account set, read in one snapshot: the stock
    // must be the starting stock plus the lines of every audited bill, at
    // cost 10; every bill must have lines and totals that are their sums,
    // and no line may be without its bill. Empty when all is well.
    QString inconsistency() {
        Transaction snapshot(db());
        if (GetParam() == Engine::Postgres) db().exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        QMap<QString, Fixed4> expected;
        for (int ck : {ck1, ck2})
            for (int i = 1; i <= 5; ++i) expected[keyOf(ck, QStringLiteral("P%1").arg(i))] = F("100");
        for (BillKindId id : kStockKinds) {
            const BillKind& k = billKind(id);
            const bool totals = k.shape != LineShape::StockTake;
            QSqlQuery q = db().exec(QStringLiteral("SELECT h.BillCode, h.IsSH, h.%1, %2, l.SpCode, l.%3, %4 FROM %5 h "
                                                   "LEFT JOIN %6 l ON l.BillCode = h.BillCode ORDER BY h.BillCode")
                                        .arg(k.warehouseColumn,
                                             k.fromWarehouseColumn.isEmpty() ? QStringLiteral("0") : QStringLiteral("h.") + k.fromWarehouseColumn,
                                             k.qtyColumn, totals ? QStringLiteral("h.BillQty") : QStringLiteral("0"),
                                             QLatin1String(k.table), QLatin1String(k.lineTable)));
            QMap<QString, std::pair<Fixed4, Fixed4>> sums;  // bill → (stored total, sum of lines)
            while (q.next()) {
                const QString code = q.value(0).toString();
                if (q.isNull(4)) return code + QStringLiteral(" has no lines");
                const Fixed4 qty = *Fixed4::fromVariant(q.value(5));
                sums[code].first = *Fixed4::fromVariant(q.value(6));
                sums[code].second += qty;
                if (!q.value(1).toBool()) continue;
                for (const posting::Step& s : posting::stepsOf(k, q.value(2).toInt(), q.value(3).toInt(), qty, posting::Direction::Audit))
                    expected[keyOf(s.warehouse, q.value(4).toString())] += s.qty;
            }
            for (auto it = sums.cbegin(); totals && it != sums.cend(); ++it)
                if (it->first != it->second) return it.key() + QStringLiteral(": BillQty %1, lines %2").arg(it->first.toString(), it->second.toString());
            const int orphans = db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 l WHERE NOT EXISTS (SELECT 1 FROM %2 h WHERE h.BillCode = l.BillCode)")
                                                .arg(QLatin1String(k.lineTable), QLatin1String(k.table)))
                                    .toInt();
            if (orphans) return QStringLiteral("%1 lines of %2 without their bill").arg(orphans).arg(QLatin1String(k.table));
        }
        QMap<QString, Fixed4> stored;
        QSqlQuery q = db().exec(QStringLiteral("SELECT StockID, SpCode, SpCount, SpMoney FROM StockInfo"));
        while (q.next()) {
            const QString key = keyOf(q.value(0).toInt(), q.value(1).toString());
            stored[key] = *Fixed4::fromVariant(q.value(2));
            if (Fixed4::fromVariant(q.value(3)) != F("10")) return key + QStringLiteral(" cost ") + q.value(3).toString();
        }
        if (stored != expected) {
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                if (stored.value(it.key()) != it.value())
                    return QStringLiteral("%1: stock %2, audited bills say %3").arg(it.key(), stored.value(it.key()).toString(), it.value().toString());
            return QStringLiteral("stock rows no bill posted to");
        }
        return {};
    }
};

// A worker audits, un-audits and saves copies in a loop and is killed at a
// random moment once it is at work, a hundred times: after every kill the
// account set is whole.
TEST_P(BillWorkersTest, KilledWorkersLeaveNoBillHalfPosted) {
    QRandomGenerator rng(20261213);
    const QStringList bills = randomBills(12, rng);
    int changes = 0;
    for (int run = 0; run < 100; ++run) {
        const auto w = worker({QStringLiteral("--seed"), QString::number(run), QStringLiteral("--copy-every"), QStringLiteral("7"),
                               QStringLiteral("flip"), bills.join(u',')});
        ASSERT_TRUE(waitReady(*w)) << w->readAllStandardError().toStdString();
        const QByteArray first = nextLine(*w);  // its first change: the loop is running
        ASSERT_TRUE(!first.isEmpty() && !first.startsWith('F')) << first.toStdString();
        QThread::usleep(rng.bounded(20000u));
        w->kill();
        ASSERT_TRUE(w->waitForFinished(10000));
        const QString said = QString::fromUtf8(first + w->readAllStandardOutput());
        ASSERT_FALSE(said.contains(QStringLiteral("\nF "))) << said.toStdString();
        changes += int(said.count(u'\n'));
        const QString wrong = inconsistency();
        ASSERT_TRUE(wrong.isEmpty()) << "after kill " << run + 1 << " (" << changes << " changes so far): " << wrong.toStdString();
    }
    RecordProperty("changes", changes);
}

// Four workers audit and un-audit the same 20 bills at random for three
// seconds while four others save 200 bills each: every change of state took
// once (a bill's audits and un-audits alternate, ending in its stored
// state), the stock is what a serial replay of the final states gives, and
// the 800 new numbers are all different.
TEST_P(BillWorkersTest, FourWorkstationsAuditWhileFourSave) {
    QRandomGenerator rng(11);
    const QStringList bills = randomBills(20, rng);
    const QString model = QStringLiteral("CKJH:") + save(makeBill(BillKindId::CKJH, ck1, {{QStringLiteral("P1"), "1.5", "10", {}},
                                                                                          {QStringLiteral("P2"), "2", "10", {}},
                                                                                          {QStringLiteral("P3"), "0.25", "10", {}}}));
    const int billsBefore = db().scalar(QStringLiteral("SELECT COUNT(*) FROM CKJH")).toInt();
    const int linesBefore = db().scalar(QStringLiteral("SELECT COUNT(*) FROM CKJH_2")).toInt();
    QTemporaryDir logs;
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < 4; ++i) {
        workers.push_back(worker({QStringLiteral("--seed"), QString::number(i + 1), QStringLiteral("--seconds"), QStringLiteral("3"),
                                  QStringLiteral("flip"), bills.join(u',')},
                                 logs.filePath(QStringLiteral("flip%1").arg(i))));
        workers.push_back(worker({QStringLiteral("save"), model, QStringLiteral("200")}, logs.filePath(QStringLiteral("save%1").arg(i))));
    }
    for (auto& w : workers) {
        ASSERT_TRUE(w->waitForFinished(120000));
        EXPECT_EQ(w->exitCode(), 0);
    }
    QMap<QString, QStringList> changes;  // bill → its changes in the order each worker made them
    QStringList numbers;
    for (const QString& name : QDir(logs.path()).entryList(QDir::Files)) {
        QFile f(logs.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const QString tag = line.section(u' ', 0, 0), rest = line.section(u' ', 1);
            ASSERT_NE(tag, QStringLiteral("F")) << name.toStdString() << ": " << rest.toStdString();
            if (tag == u"S") numbers << rest;
            else if (tag == u"A" || tag == u"U") changes[rest] << tag;
        }
    }
    int total = 0;
    for (const QString& b : bills) {
        const QString code = b.section(u':', 1);
        const int audits = int(changes[code].count(QStringLiteral("A"))), unaudits = int(changes[code].count(QStringLiteral("U")));
        total += audits + unaudits;
        const bool audited = bills::LoadBill(db(), *billKindByTable(b.section(u':', 0, 0)), code)->header.value(QStringLiteral("IsSH")).toBool();
        EXPECT_EQ(audits - unaudits, audited ? 1 : 0) << code.toStdString() << ": " << audits << " audits, " << unaudits << " un-audits";
    }
    EXPECT_GT(total, 50) << "too little happened to show anything";
    EXPECT_EQ(numbers.size(), 800);
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), 800) << "a number was drawn twice";
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM CKJH")).toInt(), billsBefore + 800);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM CKJH_2")).toInt(), linesBefore + 3 * 800);
    const QString wrong = inconsistency();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
}

// Deleting a line of a bill waits for an audit that another workstation has
// started and is then refused: the audit posted the line, so it must stay.
TEST_P(BillWorkersTest, ALineIsNotDeletedFromABillBeingAudited) {
    const BillKind& k = billKind(BillKindId::CKJH);
    const QString code = save(makeBill(BillKindId::CKJH, ck1, {{QStringLiteral("P1"), "1", "10", {}}, {QStringLiteral("P2"), "2", "10", {}}}));
    std::unique_ptr<QProcess> w;
    {
        Transaction audit(db());  // another workstation's audit, holding the bill
        if (GetParam() == Engine::Postgres)
            db().exec(QStringLiteral("SELECT BillCode FROM CKJH WHERE BillCode = :c FOR UPDATE"), {{QStringLiteral(":c"), code}});
        w = worker({QStringLiteral("delete-line"), QStringLiteral("CKJH:") + code, QStringLiteral("2")});
        ASSERT_TRUE(waitReady(*w));
        if (GetParam() == Engine::Postgres) {  // until the delete waits for the bill
            QDeadlineTimer until(10000);
            while (db().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted")).toInt() == 0 && !until.hasExpired())
                QThread::msleep(20);
        } else {
            QThread::msleep(300);
        }
        ASSERT_EQ(bills::AuditBill(db(), k, code).result, StateChange::Done);
        audit.commit();
    }
    ASSERT_TRUE(w->waitForFinished(20000));
    const QString said = QString::fromUtf8(w->readAllStandardOutput()).trimmed();
    EXPECT_EQ(said, QStringLiteral("R ") + k.texts.cannotEdit);
    EXPECT_EQ(bills::LoadBill(db(), k, code)->lines.size(), 2);
    EXPECT_EQ(stock(ck1, QStringLiteral("P2")), QStringLiteral("102@10"));
    ASSERT_EQ(bills::UnauditBill(db(), k, code).result, StateChange::Done);
    EXPECT_EQ(stock(ck1, QStringLiteral("P1")), QStringLiteral("100@10"));
    EXPECT_EQ(stock(ck1, QStringLiteral("P2")), QStringLiteral("100@10"));
}

JXC_INSTANTIATE_ENGINES(BillWorkersTest);
