/*
 * JHFK settlement bill with supplier, prepaid balance, use-prepaid and payment captions.
 */
#include "money/Unit_JHFKBill.h"

TfrmJHFKBill::TfrmJHFKBill(QWidget* parent) : TfrmSettleBill(billKind(BillKindId::JHFK), {QStringLiteral("供 应  商"), QStringLiteral("预付余额"), QStringLiteral("是否使用预付款余额结算"), QStringLiteral("付款金额")}, parent) {}
