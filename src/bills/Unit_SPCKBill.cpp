#include "bills/Unit_SPCKBill.h"

// Opens the other stock-out bill, with its warehouse, type and note labels.
TfrmSPCKBill::TfrmSPCKBill(QWidget* parent) : TfrmGoodsBill(billKind(BillKindId::SPCK), {QStringLiteral("出货仓库"), QStringLiteral("出库类型"), QStringLiteral("出库说明")}, parent) {}
