// The pickers: their list and search queries on both engines (text that
// looks like SQL or a LIKE wildcard is searched as plain text, disabled rows
// stay out, stock per warehouse, recent prices) and the picker windows'
// own flow (marked rows, price columns per bill kind, keys, messages).
#include "basedata/Pickers.h"
#include "basedata/Unit_QueryPrice.h"
#include "basedata/Unit_SelectCustom.h"
#include "basedata/Unit_SelectEmp.h"
#include "basedata/Unit_SelectSp.h"
#include "data/Schema.h"
#include "shell/DataGrid.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "session/UnitDm.h"
#include "support/TestDb.h"

#include <QComboBox>
#include <QSqlRecord>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <set>

namespace {

// Builds bind values from name/value pairs. The names are read as Latin-1.
QVariantMap p(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QVariantMap m;
    for (const auto& [k, v] : values) m.insert(QString::fromLatin1(k), v);
    return m;
}

// Runs the query with its bound values and collects one field into a set, so tests compare matches
// without regard to order or duplicates.
std::set<QString> codes(const Database& db, const SqlText& q, const char* field = "SpCode") {
    std::set<QString> out;
    QSqlQuery r = db.exec(q.sql, q.params);
    while (r.next()) out.insert(r.value(QLatin1String(field)).toString());
    return out;
}

std::set<QString> S(std::initializer_list<const char*> items) {
    std::set<QString> out;
    for (const char* i : items) out.insert(QString::fromUtf8(i));
    return out;
}

// Joins a set with commas for failure messages.
std::string show(const std::set<QString>& s) {
    QStringList l(s.begin(), s.end());
    return l.join(',').toStdString();
}

// Master data every test shares: two product categories (2 below 1),
// products whose names hold quotes and wildcards, a disabled product,
// partners and employees in both states.
void seed(const Database& db) {
    db.exec(QStringLiteral("INSERT INTO ZlSpClass (ParentID, ClassName) VALUES (0, :n)"), p({{":n", "饮料"}}));
    // MAX(MainID) right after each insert yields the id of the category just added. This assumes
    // ids grow with each insert.
    const int drinks = db.scalar(QStringLiteral("SELECT MAX(MainID) FROM ZlSpClass")).toInt();
    db.exec(QStringLiteral("INSERT INTO ZlSpClass (ParentID, ClassName) VALUES (:p, :n)"), p({{":p", drinks}, {":n", "果汁"}}));
    const int juice = db.scalar(QStringLiteral("SELECT MAX(MainID) FROM ZlSpClass")).toInt();
    db.exec(QStringLiteral("INSERT INTO ZlSpClass (ParentID, ClassName) VALUES (0, :n)"), p({{":n", "食品"}}));
    const int food = db.scalar(QStringLiteral("SELECT MAX(MainID) FROM ZlSpClass")).toInt();

    struct Product {
        const char* code;
        const char* name;
        const char* sn;
        const char* im;
        const char* state;
        int cls;
    };
    // S00005 is disabled. S00006 and S00007 share the barcode 6906, and their names differ only
    // where S00006 has "_". The other names hold a quote, a percent sign or SQL text.
    const Product products[] = {
        {"S00001", "可口可乐", "6901", "KKKL", "启用", drinks},
        {"S00002", "a'b 饼干", "6902", "ABBG", "启用", food},
        {"S00003", "100% 橙汁", "6903", "CZ", "启用", juice},
        {"S00004", "'; DROP TABLE ZlSpInfo; --", "6904", "DT", "启用", food},
        {"S00005", "百事可乐", "6905", "BSKL", "停用", drinks},
        {"S00006", "a_b 糖", "6906", "ABT", "启用", food},
        {"S00007", "axb 糖", "6906", "AXBT", "启用", food},
    };
    // Every product gets model 500ml, purchase price 2.5 and sale price 3.75.
    for (const Product& x : products)
        db.exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpSN, IMCode, SpState, ClassID, SpDw, "
                               "SpPrice, SpOutPrice, SpNote) VALUES (:c, :n, '500ml', :sn, :im, :st, :cl, '瓶', "
                               "2.5, 3.75, '备注')"),
                p({{":c", x.code}, {":n", QString::fromUtf8(x.name)}, {":sn", x.sn}, {":im", x.im},
                   {":st", QString::fromUtf8(x.state)}, {":cl", x.cls}}));

    struct Partner {
        const char* code;
        const char* name;
        const char* phone;
        const char* state;
    };
    const Partner partners[] = {
        {"K00001", "华东商贸", "021-5566 7788", "启用"},
        {"K00002", "o'neil 贸易", "010-1234", "启用"},
        {"K00003", "停业公司", "021-5566 0000", "停用"},
    };
    // Every partner gets contact 张三, IMCode HDSM, YsMoney 12.5, YfMoney 3 and CusPrice 0.95. Only
    // the codes, names, phones and states differ.
    for (const Partner& x : partners)
        db.exec(QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, CusMan, CusPhone, CusState, YsMoney, YfMoney, "
                               "CusPrice, IMCode) VALUES (:c, :n, '张三', :ph, :st, 12.5, 3, 0.95, 'HDSM')"),
                p({{":c", x.code}, {":n", QString::fromUtf8(x.name)}, {":ph", x.phone},
                   {":st", QString::fromUtf8(x.state)}}));

    struct Employee {
        const char* code;
        const char* name;
        const char* im;
        const char* state;
    };
    const Employee employees[] = {
        {"E00001", "王小明", "WXM", "在职"},
        {"E00002", "李%丽", "LL", "在职"},
        {"E00003", "赵离职", "ZLZ", "离职"},
    };
    // Every employee is 男, and E00003 has left the company.
    for (const Employee& x : employees)
        db.exec(QStringLiteral("INSERT INTO ZlEmployee (EmpCode, EmpName, IMCode, EmpState, EmpSex, EmpInDate) "
                               "VALUES (:c, :n, :im, :st, '男', '2023-05-01')"),
                p({{":c", x.code}, {":n", QString::fromUtf8(x.name)}, {":im", x.im}, {":st", QString::fromUtf8(x.state)}}));

    db.exec(QStringLiteral("INSERT INTO ZlCKInfo (CKName) VALUES ('一号仓')"));
    db.exec(QStringLiteral("INSERT INTO ZlCKInfo (CKName) VALUES ('二号仓')"));
    // S00001 has 5 in warehouse 1 and 7.25 in warehouse 2. S00002 has a zero row in warehouse 2
    // only, and every other product has no stock row.
    db.exec(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpCount) VALUES (1, 'S00001', 5)"));
    db.exec(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpCount) VALUES (2, 'S00001', 7.25)"));
    db.exec(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpCount) VALUES (2, 'S00002', 0)"));
}

