#pragma once
// Trading partners (ZlCustom): customers and suppliers in one list. The rules
// behind the partner list and the partner dialog; texts come as the dialog
// holds them, results are Outcomes whose focus names the dialog's control
// (edtCode, edtName, cbbState, edtClass, edtJK).
#include "basedata/MasterCodes.h"

#include <optional>

namespace partners {

// The dialog's boxes.
struct PartnerRecord {
    QString code;      // edtCode   CusCode
    QString name;      // edtName   CusName
    QString man;       // edtMan    CusMan
    QString phone;     // edtPhone  CusPhone
    QString addr;      // edtAddr   CusAddr
    QString fax;       // edtFax    CusFax
    QString email;     // edtEmail  CusEmail
    QString url;       // edtUrl    CusUrl
    QString bank;      // edtBank   CusBank
    QString account;   // edtAcc    CusAccNo
    QString taxNo;     // edtTax    CusTaxNo
    QString remark;    // edtRemark CusNote
    QString discount;  // edtJK     CusPrice (商品折扣; blank is 1)
    QString state;     // cbbState  CusState: "启用" or "停用"
    QString category;  // edtClass  "id)name" (ClassID is the id)
    QString imCode;    // edtIMCode IMCode (recomputed from the name when saved)
};

inline const QString kNoPartner = QStringLiteral("当前没有客户,供应商记录。");
inline const QString kNoPartnerRows = QStringLiteral("当前没有往来单位记录。");

// --- list ---

const QList<SearchField>& SearchFields();
// Every matching partner ordered by code (the list has no row limit).
// Throws std::invalid_argument for a search field not in SearchFields().
SqlText ListQuery(Engine engine, const ListFilter& filter);

// "自动编码" tick: SysSet/AutoCusCode in SysSet.ini and the connection's
// session. False when the file cannot be written (the session is set anyway).
bool SetAutoCode(const Database& db, bool on);
// The next automatic code ("K" + five digits); nullopt when none can be made.
std::optional<QString> NextCode(const Database& db);

// --- dialog ---

// The partner's boxes (discount as a plain decimal, category as "id)name"),
// or nothing when the code is not stored. Throws DbError.
std::optional<PartnerRecord> Load(const Database& db, const QString& code);

// "保存(&S)"'s checks in their order; a blank discount becomes "1" in `rec`.
// With `autoCode` the shown code is not checked for repeats (a fresh one is
// drawn when saving). A question answered no gives a Warning without text
// naming the control to focus. Names may repeat. Throws DbError.
Outcome CheckRecord(const Database& db, EditMode mode, bool autoCode, PartnerRecord& rec, const Confirm& confirm);

// Stores a new partner (advance balances 0, IMCode from the name, now as
// input and change time, gUserName as operator); with `autoCode` the code is
// drawn again. Ok, or a Warning "提示：" + the reason.
Outcome Add(const Database& db, const PartnerRecord& rec, bool autoCode, QString* storedCode = nullptr);

// Stores the boxes over partner `rec.code`; never InputDate or the advance
// balances.
Outcome Save(const Database& db, const PartnerRecord& rec);

// Delete: refused while a purchase, sales, return, payment or receipt bill
// names the partner; then asks; then deletes and logs. Opening balances and
// advance bills do not keep a partner. Ok also when answered no; see `deleted`.
Outcome Delete(const Database& db, const QString& code, const Confirm& confirm, bool* deleted = nullptr);

// "修改编码": checks the new code is free, asks, then renames the code in
// every table that copies it, in one transaction. Bills keep the old name in
// TheUnit. A blank new code or a no does nothing (Ok without text).
RenameResult Rename(const Database& db, const QString& oldCode, const QString& newCode, const Confirm& confirm);

// The columns the rename changes, in the order it changes them.
const QList<mastercodes::CodeColumn>& RenamedColumns();

// "生成拼音简码" over the listed partners, in one transaction: a failure
// (also a listed partner deleted meanwhile) changes nothing and gives Info
// "错误:" + the reason. Writes one log entry.
Outcome RegenerateIMCodes(const Database& db, const QStringList& codes);

}  // namespace partners
