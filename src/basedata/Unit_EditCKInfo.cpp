/*
 * Builds and runs the warehouse edit dialog on top of the shared base-info input form, with the
 * warehouse name typed into the base form's code box. AddRecord, EditRecord and ViewRecord prepare
 * the widgets and then open the dialog modally; EditRecord and ViewRecord fill the boxes from
 * FRecord through loadRecord. CheckRecord, SaveNewRecord and SaveEditedRecord each take a fresh
 * WarehouseInput snapshot from input() and pass it to the warehouse functions with the data
 * module's connection. After a save that asked for a default warehouse, gDefaultCK is refreshed
 * from the session options.
 */
#include "basedata/Unit_EditCKInfo.h"

#include "basedata/Employees.h"
#include "basedata/Warehouses.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"
#include "session/UnitDm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

// Default employee picker. It yields nothing when there is no data module, when no active employee
// names come back, or when the user cancels. The list is not editable, so only a listed name can
// be returned, and the first name is preselected.
std::function<std::optional<QString>(QWidget*)> TfrmEditCKInfo::pickEmployee =
    [](QWidget* parent) -> std::optional<QString> {
    if (!dm) return std::nullopt;
    const QStringList names = ActiveEmployeeNames(dm->ADOCon);
    if (names.isEmpty()) return std::nullopt;
    bool ok = false;
    const QString s = QInputDialog::getItem(parent, QStringLiteral("选择职员"), QStringLiteral("职员"), names, 0, false, &ok);
    if (!ok) return std::nullopt;
    return s;
};

namespace {

QLineEdit* edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

}  // namespace

TfrmEditCKInfo::TfrmEditCKInfo(QWidget* parent) : TfrmBaseBaseInfoInput(parent) {
    setObjectName(QStringLiteral("frmEditCKInfo"));
    setWindowTitle(QStringLiteral("仓库信息编辑"));
    lblCode->setText(QStringLiteral("仓库名称"));
    edtCKMan = edit(this, "edtCKMan");
    edtLinkman = edit(this, "edtLinkman");
    // Both boxes get the same trailing pick button. Each lambda captures its own box, so a picked
    // name goes into whichever box was clicked.
    for (QLineEdit* e : {edtCKMan, edtLinkman}) {
        QAction* pick = e->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
        connect(pick, &QAction::triggered, this, [this, e] {
            // pickEmployee is a replaceable static and may have been cleared. The database lookup
            // inside it can throw DbError, which is shown instead of escaping the slot.
            if (!pickEmployee) return;
            try {
                if (const auto name = pickEmployee(this)) e->setText(*name);
            } catch (const DbError& err) {
                ErrorBox(err.message());
            }
        });
    }
    edtPhone = edit(this, "edtPhone");
    edtAddr = edit(this, "edtAddr");
    edtNote = edit(this, "edtNote");
    cbbState = new QComboBox(this);
    cbbState->setObjectName(QStringLiteral("cbbState"));
    cbbState->addItems({kCKEnabled, kCKDisabled});
    btnDefault = new QCheckBox(QStringLiteral("设为默认仓库"), this);
    btnDefault->setObjectName(QStringLiteral("btnDefault"));

    AddField(0, 1, QStringLiteral("使用状态"), cbbState);
    AddField(1, 0, QStringLiteral("仓 管 员"), edtCKMan);
    AddField(1, 1, QStringLiteral("联 系 人"), edtLinkman);
    AddField(2, 0, QStringLiteral("联系电话"), edtPhone);
    AddField(2, 1, QStringLiteral("所在位置"), edtAddr);
    AddField(3, 0, QStringLiteral("备注说明"), edtNote, 2);
    // QGridLayout arguments: row 4, column 1, one row high and three columns wide.
    Form->addWidget(btnDefault, 4, 1, 1, 3);
}

// After the base reset, the state goes back to the first entry and the default box is unchecked,
// so a new warehouse never inherits the default flag from earlier input.
void TfrmEditCKInfo::AddRecord() {
    TfrmBaseBaseInfoInput::AddRecord();
    cbbState->setCurrentIndex(0);
    btnDefault->setChecked(false);
    edtCode->setFocus();
    ShowModal();
}

