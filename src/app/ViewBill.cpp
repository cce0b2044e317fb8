/*
 * Registers the "ViewBill" opener: it reads the bill number from the "code" argument, sends "YS"
 * and "YF" numbers to the opening-balance dialog as receivable or payable, and any other number
 * whose kind billKindOfNumber finds to that kind's bill window. An unknown number, a missing data
 * module or a missing stored opening gives false.
 */
#include "app/ViewBill.h"

#include "bills/UnitBaseDataManager.h"
#include "data/BillKinds.h"
#include "money/Openings.h"
#include "money/Unit_EditInitMoney.h"
#include "session/UnitDm.h"
#include "shell/CommandRegistry.h"
#include "shell/Messages.h"

#include <QVariantMap>

namespace {

// Gives false with no data module, on a database error (after showing its message) or when no
// opening has this number.
bool viewOpening(const QString& number, int billType, QWidget* parent) {
    if (!dm) return false;
    std::optional<QVariantMap> stored;
    try {
        stored = money::LoadOpening(dm->ADOCon, number);
    } catch (const DbError& e) {
        ErrorBox(e.message());
        return false;
    }
    if (!stored) return false;
    // The fields the window shows, as the opening-balance list hands them over.
    QVariantMap record;
    // Only the listed fields that the stored record has are copied; any that are absent stay out
    // of the map.
    for (const char* const f : {"BillCode", "BillType", "dDate", "InMan", "UnitCode", "TheUnit", "BillMoney", "GetedMoney", "InNote"})
        if (stored->contains(QLatin1String(f))) record.insert(QLatin1String(f), stored->value(QLatin1String(f)));
    TfrmEditInitMoney dlg(billType, parent);
    dlg.FRecord = record;
    dlg.ViewRecord(number);
    return true;
}

bool viewBill(QWidget* parent, const QVariantMap& args) {
    const QString given = args.value(QStringLiteral("code")).toString();
    const QString number = given.trimmed();
    // Upper-casing lets "ys0001" open just as "YS0001" does.
    const QString prefix = given.left(2).toUpper();
    if (prefix == u"YS") return viewOpening(number, money::kOpeningReceivable, parent);
    if (prefix == u"YF") return viewOpening(number, money::kOpeningPayable, parent);
    // Every other number opens in its kind's bill window, looked up by the kind's id.
    if (const BillKind* k = billKindOfNumber(given)) return TfrmBaseDataManager::ViewBill(k->id, number, parent);
    return false;
}

}  // namespace

void RegisterViewBill() { commands::registerOpener(QStringLiteral("ViewBill"), viewBill); }
