/*
 * Purchase return list, bound to the CKTH kind's row.
 */
#include "bills/Unit_CKTH.h"

TfrmCKTH::TfrmCKTH(QWidget* parent) : TfrmBaseDataLeftManager(billKind(BillKindId::CKTH), parent) {}
