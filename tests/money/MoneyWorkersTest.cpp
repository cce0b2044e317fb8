// Payments and receipts audited by other processes on the same account set,
// on both engines: workers killed in the middle of audits leave every settled
// amount and balance whole, and four workstations auditing and un-auditing
// the same settlements apply each line once.
#include "money/MoneyFixture.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

class MoneyWorkersTest : public MoneyTest {
protected:
    std::unique_ptr<QProcess> worker(const QStringList& args, const QString& outputFile = {}) {
        auto p = std::make_unique<QProcess>();
        if (!outputFile.isEmpty()) p->setStandardOutputFile(outputFile);
        p->setProcessChannelMode(outputFile.isEmpty() ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(JXC_BILL_WORKER_EXE),
                 QStringList{GetParam() == Engine::SQLite ? QStringLiteral("--sqlite") : QStringLiteral("--postgres"), scratch_->name()} + args);
        return p;
    }
    static QByteArray nextLine(QProcess& p) {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(20000)) return {};
        return p.readLine();
    }
    // Settlements of both sides over the same few bills, some out of the
    // advance, as KIND:NUMBER.
    QStringList settlements(QRandomGenerator& rng) {
        QStringList purchases{business("CKJH", QStringLiteral("JH.20261201-00001"), "K1", "100"),
                              business("CKTH", QStringLiteral("TH.20261201-00001"), "K1", "30"),
                              opening(money::kOpeningPayable, "K1", "50")};
        QStringList sales{business("SXCH", QStringLiteral("SX.20261201-00001"), "K2", "100"),
                          business("SXTH", QStringLiteral("ST.20261201-00001"), "K2", "30"),
                          opening(money::kOpeningReceivable, "K2", "50")};
        advance(money::kAdvancePayment, "K1", bank1, "500");
        advance(money::kAdvanceReceipt, "K2", bank2, "500");
        QStringList out;
        for (int i = 0; i < 12; ++i) {
            const bool pay = i % 2 == 0;
            QList<SettleLine> lines;
            for (const QString& code : pay ? purchases : sales)
                lines.append({code, Fixed4::fromRaw(qint64(rng.bounded(400000u)) - 100000).toString()});
            const Bill b = settlement(pay ? BillKindId::JHFK : BillKindId::SXSK, pay ? "K1" : "K2", i % 4 < 2 ? bank1 : bank2, lines, i % 3 == 0);
            out << QLatin1String(b.kind->table) + u':' + save(b);
        }
        return out;
    }
};

// A worker audits and un-audits at random and is killed at a random moment,
// forty times: after every kill the invariants hold.
TEST_P(MoneyWorkersTest, KilledWorkersLeaveNothingHalfApplied) {
    QRandomGenerator rng(7);
    const QStringList bills = settlements(rng);
    for (int run = 0; run < 40; ++run) {
        const auto w = worker({QStringLiteral("--seed"), QString::number(run), QStringLiteral("flip"), bills.join(u',')});
        ASSERT_TRUE(nextLine(*w).startsWith("ready")) << w->readAllStandardError().toStdString();
        const QByteArray first = nextLine(*w);
        ASSERT_TRUE(!first.isEmpty() && !first.startsWith('F')) << first.toStdString();
        QThread::usleep(rng.bounded(20000u));
        w->kill();
        ASSERT_TRUE(w->waitForFinished(10000));
        const QString wrong = inconsistency();
        ASSERT_TRUE(wrong.isEmpty()) << "after kill " << run + 1 << ": " << wrong.toStdString();
    }
}

// Four workers audit and un-audit the same twelve settlements for two
// seconds: each bill's audits and un-audits alternate, ending in its stored
// state, and every amount is what the audited bills say.
TEST_P(MoneyWorkersTest, FourWorkstationsSettleTheSameBillsOnce) {
    QRandomGenerator rng(11);
    const QStringList bills = settlements(rng);
    QTemporaryDir logs;
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < 4; ++i)
        workers.push_back(worker({QStringLiteral("--seed"), QString::number(i + 1), QStringLiteral("--seconds"), QStringLiteral("2"),
                                  QStringLiteral("flip"), bills.join(u',')},
                                 logs.filePath(QStringLiteral("flip%1").arg(i))));
    for (auto& w : workers) {
        ASSERT_TRUE(w->waitForFinished(60000));
        EXPECT_EQ(w->exitCode(), 0);
    }
    QMap<QString, int> balance;  // audits − un-audits per bill
    int total = 0;
    for (const QString& name : QDir(logs.path()).entryList(QDir::Files)) {
        QFile f(logs.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const QString tag = line.section(u' ', 0, 0), code = line.section(u' ', 1);
            ASSERT_NE(tag, QStringLiteral("F")) << code.toStdString();
            if (tag == u"A") ++balance[code], ++total;
            if (tag == u"U") --balance[code], ++total;
        }
    }
    for (const QString& b : bills) {
        const QString code = b.section(u':', 1);
        const bool audited = bills::LoadBill(db(), *billKindByTable(b.section(u':', 0, 0)), code)->header.value(QStringLiteral("IsSH")).toBool();
        EXPECT_EQ(balance.value(code), audited ? 1 : 0) << code.toStdString();
    }
    EXPECT_GT(total, 20) << "too little happened to show anything";
    EXPECT_EQ(inconsistency(), QString());
}

JXC_INSTANTIATE_ENGINES(MoneyWorkersTest);
