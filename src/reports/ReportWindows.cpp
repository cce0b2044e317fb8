/*
 * Registers each query and report window class with the command registry. A table pairs each kind
 * name with a factory lambda. For each pair, the kind's report entry supplies the menu module, and
 * the page is registered under "Tfrm" plus the kind. Every kind listed must exist in the report
 * table, because the lookup result is dereferenced without a check.
 */
#include "reports/ReportWindows.h"

#include "reports/BillReportWindows.h"
#include "reports/QueryReports.h"
#include "reports/QueryWindows.h"
#include "shell/CommandRegistry.h"

#include <utility>

void RegisterReportWindows() {
    // The lambdas are stored rather than called, so a window is built only when the registry calls
    // its factory, not at registration.
    const std::pair<const char*, commands::MakePage> windows[] = {
        {"ViewStock", [] { return new TfrmViewStock; }},
        {"InOutDetail", [] { return new TfrmInOutDetail; }},
        {"InOutSum", [] { return new TfrmInOutSum; }},
        {"DaySale", [] { return new TfrmDaySale; }},
        {"MonthSale", [] { return new TfrmMonthSale; }},
        {"YearSale", [] { return new TfrmYearSale; }},
        {"CustomSale", [] { return new TfrmCustomSale; }},
        {"CountSpCos", [] { return new TfrmCountSpCos; }},
        {"CountCustomCos", [] { return new TfrmCountCustomCos; }},
        {"CountEmpCos", [] { return new TfrmCountEmpCos; }},
        {"BankDetail", [] { return new TfrmBankDetail; }},
        {"CKJHDetail", [] { return new TfrmCKJHDetail; }},
        {"CKTHDetail", [] { return new TfrmCKTHDetail; }},
        {"SXCHDetail", [] { return new TfrmSXCHDetail; }},
        {"SXTHDetail", [] { return new TfrmSXTHDetail; }},
        {"SpRKDetail", [] { return new TfrmSpRKDetail; }},
        {"SPCKDetail", [] { return new TfrmSPCKDetail; }},
        {"KCPDDetail", [] { return new TfrmKCPDDetail; }},
        {"SRDJDetail", [] { return new TfrmSRDJDetail; }},
        {"ZCDJDetail", [] { return new TfrmZCDJDetail; }},
        {"SXSKDetail", [] { return new TfrmSXSKDetail; }},
        {"JHFKDetail", [] { return new TfrmJHFKDetail; }},
        {"CKDBDetail", [] { return new TfrmCKDBDetail; }},
        {"CKJHCount", [] { return new TfrmCKJHCount; }},
        {"SXCHCount", [] { return new TfrmSXCHCount; }},
        {"SPRKCount", [] { return new TfrmSPRKCount; }},
        {"SPCKCount", [] { return new TfrmSPCKCount; }},
        {"JHFKCount", [] { return new TfrmJHFKCount; }},
        {"SXSKCount", [] { return new TfrmSXSKCount; }},
        {"YsSum", [] { return new TfrmYsSum; }},
        {"YfSum", [] { return new TfrmYfSum; }},
        {"YsGetCount", [] { return new TfrmYsGetCount; }},
        {"YfPayCount", [] { return new TfrmYfPayCount; }},
    };
    for (const auto& [kind, make] : windows) {
        // Each kind string must match a report's kind exactly; a kind with no report dereferences
        // a null result.
        const reports::QueryReport& r = *reports::queryReportByKind(QLatin1String(kind));
        // For example, "ViewStock" is registered as "TfrmViewStock" under that report's module.
        commands::registerPage(r.module, QStringLiteral("Tfrm") + QLatin1String(kind), make);
    }
}
