/*
 * Transfer window; its labels stay empty because transfers use fixed captions.
 */
#include "bills/Unit_CKDBBill.h"

TfrmCKDBBill::TfrmCKDBBill(QWidget* parent) : TfrmGoodsBill(billKind(BillKindId::CKDB), {}, parent) {}
