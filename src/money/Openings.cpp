/*
 * Manages the opening receivable and payable balances in ZlInitMoney, one row per partner, told
 * apart by BillType. A new opening runs inside one transaction: takeTurn serializes savers, the
 * partner is checked for an existing opening, a number is drawn if none was given, and the row is
 * stored already audited with GetedMoney 0. Edits and deletes hold only while no line of the
 * matching settlement kind (sales receipts for receivables, purchase payments for payables) refers
 * to the bill through BusBillCode. That condition sits inside the UPDATE or DELETE statement
 * itself. Database failures are caught and turned into Outcome messages.
 */
#include "money/Openings.h"

#include "bills/BillStore.h"
#include "data/DataServices.h"
#include "data/Fixed4.h"
#include "data/Schema.h"

#include <QDateTime>
#include <QSqlQuery>

namespace money {

namespace {

const QString kTable = QStringLiteral("ZlInitMoney");
const QString kPartnerTaken = QStringLiteral("提示：此往来单位的期初金额已经录入，请选择其它的往来单位。");

QString nowText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Assumes the schema defines ZlInitMoney. findTable's result is dereferenced without a check.
const TableDef& table() { return *findTable(kTable); }

QString text(const QVariantMap& r, const char* column) { return r.value(QLatin1String(column)).toString().trimmed(); }

// The columns the operator gives, bound; std::nullopt names the column that does not fit.
QList<std::pair<QString, QVariant>> editable(const QVariantMap& r, QString* bad) {
    QList<std::pair<QString, QVariant>> out;
    // Only these columns are ever written from operator input. Those missing from the record are
    // skipped, so an edit leaves them unchanged. `bad` must not be null.
    for (const char* c : {"BillType", "dDate", "InMan", "UnitCode", "TheUnit", "BillMoney", "InNote"}) {
        const QString name = QLatin1String(c);
        if (!r.contains(name)) continue;
        // The first value that BindValue refuses sets *bad and returns an empty list. The caller
        // tests `bad`, not the list, because a record with none of these columns also yields an
        // empty list.
        const std::optional<QVariant> v = bills::BindValue(r.value(name), *table().column(name));
        if (!v) {
            *bad = name;
            return {};
        }
        out.append({name, *v});
    }
    return out;
}

// The partner's name, or the given one when the partner is not on file.
QString partnerName(const Database& db, const QVariantMap& r) {
    const QVariant name = db.scalar(QStringLiteral("SELECT CusName FROM ZlCustom WHERE CusCode = :c"),
                                    {{QStringLiteral(":c"), text(r, "UnitCode")}});
    // Falls back to the typed name when the partner code is not on file.
    return name.isValid() && !name.isNull() ? name.toString().trimmed() : text(r, "TheUnit");
}

// Another opening balance of the partner, besides `except` (a null text
// would bind as NULL, and "<> NULL" excludes every row).
bool partnerHasOne(const Database& db, const QString& unitCode, const QString& except) {
    return db.exec(QStringLiteral("SELECT BillCode FROM ZlInitMoney WHERE UnitCode = :u AND BillCode <> :c"),
                   {{QStringLiteral(":u"), unitCode}, {QStringLiteral(":c"), except.isNull() ? QStringLiteral("") : except}})
        .next();
}

// Savers of opening balances take turns (SQLite: the write lock; the server:
// the lock bill numbers are drawn under), so two workstations cannot give a
// partner two.
void takeTurn(const Database& db) {
    // The advisory lock is transaction-scoped, so it lasts until the surrounding inTransaction
    // ends. It must come before partnerHasOne for the check-then-insert to be serialized. Other
    // engines do nothing here.
    if (db.engine() == Engine::Postgres)
        db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(:t))"), {{QStringLiteral(":t"), kTable.toLower()}});
}

QString settledGuard(const OpeningTexts& t) {
    // Uses :code, so every statement that carries this guard must bind :code to the bill's number.
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE BusBillCode = :code)").arg(t.settlementLines);
}

}  // namespace

const OpeningTexts& openingTexts(int billType) {
    static const OpeningTexts receivable{QStringLiteral("应收账款期初管理"), QStringLiteral("mmYsInit"), QStringLiteral("YS."),
                                         QStringLiteral("期初应收金额"), QStringLiteral("已收金额"),
                                         QStringLiteral("不能修改，原因：在销售收款单管理中已有本单据的收款记录"),
                                         QStringLiteral("不能删除，原因：在销售收款单管理中已有本单据的收款记录"), QLatin1String(billKind(BillKindId::SXSK).lineTable)};
    static const OpeningTexts payable{QStringLiteral("应付账款期初管理"), QStringLiteral("mmYfInit"), QStringLiteral("YF."),
                                      QStringLiteral("期初应付金额"), QStringLiteral("已付金额"),
                                      QStringLiteral("不能修改，原因：在采购付款单管理中已有本单据的付款记录"),
                                      QStringLiteral("不能删除，原因：在采购付款单管理中已有本单据的付款记录"), QLatin1String(billKind(BillKindId::JHFK).lineTable)};
    // Any type other than kOpeningPayable gets the receivable texts. The statics are built on the
    // first call.
    return billType == kOpeningPayable ? payable : receivable;
}

