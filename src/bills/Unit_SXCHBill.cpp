/*
 * Opens the sales bill window, with customer, warehouse and order-number labels.
 */
#include "bills/Unit_SXCHBill.h"

TfrmSXCHBill::TfrmSXCHBill(QWidget* parent)
    : TfrmTradeBill(billKind(BillKindId::SXCH),
                    {QStringLiteral("销售客户"), QStringLiteral("出货仓库 "), QStringLiteral("订货单号")}, parent) {}
