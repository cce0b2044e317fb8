#pragma once
// Settlement picking: the business bills a payment or receipt may settle.
//
// A payment (JHFK) settles purchases (JH…), purchase returns (TH…) and
// opening payables (YF…); a receipt (SXSK) sales (SX…), sales returns (ST…)
// and opening receivables (YS…). The bill's open amount is BillMoney −
// NotGetMoney − GetedMoney (opening balances have no discount); nothing
// limits a line to it, so an over-settled bill shows a negative open amount.
// What an audit does to the settled amounts, the accounts and the balances
// is the posting's (bills/Posting.h); the lines as a bill shows them are the
// bill lists' (bills/BillLists.h).
#include "data/BillKinds.h"
#include "data/Database.h"

#include <QDate>

#include <optional>

namespace money {

// The business bills the settlement picker (TfrmSelectBill) offers a
// partner: audited bills whose amount due differs from what is settled,
// returns negated, with the columns 单据编号, 业务日期, 往来单位简码,
// 往来单位, 经手人, 单据金额, 优惠金额, 应收应付, 已结金额, 未结金额, 备注,
// by date and number. `from`/`to` limit the business date when given.
SqlText OpenBillsQuery(const BillKind& kind, Engine engine, const QString& partnerCode,
                       const std::optional<QDate>& from = std::nullopt, const std::optional<QDate>& to = std::nullopt);
// The picker's columns (captions as above, amounts in the money format).
QList<GridColumn> OpenBillsColumns();

}  // namespace money
