#include "bills/BillWindows.h"

#include "bills/UnitBaseDataManager.h"
#include "bills/Unit_CKDBBill.h"
#include "bills/Unit_CKJHBill.h"
#include "bills/Unit_CKTHBill.h"
#include "bills/Unit_KCPDBill.h"
#include "bills/Unit_SPCKBill.h"
#include "bills/Unit_SPRKBill.h"
#include "bills/Unit_SXCHBill.h"
#include "bills/Unit_SXTHBill.h"
#include "money/Unit_JHFKBill.h"
#include "money/Unit_SRDJBill.h"
#include "money/Unit_SXSKBill.h"
#include "money/Unit_ZCDJBill.h"

namespace {

// Opens a window of type W as new (0), edit (1) or view (2).
template <class W>
bool openWindow(const BillKind&, int mode, const QString& billCode, QWidget* parent) {
    W w(parent);
    switch (mode) {
    case 0: w.AddRecord(); break;
    case 1: w.EditRecord(billCode); break;
    default: w.ViewRecord(billCode); break;
    }
    return true;
}

}  // namespace

void RegisterBillWindows() {
    TfrmBaseDataManager::RegisterBillWindow(BillKindId::CKJH, &openWindow<TfrmCKJHBill>);
    TfrmBaseDataManager::RegisterBillWindow(BillKindId::CKTH, &openWindow<TfrmCKTHBill>);
    TfrmBaseDataManager::RegisterBillWindow(BillKindId::SXCH, &openWindow<TfrmSXCHBill>);
    TfrmBaseDataManager::RegisterBillWindow(BillKindId::SXTH, &openWindow<TfrmSXTHBill>);
    TfrmBaseDataManager::RegisterBillWindow(BillKindId::SPRK, &openWindow<TfrmSPRKBill>);
    TfrmBaseDataManager::RegisterBillWindow(BillKindId::SPCK, &openWindow<TfrmSPCKBill>);
    TfrmBaseDataManager::RegisterBillWindow(BillKindId::KCPD, &openWindow<TfrmKCPDBill>);
    TfrmBaseDataManager::RegisterBillWindow(BillKindId::CKDB, &openWindow<TfrmCKDBBill>);
    TfrmBaseDataManager::RegisterBillWindow(BillKindId::JHFK, &openWindow<TfrmJHFKBill>);
    TfrmBaseDataManager::RegisterBillWindow(BillKindId::SXSK, &openWindow<TfrmSXSKBill>);
    TfrmBaseDataManager::RegisterBillWindow(BillKindId::SRDJ, &openWindow<TfrmSRDJBill>);
    TfrmBaseDataManager::RegisterBillWindow(BillKindId::ZCDJ, &openWindow<TfrmZCDJBill>);
}
