// The tables of an account set. Column order is the order in which the
// windows and reports list them; lengths are what the edit fields accept.
#include "data/Schema.h"

#include "data/BillKinds.h"

#include <QByteArray>

#include <deque>

namespace {

using C = ColumnDef;
// One- or two-letter aliases for the column types keep the table literals below short.
constexpr ColType T = ColType::Text, I = ColType::Int, A = ColType::AutoInc, M = ColType::Money,
                  Q = ColType::Qty, B = ColType::Bool, DT = ColType::DateTime, D = ColType::Date;

// `a` is taken by value, so a shared head such as kGoodsLineHead is copied, never changed. The
// head's columns come first and `b` follows.
std::vector<ColumnDef> concat(std::vector<ColumnDef> a, const std::vector<ColumnDef>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A column name read from the kinds table, kept as a C string for
// the definitions (built once, so the store only grows by the bills' names).
const char* kindColumn(const QString& text) {
    // A deque never moves its elements when one is added, so every constData pointer handed out
    // stays valid. The pointers live as long as the static tables that hold them.
    static std::deque<QByteArray> names;
    return names.emplace_back(text.toLatin1()).constData();
}

// Category trees share one shape.
TableDef classTable(const char* name) {
    // The braces fill name, columns, primaryKey and indexes in that order, and searchColumns stays
    // empty. The AutoInc MainID is the key, and ParentID has a non-unique index.
    return {name, {{"MainID", A}, {"ParentID", I}, {"ClassName", T, 50}}, {"MainID"}, {{{"ParentID"}}}};
}

// Lookup lists: one value column.
TableDef lookupTable(const char* name, const char* column, int length = 50) {
    // This table has no key. Its one value column gets a non-unique index, since IndexDef's unique
    // is false by default.
    return {name, {{column, T, length}}, {}, {{{column}}}};
}

// Purchase, purchase-return, sales and sales-return headers differ only in
// the names of their handler and note columns (and the purchase's shorter
// number). Headers are found by period, by partner and period, and (reports
// of audited bills) by state and period.
TableDef tradeHeader(const BillKind& k) {
    // Only CKJH gets a 20-character BillCode. Every other trade kind gets 255.
    const int codeLength = k.id == BillKindId::CKJH ? 20 : 255;
    return {k.table,
            {{"BillCode", T, codeLength}, {"dDate", D}, {kindColumn(k.manColumn), T, 255}, {kindColumn(k.partnerColumn), T, 255},
             {"TheUnit", T, 255}, {"UnitAddr", T, 255}, {"UnitPhone", T, 255}, {"UnitMan", T, 255},
             {"DBillCode", T, 255}, {"BillMoney", M}, {"GetedMoney", M}, {"NotGetMoney", M},
             {kindColumn(k.noteColumn), T, 255}, {"IsSH", B}, {"IsOver", B}, {"IsPrint", B}, {"OperMan", T, 255},
             {"LastDate", DT}, {"InputDate", DT}, {kindColumn(k.warehouseColumn), I}, {"IsFp", B}, {"SHMan", T, 50},
             {"FpCode", T, 50}, {"GetPay", T, 50}, {"BillQty", Q}},
            {"BillCode"},
            {{{"dDate"}}, {{kindColumn(k.partnerColumn), "dDate"}}, {{"IsSH", "dDate"}}}};
}

const std::vector<ColumnDef> kGoodsLineHead = {
    {"BillCode", T, 255}, {"SpCode", T, 255}, {"SpName", T, 255}, {"SpColor", T, 50},
    {"SpKg", T, 255},     {"SpDw", T, 255}};

TableDef lineTable(const char* name, std::vector<ColumnDef> columns) {
    // Lines are keyed by BillCode together with Sh, and indexed by SpCode. Column order is
    // whatever the caller passes.
    return {name, std::move(columns), {"BillCode", "Sh"}, {{{"SpCode"}}}};
}

TableDef tradeLines(const char* name) {
    // Trade lines differ from plain goods lines by JK and JKPrice, which sit between SpPrice and
    // SpMoney.
    return lineTable(name, concat(kGoodsLineHead, {{"SpQty", Q}, {"SpPrice", M}, {"JK", M}, {"JKPrice", M},
                                                   {"SpMoney", M}, {"SpNote", T, 255}, {"Sh", I}}));
}

TableDef plainGoodsLines(const char* name) {
    return lineTable(name, concat(kGoodsLineHead, {{"SpQty", Q}, {"SpPrice", M}, {"SpMoney", M},
                                                   {"SpNote", T, 255}, {"Sh", I}}));
}

// Other stock-in (RK…) and stock-out (CK…) headers.
TableDef stockBillHeader(const BillKind& k) {
    return {k.table,
            {{"BillCode", T, 255}, {"dDate", D}, {kindColumn(k.manColumn), T, 255}, {kindColumn(k.noteColumn), T, 255},
             {kindColumn(k.remarkColumn), T, 255}, {"IsSH", B}, {"IsPrint", B}, {"OperMan", T, 255}, {"InputDate", DT},
             {"LastDate", DT}, {kindColumn(k.warehouseColumn), I}, {"SHMan", T, 50}, {"InOutType", T, 50},
             {"BillMoney", M}, {"BillQty", Q}},
            {"BillCode"},
            {{{"dDate"}}, {{"IsSH", "dDate"}}}};
}

TableDef stockTakeHeader(const BillKind& k) {
    return {k.table,
            {{"BillCode", T, 255}, {"dDate", D}, {kindColumn(k.manColumn), T, 255}, {kindColumn(k.noteColumn), T, 255},
             {kindColumn(k.remarkColumn), T, 255}, {"IsSH", B}, {"IsPrint", B}, {"OperMan", T, 255},
             {"InputDate", DT}, {"LastDate", DT}, {kindColumn(k.warehouseColumn), I}, {"SHMan", T, 50}},
            {"BillCode"},
            {{{"dDate"}}, {{"IsSH", "dDate"}}}};
}

TableDef stockTakeLines(const BillKind& k) {
    // The kind names the third quantity column. It is passed through kindColumn, like every name
    // read from a kind.
    return lineTable(k.lineTable, concat(kGoodsLineHead, {{"SpPDQty", Q}, {"SpSysQty", Q}, {kindColumn(k.qtyColumn), Q},
                                                          {"SpNote", T, 255}, {"Sh", I}}));
}

// The transfer: the sending and the receiving warehouse, with their names.
TableDef transferHeader(const BillKind& k) {
    return {k.table,
            {{"BillCode", T, 255}, {"dDate", D}, {kindColumn(k.manColumn), T, 255}, {kindColumn(k.noteColumn), T, 255},
             {"IsSH", B}, {"IsPrint", B}, {"OperMan", T, 255}, {"InputDate", DT}, {"LastDate", DT},
             {kindColumn(k.fromWarehouseColumn), I}, {kindColumn(k.warehouseColumn), I}, {"SHMan", T, 50},
             {"OutCKName", T, 50}, {"InCKName", T, 50}, {"BillMoney", M}, {"BillQty", Q}},
            {"BillCode"},
            {{{"dDate"}}, {{"IsSH", "dDate"}}}};
}

// Receipts (SK…) and payments (FK…).
TableDef settleHeader(const BillKind& k) {
    // JHFK gets FKMoney and every other settlement kind gets SKMoney. The kind's total and advance
    // columns come from the kind itself.
    const char* const money = k.id == BillKindId::JHFK ? "FKMoney" : "SKMoney";
    return {k.table,
            {{"BillCode", T, 255}, {"dDate", D}, {kindColumn(k.manColumn), T, 255}, {kindColumn(k.partnerColumn), T, 255},
             {"TheUnit", T, 255}, {kindColumn(k.noteColumn), T, 255}, {kindColumn(k.totalColumn), M}, {money, M},
             {"OperMan", T, 255}, {"IsSH", B}, {"InputDate", DT}, {"LastDate", DT}, {"SHMan", T, 50},
             {"BankID", I}, {"BankName", T, 50}, {"BankCode", T, 50}, {kindColumn(k.advanceColumn), B}},
            {"BillCode"},
            {{{"dDate"}}, {{kindColumn(k.partnerColumn), "dDate"}}, {{"IsSH", "dDate"}}}};
}

// Settlement lines carry the code of the bill they settle in BusBillCode, which is indexed. Their
// key is BillCode plus Sh.
TableDef settleLines(const char* name) {
    return {name,
            {{"BillCode", T, 255}, {"BusBillCode", T, 255}, {"BillType", T, 255}, {"ThisGet", M},
             {"GetNote", T, 255}, {"Sh", I}, {"BillMoney", M}, {"GetedMoney", M}, {"NotGetMoney", M}},
            {"BillCode", "Sh"},
            {{{"BusBillCode"}}}};
}

// Daily income (SR…) and expense (ZC…).
TableDef feeHeader(const BillKind& k) {
    return {k.table,
            {{"BillCode", T, 255}, {"dDate", D}, {kindColumn(k.manColumn), T, 255}, {kindColumn(k.totalColumn), M},
             {kindColumn(k.noteColumn), T, 255}, {kindColumn(k.remarkColumn), T, 255}, {"IsSH", B}, {"IsPrint", B},
             {"OperMan", T, 255}, {"InputDate", DT}, {"LastDate", DT}, {"SHMan", T, 50}, {"BankID", I},
             {"BankName", T, 50}, {"BankCode", T, 50}},
            {"BillCode"},
            {{{"dDate"}}, {{"IsSH", "dDate"}}}};
}

// Fee lines have only their BillCode and Sh key, with no further index.
TableDef feeLines(const char* name) {
    return {name,
            {{"BillCode", T, 255}, {"FeeName", T, 255}, {"FeeMoney", M}, {"FeeNote", T, 255}, {"Sh", I}},
            {"BillCode", "Sh"},
            {}};
}

// A bill kind's header and line tables, by the shape of its lines.
void addBillTables(std::vector<TableDef>& t, const BillKind& k) {
    // Each case pushes the header and then its lines, so a line table always follows its header.
    // Goods kinds with a fromWarehouseColumn become transfers, and the rest become plain stock
    // bills. No default means an unlisted shape adds no tables.
    switch (k.shape) {
    case LineShape::Trade:
        t.push_back(tradeHeader(k));
        t.push_back(tradeLines(k.lineTable));
        return;
    case LineShape::Goods:
        t.push_back(k.fromWarehouseColumn.isEmpty() ? stockBillHeader(k) : transferHeader(k));
        t.push_back(plainGoodsLines(k.lineTable));
        return;
    case LineShape::StockTake:
        t.push_back(stockTakeHeader(k));
        t.push_back(stockTakeLines(k));
        return;
    case LineShape::Settlement:
        t.push_back(settleHeader(k));
        t.push_back(settleLines(k.lineTable));
        return;
    case LineShape::Fee:
        t.push_back(feeHeader(k));
        t.push_back(feeLines(k.lineTable));
        return;
    }
}

// The push order here is the order accountSetTables returns.
std::vector<TableDef> buildTables() {
    std::vector<TableDef> t;

    // --- master data ---
    t.push_back({"ZlSpInfo",
                 {{"SpCode", T, 50}, {"SpName", T, 50}, {"SpKg", T, 50}, {"ClassID", I}, {"SpDw", T, 255},
                  {"SpPrice", M}, {"SpOutPrice", M}, {"SpNote", T, 255}, {"SpCount", Q},
                  {"InputDate", DT}, {"LastModDate", DT}, {"OperMan", T, 255}, {"SpState", T, 255},
                  {"SpCosPrice", M}, {"SpLow", Q}, {"SpHi", Q}, {"SpColor", T, 50}, {"SpPinPai", T, 50},
                  {"SpSN", T, 50}, {"IMCode", T, 20}},
                 {"SpCode"},
                 {{{"ClassID"}}, {{"SpSN"}}, {{"IMCode"}}, {{"SpName"}}},
                 {"SpCode", "SpName", "SpKg", "SpSN", "IMCode", "SpPinPai", "SpColor"}});
    // Customers have no searchColumns, unlike ZlSpInfo above.
    t.push_back({"ZlCustom",
                 {{"CusCode", T, 50}, {"CusName", T, 50}, {"CusMan", T, 50}, {"CusAddr", T, 50},
                  {"CusPhone", T, 50}, {"CusEmail", T, 50}, {"CusUrl", T, 50}, {"CusFax", T, 50},
                  {"CusNote", T, 50}, {"CusBank", T, 255}, {"CusAccNo", T, 255}, {"CusTaxNo", T, 255},
                  {"CusType", T, 50}, {"CusState", T, 255}, {"InputDate", DT}, {"LastModDate", DT},
                  {"OperMan", T, 255}, {"YsMoney", M}, {"YfMoney", M}, {"CusPrice", M}, {"ClassID", I},
                  {"IMCode", T, 20}},
                 {"CusCode"},
                 {{{"ClassID"}}, {{"IMCode"}}, {{"CusName"}}}});
    // An empty primaryKey with no AutoInc column means no key at all. EmpCode only has a
    // non-unique index.
    t.push_back({"ZlEmployee",
                 {{"EmpCode", T, 50}, {"EmpName", T, 50}, {"EmpSex", T, 50}, {"EmpPhone", T, 50},
                  {"EmpAddr", T, 50}, {"EmpInDate", D}, {"EmpNote", T, 50}, {"EmpState", T, 255},
                  {"OperMan", T, 255}, {"InputDate", DT}, {"LastModDate", DT}, {"ClassID", I},
                  {"IfDefault", B}, {"IMCode", T, 20}},
                 {},
                 {{{"EmpCode"}}, {{"ClassID"}}, {{"EmpName"}}}});
    // The AutoInc ID is also named as the key.
    t.push_back({"ZlCKInfo",
                 {{"ID", A}, {"CKName", T, 50}, {"CKMan", T, 50}, {"CKLinkMan", T, 50}, {"CKPhone", T, 50},
                  {"CKAddr", T, 50}, {"CKNote", T, 50}, {"InputDate", DT}, {"LastDate", DT},
                  {"OperMan", T, 50}, {"IfDefault", B}},
                 {"ID"},
                 {{{"CKName"}}}});
    // Banks have an AutoInc key but no other index.
    t.push_back({"ZlBank",
                 {{"iID", A}, {"BankName", T, 50}, {"BankCode", T, 50}, {"BankAddr", T, 50},
                  {"BankMan", T, 50}, {"BankMoney", M}, {"BankInitMoney", M}, {"BankNote", T, 255},
                  {"OperMan", T, 50}, {"InputDate", DT}, {"LastDate", DT}},
                 {"iID"},
                 {}});
    t.push_back(classTable("ZlSpClass"));
    t.push_back(classTable("ZlCustomClass"));
    t.push_back(classTable("ZlEmployeeClass"));
    t.push_back(lookupTable("ZlSpColor", "SpColor"));
    t.push_back(lookupTable("ZlSpPinPai", "SpPinPai"));
    t.push_back(lookupTable("ZlSpKg", "SpKg"));
    t.push_back(lookupTable("ZlInOutType", "ClassName"));
    t.push_back(lookupTable("ZlMoneyType", "MoneyType"));
    t.push_back(lookupTable("ZlDW", "DWName"));
    t.push_back({"ZlFeeClass",
                 {{"ID", A}, {"FeeName", T, 255}, {"OperMan", T, 255}, {"InputDate", DT}},
                 {"ID"},
                 {{{"FeeName"}}}});

    // --- operators, rights, company, log ---
    // UserPassWord holds a salted hash, hence longer than the 20 characters typed.
    t.push_back({"ZlUserInfo",
                 {{"UserCode", T, 10}, {"UserName", T, 20}, {"UserPassWord", T, 255}, {"UserNote", T, 255},
                  {"UseState", I}, {"UserWenTi", T, 50}, {"UserDaan", T, 255}},
                 {},
                 {{{"UserCode"}}}});
    // MainKey is a plain Int key, so each row supplies its own value.
    t.push_back({"ZlFunModule",
                 {{"MainKey", I}, {"UpKey", I}, {"ModuleEnName", T, 50}, {"ModuleChName", T, 100},
                  {"IfForm", I}},
                 {"MainKey"},
                 {{{"UpKey"}}}});
    // Each operator's module rights are keyed by UserCode and MainKey, so a user has one row per
    // module.
    t.push_back({"ZlUserModule",
                 {{"UserCode", T, 10}, {"MainKey", I}, {"UpKey", I}, {"ModuleEnName", T, 50},
                  {"ModuleChName", T, 100}, {"IfForm", I}, {"CanPop", I}},
                 {"UserCode", "MainKey"},
                 {}});
    // The company table has neither a key nor an index.
    t.push_back({"ZlCompany",
                 {{"CompanyName", T, 255}, {"CompanyAddr", T, 255}, {"CompanyMan", T, 255},
                  {"CompanyPhone", T, 255}, {"CompanyFax", T, 255}, {"CompanyYB", T, 255},
                  {"CompanyEMail", T, 255}, {"CompanyUrl", T, 255}, {"CompanyNote", T, 255}},
                 {},
                 {}});
    t.push_back({"SysLog",
                 {{"iID", A}, {"dDate", DT}, {"sUserName", T, 50}, {"sNote", T, 255}},
                 {"iID"},
                 {{{"dDate"}}}});

    // --- the bills: purchase and sales, other stock-in/out, stock-take,
    // transfer, then money; each kind's header and its lines ---
    for (const BillKind* k : billKinds()) addBillTables(t, *k);

    // --- opening balances and advances ---
    t.push_back({"ZlInitMoney",
                 {{"BillCode", T, 50}, {"BillType", I}, {"dDate", D}, {"InMan", T, 50}, {"UnitCode", T, 50},
                  {"TheUnit", T, 50}, {"InputDate", DT}, {"LastDate", DT}, {"SHMan", T, 50},
                  {"InNote", T, 50}, {"BillMoney", M}, {"GetedMoney", M}, {"IsSH", B},
                  {"OperMan", T, 50}},
                 {"BillCode"},
                 {{{"dDate"}}, {{"UnitCode", "dDate"}}}});
    t.push_back({"YSYFMoney",
                 {{"BillCode", T, 50}, {"dDate", D}, {"yyMan", T, 50}, {"CusCode", T, 50},
                  {"CusName", T, 50}, {"BillType", I}, {"yyMoney", M}, {"BankID", I}, {"BankCode", T, 50},
                  {"BankName", T, 50}, {"yyNote", T, 50}, {"ISSH", B}, {"SHMan", T, 50},
                  {"OperMan", T, 50}},
                 {"BillCode"},
                 {{{"dDate"}}, {{"CusCode", "dDate"}}}});

    // --- stock ---
    t.push_back({"StockInfo",
                 {{"StockID", I}, {"SpCode", T, 50}, {"SpName", T, 50}, {"SpColor", T, 50}, {"SpKg", T, 50},
                  {"SpDW", T, 255}, {"SpCount", M}, {"SpMoney", M}, {"SpCosQty", Q}},
                 {"StockID", "SpCode"},
                 {{{"SpCode"}}}});
    return t;
}

}  // namespace

// The function-local static is built by buildTables on the first call only, and C++ makes that
// start-up thread-safe. Callers get a reference to the same vector each time.
const std::vector<TableDef>& accountSetTables() {
    static const std::vector<TableDef> tables = buildTables();
    return tables;
}
