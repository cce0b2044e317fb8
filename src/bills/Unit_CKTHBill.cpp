/*
 * Opens the purchase-return bill window, with supplier, return-warehouse and order-number labels.
 */
#include "bills/Unit_CKTHBill.h"

TfrmCKTHBill::TfrmCKTHBill(QWidget* parent)
    : TfrmTradeBill(billKind(BillKindId::CKTH),
                    {QStringLiteral("供 应  商"), QStringLiteral("退货仓库 "), QStringLiteral("订货单号")}, parent) {}
