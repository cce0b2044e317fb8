/*
 * Registers the money windows with the shell. The four money bill kinds each get their bill window
 * opener registered with TfrmBaseDataManager, and their list page registered under the module and
 * list name from billKind(). The bank, balance, advance-balance and advance pages are registered
 * under fixed menu names. Nothing is opened here; each page is created by its factory lambda when
 * the shell asks for it.
 */
#include "money/MoneyWindows.h"

#include "bills/BillWindows.h"
#include "bills/UnitBaseDataManager.h"
#include "money/Unit_JHFK.h"
#include "money/Unit_JHFKBill.h"
#include "money/Unit_RfMoney.h"
#include "money/Unit_SRDJ.h"
#include "money/Unit_SRDJBill.h"
#include "money/Unit_SXSK.h"
#include "money/Unit_SXSKBill.h"
#include "money/Unit_YfMoney.h"
#include "money/Unit_YsMoney.h"
#include "money/Unit_YsYfMoney.h"
#include "money/Unit_ZCDJ.h"
#include "money/Unit_ZCDJBill.h"
#include "money/Unit_ZlBank.h"
#include "shell/CommandRegistry.h"

namespace {

struct MoneyKindWindows {
    BillKindId kind;
    TfrmBaseDataManager::BillWindowOpener open;
    commands::MakePage makeList;
};

}  // namespace

void RegisterMoneyWindows() {
    // Each entry ties a kind to its bill window and list page. Adding a money kind here is all the
    // loop below needs.
    const MoneyKindWindows kinds[] = {
        {BillKindId::JHFK, &OpenBillWindow<TfrmJHFKBill>, [] { return new TfrmJHFK; }},
        {BillKindId::SXSK, &OpenBillWindow<TfrmSXSKBill>, [] { return new TfrmSXSK; }},
        {BillKindId::SRDJ, &OpenBillWindow<TfrmSRDJBill>, [] { return new TfrmSRDJ; }},
        {BillKindId::ZCDJ, &OpenBillWindow<TfrmZCDJBill>, [] { return new TfrmZCDJ; }},
    };
    for (const MoneyKindWindows& w : kinds) {
        TfrmBaseDataManager::RegisterBillWindow(w.kind, w.open);
        const BillKind& k = billKind(w.kind);
        commands::registerPage(k.module, k.listName, w.makeList);
    }

    commands::registerPage(QStringLiteral("mmBank"), QStringLiteral("TfrmZlBank"), [] { return new TfrmZlBank; });
    commands::registerPage(QStringLiteral("mmBankView"), QStringLiteral("TfrmViewBankMoney"), [] { return new TfrmViewBankMoney; });
    commands::registerPage(QStringLiteral("mmYsMoney"), QStringLiteral("TfrmYsMoney"), [] { return new TfrmYsMoney; });
    commands::registerPage(QStringLiteral("mmYfMoney"), QStringLiteral("TfrmYfMoney"), [] { return new TfrmYfMoney; });
    // The advance receipts and payments pages use the menu names "mmYs" and "mmYf".
    commands::registerPage(QStringLiteral("mmYs"), QStringLiteral("TfrmYsYfMoney"), [] { return new TfrmYsYfMoney; });
    commands::registerPage(QStringLiteral("mmYf"), QStringLiteral("TfrmRfMoney"), [] { return new TfrmRfMoney; });
}