SqlText OpeningListQuery(int billType) {
    return {QStringLiteral("SELECT * FROM ZlInitMoney WHERE BillType = :t ORDER BY BillCode"), {{QStringLiteral(":t"), billType}}};
}

std::optional<QVariantMap> LoadOpening(const Database& db, const QString& billCode) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM ZlInitMoney WHERE BillCode = :c"), {{QStringLiteral(":c"), billCode.trimmed()}});
    if (!q.next()) return std::nullopt;
    return bills::RecordOf(q, table());
}

bool OpeningIsSettled(const Database& db, int billType, const QString& billCode) {
    // True as soon as one settlement line of the matching kind names the bill in BusBillCode.
    return db.exec(QStringLiteral("SELECT 1 FROM %1 WHERE BusBillCode = :code").arg(openingTexts(billType).settlementLines),
                   {{QStringLiteral(":code"), billCode.trimmed()}})
        .next();
}

Outcome CheckOpening(const Database& db, const QVariantMap& r, bool adding) {
    // A new record without a number gets the next one; a number given must not be blank.
    if ((!adding || r.contains(QStringLiteral("BillCode"))) && text(r, "BillCode").isEmpty())
        return Outcome::warning(QStringLiteral("单据编号不能为空。"), QStringLiteral("edtCode"));
    if (text(r, "UnitCode").isEmpty()) return Outcome::warning(QStringLiteral("往来单位名称不能为空。"), QStringLiteral("edtCustomName"));
    if (text(r, "InMan").isEmpty()) return Outcome::warning(QStringLiteral("经办人不能为空。"), QStringLiteral("edtEmp"));
    if (text(r, "BillMoney").isEmpty()) return Outcome::warning(QStringLiteral("期初金额不能为空。"), QStringLiteral("edtMoney"));
    const std::optional<Fixed4> amount = Fixed4::parse(text(r, "BillMoney"));
    // Refuses unparsable text as well as zero. "0.00" and "abc" both end here, while "-5" passes.
    if (!amount || amount->isZero()) return Outcome::warning(QStringLiteral("请输入期初金额。"), QStringLiteral("edtMoney"));
    // A number given for a new bill must be unused. Edits skip this check.
    if (adding && !text(r, "BillCode").isEmpty() && HaveValue(db, kTable, QStringLiteral("BillCode"), text(r, "BillCode")))
        return Outcome::warning(QStringLiteral("本单据已经保存，请新增另一张单据。"), QStringLiteral("edtCode"));
    return Outcome::ok();
}

Outcome SaveNewOpening(const Database& db, const QVariantMap& record, QString* storedCode) {
    // Normalizes the type: kOpeningPayable stays payable, and every other value, including a
    // missing one, becomes receivable.
    const int type = record.value(QStringLiteral("BillType")).toInt() == kOpeningPayable ? kOpeningPayable : kOpeningReceivable;
    try {
        QString code;
        bool taken = false;
        inTransaction(db, [&] {
            takeTurn(db);
            QVariantMap r = record;
            r.insert(QStringLiteral("BillType"), type);
            // QString() is passed as `except`, so every other opening of the partner counts. When
            // one exists, nothing is written and the warning is returned after the transaction.
            if (partnerHasOne(db, text(r, "UnitCode"), QString())) {
                taken = true;
                return;
            }
            code = text(r, "BillCode");
            if (code.isEmpty()) code = GetBillCode(db, kTable, QStringLiteral("BillCode"), openingTexts(type).prefix);
            r.insert(QStringLiteral("TheUnit"), partnerName(db, r));
            // The date defaults to today, in ISO text, only when the record has no dDate key.
            if (!r.contains(QStringLiteral("dDate"))) r.insert(QStringLiteral("dDate"), QDate::currentDate().toString(Qt::ISODate));
            QString bad;
            const auto values = editable(r, &bad);
            if (!bad.isEmpty()) throw DbError(QStringLiteral("“%1”的值“%2”无效。").arg(bad, r.value(bad).toString()));
            QStringList columns{QStringLiteral("BillCode")};
            QVariantList row{code};
            for (const auto& [c, v] : values) {
                columns << c;
                row << v;
            }
            const QString now = nowText();
            columns << QStringLiteral("GetedMoney") << QStringLiteral("IsSH") << QStringLiteral("SHMan") << QStringLiteral("OperMan")
                    << QStringLiteral("InputDate") << QStringLiteral("LastDate");
            // A new opening is stored audited, with nothing yet collected. SHMan and OperMan are
            // both the current user.
            row << Fixed4().toVariant() << true << db.session().userName << db.session().userName << now << now;
            InsertRows(db, kTable, columns, {row});
        });
        if (taken) return Outcome::warning(kPartnerTaken, QStringLiteral("edtCustomName"));
        if (storedCode) *storedCode = code;
        return Outcome::ok();
    } catch (const DbError& e) {
        // Database errors, including an invalid value, come back as a warning starting with "提示：",
        // not as an error.
        return Outcome::warning(QStringLiteral("提示：") + e.message());
    }
}

