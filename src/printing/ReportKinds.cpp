// The report kinds table: template files and, for the bill kinds, the
// tables their data comes from.
#include "printing/ReportKinds.h"

#include "session/Config.h"

#include <array>

namespace {

// A bill kind's printout, named by its header table unless `name` says otherwise.
ReportKind bill(TBillType t, BillKindId id, const char* caption, const char* file, const char* name = nullptr) {
    // The default name is the header table; the template list starts with the one file, and the
    // bill kind's table and line table are carried alongside.
    const BillKind& k = billKind(id);
    return {t, name ? name : k.table, QString::fromUtf8(caption), {QString::fromUtf8(file)}, true, &k,
            QLatin1String(k.table), QLatin1String(k.lineTable)};
}

ReportKind report(TBillType t, const char* name, const char* file) {
    const QString f = QString::fromUtf8(file);
    // The caption is the file name without its last four characters: "应收账款对单.fr3" gives "应收账款对单".
    return {t, name, f.chopped(4), {f}, false, nullptr, {}, {}};
}

// Kinds that print through their window's own output, not a template.
ReportKind none(TBillType t, const char* name, const char* caption) {
    // No template files, so templatePath returns empty text for every index.
    return {t, name, QString::fromUtf8(caption), {}, false, nullptr, {}, {}};
}

// reportKind finds an entry by its position, so this list must follow TBillType's numbering; the
// type stored in each entry is not what places it. Any slots left over are default-constructed.
std::array<ReportKind, kBillTypeCount> buildKinds() {
    std::array<ReportKind, kBillTypeCount> k{{
        bill(btCKJH, BillKindId::CKJH, "采购进货单", "采购进货.fr3"),
        bill(btCKTH, BillKindId::CKTH, "采购退货单", "采购退货.fr3"),
        bill(btSXCH, BillKindId::SXCH, "销售出货单", "销售出货.fr3"),
        bill(btSXTH, BillKindId::SXTH, "销售退货单", "销售退货.fr3"),
        bill(btSPRK, BillKindId::SPRK, "商品入库单", "商品入库.fr3"),
        bill(btSPCK, BillKindId::SPCK, "商品出库单", "商品出库.fr3"),
        bill(btKCPD, BillKindId::KCPD, "库存盘点单", "库存盘点.fr3"),
        bill(btSRDJ, BillKindId::SRDJ, "收入单", "收入单.fr3"),
        bill(btZCDJ, BillKindId::ZCDJ, "支出单", "支出单.fr3"),
        bill(btSXSK, BillKindId::SXSK, "收款单", "收款单.fr3"),
        bill(btCKFK, BillKindId::JHFK, "付款单", "付款单.fr3", "CKFK"),
        report(btNotGet, "NotGet", "应收账款对单.fr3"),
        report(btNotPay, "NotPay", "应付账款对单.fr3"),
        report(btSXDetail, "SXDetail", "销售出货明细.fr3"),
        report(btSTDetail, "STDetail", "销售退货明细.fr3"),
        report(btJHDetail, "JHDetail", "采购进货明细.fr3"),
        report(btTHDetail, "THDetail", "采购退货明细.fr3"),
        report(btRKDetail, "RKDetail", "入库明细.fr3"),
        report(btCKDetail, "CKDetail", "出库明细.fr3"),
        report(btPDDetail, "PDDetail", "盘点明细.fr3"),
        report(btSRDetail, "SRDetail", "收入明细.fr3"),
        report(btZCDetail, "ZCDetail", "支出明细.fr3"),
        report(btSKCount, "SKCount", "收款统计.fr3"),
        report(btFKCount, "FKCount", "付款统计.fr3"),
        report(btDayReport, "DayReport", "日销售报表.fr3"),
        report(btMonthReport, "MonthReport", "月度销售报表.fr3"),
        report(btYearReport, "YearReport", "年终销售报表.fr3"),
        report(btCustomReport, "CustomReport", "客户销售排行榜.fr3"),
        report(btInOutReport, "InOutReport", "商品出入库明细报表.fr3"),
        report(btStockView, "StockView", "库存报表.fr3"),
        report(btFKDetail, "FKDetail", "付款单明细.fr3"),
        report(btSKDetail, "SKDetail", "收款单明细.fr3"),
        none(btSpCos, "SpCos", "商品利润"),
        none(btEmpCos, "EmpCos", "业务员利润"),
        none(btCusCos, "CusCos", "客户利润"),
        bill(btCKDB, BillKindId::CKDB, "仓库调拨单", "调拨单.fr3"),
        report(btYsSum, "YsSum", "应收总帐.fr3"),
        report(btYfSum, "YfSum", "应付总帐.fr3"),
        report(btCKDBDetail, "CKDBDetail", "仓库调拨明细.fr3"),
        none(btCKJHCount, "CKJHCount", "采购进货统计"),
        none(btCKTHCount, "CKTHCount", "采购退货统计"),
        none(btSXCHCount, "SXCHCount", "销售出货统计"),
        none(btSXTHCount, "SXTHCount", "销售退货统计"),
        none(btSPRKCount, "SPRKCount", "商品入库统计"),
        none(btSPCKCount, "SPCKCount", "商品出库统计"),
        none(btSXSKCount, "SXSKCount", "收款统计"),
        none(btJHFKCount, "JHFKCount", "付款统计"),
        report(btBarCodeBySn, "BarCodeBySn", "条码.fr3"),
    }};
    // The sales bill has two more layouts to choose from.
    k[btSXCH].files << QString::fromUtf8("销售出货单二.fr3") << QString::fromUtf8("销售出货单三.fr3");
    return k;
}

}  // namespace

const ReportKind& reportKind(TBillType type) {
    // Built once, on the first call.
    static const std::array<ReportKind, kBillTypeCount> kinds = buildKinds();
    // A type outside 0 … kBillTypeCount−1 throws std::out_of_range from at().
    return kinds.at(static_cast<std::size_t>(type));
}

// Case-insensitive, and the first match wins; `type` may be null when only existence matters.
bool reportKindByName(const QString& name, TBillType* type) {
    for (int i = 0; i < kBillTypeCount; ++i) {
        const auto t = static_cast<TBillType>(i);
        if (name.compare(QLatin1String(reportKind(t).name), Qt::CaseInsensitive) == 0) {
            if (type)
                *type = t;
            return true;
        }
    }
    return false;
}

QString templatePath(TBillType type, int index) {
    const ReportKind& k = reportKind(type);
    // An index out of range, or any index for a kind with no template files, gives an empty path.
    if (index < 0 || index >= k.files.size())
        return {};
    // For example, the sales bill at index 1 gives appPath() followed by "Reports/销售出货单二.fr3".
    return appPath() + QStringLiteral("Reports/") + k.files.at(index);
}
