/*
 * SXSK settlement bill with customer, advance balance, use-advance and amount-received captions.
 */
#include "money/Unit_SXSKBill.h"

TfrmSXSKBill::TfrmSXSKBill(QWidget* parent) : TfrmSettleBill(billKind(BillKindId::SXSK), {QStringLiteral("客户名称"), QStringLiteral("预收余额"), QStringLiteral("是否使用预收款余额结算"), QStringLiteral("本次收款")}, parent) {}