// Looks a category up by name, because seed does not return the ids it made.
int classId(const Database& db, const char* name) {
    return db.scalar(QStringLiteral("SELECT MainID FROM ZlSpClass WHERE ClassName=:n"), p({{":n", QString::fromUtf8(name)}}))
        .toInt();
}

}  // namespace

// Query tests run once per engine on a fresh account set holding the seed data.
class PickerQueriesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) {
            createAccountSet(db());
            seed(db());
        }
    }
};

TEST_P(PickerQueriesTest, ProductSearchFindsExactlyTheTypedText) {
    const std::set<QString> enabled = S({"S00001", "S00002", "S00003", "S00004", "S00006", "S00007"});
    struct Case {
        const char* key;
        std::set<QString> expected;
    } const cases[] = {
        {"a'b", S({"S00002"})},
        {"%", S({"S00003"})},
        {"'; DROP TABLE ZlSpInfo; --", S({"S00004"})},
        {"a_b", S({"S00006"})},       // "_" is no wildcard: "axb" stays out
        {"kkkl", S({"S00001"})},      // pinyin initials, any letter case
        {"6903", S({"S00003"})},      // barcode
        {"s00001", S({"S00001"})},    // code
        {"可乐", S({"S00001"})},      // name; the disabled 百事可乐 stays out
        {"500ML", enabled},           // model (规格型号)
        {"  橙汁 ", S({"S00003"})},   // trimmed
        {"\\", S({})},
        {"", enabled},
        {"无此商品", S({})},
    };
    // "%" finds only the name with a literal percent sign, a lone backslash finds nothing, and
    // empty text lists every enabled product.
    for (const Case& c : cases) {
        const auto found = codes(db(), productSearchQuery(GetParam(), kNoWarehouse, QString::fromUtf8(c.key)));
        EXPECT_EQ(found, c.expected) << c.key << " → " << show(found);
    }
    // The table still exists after its DROP text was searched, so the text went in as data and not
    // as SQL.
    EXPECT_TRUE(db().tableExists(QStringLiteral("ZlSpInfo")));
}