// Runs for each further record started in the same session and repeats the reset done in
// AddRecord, except for focus.
void TfrmEditCKInfo::NewRecordStarted() {
    cbbState->setCurrentIndex(0);
    btnDefault->setChecked(false);
}

// Copies the loaded row's columns into the boxes. The default checkbox is ticked only when a
// default warehouse is set and the trimmed name equals it exactly, so an empty gDefaultCK never
// matches.
void TfrmEditCKInfo::loadRecord() {
    const QVariantMap& r = FRecord;
    edtCode->setText(r.value(QStringLiteral("CKName")).toString());
    edtCKMan->setText(r.value(QStringLiteral("CKMan")).toString());
    edtLinkman->setText(r.value(QStringLiteral("CKLinkMan")).toString());
    edtPhone->setText(r.value(QStringLiteral("CKPhone")).toString());
    edtAddr->setText(r.value(QStringLiteral("CKAddr")).toString());
    edtNote->setText(r.value(QStringLiteral("CKNote")).toString());
    cbbState->setCurrentIndex(r.value(QStringLiteral("IfDefault")).toBool() ? 0 : 1);
    btnDefault->setChecked(!gDefaultCK.isEmpty() && edtCode->text().trimmed() == gDefaultCK);
}

void TfrmEditCKInfo::EditRecord(const QString& ACode) {
    TfrmBaseBaseInfoInput::EditRecord(ACode);
    edtCode->setEnabled(true);  // the name may change; bills keep the warehouse by its ID
    loadRecord();
    edtCode->setFocus();
    ShowModal();
}

void TfrmEditCKInfo::ViewRecord(const QString& ACode) {
    TfrmBaseBaseInfoInput::ViewRecord(ACode);
    loadRecord();
    ShowModal();
}

// Takes a fresh snapshot on every call, so CheckRecord and the save methods each read the boxes as
// they are at that moment.
WarehouseInput TfrmEditCKInfo::input() const {
    WarehouseInput in;
    in.name = edtCode->text();
    in.keeper = edtCKMan->text();
    in.linkMan = edtLinkman->text();
    in.phone = edtPhone->text();
    in.addr = edtAddr->text();
    in.note = edtNote->text();
    in.state = cbbState->currentText();
    in.makeDefault = btnDefault->isChecked();
    return in;
}

// CheckWarehouse receives a callback that can ask the user a yes/no question. A DbError is turned
// into an error outcome, so database failures and validation failures reach the same
// display-and-focus path. Success is decided by WarehouseCheckPassed, not by the outcome alone.
bool TfrmEditCKInfo::CheckRecord() {
    Outcome o;
    try {
        o = CheckWarehouse(dm->ADOCon, input(), FOpt == otAdd, [](const QString& q) { return QuestionBox(q); });
    } catch (const DbError& e) {
        o = Outcome::error(e.message());
    }
    if (WarehouseCheckPassed(o)) return true;
    ShowOutcome(o);
    FocusControl(o.focus);
    return false;
}

bool TfrmEditCKInfo::SaveNewRecord() {
    const WarehouseInput in = input();
    try {
        AddWarehouse(dm->ADOCon, in);
    } catch (const DbError& e) {
        WarningBox(QStringLiteral("提示：") + e.message());
        return false;
    }
    // gDefaultCK is read back from the session options rather than copied from the typed name.
    // Unchecking the box afterwards stops the next record in a row from also claiming the default.
    if (in.makeDefault) gDefaultCK = dm->ADOCon.session().options.defaultWarehouse;
    btnDefault->setChecked(false);
    return true;
}

bool TfrmEditCKInfo::SaveEditedRecord() {
    const WarehouseInput in = input();
    try {
        // The row is addressed by the ID stored in FRecord, which is why renaming the warehouse in
        // the name box still updates the same row.
        EditWarehouse(dm->ADOCon, FRecord.value(QStringLiteral("ID")).toInt(), in);
    } catch (const DbError& e) {
        WarningBox(QStringLiteral("提示：") + e.message());
        return false;
    }
    if (in.makeDefault) gDefaultCK = dm->ADOCon.session().options.defaultWarehouse;
    return true;
}
