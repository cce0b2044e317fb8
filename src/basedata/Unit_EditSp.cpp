/*
 * Builds and runs the product edit dialog: code tools, name with a derived pinyin code, barcode,
 * four lookup fields, category, prices, stock limits, state and remark. load() fetches a
 * ProductRecord by code into m_code and the boxes. input() collects them back for
 * products::CheckRecord, Add and Save. The lookup boxes are filled through the replaceable
 * pickLookup, the category through the class chooser, and automatic numbering follows gAutoSpCode
 * and the checkbox just like the partner form.
 */
#include "basedata/Unit_EditSp.h"

#include "basedata/MasterEditWidgets.h"
#include "data/DataServices.h"
#include "data/LookupLists.h"
#include "basedata/Unit_KgPinPaiColor.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"
#include "session/UnitDm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Default lookup picker, which opens the group picker for the given list type.
std::function<QString(QWidget*, int)> TfrmEditSp::pickLookup = [](QWidget* parent, int type) {
    return TfrmGroup::Pick(type, parent);
};

using products::ProductRecord;

TfrmEditSp::TfrmEditSp(QWidget* parent) : TfrmBaseBaseInfoInput(parent) {
    setObjectName(QStringLiteral("frmEditSp"));
    lblCode->setText(QStringLiteral("商品编码"));

    AddCodeTools(btnAutoCode, btnEditCode);

    edtName = NamedEdit(this, "edtName");
    edtIMCode = NamedEdit(this, "edtIMCode");
    edtIMCode->setReadOnly(true);
    edtSN = NamedEdit(this, "edtSN");
    edtkg = NamedEdit(this, "edtkg");
    edtDW = NamedEdit(this, "edtDW");
    // The colour and brand fields are plain line edits, so the user can type a value or pick one
    // with the button.
    cbbColor = NamedEdit(this, "cbbColor");
    cbbPinPai = NamedEdit(this, "cbbPinPai");
    edtClass = NamedEdit(this, "edtClass");
    edtClass->setReadOnly(true);
    edtPrices = NamedEdit(this, "edtPrices");
    edtOutPrice = NamedEdit(this, "edtOutPrice");
    edtHi = NamedEdit(this, "edtHi");
    edtLow = NamedEdit(this, "edtLow");
    // Prices and stock limits accept numbers only. CheckRecord writes normalised values back into
    // these four boxes.
    for (QLineEdit* e : {edtPrices, edtOutPrice, edtHi, edtLow}) NumbersOnly(e);
    // The state list is ordered off, on. AddRecord selects by text, not by index, so this order
    // does not change the new-record default.
    cbbState = FixedList(this, "cbbState", {products::kStateOff, products::kStateOn});
    edtRemark = NamedEdit(this, "edtRemark");

    AddPickButton(edtkg, "actKg", [this] { ChooseLookup(edtkg, LookupSpec); });
    AddPickButton(edtDW, "actDW", [this] { ChooseLookup(edtDW, LookupUnit); });
    AddPickButton(cbbColor, "actColor", [this] { ChooseLookup(cbbColor, LookupColour); });
    AddPickButton(cbbPinPai, "actPinPai", [this] { ChooseLookup(cbbPinPai, LookupBrand); });
    AddPickButton(edtClass, "actClass", [this] { ChooseClass(); });

    AddField(1, 0, QStringLiteral("商品名称"), edtName);
    AddField(1, 1, QStringLiteral("拼音简码"), edtIMCode);
    AddField(2, 0, QStringLiteral("条  形  码"), edtSN);
    AddField(2, 1, QStringLiteral("所属类别"), edtClass);
    AddField(3, 0, QStringLiteral("规格型号"), edtkg);
    AddField(3, 1, QStringLiteral("计量单位"), edtDW);
    AddField(4, 0, QStringLiteral("商品颜色"), cbbColor);
    AddField(4, 1, QStringLiteral("商品品牌"), cbbPinPai);
    AddField(5, 0, QStringLiteral("预设进价"), edtPrices);
    AddField(5, 1, QStringLiteral("预设售价"), edtOutPrice);
    AddField(6, 0, QStringLiteral("库存上限"), edtHi);
    AddField(6, 1, QStringLiteral("库存下限"), edtLow);
    AddField(7, 0, QStringLiteral("商品状态 "), cbbState);
    AddField(8, 0, QStringLiteral("商品备注"), edtRemark, 2);
    setTabOrder(edtCode, edtName);

    connect(edtName, &QLineEdit::textChanged, this,
            [this](const QString& t) { edtIMCode->setText(MakeIMCode(t.trimmed(), 2, 255)); });
    connect(btnAutoCode, &QCheckBox::clicked, this, &TfrmEditSp::AutoCodeClicked);
    connect(btnEditCode, &QPushButton::clicked, this, &TfrmEditSp::RenameCode);
}

void TfrmEditSp::fillAutoCode() {
    // When FillAutoCode returns false, focus goes to the code box for manual entry.
    if (!FillAutoCode(btnAutoCode, edtName, [] { return products::NextCode(dm->ADOCon); })) edtCode->setFocus();
}

void TfrmEditSp::AddRecord() {
    TfrmBaseBaseInfoInput::AddRecord();
    cbbState->setCurrentText(products::kStateOn);
    edtCode->setFocus();
    if (gAutoSpCode) fillAutoCode();
    ShowModal();
}

