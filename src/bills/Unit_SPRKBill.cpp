#include "bills/Unit_SPRKBill.h"

// Opens the other stock-in bill, with its warehouse, type and note labels.
TfrmSPRKBill::TfrmSPRKBill(QWidget* parent) : TfrmGoodsBill(billKind(BillKindId::SPRK), {QStringLiteral("进货仓库 "), QStringLiteral("入库类型"), QStringLiteral("入库说明")}, parent) {}