TEST_P(PickerQueriesTest, ProductListsByCategoryWithoutDisabled) {
    const int drinks = classId(db(), "饮料"), juice = classId(db(), "果汁"), food = classId(db(), "食品");
    EXPECT_EQ(codes(db(), productListQuery(kNoWarehouse)),
              S({"S00001", "S00002", "S00003", "S00004", "S00006", "S00007"}));
    // 果汁 sits below 饮料 but is passed explicitly. The listed categories decide which products
    // appear, and the disabled S00005 stays out.
    EXPECT_EQ(codes(db(), productListQuery(kNoWarehouse, {drinks, juice})), S({"S00001", "S00003"}));
    EXPECT_EQ(codes(db(), productListQuery(kNoWarehouse, {food})), S({"S00002", "S00004", "S00006", "S00007"}));
    // Every product, disabled ones too, after one was added from the picker.
    EXPECT_EQ(codes(db(), productAllQuery(1)).size(), 7u);
}

TEST_P(PickerQueriesTest, BillLineSearchAndBarcodeScan) {
    struct Case {
        const char* text;
        bool barcode;
        std::set<QString> expected;
    } const cases[] = {
        {"kl", false, S({"S00001"})},        // pinyin; disabled BSKL stays out
        {"S00004", false, S({"S00004"})},    // whole code
        {"S0000", false, S({})},             // part of a code is no match
        {"a'b", false, S({"S00002"})},
        {"6906", true, S({"S00006", "S00007"})},  // one barcode, two products: the picker decides
        {"6905", true, S({})},               // disabled
        {"690", true, S({})},                // a barcode matches whole
    };
    for (const Case& c : cases) {
        const QString t = QString::fromUtf8(c.text);
        // Cell search matches the pinyin code in part ("kl" within KKKL) but the product code only
        // whole. The barcode query also matches only a whole barcode.
        const auto found = codes(db(), c.barcode ? productBarcodeQuery(kNoWarehouse, t) : productCellSearchQuery(2, t));
        EXPECT_EQ(found, c.expected) << c.text << " → " << show(found);
    }
}

TEST_P(PickerQueriesTest, StockColumnFollowsTheWarehouse) {
    struct Case {
        int ck;
        const char* code;
        const char* stock;  // nullptr: no stock row
    } const cases[] = {
        {1, "S00001", "5"}, {2, "S00001", "7.25"}, {2, "S00002", "0"}, {1, "S00002", nullptr}, {3, "S00001", nullptr},
    };
    for (const Case& c : cases) {
        const SqlText q = productSearchQuery(GetParam(), c.ck, QLatin1String(c.code));
        QSqlQuery r = db().exec(q.sql, q.params);
        ASSERT_TRUE(r.next()) << c.code;
        QVariantMap record;
        // Copies the product fields plus the stock field into a record, as productFromRecord
        // expects.
        for (const QString& f : productFields() + QStringList{kStockCountField}) record.insert(f, r.value(f));
        const PickedProduct picked = productFromRecord(record, true);
        EXPECT_EQ(picked.spCode, QLatin1String(c.code));
        // A missing stock row reads as SQL NULL, and productFromRecord and productStock both turn
        // it into zero.
        EXPECT_EQ(r.value(kStockCountField).isNull(), c.stock == nullptr) << c.ck << c.code;
        const Fixed4 expected = *Fixed4::parse(QString::fromLatin1(c.stock ? c.stock : "0"));
        EXPECT_EQ(picked.stock, expected) << c.ck << c.code;
        EXPECT_EQ(productStock(db(), QLatin1String(c.code), c.ck), expected);
        EXPECT_EQ(picked.spPrice, *Fixed4::parse(u"2.5"));
        EXPECT_EQ(picked.spOutPrice, *Fixed4::parse(u"3.75"));
    }
    // Without a warehouse the list has no stock field.
    const SqlText q = productListQuery(kNoWarehouse);
    QSqlQuery r = db().exec(q.sql, q.params);
    EXPECT_EQ(r.record().indexOf(kStockCountField), -1);
}

