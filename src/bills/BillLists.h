#pragma once
// The bill lists' queries: the headers of a kind for a search (period, audit
// state, one text field), the lines of one bill for the grid under the list,
// and the periods the list's year and month choices stand for. Everything is
// read from the kind's row of the kinds table; values are always bound.
#include "bills/BillStore.h"
#include "data/BillKinds.h"
#include "data/Database.h"

#include <QDate>
#include <QStringList>

#include <optional>

// The audit states a list can show (the lists use the first three).
enum class TBillState {
    bsComfir,   // audited only
    bsCancel,   // not audited only
    bsAll,
    bsOver,
    bsNotOver,
};

// What a list searches for.
struct TSearchObj {
    QDate FBeginDate;
    QDate FEndDate;
    QString FFieldName;   // a column of the kind's search fields; empty: no text condition
    QString FFieldValue;  // the text searched (trimmed); empty: no text condition
    bool FLike = false;   // true: contains (a typed % or _ matches anything); false: exact
    TBillState FBs = TBillState::bsAll;
};

namespace bills {

// The headers of `kind` whose business date lies in [FBeginDate, FEndDate]
// and that match the state and the text condition, ordered by date and
// number. Trade kinds add the calculated YMoney (BillMoney − NotGetMoney) and
// NoPay (YMoney − GetedMoney), a missing amount counting as 0. Throws
// std::invalid_argument when FFieldName is not one of the kind's search
// fields.
SqlText BillListQuery(const BillKind& kind, Engine engine, const TSearchObj& search);

// The stored lines of one bill, the kind's detail columns, by line number
// (payments and receipts: with the settled bills' amounts as they stand).
SqlText BillDetailQuery(const BillKind& kind, Engine engine, const QString& billCode);

// The stored lines of a payment or receipt beside the settled bills' amounts
// as they stand, by line number: Sh, BusBillCode, BillType, BillMoney,
// NotGetMoney, YMoney (due), GetedMoney, NoPay (open), ThisGet, GetNote.
// Returns are shown negated; opening balances with no discount. A line
// whose bill is missing shows its own columns only.
SqlText SettlementLinesQuery(const BillKind& kind, Engine engine, const QString& billCode);
// Those lines read, as a bill window shows them: amounts as exact decimal
// text, the rest as trimmed text. Throws DbError.
QList<BillLine> SettlementLines(const Database& db, const BillKind& kind, const QString& billCode);

// Whether the stored bill is audited; nullopt when there is none. Throws DbError.
std::optional<bool> StoredAuditState(const Database& db, const BillKind& kind, const QString& billCode);

}  // namespace bills

// ------------------------------------------------------------ periods

struct BillPeriod {
    QDate begin;
    QDate end;
    bool operator==(const BillPeriod&) const = default;
};

// The month of `day`, first to last day.
BillPeriod MonthOf(const QDate& day);

// The year list: "上一年", "下一年", "前年", "去年", "今年".
const QStringList& YearChoices();
// The period of year choice `index`: 上一年 / 下一年 are the year before and
// after the year of `shownBegin`; 前年, 去年, 今年 count from `today`.
// nullopt for an index outside the list.
std::optional<BillPeriod> YearChoicePeriod(int index, const QDate& today, const QDate& shownBegin);

// The month list: "1月份" … "12月份", "全年", "上半年", "下半年".
const QStringList& MonthChoices();
// The period of month choice `index` in `year`. nullopt outside the list.
std::optional<BillPeriod> MonthChoicePeriod(int index, int year);
