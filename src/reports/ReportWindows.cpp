#include "reports/ReportWindows.h"

#include "reports/QueryReports.h"
#include "reports/Unit_BankDetail.h"
#include "reports/Unit_CKDBDetail.h"
#include "reports/Unit_CKJHCount.h"
#include "reports/Unit_CKJHDetail.h"
#include "reports/Unit_CKTHDetail.h"
#include "reports/Unit_CountCustomCos.h"
#include "reports/Unit_CountEmpCos.h"
#include "reports/Unit_CountSpCos.h"
#include "reports/Unit_CustomSale.h"
#include "reports/Unit_DaySale.h"
#include "reports/Unit_InOutDetail.h"
#include "reports/Unit_InOutSum.h"
#include "reports/Unit_JHFKCount.h"
#include "reports/Unit_JHFKDetail.h"
#include "reports/Unit_KCPDDetail.h"
#include "reports/Unit_MonthSale.h"
#include "reports/Unit_SPCKCount.h"
#include "reports/Unit_SPCKDetail.h"
#include "reports/Unit_SPRKCount.h"
#include "reports/Unit_SRDJDetail.h"
#include "reports/Unit_SXCHCount.h"
#include "reports/Unit_SXCHDetail.h"
#include "reports/Unit_SXSKCount.h"
#include "reports/Unit_SXSKDetail.h"
#include "reports/Unit_SXTHDetail.h"
#include "reports/Unit_SpRKDetail.h"
#include "reports/Unit_ViewStock.h"
#include "reports/Unit_YearSale.h"
#include "reports/Unit_YfPayCount.h"
#include "reports/Unit_YfSum.h"
#include "reports/Unit_YsGetCount.h"
#include "reports/Unit_YsSum.h"
#include "reports/Unit_ZCDJDetail.h"
#include "shell/CommandRegistry.h"

#include <utility>

void RegisterReportWindows() {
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
        const reports::QueryReport& r = *reports::queryReportByKind(QLatin1String(kind));
        commands::registerPage(r.module, QStringLiteral("Tfrm") + QLatin1String(kind), make);
    }
}