TEST_P(PickerQueriesTest, PartnersAndEmployees) {
    struct Case {
        const char* key;
        std::set<QString> expected;
    } const partners[] = {
        {"5566", S({"K00001"})},     // part of a telephone number; the closed partner stays out
        {"o'neil", S({"K00002"})},
        {"张三", S({"K00001", "K00002"})},
        {"hdsm", S({"K00001", "K00002"})},
        {"%", S({})},
    };
    // Phone and contact are matched in part, the pinyin code ignores case, and "%" is literal, so
    // it finds no partner. The disabled K00003 never appears.
    for (const Case& c : partners) {
        const auto found = codes(db(), partnerSearchQuery(QString::fromUtf8(c.key)), "CusCode");
        EXPECT_EQ(found, c.expected) << c.key << " → " << show(found);
    }
    EXPECT_EQ(codes(db(), partnerListQuery(), "CusCode"), S({"K00001", "K00002"}));
    EXPECT_EQ(codes(db(), partnerAllQuery(), "CusCode").size(), 3u);

    // Employees who left are kept out of the list but included in the full query.
    EXPECT_EQ(codes(db(), employeeListQuery(), "EmpCode"), S({"E00001", "E00002"}));
    EXPECT_EQ(codes(db(), employeeAllQuery(), "EmpCode").size(), 3u);
    struct EmpCase {
        int field;
        const char* key;
        std::set<QString> expected;
    } const employees[] = {
        {0, "wx", S({"E00001"})},      // 拼音简码
        {1, "E0000", S({"E00001", "E00002"})},
        {2, "%", S({"E00002"})},       // 姓名 with a literal "%"
        {2, "离职", S({})},            // left the company
        {3, "男", S({"E00001", "E00002"})},
    };
    // Field 0 matches the pinyin code, 1 the code, 2 the name and 3 the sex, as the cases show.
    // "离职" finds nothing because the employee with that name has left.
    for (const EmpCase& c : employees) {
        const auto found = codes(db(), employeeSearchQuery(c.field, QString::fromUtf8(c.key)), "EmpCode");
        EXPECT_EQ(found, c.expected) << c.field << c.key << " → " << show(found);
    }
    // The check refuses a missing field (-1) and a key that is blank after trimming. Field 5
    // passes the check, while employeeSearchQuery throws std::out_of_range for 6.
    EXPECT_EQ(checkEmployeeSearch(-1, QStringLiteral("x")).text, QStringLiteral("请选择一个查询字段。"));
    EXPECT_EQ(checkEmployeeSearch(0, QStringLiteral("  ")).text, QStringLiteral("请输入查询关键字。"));
    EXPECT_FALSE(checkEmployeeSearch(5, QStringLiteral("x")).failed());
    EXPECT_THROW(employeeSearchQuery(6, QStringLiteral("x")), std::out_of_range);
}

