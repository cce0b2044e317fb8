/*
 * Purchase bill window: a trade bill with supplier, receiving-warehouse and order-number labels.
 */
#include "bills/Unit_CKJHBill.h"

TfrmCKJHBill::TfrmCKJHBill(QWidget* parent)
    : TfrmTradeBill(billKind(BillKindId::CKJH),
                    {QStringLiteral("供 应  商"), QStringLiteral("收货仓库"), QStringLiteral("订货单号")}, parent) {}
