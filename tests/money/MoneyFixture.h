/*
 * Fixture helpers for the money tests, built on the bill fixture: SetUp adds partners K1 and K2
 * with zero balances and two bank accounts. Builders write audited business bills straight into
 * their tables, save openings and advances through the core, and assemble unsaved payments,
 * receipts and fee bills from short lists. Reader helpers turn one-value queries into Fixed4,
 * taking NULL as zero. inconsistency() rebuilds every settled amount, account balance and advance
 * balance from the audited money bills within one transaction and returns the first stored value
 * that differs, so a test can call it after any sequence of operations.
 */
#pragma once
// Helpers of the money tests: an account set with two partners, two bank
// accounts and audited business bills to settle, money bills built from
// short line lists, and the money invariants read back in one snapshot.
#include "bills/BillFixture.h"
#include "money/Advances.h"
#include "money/BankAccounts.h"
#include "money/Openings.h"
#include "money/Settlement.h"

#include <QMap>

// One settlement line: the settled bill's number and this line's amount.
struct SettleLine {
    QString code;
    // Kept as text so a test can pass an empty amount and reach the incomplete-line check.
    QString amount;
};

// Adds the two partners and two accounts, the builders and the invariant check to BillTest.
class MoneyTest : public BillTest {
protected:
    void SetUp() override {
        BillTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* c : {"K1", "K2"})
            db().exec(QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, YsMoney, YfMoney) VALUES (:c, :n, 0, 0)"),
                      {{QStringLiteral(":c"), QLatin1String(c)}, {QStringLiteral(":n"), QStringLiteral("单位") + QLatin1String(c)}});
        // The first field is the account's name, which saving a settlement copies into BankName,
        // for example "工行".
        bank1 = money::AddBank(db(), {QStringLiteral("工行"), QStringLiteral("6222-1"), {}, {}, QStringLiteral("1000"), {}});
        bank2 = money::AddBank(db(), {QStringLiteral("农行"), QStringLiteral("6228-2"), {}, {}, {}, {}});
    }

    // An audited business bill of `table` (CKJH, CKTH, SXCH, SXTH) written
    // directly: the settlement reads only its header.
    QString business(const char* table, const QString& code, const char* partner, const char* amount, const char* discount = "0") {
        // The row is written audited (IsSH true), not finished, with nothing settled yet; the
        // discount goes into NotGetMoney, so the offered open amount is BillMoney less it, for
        // example 100 - 10 = 90.
        db().exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, UnitCode, TheUnit, BillMoney, NotGetMoney, GetedMoney, IsSH, IsOver) "
                                 "VALUES (:c, '2026-12-01', :u, :n, :m, :d, 0, :t, :f)")
                      .arg(QLatin1String(table)),
                  {{QStringLiteral(":c"), code}, {QStringLiteral(":u"), QLatin1String(partner)},
                   {QStringLiteral(":n"), QStringLiteral("单位") + QLatin1String(partner)},
                   {QStringLiteral(":m"), QLatin1String(amount)}, {QStringLiteral(":d"), QLatin1String(discount)},
                   {QStringLiteral(":t"), true}, {QStringLiteral(":f"), false}});
        return code;
    }
    QString opening(int type, const char* partner, const char* amount) {
        QString code;
        // Saved through the core so the opening gets its own number; a refusal is reported as a
        // non-fatal failure and the code comes back empty.
        const Outcome o = money::SaveNewOpening(db(),
                                                {{QStringLiteral("BillType"), type}, {QStringLiteral("UnitCode"), QLatin1String(partner)},
                                                 {QStringLiteral("InMan"), QStringLiteral("张三")},
                                                 {QStringLiteral("BillMoney"), QLatin1String(amount)}},
                                                &code);
        EXPECT_EQ(o.kind, Outcome::Ok) << o.text.toStdString();
        return code;
    }
    QString advance(int type, const char* partner, int bank, const char* amount, bool audit = true) {
        QString code;
        // Dated the 12th, one day before the settlements and fee bills, which the movement
        // report's date range relies on.
        const Outcome o = money::SaveNewAdvance(db(),
                                                {{QStringLiteral("BillType"), type}, {QStringLiteral("CusCode"), QLatin1String(partner)},
                                                 {QStringLiteral("yyMan"), QStringLiteral("张三")}, {QStringLiteral("BankID"), bank},
                                                 {QStringLiteral("yyMoney"), QLatin1String(amount)},
                                                 {QStringLiteral("dDate"), QStringLiteral("2026-12-12")}},
                                                &code);
        EXPECT_EQ(o.kind, Outcome::Ok) << o.text.toStdString();
        // Audited by default; pass false to keep a draft that can still be deleted.
        if (audit) {
            EXPECT_EQ(money::AuditAdvance(db(), code).result, bills::StateChange::Done);
        }
        return code;
    }

    // A payment (JHFK) or receipt (SXSK) of `partner` from `bank`, or out of the advance.
    static Bill settlement(BillKindId id, const char* partner, int bank, const QList<SettleLine>& lines, bool fromAdvance = false) {
        const BillKind& k = billKind(id);
        Bill b;
        b.kind = &k;
        // The person column and the advance flag column differ per kind, so both come from the
        // BillKind; bank 0 stands for no account.
        b.header = {{QStringLiteral("dDate"), QStringLiteral("2026-12-13")}, {k.manColumn, QStringLiteral("张三")},
                    {QStringLiteral("UnitCode"), QLatin1String(partner)}, {QStringLiteral("BankID"), bank},
                    {k.advanceColumn, fromAdvance}};
        int sh = 0;
        for (const SettleLine& l : lines) {
            BillLine line;
            // Lines are numbered from 1 in list order.
            line.sh = ++sh;
            line.values = {{QStringLiteral("BusBillCode"), l.code}, {QStringLiteral("ThisGet"), l.amount}};
            b.lines << line;
        }
        return b;
    }
    // An income (SRDJ) or expense (ZCDJ) bill with one line per amount.
    static Bill feeBill(BillKindId id, int bank, const QStringList& amounts) {
        const BillKind& k = billKind(id);
        Bill b;
        b.kind = &k;
        b.header = {{QStringLiteral("dDate"), QStringLiteral("2026-12-13")}, {k.manColumn, QStringLiteral("张三")},
                    {QStringLiteral("BankID"), bank}};
        int sh = 0;
        for (const QString& a : amounts) {
            BillLine line;
            line.sh = ++sh;
            // Each line is named "费用" followed by its line number.
            line.values = {{QStringLiteral("FeeName"), QStringLiteral("费用%1").arg(sh)}, {QStringLiteral("FeeMoney"), a}};
            b.lines << line;
        }
        return b;
    }

    Fixed4 amount(const QString& sql, const QVariantMap& params = {}) {
        // A NULL or unparsable value reads as zero, so an untouched GetedMoney compares equal to
        // Fixed4().
        return Fixed4::fromVariant(db().scalar(sql, params)).value_or(Fixed4());
    }
    Fixed4 geted(const char* table, const QString& code) {
        return amount(QStringLiteral("SELECT GetedMoney FROM %1 WHERE BillCode = :c").arg(QLatin1String(table)), {{QStringLiteral(":c"), code}});
    }
    Fixed4 bankMoney(int id) { return amount(QStringLiteral("SELECT BankMoney FROM ZlBank WHERE iID = :i"), {{QStringLiteral(":i"), id}}); }
    Fixed4 balance(const char* column, const char* partner) {
        return amount(QStringLiteral("SELECT %1 FROM ZlCustom WHERE CusCode = :c").arg(QLatin1String(column)),
                      {{QStringLiteral(":c"), QLatin1String(partner)}});
    }
    // The open bills the picker offers: number → open amount.
    QMap<QString, QString> offered(BillKindId id, const char* partner) {
        // Column 0 is the bill's number and column 9 its open amount.
        const SqlText q = money::OpenBillsQuery(billKind(id), db().engine(), QLatin1String(partner));
        QSqlQuery r = db().exec(q.sql, q.params);
        QMap<QString, QString> out;
        while (r.next()) out.insert(r.value(0).toString(), Fixed4::fromVariant(r.value(9))->toString());
        return out;
    }

    // What breaks the money invariants, read in one snapshot; empty when all
    // is well. Every business bill and opening balance has settled what the
    // audited lines naming it applied (returns taken off); every account moved
    // by the signed sum of its audited money bills; every advance balance is
    // the audited advances less the audited settlements out of it; every
    // settlement's and fee bill's total is the sum of its lines.
    QString inconsistency() {
        // The transaction is never committed: it only gives every read below one view; on
        // Postgres, SET TRANSACTION must precede the first query to make that view repeatable.
        Transaction snapshot(db());
        if (GetParam() == Engine::Postgres) db().exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        // Each row starts at zero, so a bill no audited line names must have nothing settled.
        QMap<QString, Fixed4> geted;  // TABLE/number → expected GetedMoney
        for (const char* t : {"CKJH", "CKTH", "SXCH", "SXTH", "ZlInitMoney"}) {
            QSqlQuery q = db().exec(QStringLiteral("SELECT BillCode FROM %1").arg(QLatin1String(t)));
            while (q.next()) geted[QLatin1String(t) + u'/' + q.value(0).toString()] = Fixed4();
        }
        QMap<int, Fixed4> banks;
        // Keyed "YsMoney/K1", "YfMoney/K2" and so on, each starting at zero.
        QMap<QString, Fixed4> advances;  // YsMoney/K1 …
        {
            QSqlQuery q = db().exec(QStringLiteral("SELECT iID FROM ZlBank"));
            while (q.next()) banks[q.value(0).toInt()] = Fixed4();
            QSqlQuery c = db().exec(QStringLiteral("SELECT CusCode FROM ZlCustom"));
            while (c.next())
                for (const char* b : {"YsMoney/", "YfMoney/"}) advances[QLatin1String(b) + c.value(0).toString()] = Fixed4();
        }
        for (BillKindId id : {BillKindId::JHFK, BillKindId::SXSK, BillKindId::SRDJ, BillKindId::ZCDJ}) {
            const BillKind& k = billKind(id);
            const bool settles = k.shape == LineShape::Settlement;
            // Fee kinds select '0' and '' in place of the advance flag and partner, so columns 4
            // and 5 exist for every kind.
            QSqlQuery h = db().exec(QStringLiteral("SELECT BillCode, IsSH, BankID, %1, %2, %3 FROM %4")
                                        .arg(k.totalColumn, settles ? k.advanceColumn : QStringLiteral("0"),
                                             settles ? QStringLiteral("UnitCode") : QStringLiteral("''"), QLatin1String(k.table)));
            while (h.next()) {
                const QString code = h.value(0).toString();
                const Fixed4 total = *Fixed4::fromVariant(h.value(3));
                Fixed4 sum;
                // Fee lines select FeeName, '' and FeeMoney, so column 2 is the amount in both
                // shapes.
                QSqlQuery l = db().exec(QStringLiteral("SELECT %1 FROM %2 WHERE BillCode = :c")
                                            .arg(settles ? QStringLiteral("BusBillCode, BillType, ThisGet") : QStringLiteral("FeeName, '', FeeMoney"),
                                                 QLatin1String(k.lineTable)),
                                        {{QStringLiteral(":c"), code}});
                QList<std::pair<const SettledKind*, std::pair<QString, Fixed4>>> lines;
                while (l.next()) {
                    const Fixed4 a = *Fixed4::fromVariant(l.value(2));
                    sum += a;
                    // settledKindOfText maps the line's BillType text to the settled table and
                    // sign; a null result is skipped below.
                    if (settles) lines.append({k.settledKindOfText(l.value(1).toString()), {l.value(0).toString(), a}});
                }
                // The total must match its lines on drafts as well as audited bills.
                if (sum != total) return code + QStringLiteral(": total %1, lines %2").arg(total.toString(), sum.toString());
                // Only audited bills move settled amounts, accounts and advance balances.
                if (!h.value(1).toBool()) continue;
                for (const auto& [s, line] : lines)
                    if (s) geted[QLatin1String(s->table) + u'/' + line.first] += line.second * Fixed4::fromInt(s->sign);
                // A settlement out of the advance lowers the partner's advance balance and leaves
                // the account; any other bill moves its account by the total times the kind's
                // sign.
                if (settles && h.value(4).toBool())
                    advances[k.advanceBalance + u'/' + h.value(5).toString()] -= total;
                else
                    banks[h.value(2).toInt()] += total * Fixed4::fromInt(k.bankSign);
            }
        }
        // Audited advances: a receipt adds to YsMoney and the account, a payment adds to YfMoney
        // and takes from the account, so a payment of -7.5 raises the account by 7.5.
        QSqlQuery a = db().exec(QStringLiteral("SELECT BillType, CusCode, BankID, yyMoney FROM YSYFMoney WHERE ISSH = :t"),
                                {{QStringLiteral(":t"), true}});
        while (a.next()) {
            const bool receipt = a.value(0).toInt() == money::kAdvanceReceipt;
            const Fixed4 m = *Fixed4::fromVariant(a.value(3));
            advances[(receipt ? QStringLiteral("YsMoney/") : QStringLiteral("YfMoney/")) + a.value(1).toString()] += m;
            banks[a.value(2).toInt()] += receipt ? m : -m;
        }
        // Returns on the first mismatch, naming the table and number, the stored value and the
        // expected one.
        for (auto it = geted.cbegin(); it != geted.cend(); ++it) {
            const QString table = it.key().section(u'/', 0, 0), code = it.key().section(u'/', 1);
            // this-> selects the geted() helper, which the local map of the same name hides.
            const Fixed4 stored = this->geted(table.toLatin1().constData(), code);
            if (stored != it.value()) return it.key() + QStringLiteral(": GetedMoney %1, lines say %2").arg(stored.toString(), it.value().toString());
        }
        // Accounts without any audited movement are expected at zero.
        for (auto it = banks.cbegin(); it != banks.cend(); ++it)
            if (bankMoney(it.key()) != it.value())
                return QStringLiteral("account %1: BankMoney %2, bills say %3").arg(it.key()).arg(bankMoney(it.key()).toString(), it.value().toString());
        // Each partner's two balances are compared against the sums built above.
        for (auto it = advances.cbegin(); it != advances.cend(); ++it) {
            const QByteArray column = it.key().section(u'/', 0, 0).toLatin1(), partner = it.key().section(u'/', 1).toLatin1();
            if (balance(column.constData(), partner.constData()) != it.value())
                return it.key() + QStringLiteral(": %1, bills say %2").arg(balance(column.constData(), partner.constData()).toString(), it.value().toString());
        }
        return {};
    }

    // Row ids returned by AddBank in SetUp, used as BankID.
    int bank1 = 0, bank2 = 0;
};