TEST_P(PickerQueriesTest, RecentPricesOfOneProductAndPartner) {
    // Writes one bill header and one line with discount 0.9 and a discounted price equal to the
    // price, so the three values read back as price/0.9/price.
    auto bill = [&](const char* table, const char* lines, const char* code, const char* date, const char* unit,
                    const char* sp, const char* price) {
        db().exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, UnitCode) VALUES (:c, :d, :u)").arg(QLatin1String(table)),
                  p({{":c", code}, {":d", date}, {":u", unit}}));
        db().exec(QStringLiteral("INSERT INTO %1 (BillCode, Sh, SpCode, SpPrice, JK, JKPrice) VALUES (:c, 1, :s, :p, 0.9, :p)")
                      .arg(QLatin1String(lines)),
                  p({{":c", code}, {":s", sp}, {":p", price}}));
    };
    bill("CKJH", "CKJH_2", "JH.20240301-00001", "2024-03-01", "K00001", "S00001", "10");
    bill("CKJH", "CKJH_2", "JH.20240331-00001", "2024-03-31", "K00001", "S00001", "11.5");
    bill("CKJH", "CKJH_2", "JH.20240401-00001", "2024-04-01", "K00001", "S00001", "12");   // after the range
    bill("CKJH", "CKJH_2", "JH.20240310-00002", "2024-03-10", "K00002", "S00001", "9");    // another partner
    bill("CKJH", "CKJH_2", "JH.20240311-00001", "2024-03-11", "K00001", "S00002", "8");    // another product
    bill("SXCH", "SXCH_2", "SX.20240315-00001", "2024-03-15", "K00001", "S00001", "20");   // a sale

    auto prices = [&](const char* kind) {
        QStringList out;
        // The partner is given as k00001 and still matches K00001, and the range runs from March 1
        // to March 31.
        const SqlText q = priceHistoryQuery(QLatin1String(kind), QStringLiteral("S00001"), QStringLiteral("k00001"),
                                                QDate(2024, 3, 1), QDate(2024, 3, 31));
        QSqlQuery r = db().exec(q.sql, q.params);
        while (r.next()) {
            QVariantMap rec;
            for (const char* f : {"BillCode", "SpPrice", "JK", "JKPrice"}) rec.insert(QLatin1String(f), r.value(QLatin1String(f)));
            const PickedPrice pr = priceFromRecord(rec);
            // Column 0 holds the bill code. Each entry reads code=price/discount/discounted price.
            out << r.value(0).toString() + '=' + pr.price + '/' + pr.discount + '/' + pr.discountedPrice;
        }
        return out;
    };
    // Newest first; both ends of the range included.
    EXPECT_EQ(prices("JH"), (QStringList{"JH.20240331-00001=11.5/0.9/11.5", "JH.20240301-00001=10/0.9/10"}));
    // Kinds are matched ignoring case. A sale bill appears only under SX, and TH finds nothing.
    EXPECT_EQ(prices("sx"), (QStringList{"SX.20240315-00001=20/0.9/20"}));
    EXPECT_TRUE(prices("TH").isEmpty());
    // RK is rejected here, although priceColumnsFor accepts it below.
    EXPECT_THROW(priceHistoryQuery(QStringLiteral("RK"), {}, {}, {}, {}), std::invalid_argument);
}

JXC_INSTANTIATE_ENGINES(PickerQueriesTest);

TEST(PickerRules, PriceColumnsAndStockQuestionPerKind) {
    struct Case {
        const char* kind;
        bool purchase, sale, asks;
    } const cases[] = {
        {"JH", true, false, false}, {"rk", true, false, false}, {"SX", false, true, true}, {"CK", false, true, true},
        {"PD", false, false, false}, {"DB", false, false, false}, {"TH", false, false, false},
    };
    // JH and RK show the purchase price. SX and CK show the sale price and ask about stock when a
    // product is picked. PD, DB and TH show neither price.
    for (const Case& c : cases) {
        const PriceColumns cols = priceColumnsFor(QLatin1String(c.kind));
        EXPECT_EQ(cols.purchase, c.purchase) << c.kind;
        EXPECT_EQ(cols.sale, c.sale) << c.kind;
        EXPECT_EQ(checksStockOnPick(QLatin1String(c.kind)), c.asks) << c.kind;
    }
    EXPECT_EQ(ContainsPattern(QStringLiteral(" a%b_c\\ ")), QStringLiteral("%a\\%b\\_c\\\\%"));
}

// ---------------------------------------------------------------- windows

class PickerWindowTest : public ::testing::Test {
protected:
    // The windows reach the database through the global dm and read the font size and count format
    // globals, so all three are set before any window is built.
    void SetUp() override {
        createAccountSet(scratch.db());
        seed(scratch.db());
        gFontSize = 9;
        gCountFormat = QStringLiteral("0.00");
        data.ADOCon = scratch.db();
        dm = &data;
    }
    void TearDown() override {
        // dm points at this fixture's own data, so it is cleared before the fixture is destroyed.
        dm = nullptr;
        data.ADOCon = Database();
    }
    // fetchAll comes first, because loadedRowCount counts only the rows already fetched.
    static QStringList gridCodes(DataGrid* grid, const char* field = "SpCode") {
        QStringList out;
        grid->fetchAll();
        for (int r = 0; r < grid->loadedRowCount(); ++r) out << grid->value(r, QLatin1String(field)).toString();
        return out;
    }
    static void type(QWidget* w, const QString& text) {
        // Each character is sent as a key click carrying that text with Qt::Key_unknown, so the
        // widget receives typed characters.
        for (const QChar ch : text) QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key_unknown, ch, Qt::NoModifier);
    }
    TempHome home;
    ScratchDb scratch{Engine::SQLite};
    Tdm data;
    MessageRecorder rec;
};

