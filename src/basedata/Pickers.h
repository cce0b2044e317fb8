#pragma once
// The queries behind the picker windows: products, trading partners,
// employees and the recent prices of a product with a partner.
//
// Every function returns SQL text built from constants plus the values to
// bind; nothing the user typed ever becomes part of the text. Search keys are
// matched as plain text: "%" , "_" and "\" in a key are escaped, so a key
// finds exactly what was typed, anywhere in the searched columns, without
// regard to letter case (the columns are case-insensitive on both engines).
//
// Only products and partners in the state "启用" and employees "在职" are
// listed, except by the *AllQuery functions, which list every row (used right
// after a new row was added from the picker, so the new row shows whatever
// its state).
#include "data/Database.h"
#include "data/Fixed4.h"
#include "data/Outcome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// The warehouse id that means "no warehouse" (the picker shows no stock).
inline constexpr int kNoWarehouse = -100;

inline const QString kStateEnabled = QStringLiteral("启用");
inline const QString kStateDisabled = QStringLiteral("停用");
inline const QString kEmpStateActive = QStringLiteral("在职");

// A search key as a LIKE pattern that matches the trimmed key anywhere:
// "a%b" → "%a\%b%". Used with ESCAPE '\'.
QString ContainsPattern(const QString& key);

// ---------------------------------------------------------------- products

// Fields of every product list, in this order; with a warehouse the list has
// one more field, StockCount: the product's quantity in that warehouse (NULL
// when the warehouse has no stock row for it).
QStringList productFields();
inline const QString kStockCountField = QStringLiteral("StockCount");

// Which reference price columns the product picker shows for a bill kind
// code ("JH", "SX", …, any letter case): sales and stock-out show the sale
// price, purchases and stock-in the purchase price, other kinds neither.
struct PriceColumns {
    bool purchase = false;  // SpPrice "参考入库价"
    bool sale = false;      // SpOutPrice "参考出库价"
};
PriceColumns priceColumnsFor(const QString& billType);

// Whether picking a product for this kind code checks its stock first
// (sales and stock-out: asks before taking a product without stock).
bool checksStockOnPick(const QString& billType);

// One product row of a product list, as the bill windows take it.
struct PickedProduct {
    QString spCode, spName, spKg, spColor, spDw, spSn, spPinPai, imCode, spNote, spState;
    Fixed4 spPrice;     // reference purchase price
    Fixed4 spOutPrice;  // reference sale price
    int classId = 0;
    std::optional<Fixed4> stock;  // quantity in the picker's warehouse; none without a warehouse
};
// A product list row (field name → value, any letter case of the names).
PickedProduct productFromRecord(const QVariantMap& record, bool withStock);

// Enabled products of the given categories (empty: every category), by code.
SqlText productListQuery(int ckId, const QList<int>& classIds = {});
// The picker's search box: enabled products whose code, name, model,
// barcode, pinyin initials, brand or colour contain the key. A blank key
// lists every enabled product.
SqlText productSearchQuery(Engine engine, int ckId, const QString& key);
// The search typed into the code cell of a bill line: enabled products whose
// pinyin initials, name or model (规格型号) contain the text, or whose code is
// the text.
SqlText productCellSearchQuery(int ckId, const QString& text);
// Enabled products with exactly this barcode (a scan).
SqlText productBarcodeQuery(int ckId, const QString& barcode);
// Every product, any state.
SqlText productAllQuery(int ckId);
// The enabled products with exactly this barcode, as a scan finds them
// (without a warehouse's stock). Throws DbError.
QList<PickedProduct> productsByBarcode(const Database& db, const QString& barcode);

// The quantity of a product in a warehouse; 0 without a stock row. Throws DbError.
Fixed4 productStock(const Database& db, const QString& spCode, int ckId);

// ---------------------------------------------------------------- partners

QStringList partnerFields();

struct PickedPartner {
    QString cusCode, cusName, cusMan, cusAddr, cusPhone, cusEmail, cusUrl, cusFax;
    Fixed4 ysMoney;   // advance receipts
    Fixed4 yfMoney;   // advance payments
    Fixed4 cusPrice;  // the partner's discount factor for new lines
    // The text partner boxes show and bills store: code + ")" + name.
    QString text() const { return cusCode + QLatin1Char(')') + cusName; }
};
PickedPartner partnerFromRecord(const QVariantMap& record);

SqlText partnerListQuery(const QList<int>& classIds = {});
// Code, name, contact, telephone, address or pinyin initials contain the key.
SqlText partnerSearchQuery(const QString& key);
SqlText partnerAllQuery();

// ---------------------------------------------------------------- employees

QStringList employeeFields();

struct PickedEmployee {
    QString empCode, empName, empSex, empPhone, empAddr, empNote;
    QDate empInDate;
};
PickedEmployee employeeFromRecord(const QVariantMap& record);

SqlText employeeListQuery(const QList<int>& classIds = {});

// The fields the employee picker searches in, in the order of its drop-down.
struct EmployeeSearchField {
    QString caption;  // "拼音简码"
    QString field;    // "IMCode"
};
const QList<EmployeeSearchField>& employeeSearchFields();

// Checks a search of the employee picker: `fieldIndex` into
// employeeSearchFields() (-1: none chosen) and the key as typed.
Outcome checkEmployeeSearch(int fieldIndex, const QString& key);
// Active employees whose field contains the key. Throws std::out_of_range
// for a field index outside employeeSearchFields().
SqlText employeeSearchQuery(int fieldIndex, const QString& key);
SqlText employeeAllQuery();

// ---------------------------------------------------------------- recent prices

// Lines of the trade bills of one kind ("JH" purchase, "TH" purchase return,
// "SX" sale, "ST" sales return, any letter case) for one product and partner
// between two dates (both included), newest first. Fields: BillCode, dDate,
// Man (the bill's handler), SpPrice, JK (discount), JKPrice (discounted
// price). Throws std::invalid_argument for another kind code.
// The prices of one chosen line as plain decimal texts ("12.5", "0.9").
struct PickedPrice {
    QString price, discount, discountedPrice;
};
PickedPrice priceFromRecord(const QVariantMap& record);

SqlText priceHistoryQuery(const QString& billType, const QString& spCode, const QString& unitCode,
                              const QDate& from, const QDate& to);
