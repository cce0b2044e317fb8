/*
 * Purchase bill list, bound to the CKJH kind's row.
 */
#include "bills/Unit_CKJH.h"

TfrmCKJH::TfrmCKJH(QWidget* parent) : TfrmBaseDataLeftManager(billKind(BillKindId::CKJH), parent) {}
