/*
 * Creates the list page widget for a stock bill kind, with one form class for each of the eight
 * stock kinds. Any other kind returns nullptr, so callers must check the result. The widget is
 * created without a parent, so the caller owns it.
 */
#include "bills/BillListPages.h"

#include "bills/Unit_CKDB.h"
#include "bills/Unit_CKJH.h"
#include "bills/Unit_CKTH.h"
#include "bills/Unit_KCPD.h"
#include "bills/Unit_SPCK.h"
#include "bills/Unit_SPRK.h"
#include "bills/Unit_SXCH.h"
#include "bills/Unit_SXTH.h"

QWidget* NewBillListPage(BillKindId kind) {
    switch (kind) {
    case BillKindId::CKJH: return new TfrmCKJH;
    case BillKindId::CKTH: return new TfrmCKTH;
    case BillKindId::SXCH: return new TfrmSXCH;
    case BillKindId::SXTH: return new TfrmSXTH;
    case BillKindId::SPRK: return new TfrmSPRK;
    case BillKindId::SPCK: return new TfrmSPCK;
    case BillKindId::KCPD: return new TfrmKCPD;
    case BillKindId::CKDB: return new TfrmCKDB;
    default: return nullptr;
    }
}