TEST_F(PickerWindowTest, ProductPickerReturnsEveryMarkedRow) {
    // A purchase picker for warehouse 2, which shows stock per row.
    TfrmSelectSp frm(scratch.db(), QStringLiteral("JH"), 2);
    frm.show();
    EXPECT_EQ(gridCodes(frm.DBGrid), (QStringList{"S00001", "S00002", "S00003", "S00004", "S00006", "S00007"}));
    EXPECT_EQ(frm.lbCount->text(), QStringLiteral("7.25"));  // stock of the first row in warehouse 2
    // Row 2 is S00003, which has no stock row in warehouse 2, so the label shows 0.
    frm.DBGrid->setCurrentRow(2);
    EXPECT_EQ(frm.lbCount->text(), QStringLiteral("0"));     // no stock row

    QItemSelectionModel* sel = frm.DBGrid->view()->selectionModel();
    auto* model = frm.DBGrid->view()->model();
    // Rows 4 and 0 are marked in addition to the current row 2. confirm returns all three in list
    // order.
    sel->select(model->index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(model->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    frm.confirm();
    EXPECT_EQ(frm.result(), QDialog::Accepted);
    QStringList chosen;
    for (const PickedProduct& x : frm.chosen()) chosen << x.spCode;
    EXPECT_EQ(chosen, (QStringList{"S00001", "S00003", "S00006"}));  // list order
    EXPECT_EQ(frm.chosen().front().stock, *Fixed4::parse(u"7.25"));
    EXPECT_EQ(frm.chosen()[1].stock, Fixed4());
    EXPECT_EQ(frm.chosen().front().spName, QStringLiteral("可口可乐"));
    // GetSpCode gives the current row, not the first chosen one.
    EXPECT_EQ(frm.GetSpCode(), QStringLiteral("S00003"));  // the current row
}

TEST_F(PickerWindowTest, ProductPickerPriceColumnsPerKind) {
    struct Case {
        const char* kind;
        bool purchase, sale;
    } const cases[] = {{"JH", true, false}, {"SX", false, true}, {"PD", false, false}, {"DB", false, false}};
    // Without a warehouse the stock panel is hidden and the grid has no stock column. Only the
    // price columns change with the kind.
    for (const Case& c : cases) {
        TfrmSelectSp frm(scratch.db(), QLatin1String(c.kind));
        frm.show();
        EXPECT_EQ(frm.DBGrid->isColumnVisible(frm.DBGrid->columnIndex(QStringLiteral("SpPrice"))), c.purchase) << c.kind;
        EXPECT_EQ(frm.DBGrid->isColumnVisible(frm.DBGrid->columnIndex(QStringLiteral("SpOutPrice"))), c.sale) << c.kind;
        EXPECT_FALSE(frm.pnlStock->isVisible());
        EXPECT_EQ(frm.DBGrid->columnIndex(kStockCountField), -1);
        frm.reject();
    }
}

TEST_F(PickerWindowTest, ProductPickerKeyboard) {
    // A sale picker for warehouse 1.
    TfrmSelectSp frm(scratch.db(), QStringLiteral("SX"), 1);
    frm.show();
    frm.edtKey->setFocus();
    type(frm.edtKey, QStringLiteral("a'b"));
    // The first Return runs the search, and only a second Return with unchanged text picks the
    // row.
    QTest::keyClick(frm.edtKey, Qt::Key_Return);  // searches
    EXPECT_EQ(gridCodes(frm.DBGrid), QStringList{"S00002"});
    EXPECT_EQ(frm.result(), 0);
    QTest::keyClick(frm.edtKey, Qt::Key_Return);  // the same search again: picks
    EXPECT_EQ(frm.result(), QDialog::Accepted);
    ASSERT_EQ(frm.chosen().size(), 1);
    EXPECT_EQ(frm.chosen().front().spCode, QStringLiteral("S00002"));

    TfrmSelectSp other(scratch.db(), QStringLiteral("SX"), 1);
    other.show();
    other.DBGrid->view()->setFocus();
    type(other.DBGrid->view(), QStringLiteral("%"));  // typing in the grid goes on in the search box
    EXPECT_EQ(other.edtKey->text(), QStringLiteral("%"));
    // The search started by typing waits for a pause, so QTRY_COMPARE polls until the grid shows
    // the result.
    QTRY_COMPARE(gridCodes(other.DBGrid), QStringList{"S00003"});  // after the pause
    // Escape rejects the dialog and chooses nothing.
    QTest::keyClick(other.edtKey, Qt::Key_Escape);
    EXPECT_EQ(other.result(), QDialog::Rejected);
    EXPECT_TRUE(other.chosen().isEmpty());
}

TEST_F(PickerWindowTest, ProductPickerTreeMessagesAndStockQuestion) {
    TfrmSelectSp frm(scratch.db(), QStringLiteral("SX"), 1);
    frm.show();
    QTreeWidgetItem* root = frm.tvClass->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("所有类别"));
    // Picking 饮料 lists its own products together with those of 果汁 below it.
    frm.listTreeItem(root->child(0));  // 饮料 with 果汁 below it
    EXPECT_EQ(gridCodes(frm.DBGrid), (QStringList{"S00001", "S00003"}));

    // Double click on a product without stock in a sale asks first.
    frm.DBGrid->setCurrentRow(1);
    rec.answers = {false};
    emit frm.DBGrid->rowDoubleClicked(1);
    EXPECT_EQ(rec.texts(), QStringList{"当前商品库存不足，以否继续？"});
    EXPECT_EQ(frm.result(), 0);
    frm.DBGrid->setCurrentRow(0);  // 5 in stock: taken at once
    emit frm.DBGrid->rowDoubleClicked(0);
    // S00001 has 5 in warehouse 1, so no second message appears.
    EXPECT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(frm.GetSpCode(), QStringLiteral("S00001"));

    TfrmSelectSp empty(scratch.db(), QStringLiteral("JH"));
    // The barcode 0000 matches nothing, so the list is empty. confirm then reports that there is
    // no product and does not accept.
    empty.presetList(productBarcodeQuery(kNoWarehouse, QStringLiteral("0000")));
    empty.show();
    rec.clear();
    empty.confirm();
    EXPECT_EQ(rec.texts(), QStringList{"没有商品信息。"});
    EXPECT_EQ(empty.result(), 0);
}

TEST_F(PickerWindowTest, PartnerEmployeeAndPriceWindows) {
    TfrmSelectCustom cus(scratch.db());
    cus.show();
    EXPECT_EQ(gridCodes(cus.DBGrid, "CusCode"), (QStringList{"K00001", "K00002"}));
    cus.edtKey->setText(QStringLiteral("5566"));
    cus.runSearch();
    cus.confirm();
    // The search for 5566 leaves K00001 alone in the list. GetCusCode returns the code, a ")" and
    // the name.
    EXPECT_EQ(cus.GetCusCode(), QStringLiteral("K00001)华东商贸"));
    EXPECT_EQ(cus.GetysMoney(), *Fixed4::parse(u"12.5"));
    EXPECT_EQ(cus.GetyfMoney(), *Fixed4::parse(u"3"));
    EXPECT_EQ(cus.chosen()->cusPrice, *Fixed4::parse(u"0.95"));

    TfrmSelectEmp emp(scratch.db());
    emp.show();
    EXPECT_EQ(gridCodes(emp.DBGrid, "EmpCode"), (QStringList{"E00001", "E00002"}));
    // Index 2 is the name field. A blank key is refused with a message before any search runs.
    emp.cbbField->setCurrentIndex(2);  // 姓名
    emp.edtKey->setText(QStringLiteral("  "));
    emp.Search();
    EXPECT_EQ(rec.texts(), QStringList{"请输入查询关键字。"});
    emp.edtKey->setText(QStringLiteral("%"));
    emp.Search();
    EXPECT_EQ(gridCodes(emp.DBGrid, "EmpCode"), QStringList{"E00002"});
    // Return in the grid picks the current employee.
    QTest::keyClick(emp.DBGrid->view(), Qt::Key_Return);
    EXPECT_EQ(emp.GetEmpCode(), QStringLiteral("李%丽"));  // the name, not the number

    rec.clear();
    // This fixture holds no bills, so the price window has nothing to offer. SelectPrice reports
    // that, and FstrPrice stays empty.
    TfrmQueryPrice price(scratch.db(), QStringLiteral("JH"), QStringLiteral("S00001"), QStringLiteral("K00001"));
    price.show();
    price.SelectPrice();
    EXPECT_EQ(rec.texts(), QStringList{"没有数据可选择。"});
    EXPECT_EQ(price.FstrPrice(), QString());
}
