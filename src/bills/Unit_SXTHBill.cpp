/*
 * Opens the sales-return bill window, with customer, warehouse and order-number labels.
 */
#include "bills/Unit_SXTHBill.h"

TfrmSXTHBill::TfrmSXTHBill(QWidget* parent)
    : TfrmTradeBill(billKind(BillKindId::SXTH),
                    {QStringLiteral("销售客户"), QStringLiteral("退货仓库 "), QStringLiteral("订单号")}, parent) {}
