/*
 * Registers each of the eight stock bill kinds in two places: its window opener with
 * TfrmBaseDataManager, keyed by the kind's id, and a list page under the kind's module and list
 * name. The window is built from the OpenBillWindow template, and the page factory builds a new
 * list page on each call.
 */
#include "bills/BillWindows.h"

#include "bills/BillListPages.h"
#include "bills/UnitBaseDataManager.h"
#include "bills/Unit_CKDBBill.h"
#include "bills/Unit_CKJHBill.h"
#include "bills/Unit_CKTHBill.h"
#include "bills/Unit_KCPDBill.h"
#include "bills/Unit_SPCKBill.h"
#include "bills/Unit_SPRKBill.h"
#include "bills/Unit_SXCHBill.h"
#include "bills/Unit_SXTHBill.h"
#include "shell/CommandRegistry.h"

#include <utility>

void RegisterBillWindows() {
    const std::pair<BillKindId, TfrmBaseDataManager::BillWindowOpener> windows[] = {
        {BillKindId::CKJH, &OpenBillWindow<TfrmCKJHBill>}, {BillKindId::CKTH, &OpenBillWindow<TfrmCKTHBill>},
        {BillKindId::SXCH, &OpenBillWindow<TfrmSXCHBill>}, {BillKindId::SXTH, &OpenBillWindow<TfrmSXTHBill>},
        {BillKindId::SPRK, &OpenBillWindow<TfrmSPRKBill>}, {BillKindId::SPCK, &OpenBillWindow<TfrmSPCKBill>},
        {BillKindId::KCPD, &OpenBillWindow<TfrmKCPDBill>}, {BillKindId::CKDB, &OpenBillWindow<TfrmCKDBBill>},
    };
    for (const auto& [id, open] : windows) {
        TfrmBaseDataManager::RegisterBillWindow(id, open);
        const BillKind& k = billKind(id);
        // The init-capture copies this entry's id, so each registered factory keeps its own kind
        // after the loop has moved on.
        commands::registerPage(k.module, k.listName, [id = id] { return NewBillListPage(id); });
    }
}