Outcome SaveEditedOpening(const Database& db, const QVariantMap& record) {
    const QString code = text(record, "BillCode");
    try {
        Outcome refused;
        inTransaction(db, [&] {
            takeTurn(db);
            const std::optional<QVariantMap> stored = LoadOpening(db, code);
            if (!stored) {
                refused = Outcome::warning(kOpeningNoRow);
                return;
            }
            // The type comes from the stored row. The caller's BillType is dropped just below.
            const int type = stored->value(QStringLiteral("BillType")).toInt();
            QVariantMap r = record;
            r.remove(QStringLiteral("BillType"));  // a receivable stays one
            // The partner check and the TheUnit refresh happen only when UnitCode is being
            // changed. This bill's own number is excluded from the check.
            if (r.contains(QStringLiteral("UnitCode"))) {
                if (partnerHasOne(db, text(r, "UnitCode"), code)) {
                    refused = Outcome::warning(kPartnerTaken, QStringLiteral("edtCustomName"));
                    return;
                }
                r.insert(QStringLiteral("TheUnit"), partnerName(db, r));
            }
            QString bad;
            const auto values = editable(r, &bad);
            if (!bad.isEmpty()) throw DbError(QStringLiteral("“%1”的值“%2”无效。").arg(bad, r.value(bad).toString()));
            QStringList sets{QStringLiteral("LastDate = :now"), QStringLiteral("OperMan = :oper")};
            QVariantMap params{{QStringLiteral(":code"), code}, {QStringLiteral(":now"), nowText()},
                               {QStringLiteral(":oper"), db.session().userName}};
            int n = 0;
            for (const auto& [c, v] : values) {
                // Values are bound as :v0, :v1 and so on, in editable's column order. The fixed
                // :now, :oper and :code parameters never clash with these.
                const QString p = QStringLiteral(":v%1").arg(n++);
                sets << c + QStringLiteral(" = ") + p;
                params.insert(p, v);
            }
            // Changed only while nothing settles it, in the same statement.
            if (db.execCount(QStringLiteral("UPDATE ZlInitMoney SET %1 WHERE BillCode = :code AND %2")
                                 .arg(sets.join(QStringLiteral(", ")), settledGuard(openingTexts(type))),
                             params) != 1)
                refused = Outcome::warning(openingTexts(type).cannotEdit);
        });
        return refused;
    } catch (const DbError& e) {
        return Outcome::error(QStringLiteral("修改失败，错误信息：") + e.message());
    }
}

Outcome DeleteOpening(const Database& db, const QString& billCode) {
    const QString code = billCode.trimmed();
    try {
        Outcome refused;
        inTransaction(db, [&] {
            // The type is read from the stored row, to choose which settlement table guards the
            // delete. Unlike saves, deletion takes no turn lock.
            const std::optional<QVariantMap> stored = LoadOpening(db, code);
            if (!stored) {
                refused = Outcome::warning(kOpeningNoRow);
                return;
            }
            const OpeningTexts& t = openingTexts(stored->value(QStringLiteral("BillType")).toInt());
            // Count 0 means the bill is settled or already deleted, and both produce cannotDelete.
            if (db.execCount(QStringLiteral("DELETE FROM ZlInitMoney WHERE BillCode = :code AND %1").arg(settledGuard(t)),
                             {{QStringLiteral(":code"), code}}) != 1)
                refused = Outcome::warning(t.cannotDelete);
        });
        return refused;
    } catch (const DbError& e) {
        return Outcome::error(QStringLiteral("删除失败。错误信息：") + e.message());
    }
}

}  // namespace money
