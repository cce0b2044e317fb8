#pragma once
// The bill kinds: everything in which the twelve bills differ — tables,
// number prefix, titles, window, list and module names, the columns that
// hold the handler, note, partner and warehouse, the shape of the lines, the
// stock effect and cost rule of an audit, the list's columns, search fields
// and footers, the printed line columns and every text of the kind. The
// store, the posting, the lists, the pickers, the printing and jxc-admin read
// it; a kind's window adds only what is really its own.
#include "data/Columns.h"

#include <QList>
#include <QString>
#include <QStringList>

enum class BillKindId {
    CKJH,  // purchase
    CKTH,  // purchase return
    SXCH,  // sale
    SXTH,  // sales return
    SPRK,  // other stock-in
    SPCK,  // other stock-out
    KCPD,  // stock-take
    CKDB,  // warehouse transfer
    JHFK,  // payment to a supplier
    SXSK,  // receipt from a customer
    ZCDJ,  // daily expense
    SRDJ,  // daily income
};
inline constexpr int kBillKindCount = 12;
inline constexpr int kStockKindCount = 8;  // the first eight move stock

// What the lines of a kind look like.
enum class LineShape {
    Trade,       // 12 columns: quantity, price, discount, discounted price, amount
    Goods,       // 10 columns: quantity, price, amount
    StockTake,   // counted, system and difference quantities
    Settlement,  // one settled business bill per line
    Fee,         // fee item and amount
};

// Where the price of a new line comes from.
enum class PriceSource {
    None,
    ReferenceCost,   // the average cost in the warehouse with IfCosPrice, else the purchase price
    PurchasePrice,   // the product's SpPrice
    SalePrice,       // the product's SpOutPrice
};

// One stored line column as the template of a printed bill sees it.
struct PrintColumn {
    QString alias;   // "商品编码"
    QString source;  // "a.SpCode" (a: the line table, b: the product)
};

// A business bill that a line of a payment or receipt settles: its number
// prefix, table and kind text, and which way an audited line moves its
// settled amount (GetedMoney).
struct SettledKind {
    const char* code;     // the number's first two letters: "JH"
    const char* table;    // "CKJH"; opening balances "ZlInitMoney"
    QString kindText;     // what the line stores as BillType: "采购入库单"
    int sign;             // +1: the line's amount adds to GetedMoney; -1 (returns): it is taken off
    int initType;         // ZlInitMoney's BillType (1 receivable, 2 payable); 0 for a bill table
    QString manColumn;    // handler, for the settlement picker: "JhMan" / "InMan"
    QString noteColumn;   // remark: "JhNote" / "InNote"
    bool hasDiscount() const { return initType == 0; }
};

// One warehouse that the audited lines of a stock kind move, as the stock
// recompute and the movement reports read it. The posting applies the same
// signs: the kind's stockSign in its warehouse, the opposite in a transfer's
// sending warehouse.
struct StockSide {
    QString warehouseColumn;  // the header column naming the warehouse: "CKid"; a transfer's "InCK", "OutCK"
    int sign;                 // +1 the lines' quantity comes in, -1 it goes out
    int summarySlot;          // its column pair in the in/out summary, 1…8; 9: the stock-take's difference
    QString summaryCaption;   // the pair's caption "采购入库" (columns 采购入库数量, 采购入库金额); "盘点盈亏"
};

// One entry of a list's search-field box.
struct BillSearchField {
    QString caption;
    QString column;
};

// The texts of a kind (empty where the kind has none).
struct BillTexts {
    // window captions
    QString captionNew, captionEdit, captionView;
    // input check (CheckBill)
    QString noPartner;          // "请选择供应商。"
    QString noWarehouse;        // "请选择入库的仓库。"
    QString noFromWarehouse;    // transfer: "请选择调出的仓库。"
    QString noType;             // other stock-in/out: "请选择入库类型。"
    QString incompleteLines;    // "表格中的商品资料填写不完整。如，数量，单价等"
    // product entry without a warehouse: picker / code-cell search
    QString pickNoWarehouse, searchNoWarehouse;
    QString historyNoPartner;   // price history without a partner (information)
    // audit from the window
    QString notSaved;           // "单据尚未保存，不能执行审核操作。"
    QString auditFailPrefix;    // "错误：" / "提示：" / "审核失败。"
    bool auditFailIsError = true;  // error box, else warning box
    // the list
    QString noBillAudit, noBillCancel;  // information
    QString alreadyAudited, notAudited;
    QString settled;            // un-audit refused: a payment or receipt names the bill
    QString cancelDone, cancelFailed;
    QString noRecordEdit, noRecordView, noRecordDelete;  // no current row: edit, view, delete
    QString cannotEdit, cannotDelete, deleteQuestion, deleteFailed;
    QString invoiceNoBill;      // "更新发票号码" without a current bill
    // money bills
    QString noAccount;          // "请选择付款帐户。"
    QString pickNoPartner;      // picking business bills without a partner
    QString advanceShort;       // settled out of the advance, beyond the balance
    QString zeroTotal;          // a fee bill whose lines sum to 0
    QString pickDuplicate;      // the picked line is in the grid already
    QString auditDone;          // the list's audit succeeded
    // save errors: the window shows prefix + database text (the transfer shows none)
    QString saveFailPrefix;     // "提示："
};

