#pragma once
// Products (ZlSpInfo): the rules behind the product list and the product
// dialog. Texts come as the dialog holds them (the core trims and parses);
// results are Outcomes whose focus names the dialog's control (edtCode,
// edtName, edtSN, edtClass, cbbState, edtPrices, edtOutPrice, edtHi, edtLow).
//
// Questions go through a Confirm callback, so a check or a deletion asks the
// operator in the middle and the window stays free of rules.
#include "basedata/MasterCodes.h"

#include <optional>

namespace products {

// The dialog's boxes.
struct ProductRecord {
    QString code;      // edtCode    SpCode
    QString barcode;   // edtSN      SpSN
    QString name;      // edtName    SpName
    QString spec;      // edtkg      SpKg
    QString unit;      // edtDW      SpDw
    QString price;     // edtPrices  SpPrice (purchase price)
    QString outPrice;  // edtOutPrice SpOutPrice (sale price)
    QString remark;    // edtRemark  SpNote
    QString state;     // cbbState   SpState: "启用" or "停用"
    QString category;  // edtClass   "id)name" (ClassID is the id)
    QString color;     // cbbColor   SpColor
    QString brand;     // cbbPinPai  SpPinPai
    QString high;      // edtHi      SpHi
    QString low;       // edtLow     SpLow
    QString imCode;    // edtIMCode  IMCode (recomputed from the name when saved)
};

inline const QString kStateOn = QStringLiteral("启用");
inline const QString kStateOff = QStringLiteral("停用");
inline const QString kNoProduct = QStringLiteral("当前没有商品记录。");
inline const QString kNoGoods = QStringLiteral("当前没有货品记录。");
constexpr int kListLimit = 50;  // the list holds the first 50 products by code

// --- list ---

// The search bar's fields, in order.
const QList<SearchField>& SearchFields();
// The list's query: the first kListLimit matching products ordered by code;
// `hideDisabled` is "不显示已停用商品". Throws std::invalid_argument for a
// search field not in SearchFields().
SqlText ListQuery(Engine engine, const ListFilter& filter, bool hideDisabled);

// "不显示已停用商品" and "自动编码" ticks: SysSet.ini (SysSet/SpState,
// SysSet/AutoSpCode) and the connection's session. False when the file
// cannot be written (the session is set anyway).
bool SetHideDisabled(const Database& db, bool hide);
bool SetAutoCode(const Database& db, bool on);

// The next automatic code ("S" + five digits); nullopt when none can be
// made (show kAutoCodeFailed).
std::optional<QString> NextCode(const Database& db);

// --- dialog ---

// The product's boxes, or nothing when the code is not stored. Prices and
// limits as plain decimals, the category as "id)name". Throws DbError.
std::optional<ProductRecord> Load(const Database& db, const QString& code);

// "保存(&S)"'s checks in their order; blanks in the four number boxes become
// "0" in `rec`. With `autoCode` the shown code is not checked for repeats: a
// fresh code is drawn when saving. A question answered no gives a Warning
// without text (show nothing) naming the control to focus. Throws DbError.
Outcome CheckRecord(const Database& db, EditMode mode, bool autoCode, ProductRecord& rec, const Confirm& confirm);

// Stores a new product (SpCount 0, IMCode from the name, now as input and
// change time, gUserName as operator). With `autoCode` the code is drawn
// again (and once more if another workstation takes it meanwhile); the code
// stored is put into `storedCode`. Ok, or a Warning "提示：" + the reason.
Outcome Add(const Database& db, const ProductRecord& rec, bool autoCode, QString* storedCode = nullptr);

// Stores the boxes over the product `rec.code` (not InputDate, SpCount).
Outcome Save(const Database& db, const ProductRecord& rec);

// Delete: refused while a purchase, sales, return, other stock-in/out or
// stock-take line uses the code; then asks; then deletes and logs. Ok also
// when the operator answered no (nothing changed); check `deleted`.
Outcome Delete(const Database& db, const QString& code, const Confirm& confirm, bool* deleted = nullptr);

// "修改编码": checks the new code is free, asks, then renames the code in
// every table that copies it, in one transaction. A blank new code or a no
// does nothing (Ok without text).
RenameResult Rename(const Database& db, const QString& oldCode, const QString& newCode, const Confirm& confirm);

// The tables whose SpCode the rename changes, in the order it changes them.
const QList<mastercodes::CodeColumn>& RenamedColumns();

// --- bulk actions on the listed rows ---
// Each takes the codes of the rows the list shows and works in one
// transaction: a failure (also a listed product deleted meanwhile) changes
// nothing and gives Info "错误:" + the reason. Each writes one log entry.

Outcome RegenerateIMCodes(const Database& db, const QStringList& codes);  // "一键生成拼音简码"
Outcome SetState(const Database& db, const QStringList& codes, bool enabled);  // "一键停用/启用所有商品"

enum class Limit { High, Low };
// Asks for the value: `ask(title, prompt)` returns the answer (blank ends).
Outcome SetLimit(const Database& db, const QStringList& codes, Limit which,
                 const std::function<QString(const QString& title, const QString& prompt)>& ask);

}  // namespace products
