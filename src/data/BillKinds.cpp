// The table of bill kinds. Texts are the program's own, kind by kind; where
// two kinds share a text it is written once below.
#include "data/BillKinds.h"

#include <array>

namespace {

// Captions and texts are UTF-8 source text, so they go through fromUtf8. Column names are ASCII
// and use fromLatin1.
QString u(const char* s) { return QString::fromUtf8(s); }

// By default a column is visible, holds text and is 90 wide.
GridColumn col(const char* field, const char* caption, ColumnKind kind = ColumnKind::Text, int width = 90,
               bool visible = true) {
    return {QString::fromLatin1(field), u(caption), kind, width, visible};
}
// The column stays in the model but is not shown, at the default width.
GridColumn hidden(const char* field, const char* caption, ColumnKind kind = ColumnKind::Text) {
    return col(field, caption, kind, 90, false);
}

// Each pair is a print caption and the qualified column it reads, such as a.SpCode, passed on
// exactly as written.
QList<PrintColumn> printCols(std::initializer_list<std::pair<const char*, const char*>> list) {
    QList<PrintColumn> out;
    for (const auto& [alias, source] : list) out.push_back({u(alias), QString::fromLatin1(source)});
    return out;
}

// Each pair is a search caption and the column that caption searches.
QList<BillSearchField> fields(std::initializer_list<std::pair<const char*, const char*>> list) {
    QList<BillSearchField> out;
    for (const auto& [caption, column] : list) out.push_back({u(caption), QString::fromLatin1(column)});
    return out;
}

// Each kind's reportType, handed to the builders below.
constexpr int btCKJH = 0, btCKTH = 1, btSXCH = 2, btSXTH = 3, btSPRK = 4, btSPCK = 5, btKCPD = 6, btSRDJ = 7,
              btZCDJ = 8, btSXSK = 9, btCKFK = 10, btCKDB = 35;

// The warehouses a stock kind's audit moves, from its sign and warehouse
// columns (set before), with their column pairs in the in/out summary.
void setStockSides(BillKind& k, int slot, const char* caption, int fromSlot = 0, const char* fromCaption = "") {
    // The first side is the kind's own warehouse with its stock sign. A kind with a from-warehouse
    // adds a second side with the opposite sign, so a transfer of 5 adds 5 at InCK and takes 5
    // from OutCK. Call this only after warehouseColumn, fromWarehouseColumn and stockSign are set.
    k.stockSides = {{k.warehouseColumn, k.stockSign, slot, u(caption)}};
    if (!k.fromWarehouseColumn.isEmpty()) k.stockSides.append({k.fromWarehouseColumn, -k.stockSign, fromSlot, u(fromCaption)});
}

// Texts shared by several kinds. Each builder picks between kNotSaved and kNotSavedThis, and
// between the two delete texts.
const char* const kNotSaved = "单据尚未保存，不能执行审核操作。";
const char* const kNotSavedThis = "本单据尚未保存，不能执行审核操作。";
const char* const kCannotEdit = "已审核的单据不能修改，请去审后再修改。";
const char* const kCannotDelete = "已审核的单据不能删除，请去审后再删除。";
const char* const kCannotDeleteShort = "单据已审核不能删除，请去审后再删除。";

// ------------------------------------------------------------ purchase and sales

// The lines grid under a purchase or sales list, and under the goods lists.
QList<GridColumn> tradeDetail() {
    // Trade lines carry the JK and JKPrice columns that goods lines lack.
    return {col("Sh", "序号", ColumnKind::Integer, 40), col("SpCode", "商品编码"), col("SpName", "商品名称", ColumnKind::Text, 130),
            col("SpKg", "规格型号"), col("SpColor", "颜色", ColumnKind::Text, 60), col("SpDW", "单位", ColumnKind::Text, 50),
            col("SpQty", "数量", ColumnKind::Count, 70), col("SpPrice", "单价", ColumnKind::Price, 70),
            col("JK", "折扣", ColumnKind::Integer, 50),  // shown as its shortest decimal on both engines
            col("JKPrice", "折后价", ColumnKind::Price, 70),
            col("SpMoney", "金额", ColumnKind::Money, 80), col("SpNote", "备注", ColumnKind::Text, 120)};
}

// The same as tradeDetail without JK and JKPrice.
QList<GridColumn> goodsDetail() {
    return {col("Sh", "序号", ColumnKind::Integer, 40), col("SpCode", "商品编码"), col("SpName", "商品名称", ColumnKind::Text, 130),
            col("SpKg", "规格型号"), col("SpColor", "颜色", ColumnKind::Text, 60), col("SpDW", "单位", ColumnKind::Text, 50),
            col("SpQty", "数量", ColumnKind::Count, 70), col("SpPrice", "单价", ColumnKind::Price, 70),
            col("SpMoney", "金额", ColumnKind::Money, 80), col("SpNote", "备注", ColumnKind::Text, 120)};
}

// The header columns of the four trade lists: only the handler, the partner
// captions, the due/settled/open captions and the note differ.
struct TradeCaptions {
    // man and note are column names, used both as list columns and in the searches. The other
    // members are captions.
    const char* man;
    const char* partnerCode;
    const char* partnerName;
    const char* orderNo;
    const char* due;
    const char* settled;
    const char* open;
    const char* note;
};

// The order here is the display order. Hidden columns stay in the model, so NoPay can still be
// totalled in the footer and UnitAddr searched.
QList<GridColumn> tradeList(const TradeCaptions& c) {
    return {col("BillCode", "单据编号", ColumnKind::Text, 130),
            col("dDate", "业务日期", ColumnKind::Date, 80),
            col(c.man, "经手人", ColumnKind::Text, 70),
            col("UnitCode", c.partnerCode),
            col("TheUnit", c.partnerName, ColumnKind::Text, 150),
            hidden("UnitAddr", "联系地址"),
            hidden("UnitPhone", "联系电话"),
            hidden("UnitMan", "联系人"),
            col("DBillCode", c.orderNo),
            col("BillMoney", "单据金额", ColumnKind::Money),
            col("NotGetMoney", "优惠金额", ColumnKind::Money),
            col("YMoney", c.due, ColumnKind::Money),
            col("GetedMoney", c.settled, ColumnKind::Money),
            hidden("NoPay", c.open, ColumnKind::Money),
            col(c.note, "摘要说明", ColumnKind::Text, 120),
            col("IsSH", "审核状态", ColumnKind::Boolean, 60),
            hidden("IsOver", "IsOver", ColumnKind::Boolean),
            hidden("IsPrint", "IsPrint", ColumnKind::Boolean),
            col("OperMan", "操作员", ColumnKind::Text, 70),
            col("InputDate", "录入时间", ColumnKind::Moment, 130),
            col("LastDate", "最后修改时间", ColumnKind::Moment, 130),
            col("IsFp", "开票状态", ColumnKind::Boolean, 60),
            col("FpCode", "发票号码"),
            col("SHMan", "审核人", ColumnKind::Text, 70),
            col("GetPay", "结算方式"),
            col("BillQty", "单据数量", ColumnKind::Count),
            col("CKid", "仓库ID", ColumnKind::Integer, 60)};
}

// Both prints list the same fourteen columns; only the price's position differs.
QList<PrintColumn> tradePrint(bool purchase) {
    // The purchase print lists the price before the colour; the sale after the brand.
    if (purchase)
        return printCols({{"商品编码", "a.SpCode"}, {"商品名称", "a.SpName"}, {"规格型号", "a.SpKg"}, {"单位", "a.SpDW"},
                          {"单价", "a.SpPrice"}, {"颜色", "a.SpColor"}, {"条码", "b.SpSN"}, {"品牌", "b.SpPinPai"},
                          {"数量", "a.SpQty"}, {"折扣", "a.JK"}, {"折后价", "a.JKPrice"}, {"金额", "a.SpMoney"},
                          {"备注", "a.SpNote"}, {"序号", "a.Sh"}});
    return printCols({{"商品编码", "a.SpCode"}, {"商品名称", "a.SpName"}, {"规格型号", "a.SpKg"}, {"单位", "a.SpDW"},
                      {"颜色", "a.SpColor"}, {"条码", "b.SpSN"}, {"品牌", "b.SpPinPai"}, {"单价", "a.SpPrice"},
                      {"数量", "a.SpQty"}, {"折扣", "a.JK"}, {"折后价", "a.JKPrice"}, {"金额", "a.SpMoney"},
                      {"备注", "a.SpNote"}, {"序号", "a.Sh"}});
}

QList<PrintColumn> goodsPrint() {
    return printCols({{"商品编码", "a.SpCode"}, {"商品名称", "a.SpName"}, {"规格型号", "a.SpKg"}, {"单位", "a.SpDW"},
                      {"颜色", "a.SpColor"}, {"条码", "b.SpSN"}, {"品牌", "b.SpPinPai"}, {"数量", "a.SpQty"},
                      {"单价", "a.SpPrice"}, {"金额", "a.SpMoney"}, {"备注", "a.SpNote"}, {"序号", "a.Sh"}});
}

// Shared set-up of the four trade kinds. One code drives the picker, search and scan codes until a
// kind overrides them. The list, window and module names come from the table, so CKJH gives
// TfrmCKJH, frmCKJHBill and mmCKJH.
BillKind trade(BillKindId id, const char* table, const char* prefix, const char* code, const char* title,
               const char* listCaption, int report, const char* man, const char* note) {
    // Value-initialized, so every member a builder leaves out keeps its default or is zeroed.
    BillKind k{};
    k.id = id;
    k.table = table;
    // buildKinds fills this in from its own list of line tables.
    k.lineTable = nullptr;
    k.prefix = prefix;
    k.code = code;
    k.pickerCode = code;
    k.searchCode = code;
    k.scanCode = code;
    k.title = u(title);
    k.listCaption = u(listCaption);
    k.listName = QStringLiteral("Tfrm") + QLatin1String(table);
    k.windowName = QStringLiteral("frm") + QLatin1String(table) + QStringLiteral("Bill");
    k.module = QStringLiteral("mm") + QLatin1String(table);
    k.reportType = report;
    k.shape = LineShape::Trade;
    k.manColumn = QLatin1String(man);
    k.noteColumn = QLatin1String(note);
    k.partnerColumn = QStringLiteral("UnitCode");
    k.warehouseColumn = QStringLiteral("CKid");
    k.qtyColumn = QStringLiteral("SpQty");
    k.detailColumns = tradeDetail();
    k.hasInvoice = true;
    k.texts.saveFailPrefix = u("提示：");
    k.texts.cancelDone = u("单据去审成功。");
    k.texts.cancelFailed = u("单据去审失败。");
    return k;
}

// The purchase return lists the supplier name before the code. The note column is passed with the
// spelling each kind searches it by.
QList<BillSearchField> purchaseSearch(const char* man, const char* note, bool nameFirst) {
    QList<BillSearchField> f = fields({{"单据编号", "BillCode"}, {"经手人", man}});
    if (nameFirst)
        f += fields({{"供应商名称", "TheUnit"}, {"供应商简码", "UnitCode"}});
    else
        f += fields({{"供应商简码", "UnitCode"}, {"供应商名称", "TheUnit"}});
    f += fields({{"联系人", "UnitMan"}, {"联系地址", "UnitAddr"}, {"联系电话", "UnitPhone"}, {"订单号", "DBillCode"},
                 {"摘要说明", note}, {"发票号码", "FPCode"}, {"结算方式", "GetPay"}, {"审核人", "SHMan"}, {"操作员", "OperMan"}});
    return f;
}

QList<BillSearchField> salesSearch() {
    return fields({{"单据编号", "BillCode"}, {"经手人", "SxMan"}, {"客户名称", "TheUnit"}, {"客户简码", "UnitCode"},
                   {"联系人", "UnitMan"}, {"联系地址", "UnitAddr"}, {"联系电话", "UnitPhone"}, {"订单号", "DBillCode"},
                   {"摘要说明", "SxNote"}, {"发票号码", "FPCode"}, {"结算方式", "GetPay"}, {"审核人", "SHMan"},
                   {"操作员", "OperMan"}});
}

BillKind purchase() {
    BillKind k = trade(BillKindId::CKJH, "CKJH", "JH.", "JH", "采购进货单", "采购入库单管理", btCKJH, "JhMan", "JhNote");
    // Purchases add stock and follow the cost rule on the discounted price, JKPrice.
    k.stockSign = +1;
    k.costRule = true;
    k.amountColumn = QStringLiteral("SpMoney");
    k.priceColumn = QStringLiteral("JKPrice");
    // Purchase lines are settled through the payment kind's JHFK_2 line table.
    k.settlementLines = QStringLiteral("JHFK_2");
    k.pickPrice = k.scanPrice = PriceSource::ReferenceCost;
    k.scanWritesDiscount = true;
    k.pickerShows = PriceSource::PurchasePrice;
    k.listColumns = tradeList({"JhMan", "供应商编码", "供应商名称", "订单号码", "本单应付", "已付金额", "未付金额", "JhNote"});
    // These columns are totalled in the list footer, NoPay among them even though it is hidden in
    // the grid.
    k.footerColumns = {QStringLiteral("BillMoney"), QStringLiteral("NotGetMoney"), QStringLiteral("YMoney"),
                       QStringLiteral("GetedMoney"), QStringLiteral("NoPay"), QStringLiteral("BillQty")};
    k.searchFields = purchaseSearch("JhMan", "JHNote", false);
    k.printColumns = tradePrint(true);
    k.kindText = u("采购入库单");
    // Called after stockSign and the warehouse column are set, as setStockSides needs.
    setStockSides(k, 1, "采购入库");
    // Window texts are set kind by kind. Several differ from other kinds only in punctuation, so
    // they are not shared.
    BillTexts& t = k.texts;
    t.captionNew = u("新建采购入库单");
    t.captionEdit = u("编辑采购入库单");
    t.captionView = u("查看采购入库单");
    t.noPartner = u("请选择供应商。");
    t.noWarehouse = u("请选择入库的仓库。");
    t.incompleteLines = u("表格中的商品资料填写不完整。如，数量，单价等");
    t.pickNoWarehouse = u("请选择入库仓。");
    t.searchNoWarehouse = u("请选择货品入库仓。");
    t.historyNoPartner = u("请选择供应商。");
    t.notSaved = u(kNotSaved);
    t.auditFailPrefix = u("错误：");
    t.noBillAudit = u("当前没有采购入库单据。");
    t.noBillCancel = u("没有采购入库单据。");
    t.alreadyAudited = u("单据已经处于审核状态，不需再执行此操作。");
    t.notAudited = u("单据已经处于未审核状态，不需再执行此操作。");
    t.settled = u("单据去审失败，已发生付款记录，此单据不能去审。");
    t.noRecordEdit = u("当前没有采购入库单记录。");
    t.noRecordView = u("当前没有采购进货单记录。");
    t.cannotEdit = u("已审核单据不能修改，请去审后再修改。");
    t.cannotDelete = u(kCannotDelete);
    t.deleteQuestion = u("是否真的要删除当前选中的采购进货单？");
    t.deleteFailed = u("删除失败。错误信息：");
    t.invoiceNoBill = u("没有采购入库单据。");
    return k;
}

BillKind purchaseReturn() {
    BillKind k = trade(BillKindId::CKTH, "CKTH", "TH.", "TH", "采购退货单", "采购退货单管理", btCKTH, "ThMan", "ThNote");
    // Scans with the purchase code rather than its own TH.
    k.scanCode = "JH";
    k.stockSign = -1;
    k.costRule = true;
    k.amountColumn = QStringLiteral("SpMoney");
    k.priceColumn = QStringLiteral("JKPrice");
    // asksStock is set on the kinds whose audit takes stock out of a warehouse: this return, the
    // sale, other stock-out and the transfer.
    k.asksStock = true;
    k.settlementLines = QStringLiteral("JHFK_2");
    // Picking uses the purchase price while scanning uses the reference cost.
    k.pickPrice = PriceSource::PurchasePrice;
    k.scanPrice = PriceSource::ReferenceCost;
    k.scanWritesDiscount = true;
    k.listColumns = tradeList({"ThMan", "供应商编码", "供应商名称", "订货单号", "本单应退", "已退金额", "未退金额", "ThNote"});
    k.footerColumns = {QStringLiteral("BillMoney"), QStringLiteral("NotGetMoney"), QStringLiteral("YMoney"),
                       QStringLiteral("GetedMoney"), QStringLiteral("NoPay"), QStringLiteral("BillQty")};
    k.searchFields = purchaseSearch("ThMan", "THNote", true);
    k.printColumns = tradePrint(true);
    k.kindText = u("采购退货单");
    setStockSides(k, 2, "采购退货");
    BillTexts& t = k.texts;
    t.captionNew = u("新建采购退货单");
    t.captionEdit = u("编辑采购退货单");
    t.captionView = u("浏览采购退货单");
    t.noPartner = u("请选择待退货的供应商名称。");
    t.noWarehouse = u("请选择退货的出货仓库。");
    t.incompleteLines = u("表格中的商品资料填写不完整。");
    t.pickNoWarehouse = u("请选择退货仓。");
    t.searchNoWarehouse = u("请选择货品退库仓。");
    t.historyNoPartner = u("请选择供应商。");
    t.notSaved = u(kNotSaved);
    t.auditFailPrefix = u("错误：");
    // One text serves both the audit refusal and the unaudit refusal when there is no bill.
    t.noBillAudit = t.noBillCancel = u("当前没有采购退货单据。");
    t.alreadyAudited = u("单据已经处于审核状态，不能执行此操作。");
    t.notAudited = u("单据已经处于未审核状态。不需执行此操作。");
    t.settled = u("单据去审失败，已有付款记录，不能去审。");
    t.noRecordEdit = t.noRecordView = u("当前没有采购退货单记录。");
    t.cannotEdit = u(kCannotEdit);
    t.cannotDelete = u(kCannotDelete);
    t.deleteQuestion = u("是否真的要删除当前选中的采购退货单？");
    t.deleteFailed = u("删除失败。错误信息：");
    t.invoiceNoBill = u("没有采购退货单据。");
    return k;
}

BillKind sale() {
    BillKind k = trade(BillKindId::SXCH, "SXCH", "SX.", "SX", "销售出货单", "销售出库单管理", btSXCH, "SXMan", "SxNote");
    // Sales take stock out and set no cost rule, so amountColumn and priceColumn keep their
    // defaults.
    k.stockSign = -1;
    k.asksStock = true;
    k.settlementLines = QStringLiteral("SXSK_2");
    k.pickPrice = k.scanPrice = PriceSource::SalePrice;
    k.scanWritesDiscount = true;
    k.pickerShows = PriceSource::SalePrice;
    k.pickerChecksStock = true;
    k.listColumns = tradeList({"SXMan", "客户编码", "客户名称", "订货单号", "本单应收", "已收金额", "未收金额", "SxNote"});
    k.footerColumns = {QStringLiteral("BillMoney"), QStringLiteral("NotGetMoney"), QStringLiteral("YMoney"),
                       QStringLiteral("GetedMoney"), QStringLiteral("NoPay"), QStringLiteral("BillQty")};
    k.searchFields = salesSearch();
    k.printColumns = tradePrint(false);
    k.kindText = u("销售出货单");
    setStockSides(k, 3, "销售出库");
    BillTexts& t = k.texts;
    t.captionNew = u("新建销售出货单");
    t.captionEdit = u("编辑销售出库单");
    t.captionView = u("浏览销售出货单");
    t.noPartner = u("请选择销售出库客户。");
    t.noWarehouse = u("请选择出库仓库。");
    t.incompleteLines = u("表格中的商品资料填写不完整。如数量，单价等");
    t.pickNoWarehouse = u("请选择出库仓。");
    t.searchNoWarehouse = u("请选择货品出库仓。");
    t.historyNoPartner = u("请选择客户。");
    t.notSaved = u(kNotSaved);
    t.auditFailPrefix = u("提示：");
    t.auditFailIsError = false;
    t.noBillAudit = t.noBillCancel = u("当前没有销售出货单据。");
    t.alreadyAudited = u("单据已经处于审核状态，不需执行此操作。");
    t.notAudited = u("单据已经处于未审核状态，不需执行此操作。");
    t.settled = u("单据去审失败，已有收款记录，不能去审。");
    t.noRecordEdit = t.noRecordView = u("当前没有销售出货单记录。");
    t.cannotEdit = u(kCannotEdit);
    t.cannotDelete = u(kCannotDeleteShort);
    t.deleteQuestion = u("是否真的要删除当前选中的销售出货单？");
    t.deleteFailed = u("单据删除失败。错误信息：");
    t.invoiceNoBill = u("没有销售出库单据。");
    return k;
}

BillKind salesReturn() {
    BillKind k = trade(BillKindId::SXTH, "SXTH", "ST.", "ST", "销售退货单", "销售退货单管理", btSXTH, "SXMan", "SxNote");
    // Picks and searches sales bills with SX while keeping ST as its own code.
    k.pickerCode = "SX";
    k.searchCode = "SX";
    // Returned goods come back into stock.
    k.stockSign = +1;
    k.settlementLines = QStringLiteral("SXSK_2");
    k.pickPrice = k.scanPrice = PriceSource::SalePrice;
    k.scanWritesDiscount = true;
    k.listColumns = tradeList({"SXMan", "客户编码", "客户名称", "订货单号", "本单应退", "已退金额", "未退金额", "SxNote"});
    k.footerColumns = {QStringLiteral("BillMoney"), QStringLiteral("NotGetMoney"), QStringLiteral("YMoney"),
                       QStringLiteral("GetedMoney"), QStringLiteral("NoPay"), QStringLiteral("BillQty")};
    k.searchFields = salesSearch();
    k.printColumns = tradePrint(false);
    k.kindText = u("销售退货单");
    setStockSides(k, 4, "销售退货");
    BillTexts& t = k.texts;
    t.captionNew = u("新建销售退货单");
    t.captionEdit = u("编辑销售退货单");
    t.captionView = u("浏览销售退货单");
    t.noPartner = u("请选择销退的客户名称。");
    t.noWarehouse = u("请选择退货仓库。");
    t.incompleteLines = u("表格中的商品资料填写不完整。");
    t.pickNoWarehouse = u("请选择退货仓库。");
    t.searchNoWarehouse = u("请选择货品入库仓。");
    t.historyNoPartner = u("请选择客户。");
    t.notSaved = u(kNotSavedThis);
    t.auditFailPrefix = u("提示：");
    t.auditFailIsError = false;
    t.noBillAudit = t.noBillCancel = u("当前没有销售退货单据。");
    t.alreadyAudited = u("单据已经处于审核状态。不需要执行此操作");
    t.notAudited = u("单据已经处于未审核状态。不需要执行此操作");
    t.settled = u("单据去审失败，已有收款记录，不能去审。");
    t.noRecordEdit = t.noRecordView = u("当前没有销售退货单记录。");
    t.cannotEdit = u("已审核单据不能修改，请去审后再修改。。。");
    t.cannotDelete = u(kCannotDelete);
    t.deleteQuestion = u("是否真的要删除当前选中的销售退货单？");
    t.deleteFailed = u("单据删除失败。错误信息：");
    t.invoiceNoBill = u("没有销售退货单据。");
    return k;
}

// ------------------------------------------------------------ other stock-in and stock-out

QList<GridColumn> stockList(const char* man, const char* note, const char* remark, const char* remarkCaption,
                            const char* typeCaption) {
    // The list shared by other stock-in and other stock-out. Each passes its own man, note and
    // remark columns, and the captions for the remark and the in/out type.
    return {col("BillCode", "单据编号", ColumnKind::Text, 130), col("dDate", "业务日期", ColumnKind::Date, 80),
            col(man, "经手人", ColumnKind::Text, 70),         col(note, "摘要说明", ColumnKind::Text, 120),
            col(remark, remarkCaption, ColumnKind::Text, 120), col("IsSH", "审核状态", ColumnKind::Boolean, 60),
            hidden("IsPrint", "IsPrint", ColumnKind::Boolean),  col("OperMan", "操作员", ColumnKind::Text, 70),
            col("InputDate", "录入时间", ColumnKind::Moment, 130), col("LastDate", "最后修改时间", ColumnKind::Moment, 130),
            col("SHMan", "审核人", ColumnKind::Text, 70),      col("BillMoney", "单据金额", ColumnKind::Money),
            col("InOutType", typeCaption),                     col("BillQty", "单据数量", ColumnKind::Count),
            col("CKid", "仓库ID", ColumnKind::Integer, 60)};
}

BillKind goodsKind(BillKindId id, const char* table, const char* prefix, const char* code, const char* title,
                   const char* listCaption, const char* module, int report) {
    // Like trade, but for kinds without a partner or invoice. The module name is given rather than
    // derived, and goods lines and goods print columns are set here.
    BillKind k{};
    k.id = id;
    k.table = table;
    k.prefix = prefix;
    k.code = code;
    k.pickerCode = code;
    k.searchCode = code;
    k.scanCode = code;
    k.title = u(title);
    k.listCaption = u(listCaption);
    k.listName = QStringLiteral("Tfrm") + QLatin1String(table);
    k.windowName = QStringLiteral("frm") + QLatin1String(table) + QStringLiteral("Bill");
    k.module = QLatin1String(module);
    k.reportType = report;
    k.shape = LineShape::Goods;
    k.warehouseColumn = QStringLiteral("CKid");
    k.qtyColumn = QStringLiteral("SpQty");
    k.detailColumns = goodsDetail();
    k.printColumns = goodsPrint();
    k.texts.saveFailPrefix = u("提示：");
    k.texts.cancelDone = u("单据去审成功。");
    k.texts.cancelFailed = u("单据去审失败。");
    return k;
}

BillKind otherIn() {
    BillKind k = goodsKind(BillKindId::SPRK, "SPRK", "RK.", "RK", "其它入库单", "其它入库单管理", "mmRKDJ", btSPRK);
    k.manColumn = QStringLiteral("RKMan");
    k.noteColumn = QStringLiteral("RKNote");
    k.remarkColumn = QStringLiteral("RKRemark");
    // Other stock-in adds stock and follows the cost rule like purchases, but on the undiscounted
    // SpPrice.
    k.stockSign = +1;
    k.costRule = true;
    k.amountColumn = QStringLiteral("SpMoney");
    k.priceColumn = QStringLiteral("SpPrice");
    k.pickPrice = k.scanPrice = PriceSource::ReferenceCost;
    k.pickerShows = PriceSource::PurchasePrice;
    k.listColumns = stockList("RKMan", "RKNote", "RKRemark", "入库说明", "入库类型");
    // Goods kinds total only the amount and the quantity.
    k.footerColumns = {QStringLiteral("BillMoney"), QStringLiteral("BillQty")};
    k.searchFields = fields({{"单据编号", "BillCode"}, {"经手人", "RKMan"}, {"入库类型", "InOutType"}});
    k.kindText = u("其它入库单");
    setStockSides(k, 5, "其它入库");
    BillTexts& t = k.texts;
    t.captionNew = u("新建其它入库单");
    t.captionEdit = u("编辑其它入库单");
    t.captionView = u("浏览其它入库单");
    t.noWarehouse = u("请选择入库仓库。");
    t.noType = u("请选择入库类型。");
    t.incompleteLines = u("表格中的商品资料填写不完整。");
    t.pickNoWarehouse = u("请选择入库仓。");
    t.searchNoWarehouse = u("请选择货品入库仓。");
    t.notSaved = u(kNotSaved);
    t.auditFailPrefix = u("提示：");
    t.auditFailIsError = false;
    t.noBillAudit = u("没有其它入库单据。");
    t.noBillCancel = u("当前没有其它入库单据。");
    t.alreadyAudited = u("单据已经处于审核状态，不需执行此操作。");
    t.notAudited = u("单据已经处于未审核状态，不需执行此操作。");
    t.noRecordEdit = t.noRecordView = u("当前没有其它入库单记录。");
    t.cannotEdit = u(kCannotEdit);
    t.cannotDelete = u(kCannotDeleteShort);
    t.deleteQuestion = u("是否真的要删除当前选中的其它入库单？");
    t.deleteFailed = u("单据删除失败。错误信息：");
    return k;
}

BillKind otherOut() {
    BillKind k = goodsKind(BillKindId::SPCK, "SPCK", "CK.", "CK", "其它出库单", "其它出库单管理", "mmCKDJ", btSPCK);
    k.manColumn = QStringLiteral("CKMan");
    k.noteColumn = QStringLiteral("CKNote");
    k.remarkColumn = QStringLiteral("CKRemark");
    k.stockSign = -1;
    k.asksStock = true;
    // Other stock-out picks at the purchase price but scans at the sale price.
    k.pickPrice = PriceSource::PurchasePrice;
    k.scanPrice = PriceSource::SalePrice;
    k.pickerShows = PriceSource::SalePrice;
    k.pickerChecksStock = true;
    k.listColumns = stockList("CKMan", "CKNote", "CKRemark", "出库说明", "出库类型");
    k.footerColumns = {QStringLiteral("BillMoney"), QStringLiteral("BillQty")};
    k.searchFields = fields({{"单据编号", "BillCode"}, {"经手人", "CKMan"}, {"出库类型", "InOutType"}});
    k.kindText = u("其它出库单");
    setStockSides(k, 6, "其它出库");
    BillTexts& t = k.texts;
    t.captionNew = u("新建其它出库单");
    t.captionEdit = u("编辑其它出库单");
    t.captionView = u("浏览商品出库单");
    t.noWarehouse = u("请选择出库的仓库。");
    t.noType = u("请选择出库类型。");
    t.incompleteLines = u("表格中的商品资料填写不完整。");
    t.pickNoWarehouse = u("请选择出库仓。");
    t.searchNoWarehouse = u("请选择货品出库仓。");
    t.notSaved = u(kNotSavedThis);
    t.auditFailPrefix = u("审核失败。");
    t.noBillAudit = t.noBillCancel = u("当前没有其它出库单据。");
    t.alreadyAudited = u("单据已经处于审核状态。。。不需要执行此操作。");
    t.notAudited = u("单据已经处于未审核状态。不需执行此操作。。。");
    t.noRecordEdit = t.noRecordView = u("当前没有其它出库单记录。");
    t.cannotEdit = u(kCannotEdit);
    t.cannotDelete = u(kCannotDeleteShort);
    t.deleteQuestion = u("是否真的要删除当前选中的商品出库？");
    t.deleteFailed = u("单据删除失败。错误信息：");
    return k;
}

// ------------------------------------------------------------ stock-take and transfer

BillKind stockTake() {
    BillKind k = goodsKind(BillKindId::KCPD, "KCPD", "PD.", "PD", "库存盘点单", "商品库存盘点单管理", "mmKCPD", btKCPD);
    // The scan code is cleared, unlike the other goods kinds.
    k.scanCode = "";
    k.shape = LineShape::StockTake;
    k.manColumn = QStringLiteral("PDMan");
    k.noteColumn = QStringLiteral("PDNote");
    k.remarkColumn = QStringLiteral("PDRemark");
    k.stockSign = +1;  // the difference, counted minus system
    // The stock-take list has no amount, quantity or type columns.
    k.listColumns = {col("BillCode", "单据编号", ColumnKind::Text, 130), col("dDate", "业务日期", ColumnKind::Date, 80),
                     col("PDMan", "经手人", ColumnKind::Text, 70),         col("PDNote", "摘要说明", ColumnKind::Text, 120),
                     col("PDRemark", "盘点说明", ColumnKind::Text, 120),   col("IsSH", "审核状态", ColumnKind::Boolean, 60),
                     hidden("IsPrint", "IsPrint", ColumnKind::Boolean),     col("OperMan", "操作员", ColumnKind::Text, 70),
                     col("InputDate", "录入时间", ColumnKind::Moment, 130), col("LastDate", "最后修改时间", ColumnKind::Moment, 130),
                     col("SHMan", "审核人", ColumnKind::Text, 70),         col("CKid", "仓库ID", ColumnKind::Integer, 60)};
    k.searchFields = fields({{"单据编号", "BillCode"}, {"经手人", "PDMan"}});
    k.kindText = u("库存盘点单");
    // One side only, since a stock-take has no from-warehouse.
    setStockSides(k, 9, "盘点盈亏");
    // Lines hold the counted and system quantities beside SpQty, which is the qtyColumn goodsKind
    // set.
    k.detailColumns = {col("Sh", "序号", ColumnKind::Integer, 40), col("SpCode", "商品编码"),
                       col("SpName", "商品名称", ColumnKind::Text, 130), col("SpKg", "规格型号"),
                       col("SpColor", "颜色", ColumnKind::Text, 60), col("SpDW", "单位", ColumnKind::Text, 50),
                       col("SpPDQty", "实际数量", ColumnKind::Count, 70), col("SpSysQty", "库存数量", ColumnKind::Count, 70),
                       col("SpQty", "损溢数量", ColumnKind::Count, 70), col("SpNote", "备注", ColumnKind::Text, 120)};
    k.printColumns = printCols({{"商品编码", "a.SpCode"}, {"商品名称", "a.SpName"}, {"规格型号", "a.SpKg"},
                                {"颜色", "a.SpColor"}, {"条码", "b.SpSN"}, {"品牌", "b.SpPinPai"},
                                {"实际库存", "a.SpPDQty"}, {"系统库存", "a.SpSysQty"}, {"单位", "a.SpDW"},
                                {"损溢数量", "a.SpQty"}, {"备注", "a.SpNote"}, {"序号", "a.Sh"}});
    BillTexts& t = k.texts;
    t.captionNew = u("新建商品盘点单");
    t.captionEdit = u("编辑商品盘点单");
    t.captionView = u("浏览商品盘点单");
    t.noWarehouse = u("请选择盘点的仓库。");
    t.incompleteLines = u("表格中的商品资料填写不完整。");
    t.pickNoWarehouse = u("请选择待盘点的仓库。");
    t.searchNoWarehouse = u("请选择货品盘点仓。");
    t.notSaved = u(kNotSavedThis);
    t.auditFailPrefix = u("错误：");
    t.noBillAudit = t.noBillCancel = u("当前没有商品库存盘点单据。");
    t.alreadyAudited = u("单据已经处于审核状态，不需再执行此操作。");
    t.notAudited = u("单据已经处于未审核状态，不需执行此操作。");
    t.noRecordEdit = u("当前没有库存盘点单记录。");
    t.noRecordView = u("当前没有商品库存盘点单记录。");
    t.cannotEdit = u(kCannotEdit);
    t.cannotDelete = u(kCannotDelete);
    t.deleteQuestion = u("是否真的要删除当前选中的商品库存盘点单？");
    t.deleteFailed = u("单据删除失败。错误信息：");
    return k;
}

BillKind transfer() {
    BillKind k = goodsKind(BillKindId::CKDB, "CKDB", "DB.", "DB", "仓库调拨单", "仓库调拨单据管理", "mmCKDB", btCKDB);
    // Transfers pick with the purchase code and scan with the other stock-in code RK.
    k.pickerCode = "JH";
    k.scanCode = "RK";
    k.manColumn = QStringLiteral("DBMan");
    k.noteColumn = QStringLiteral("DBNote");
    // The receiving warehouse is the kind's warehouseColumn and the sending one is its
    // fromWarehouseColumn. Both must be set before setStockSides runs.
    k.warehouseColumn = QStringLiteral("InCK");
    k.fromWarehouseColumn = QStringLiteral("OutCK");
    k.pickPrice = PriceSource::ReferenceCost;
    k.stockSign = +1;  // into the receiving warehouse; out of the sending one
    k.costRule = true;
    k.amountColumn = QStringLiteral("SpMoney");
    k.priceColumn = QStringLiteral("SpPrice");
    k.asksStock = true;
    // Both warehouse names are shown while their ids stay hidden.
    k.listColumns = {col("BillCode", "单据编号", ColumnKind::Text, 130), col("dDate", "业务日期", ColumnKind::Date, 80),
                     col("DBMan", "经手人", ColumnKind::Text, 70),         col("DBNote", "摘要说明", ColumnKind::Text, 120),
                     col("IsSH", "审核状态", ColumnKind::Boolean, 60),     hidden("IsPrint", "IsPrint", ColumnKind::Boolean),
                     col("OperMan", "操作员", ColumnKind::Text, 70),       col("InputDate", "录入时间", ColumnKind::Moment, 130),
                     col("LastDate", "最后修改时间", ColumnKind::Moment, 130), hidden("OutCK", "调出仓ID", ColumnKind::Integer),
                     hidden("InCK", "调入仓ID", ColumnKind::Integer),      col("SHMan", "审核人", ColumnKind::Text, 70),
                     col("InCKName", "调入仓库"),                         col("OutCKName", "调出仓库"),
                     col("BillMoney", "单据金额", ColumnKind::Money),      col("BillQty", "单据数量", ColumnKind::Count)};
    k.searchFields = fields({{"单据编号", "BillCode"}, {"经手人", "DBMan"}});
    k.kindText = u("仓库调拨单");
    // Two sides: InCK takes the stock sign into column pair 7, and OutCK the opposite sign into
    // pair 8.
    setStockSides(k, 7, "调拨入库", 8, "调拨出库");
    BillTexts& t = k.texts;
    t.captionNew = u("新建仓库调拨单");
    t.captionEdit = u("编辑仓库调拨单");
    t.captionView = u("查看仓库调拨单");
    t.noWarehouse = u("请选择调入的仓库。");
    t.noFromWarehouse = u("请选择调出的仓库。");
    t.incompleteLines = u("表格中的商品资料填写不完整。如数量,单价等");
    t.pickNoWarehouse = u("请选择调出仓。");
    t.searchNoWarehouse = u("请选择货品出库仓。");
    t.notSaved = u(kNotSaved);
    t.auditFailPrefix = u("提示：");
    t.auditFailIsError = false;
    t.noBillAudit = t.noBillCancel = u("当前没有仓库调拨单据。");
    t.alreadyAudited = u("单据已经处于审核状态，不需再执行此操作。");
    t.notAudited = u("单据已经处于去核状态，不需再执行此操作。");
    t.cancelDone = u("单据去核成功。");
    t.cancelFailed = u("单据去核失败。");
    t.noRecordEdit = u("当前没有仓库调拨单记录。");
    t.noRecordView = u("当前没有仓库调拨单记录。");
    // The only kind with its own no-row text for delete. buildKinds copies noRecordView into every
    // other kind.
    t.noRecordDelete = u("当前没有仓库调拨记录。");
    t.cannotEdit = u("已审核单据不能修改，请去审后再修改。");
    t.cannotDelete = u(kCannotDelete);
    t.deleteQuestion = u("是否真的要删除当前选中的仓库调拨？");
    t.deleteFailed = u("删除失败。错误信息：");
    t.saveFailPrefix.clear();  // the transfer shows only the framework's "保存失败"
    return k;
}

// ------------------------------------------------------------ money

BillKind money(BillKindId id, const char* table, const char* prefix, const char* title, const char* listCaption,
               const char* module, int report, LineShape shape, const char* man, const char* note) {
    // Shared set-up of the settlement and fee kinds. Their codes are empty, so billKindByCode
    // never returns them, and setStockSides is not called, so they have no stock sides.
    BillKind k{};
    k.id = id;
    k.table = table;
    k.prefix = prefix;
    k.code = "";
    k.pickerCode = "";
    k.searchCode = "";
    k.scanCode = "";
    k.title = u(title);
    k.listCaption = u(listCaption);
    k.listName = QStringLiteral("Tfrm") + QLatin1String(table);
    k.windowName = QStringLiteral("frm") + QLatin1String(table) + QStringLiteral("Bill");
    k.module = QLatin1String(module);
    k.reportType = report;
    k.shape = shape;
    k.manColumn = QLatin1String(man);
    k.noteColumn = QLatin1String(note);
    BillTexts& t = k.texts;
    // Texts shared by all four money kinds; each builder sets the rest.
    t.notSaved = u(kNotSavedThis);
    t.saveFailPrefix = u("提示：");
    t.cancelFailed = u("单据去审失败。");
    return k;
}

// Payments and receipts: the same list, lines and texts, told apart by side.
BillKind settlement(bool payment) {
    const BillKindId id = payment ? BillKindId::JHFK : BillKindId::SXSK;
    BillKind k = payment ? money(id, "JHFK", "FK.", "采购付款单", "采购付款单据管理", "mmCKFK", btCKFK,
                                 LineShape::Settlement, "FKMan", "FKNote")
                         : money(id, "SXSK", "SK.", "销售收款单", "销售收款单据管理", "mmSXSK", btSXSK,
                                 LineShape::Settlement, "SKMan", "SKNote");
    k.partnerColumn = QStringLiteral("UnitCode");
    // Payments take money out of the account and receipts put it in.
    k.bankSign = payment ? -1 : +1;
    k.totalColumn = QStringLiteral("GetedMoney");
    // Names the advance flag column and the advance balance column, IFYF and YfMoney for payments,
    // IfYS and YsMoney for receipts.
    k.advanceColumn = payment ? QStringLiteral("IFYF") : QStringLiteral("IfYS");
    k.advanceBalance = payment ? QStringLiteral("YfMoney") : QStringLiteral("YsMoney");
    k.bankText = payment ? u("采购支出") : u("销售收入");
    // Settlements note their bank movement from the note column, while fees use their remark.
    k.bankNoteColumn = k.noteColumn;
    // A settled bill kind's code, text and columns are filled in from that kind (buildKinds).
    auto bill = [](const char* table, int sign) { return SettledKind{"", table, {}, sign, 0, {}, {}}; };
    // The trade entries set only their table and sign: +1 for the bill and -1 for its return.
    // buildKinds copies their code, text and columns from the matching kind. The opening-balance
    // entry in ZlInitMoney has no BillKind, so it is written out in full here.
    if (payment)
        k.settles = {bill("CKJH", +1), bill("CKTH", -1),
                     {"YF", "ZlInitMoney", u("期初应付款"), +1, 2, QStringLiteral("InMan"), QStringLiteral("InNote")}};
    else
        k.settles = {bill("SXCH", +1), bill("SXTH", -1),
                     {"YS", "ZlInitMoney", u("期初应收款"), +1, 1, QStringLiteral("InMan"), QStringLiteral("InNote")}};
    // This caption heads GetedMoney in the list.
    const char* const paid = payment ? "付款金额" : "收款金额";
    k.listColumns = {col("BillCode", "单据编号", ColumnKind::Text, 130),
                     col("dDate", "业务日期", ColumnKind::Date, 80),
                     col(payment ? "FKMan" : "SKMan", "经手人", ColumnKind::Text, 70),
                     col("UnitCode", payment ? "往来单位简码" : "客户编码"),
                     col("TheUnit", payment ? "往来单位名称" : "客户名称", ColumnKind::Text, 150),
                     col(payment ? "FKNote" : "SKNote", "摘要说明", ColumnKind::Text, 120),
                     col("GetedMoney", paid, ColumnKind::Money),
                     hidden(payment ? "FKMoney" : "SKMoney", payment ? "FKMoney" : "SKMoney", ColumnKind::Money),
                     col("OperMan", "操作员", ColumnKind::Text, 70),
                     col("IsSH", "审核状态", ColumnKind::Boolean, 60),
                     col("InputDate", "录入时间", ColumnKind::Moment, 130),
                     col("LastDate", "最后修改时间", ColumnKind::Moment, 130),
                     hidden("BankID", "BankID", ColumnKind::Integer),
                     col("BankCode", "卡号", ColumnKind::Text, 120),
                     col("BankName", "银行名称", ColumnKind::Text, 110),
                     col("SHMan", "审核人", ColumnKind::Text, 70)};
    // Payments show the advance flag as a column, while receipts keep theirs hidden.
    if (payment) k.listColumns << col("IFYF", "预付款结算", ColumnKind::Boolean, 70);
    else k.listColumns << hidden("IfYS", "IfYS", ColumnKind::Boolean);
    k.footerColumns = {QStringLiteral("GetedMoney")};
    k.searchFields = fields({{"单据编号", "BillCode"}, {"经手人", payment ? "FKMan" : "SKMan"},
                             {"往来单位名称", "TheUnit"}, {"往来单位简码", "UnitCode"}});
    // The lines with the settled bills' amounts as they stand (the settlement display query).
    k.detailColumns = {col("Sh", "序号", ColumnKind::Integer, 40),
                       col("BusBillCode", "业务单据号", ColumnKind::Text, 130),
                       col("BillType", "单据类型", ColumnKind::Text, 80),
                       col("BillMoney", "单据金额", ColumnKind::Money),
                       col("NotGetMoney", "优惠金额", ColumnKind::Money),
                       col("YMoney", payment ? "本单应付" : "本单应收", ColumnKind::Money),
                       col("GetedMoney", payment ? "已付金额" : "已收金额", ColumnKind::Money),
                       col("NoPay", payment ? "未付金额" : "未收金额", ColumnKind::Money),
                       col("ThisGet", payment ? "本次付款" : "本次收款", ColumnKind::Money),
                       col("GetNote", "备注", ColumnKind::Text, 120)};
    k.printColumns = printCols({{"业务单据号", "a.BusBillCode"}, {"单据类型", "a.BillType"}, {"单据金额", "a.BillMoney"},
                                {payment ? "已付金额" : "已收金额", "a.GetedMoney"},
                                {payment ? "未付金额" : "未收金额", "a.NotGetMoney"},
                                {payment ? "本次付款" : "本次收款", "a.ThisGet"}, {"备注", "a.GetNote"}, {"序号", "a.Sh"}});
    BillTexts& t = k.texts;
    t.captionNew = payment ? u("新建采购付款单") : u("新建收款单");
    t.captionEdit = payment ? u("编辑采购付款单") : u("编辑收款单");
    t.captionView = payment ? u("查看采购付款单") : u("浏览收款单");
    t.noAccount = payment ? u("请选择付款帐户。") : u("请选择收入帐户。");
    t.noPartner = payment ? u("请选择待付款的供应商名称。") : u("请选择待收款的客户名称。");
    t.pickNoPartner = payment ? u("请选择待付款的供应商。") : u("请选择待收款的客户名称。");
    t.advanceShort = payment ? u("预付款余额不足结算本次单据，请取消使用预付款结算。")
                             : u("客户预收款余额不足结算本次单据，请取消使用预收款结算。");
    t.incompleteLines = u("表格中的业务单据信息填写不完整。");
    t.pickDuplicate = u("表格中已存在相同业务单据信息，请重新选择。单号：");
    // The window's audit: payments warn "提示：" + the message, receipts show the bare message as an error.
    t.auditFailPrefix = payment ? u("提示：") : QString();
    t.auditFailIsError = !payment;
    t.auditDone = u("单据审核已成功。");
    t.noBillAudit = t.noBillCancel = payment ? u("当前没有付款单据。") : u("当前没有收款单据。");
    t.alreadyAudited = u("单据已经处于审核状态，不需执行此操作。");
    t.notAudited = payment ? u("单据已经处于去审状态，不需执行此操作。") : u("单据已经处于未审核状态，不需执行此操作。");
    t.cancelDone = u("单据去审已成功。");
    t.noRecordEdit = t.noRecordView = payment ? u("当前没有付款单记录。") : u("当前没有收款单记录。");
    t.cannotEdit = u(kCannotEdit);
    t.cannotDelete = u("已审核的单据不能删除，请作去审处理后再删除。");
    t.deleteQuestion = payment ? u("是否真的要删除当前选中的付款单？") : u("是否真的要删除当前选中的收款单？");
    t.deleteFailed = payment ? u("单据删除失败。错误信息：") : u("删除失败。错误信息：");
    return k;
}

// Daily income and expenses: fee items booked to one account.
BillKind fee(bool income) {
    // Expense bills (ZCDJ) are built when income is false and income bills (SRDJ) when it is true.
    // buildKinds lists the expense kind first.
    BillKind k = income ? money(BillKindId::SRDJ, "SRDJ", "SR.", "日常收入单", "日常收入管理", "mmSRDJ", btSRDJ,
                                LineShape::Fee, "SRMan", "SRNote")
                        : money(BillKindId::ZCDJ, "ZCDJ", "ZC.", "日常支出单", "日常支出管理", "mmZCDJ", btZCDJ,
                                LineShape::Fee, "ZCMan", "ZCNote");
    k.remarkColumn = income ? QStringLiteral("SRRemark") : QStringLiteral("ZCRemark");
    // Income puts money into the account and expenses take it out.
    k.bankSign = income ? +1 : -1;
    // The bill total is BillMoney, where settlements use GetedMoney.
    k.totalColumn = QStringLiteral("BillMoney");
    k.bankText = income ? u("日常收入") : u("日常支出");
    // A fee's bank movement is noted from its remark column.
    k.bankNoteColumn = k.remarkColumn;
    k.listColumns = {col("BillCode", "单据编号", ColumnKind::Text, 130),
                     col("dDate", "业务日期", ColumnKind::Date, 80),
                     col(income ? "SRMan" : "ZCMan", "经手人", ColumnKind::Text, 70),
                     col("BillMoney", "单据金额", ColumnKind::Money),
                     col(income ? "SRNote" : "ZCNote", "摘要说明", ColumnKind::Text, 120),
                     col(income ? "SRRemark" : "ZCRemark", income ? "收入说明" : "支出说明", ColumnKind::Text, 120),
                     col("IsSH", "审核状态", ColumnKind::Boolean, 60),
                     hidden("IsPrint", "IsPrint", ColumnKind::Boolean),
                     col("OperMan", "操作员", ColumnKind::Text, 70),
                     col("InputDate", income ? "入录时间" : "录入时间", ColumnKind::Moment, 130),
                     col("LastDate", "最后修改时间", ColumnKind::Moment, 130),
                     hidden("BankID", "BankID", ColumnKind::Integer),
                     col("BankCode", "卡号", ColumnKind::Text, 120),
                     col("BankName", "银行名称", ColumnKind::Text, 110),
                     col("SHMan", "审核人", ColumnKind::Text, 70)};
    k.footerColumns = {QStringLiteral("BillMoney")};
    // The amount is the first search field.
    k.searchFields = fields({{"单据金额", "BillMoney"}, {"单据编号", "BillCode"}, {"经手人", income ? "SRMan" : "ZCMan"}});
    // Fee lines hold an item, an amount and a note, with no goods columns.
    k.detailColumns = {col("Sh", "序号", ColumnKind::Integer, 40), col("FeeName", "费用项目", ColumnKind::Text, 130),
                       col("FeeMoney", "金额", ColumnKind::Money), col("FeeNote", "备注", ColumnKind::Text, 160)};
    k.printColumns = printCols({{"费用项目", "a.FeeName"}, {income ? "收入金额" : "支出金额", "a.FeeMoney"},
                                {"备注", "a.FeeNote"}, {"序号", "a.Sh"}});
    BillTexts& t = k.texts;
    t.captionNew = income ? u("新建收入单据") : u("新建支出单据");
    t.captionEdit = income ? u("编辑收入单据") : u("编辑支出单据");
    t.captionView = income ? u("浏览收入单") : u("浏览支出单");
    t.noAccount = income ? u("请选择收入帐户。") : u("请选择支出帐户。");
    t.zeroTotal = income ? u("本次发生的单据金额为0,请正确填好本次金额。") : u("本次发生的单据金额为0,请正确填好金额。");
    t.incompleteLines = u("表格中的费用项目资料填写不完整。");
    t.pickDuplicate = u("表格中已存在相同的行信息，请重新选择。");
    t.auditFailPrefix = income ? u("审核失败。") : u("单据审核失败。");
    t.auditDone = u("单据审核成功。");
    t.noBillAudit = t.noBillCancel = income ? u("没有收入单据记录。") : u("没有支出单据记录。");
    t.alreadyAudited = u("此单据已经处于审核状态，不需执行此操作。");
    t.notAudited = u("此单据已经处于未审核状态，不需执行此操作。");
    t.cancelDone = u("单据去审成功。");
    t.noRecordEdit = t.noRecordView = income ? u("当前没有收入单据记录。") : u("当前没有支出单据记录。");
    t.cannotEdit = income ? u("已审核的单据不能修改，请作去审处理后再修改。") : u("本单据已审核，修改失败，请作去审处理后再修改。");
    t.cannotDelete = income ? u("单据已审核不能删除，请作去审处理后再删除。") : u("本单据已审核不能删除，请作去审处理后再删除。");
    t.deleteQuestion = income ? u("是否真的要删除当前选中的收入单据？") : u("是否真的要删除当前选中的支出单据？");
    t.deleteFailed = u("单据删除失败。错误信息：");
    return k;
}

// The array is in BillKindId order: billKind indexes it by the id's value, and the line tables
// below follow the same order, expenses before income.
std::array<BillKind, kBillKindCount> buildKinds() {
    std::array<BillKind, kBillKindCount> k{{
        purchase(), purchaseReturn(), sale(), salesReturn(), otherIn(), otherOut(), stockTake(), transfer(),
        settlement(true), settlement(false), fee(false), fee(true),
    }};
    // Line tables are the header's name with "_2"; kept as stable C strings.
    static const char* const lines[kBillKindCount] = {"CKJH_2", "CKTH_2", "SXCH_2", "SXTH_2", "SPRK_2", "SPCK_2",
                                                      "KCPD_2", "CKDB_2", "JHFK_2", "SXSK_2", "ZCDJ_2", "SRDJ_2"};
    // Set here rather than in each builder, so the money kinds, which money() leaves without a
    // line table, get one too.
    for (int i = 0; i < kBillKindCount; ++i) k[size_t(i)].lineTable = lines[i];
    // A settled business bill is named, coded and described as its own kind.
    for (BillKind& kind : k)
        for (SettledKind& s : kind.settles)
            for (const BillKind& b : k)
                if (qstrcmp(s.table, b.table) == 0) {
                    // Each settled entry takes the matching kind's code, text and columns.
                    // ZlInitMoney matches no kind and keeps what settlement wrote.
                    s.code = b.code;
                    s.kindText = b.kindText;
                    s.manColumn = b.manColumn;
                    s.noteColumn = b.noteColumn;
                }
    // Deleting without a row says what viewing says, except where a kind has its own text.
    for (BillKind& kind : k)
        if (kind.texts.noRecordDelete.isEmpty()) kind.texts.noRecordDelete = kind.texts.noRecordView;
    return k;
}

const std::array<BillKind, kBillKindCount>& kinds() {
    // Built once, on the first call, and never changed afterwards. The references and pointers
    // handed out below stay valid for the life of the program.
    static const std::array<BillKind, kBillKindCount> all = buildKinds();
    return all;
}

}  // namespace