void TfrmEditSp::NewRecordStarted() {
    // Further records in the same session follow the checkbox, while the first record in AddRecord
    // follows gAutoSpCode.
    if (btnAutoCode->isChecked()) fillAutoCode();
}

void TfrmEditSp::showRecord(const ProductRecord& r) {
    edtCode->setText(r.code);
    edtSN->setText(r.barcode);
    edtName->setText(r.name);
    edtkg->setText(r.spec);
    edtDW->setText(r.unit);
    edtPrices->setText(r.price);
    edtOutPrice->setText(r.outPrice);
    edtRemark->setText(r.remark);
    cbbState->setCurrentIndex(cbbState->findText(r.state.trimmed()));
    edtClass->setText(r.category);
    cbbColor->setText(r.color);
    cbbPinPai->setText(r.brand);
    edtHi->setText(r.high);
    edtLow->setText(r.low);
    // Must stay after edtName->setText, because the name's textChanged handler overwrites the
    // pinyin box.
    edtIMCode->setText(r.imCode);  // as stored, not recomputed from the name
}

// Returns false on a database error or a missing product, and the callers then skip ShowModal.
bool TfrmEditSp::load(const QString& code) {
    std::optional<ProductRecord> r;
    try {
        r = products::Load(dm->ADOCon, code);
    } catch (const DbError& e) {
        ErrorBox(e.message());
        return false;
    }
    if (!r) {  // deleted by another workstation meanwhile
        WarningBox(products::kNoProduct);
        return false;
    }
    m_code = r->code;
    showRecord(*r);
    return true;
}

void TfrmEditSp::EditRecord(const QString& ACode) {
    TfrmBaseBaseInfoInput::EditRecord(ACode);
    // Automatic numbering is off while editing; the code is changed through the rename button
    // instead.
    btnAutoCode->setEnabled(false);
    btnAutoCode->setChecked(false);
    btnEditCode->show();
    if (!load(ACode)) return;
    edtName->setFocus();
    ShowModal();
}

void TfrmEditSp::ViewRecord(const QString& ACode) {
    TfrmBaseBaseInfoInput::ViewRecord(ACode);
    if (!load(ACode)) return;
    ShowModal();
}

void TfrmEditSp::ChooseClass() {
    ChooseClassInto(edtClass, QStringLiteral("ZlSpClass"));
}

// Does nothing when no picker is set. An empty pick leaves the box unchanged, and a DbError is
// reported without touching the box.
void TfrmEditSp::ChooseLookup(QLineEdit* box, int type) {
    if (!pickLookup) return;
    QString picked;
    try {
        picked = pickLookup(this, type);
    } catch (const DbError& e) {
        ErrorBox(e.message());
        return;
    }
    if (!picked.isEmpty()) box->setText(picked);
}

void TfrmEditSp::AutoCodeClicked() {
    const bool on = btnAutoCode->isChecked();
    // The global flag changes even when products::SetAutoCode fails; the user is only warned.
    gAutoSpCode = on;
    if (!products::SetAutoCode(dm->ADOCon, on)) WarningBox(QStringLiteral("无法写入配置文件：") + sysSetPath());
    AutoCodeSwitched(on, [this] { fillAutoCode(); });
}

ProductRecord TfrmEditSp::input() const {
    ProductRecord r;
    r.code = edtCode->text();
    r.barcode = edtSN->text();
    r.name = edtName->text();
    r.spec = edtkg->text();
    r.unit = edtDW->text();
    r.price = edtPrices->text();
    r.outPrice = edtOutPrice->text();
    r.remark = edtRemark->text();
    r.state = cbbState->currentText();
    r.category = edtClass->text();
    r.color = cbbColor->text();
    r.brand = cbbPinPai->text();
    r.high = edtHi->text();
    r.low = edtLow->text();
    r.imCode = edtIMCode->text();
    return r;
}

bool TfrmEditSp::CheckRecord() {
    ProductRecord r = input();
    Outcome o;
    try {
        // The automatic-code flag is sent only while adding. The local r is read back below
        // because the check normalises its number fields.
        o = products::CheckRecord(dm->ADOCon, static_cast<EditMode>(FOpt), FOpt == otAdd && btnAutoCode->isChecked(), r, AskOperator());
    } catch (const DbError& e) {
        o = Outcome::error(e.message());
    }
    // Blank number boxes were read as 0.
    edtPrices->setText(r.price);
    edtOutPrice->setText(r.outPrice);
    edtHi->setText(r.high);
    edtLow->setText(r.low);
    if (!o.failed()) return true;
    ShowOutcomeAndFocus(o, cbbState);
    return false;
}

bool TfrmEditSp::SaveNewRecord() {
    const Outcome o = products::Add(dm->ADOCon, input(), btnAutoCode->isChecked());
    if (o.failed()) {
        ShowOutcomeAndFocus(o, cbbState);
        return false;
    }
    return true;
}

bool TfrmEditSp::SaveEditedRecord() {
    ProductRecord r = input();
    // Saves under the code the product was loaded with, so a changed code box cannot redirect the
    // update to another product.
    r.code = m_code;
    const Outcome o = products::Save(dm->ADOCon, r);
    if (o.failed()) {
        ShowOutcomeAndFocus(o, cbbState);
        return false;
    }
    return true;
}

// Passes m_code as the old code to products::Rename, together with AskOperator().
void TfrmEditSp::RenameCode() {
    RenameCodeWith(
        [](const QString& oldCode, const QString& newCode) {
            return products::Rename(dm->ADOCon, oldCode, newCode, AskOperator());
        },
        m_code);
}