struct BillKind {
    BillKindId id;
    const char* table;       // header table "CKJH"
    const char* lineTable;   // line table "CKJH_2"
    const char* prefix;      // number prefix "JH."
    const char* code;        // two-letter kind code of the lines: "JH", "TH", "SX", "ST", "RK", "CK", "PD", "DB"
    const char* pickerCode;  // the code the product picker is opened with from "..."
    const char* searchCode;  // the code of the code-cell search
    const char* scanCode;    // the code of a barcode scan (empty: the kind has no scan)
    // product entry by this kind's code
    PriceSource pickPrice = PriceSource::None;  // a line filled from the picker
    PriceSource scanPrice = PriceSource::None;  // a line filled by a scan with this code
    bool scanWritesDiscount = false;            // a scan writes the partner's discount
    PriceSource pickerShows = PriceSource::None;  // the reference price column of the picker
    bool pickerChecksStock = false;             // the picker asks before a product without stock
    QString title;           // the window's big title "采购进货单"
    QString listCaption;     // "采购入库单管理"
    QString listName;        // list class "TfrmCKJH"
    QString windowName;      // window component "frmCKJHBill"
    QString module;          // rights module "mmCKJH"
    int reportType;          // the TBillType its printout uses
    LineShape shape;

    // header columns with a role (empty when the kind has none)
    QString manColumn;       // handler "JhMan"
    QString noteColumn;      // remark "JhNote"
    QString remarkColumn;    // second remark "RKRemark"
    QString partnerColumn;   // "UnitCode"; the name beside it is TheUnit
    QString warehouseColumn; // "CKid"; a transfer's receiving warehouse "InCK"
    QString fromWarehouseColumn;  // a transfer's sending warehouse "OutCK"

    // posting (stock kinds)
    int stockSign = 0;       // +1 an audit brings goods in, -1 takes them out, 0 no stock
    bool costRule = false;   // the cost-in/out rule moves the average cost
    QString qtyColumn;       // SpQty (the stock-take's difference)
    QString amountColumn;    // SpMoney, for the cost rule
    QString priceColumn;     // JKPrice / SpPrice, for the cost rule
    bool asksStock = false;  // NoOutStock: the shortage question before saving
    QString settlementLines; // un-audit refused while a line of this table names the bill
    // The warehouses an audit moves, from stockSign and the warehouse columns:
    // the receiving (or only) one, then a transfer's sending one.
    QList<StockSide> stockSides;
    QString kindText;        // how reports and settlement lines name the kind (单据类型): "采购入库单"

    // the list
    QList<GridColumn> listColumns;
    QStringList footerColumns;       // fields with a footer sum
    QList<BillSearchField> searchFields;
    QList<GridColumn> detailColumns; // the lines grid under the list
    bool hasInvoice = false;         // "更新发票号码"
    QList<PrintColumn> printColumns; // "从表" of the printout, in this order

    // money (the four money kinds)
    int bankSign = 0;            // an audit moves the bank account by bankSign × the total
    QString totalColumn;         // the header's total: GetedMoney (settlements) / BillMoney (fees)
    QString advanceColumn;       // settlements: IFYF / IfYS, settled out of the partner's advance balance
    QString advanceBalance;      // settlements: that balance, ZlCustom.YfMoney / YsMoney
    QString bankText;            // the bank detail's 收支类型: "采购支出"
    QString bankNoteColumn;      // the bank detail's 摘要说明: FKNote / SRRemark
    QList<SettledKind> settles;  // settlements: the business bills a line settles, picker order

    BillTexts texts;

    bool movesStock() const { return stockSign != 0; }
    bool isMoney() const { return shape == LineShape::Settlement || shape == LineShape::Fee; }
    // The settled kind of a business bill number (by its first two letters), or null.
    const SettledKind* settledKindOfNumber(const QString& number) const;
    // The settled kind of a line's stored kind text, or null.
    const SettledKind* settledKindOfText(const QString& kindText) const;
    bool isTrade() const { return shape == LineShape::Trade; }
    bool hasGoodsLines() const {
        return shape == LineShape::Trade || shape == LineShape::Goods || shape == LineShape::StockTake;
    }
};

const BillKind& billKind(BillKindId id);
const QList<const BillKind*>& billKinds();  // in the order of BillKindId
// By header table ("CKJH", any letter case); null when unknown.
const BillKind* billKindByTable(const QString& table);
// By the two-letter code of the lines ("JH", any letter case); null when unknown.
const BillKind* billKindByCode(const QString& code);
// By number prefix: the first two letters of a bill number ("JH.2026…").
const BillKind* billKindOfNumber(const QString& billCode);