// at() throws std::out_of_range for an id outside the array.
const BillKind& billKind(BillKindId id) { return kinds().at(size_t(id)); }

const SettledKind* BillKind::settledKindOfNumber(const QString& number) const {
    // Compares the first two characters of the trimmed number with each settled code, in any
    // letter case. In a payment, th.0005 finds the purchase-return entry with sign -1, and a
    // number starting with YF finds the opening payables.
    const QString head = number.trimmed().left(2);
    // A number shorter than two characters matches nothing.
    if (head.size() < 2) return nullptr;
    for (const SettledKind& s : settles)
        if (head.compare(QLatin1String(s.code), Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

const SettledKind* BillKind::settledKindOfText(const QString& kindText) const {
    // An exact match on the trimmed text against the kind texts copied in buildKinds or written
    // for the opening balances.
    const QString text = kindText.trimmed();
    for (const SettledKind& s : settles)
        if (text == s.kindText) return &s;
    return nullptr;
}

const QList<const BillKind*>& billKinds() {
    // Pointers into the static array, in BillKindId order, built once.
    static const QList<const BillKind*> list = [] {
        QList<const BillKind*> out;
        for (const BillKind& k : kinds()) out << &k;
        return out;
    }();
    return list;
}

// Trimmed and case-insensitive, so " ckjh " finds the purchase kind. An unknown table gives
// nullptr.
const BillKind* billKindByTable(const QString& table) {
    for (const BillKind& k : kinds())
        if (table.trimmed().compare(QLatin1String(k.table), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

const BillKind* billKindByCode(const QString& code) {
    // Kinds with an empty code, the settlements and fees, are skipped, so an empty code finds
    // nothing.
    for (const BillKind& k : kinds())
        if (*k.code && code.trimmed().compare(QLatin1String(k.code), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

const BillKind* billKindOfNumber(const QString& billCode) {
    // Matches the first three characters of the trimmed number with the prefixes, dot included.
    // SX.0012 and sx.0012 both find the sale kind, ST.0012 finds the sales return, and an unknown
    // prefix gives nullptr.
    const QString head = billCode.trimmed().left(3);
    for (const BillKind& k : kinds())
        if (head.compare(QLatin1String(k.prefix), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}
