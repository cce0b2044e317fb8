#pragma once
// Small services every window uses: bill numbers, automatic codes, existence
// and stock checks, the average cost, warehouse and category texts, the
// derived amounts of purchase and sales bills, pinyin initials.
// Table and column names must be names of the account-set schema; anything
// else is refused (std::invalid_argument), so no outside text becomes SQL.
#include "data/Database.h"
#include "data/Fixed4.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>

// The message shown when no automatic code can be made.
inline const QString kAutoCodeFailed = QStringLiteral("获取自动编码失败，请去掉自动编码选项并手动输入编码。");

// Next bill number: prefix + yyyymmdd of `today` + "-" + five-digit serial;
// empty when an argument is blank.
QString GetBillCode(const Database& db, const QString& table, const QString& field, const QString& prefix,
                    const QDate& today = QDate::currentDate());

// The next bill number, drawn inside the caller's saving transaction (a
// std::logic_error outside one): on the server it first waits for other
// savers of the same table, so two workstations do not draw the same number.
QString DrawBillCode(const Database& db, const QString& table, const QString& field, const QString& prefix,
                     const QDate& today = QDate::currentDate());

// Writes a new bill under a freshly drawn number, in one transaction
// (inTransaction: a savepoint inside the caller's). `write` inserts the rows
// with the number it is given; when another workstation took that number
// meanwhile (unique violation), the number is drawn again and `write`
// retried, a bounded number of times. Returns the number stored. Throws DbError.
QString SaveWithNewBillCode(const Database& db, const QString& table, const QString& field, const QString& prefix,
                            const std::function<void(const QString& billCode)>& write);

// Next automatic code: prefix + five digits. Empty for a blank argument;
// std::nullopt when it cannot be made (show kAutoCodeFailed).
std::optional<QString> GetAutoCode(const Database& db, const QString& table, const QString& field,
                                   const QString& prefix);

bool HaveValue(const Database& db, const QString& table, const QString& field, const QString& value);

// True when the product's stock row in the warehouse holds less than qty.
bool CheckStock(const Database& db, const QString& spCode, int ckId, Fixed4 qty);
// Moving-average unit cost, 0 without a stock row.
Fixed4 GetCosPrice(const Database& db, const QString& spCode, int ckId);

// "id)name" of the warehouse named `defaultName` (the workstation's default
// warehouse), or empty.
QString GetDefaultCK(const Database& db, const QString& defaultName);
QString GetCKInfo(const Database& db, int ckId);  // "id)name" or empty
QString GetCKName(const Database& db, int ckId);  // name or empty
// "id)name" of a category, empty when missing or on any error.
QString GetZlClassCodeAndName(const Database& db, const QString& classTable, int id);

// Amount due and open amount of a purchase or sales bill (NULL counts as 0).
struct BillDue {
    Fixed4 yMoney;  // BillMoney - NotGetMoney
    Fixed4 noPay;   // BillMoney - NotGetMoney - GetedMoney
};
BillDue CaleField(const QVariant& billMoney, const QVariant& notGetMoney, const QVariant& getedMoney);

QStringList SplitUpper(const QString& text, const QString& separator);

// The products whose stock in some warehouse lies outside their limits.
QString StockWarningSql();
bool IfShowStockWarning(const Database& db);

// Pinyin initials of a name (flags 2 and length 255 are what callers pass).
// Flags: 1 whole syllables instead of initials, 2 "?" for a character without
// a reading, 4 keep every single-byte character instead of letters and digits.
QString MakeIMCode(const QString& text, int flags = 2, int maxLength = 255);
