/*
 * Builds and runs the employee edit dialog: work number with optional automatic numbering, name
 * with a derived pinyin code, sex, hire date, employment state, category, contact fields, a note
 * and a default-handler checkbox. EditRecord and ViewRecord fill the form from FRecord through
 * loadRecord. CheckRecord and the save methods work on an EmployeeInput snapshot taken from
 * input(). The automatic-numbering switch is written to the ini file and, only if that write
 * succeeds, to gAutoEmpCode and the session options. Saving with the default box ticked refreshes
 * gDefaultEmp from the session.
 */
#include "basedata/Unit_EditEmployee.h"

#include "basedata/Employees.h"
#include "basedata/MasterEditWidgets.h"
#include "data/DataServices.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"
#include "session/UnitDm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TfrmEditEmployee::TfrmEditEmployee(QWidget* parent) : TfrmBaseBaseInfoInput(parent) {
    setObjectName(QStringLiteral("frmEditEmployee"));
    lblCode->setText(QStringLiteral("职员工号"));
    btnAutoCode = new QCheckBox(QStringLiteral("工号自动编码"), this);
    btnAutoCode->setObjectName(QStringLiteral("btnAutoCode"));
    // QGridLayout arguments: row 0, column 2, one row high and two columns wide, to the right of
    // the code row.
    Form->addWidget(btnAutoCode, 0, 2, 1, 2);
    edtName = NamedEdit(this, "edtName");
    edtIMCode = NamedEdit(this, "edtIMCode");
    edtIMCode->setReadOnly(true);
    cbbSex = FixedList(this, "cbbSex", {QStringLiteral("男性"), QStringLiteral("女性"), QStringLiteral("未知")});
    dDate = new QDateEdit(this);
    dDate->setObjectName(QStringLiteral("dDate"));
    dDate->setCalendarPopup(true);
    dDate->setDisplayFormat(gDateFormat);
    cbbState = FixedList(this, "cbbState", {QStringLiteral("在职"), QStringLiteral("离职")});
    edtPhone = NamedEdit(this, "edtPhone");
    edtAddr = NamedEdit(this, "edtAddr");
    edtClass = NamedEdit(this, "edtClass");
    edtClass->setReadOnly(true);
    // The category box is read-only, so this trailing action is the only way the user can set it.
    QAction* pick = edtClass->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("actClass"));
    connect(pick, &QAction::triggered, this, &TfrmEditEmployee::ChooseClass);
    mmNote = new QPlainTextEdit(this);
    mmNote->setObjectName(QStringLiteral("mmNote"));
    mmNote->setFixedHeight(60);
    btnDefault = new QCheckBox(QStringLiteral("设为默认经手人"), this);
    btnDefault->setObjectName(QStringLiteral("btnDefault"));

    AddField(1, 0, QStringLiteral("职员姓名"), edtName);
    AddField(1, 1, QStringLiteral("拼音简码"), edtIMCode);
    AddField(2, 0, QStringLiteral("职员性别 "), cbbSex);
    AddField(2, 1, QStringLiteral("入职日期"), dDate);
    AddField(3, 0, QStringLiteral("在职状态"), cbbState);
    AddField(3, 1, QStringLiteral("所属类别"), edtClass);
    AddField(4, 0, QStringLiteral("联系电话"), edtPhone);
    AddField(4, 1, QStringLiteral("联系地址"), edtAddr);
    AddField(5, 0, QStringLiteral("备注说明"), mmNote, 2);
    // QGridLayout arguments: row 6, column 1, one row high and three columns wide.
    Form->addWidget(btnDefault, 6, 1, 1, 3);

    connect(edtName, &QLineEdit::textChanged, this,
            [this](const QString& t) { edtIMCode->setText(MakeIMCode(t.trimmed(), 2, 255)); });
    connect(btnAutoCode, &QCheckBox::clicked, this, &TfrmEditEmployee::AutoCodeClicked);
}

void TfrmEditEmployee::fillAutoCode() {
    // Next work number from the ZlEmployee table's EmpCode column, with "E" passed as the prefix
    // argument.
    const auto next = [] {
        return GetAutoCode(dm->ADOCon, QStringLiteral("ZlEmployee"), QStringLiteral("EmpCode"), QStringLiteral("E"));
    };
    // When no automatic code can be filled, the code box is emptied, unlike the partner and
    // product forms, which move focus to it instead.
    if (!FillAutoCode(btnAutoCode, edtName, next)) edtCode->clear();
}

void TfrmEditEmployee::AddRecord() {
    TfrmBaseBaseInfoInput::AddRecord();
    cbbSex->setCurrentIndex(0);
    cbbState->setCurrentIndex(0);
    dDate->setDate(QDate::currentDate());
    btnDefault->setChecked(false);
    // Both here and in NewRecordStarted the global setting, not the checkbox, decides whether a
    // code is filled.
    if (gAutoEmpCode) fillAutoCode();
    ShowModal();
}

// Each further record in the same session gets today's date, an unchecked default box and a new
// automatic code if enabled. Sex and state keep their previous choices.
void TfrmEditEmployee::NewRecordStarted() {
    dDate->setDate(QDate::currentDate());
    btnDefault->setChecked(false);
    if (gAutoEmpCode) fillAutoCode();
}

void TfrmEditEmployee::loadRecord() {
    const QVariantMap& r = FRecord;
    edtCode->setText(r.value(QStringLiteral("EmpCode")).toString());
    edtName->setText(r.value(QStringLiteral("EmpName")).toString());
    // findText gives -1 for a value not in the fixed list, which leaves that combo with no
    // selection.
    cbbSex->setCurrentIndex(cbbSex->findText(r.value(QStringLiteral("EmpSex")).toString()));
    const QVariant d = r.value(QStringLiteral("EmpInDate"));
    // The hire date is used as-is when it arrives as a QDate. Otherwise its text is cut to the
    // first 10 characters and parsed as yyyy-MM-dd; if that fails, the date is invalid.
    dDate->setDate(d.typeId() == QMetaType::QDate ? d.toDate()
                                                  : QDate::fromString(d.toString().left(10), QStringLiteral("yyyy-MM-dd")));
    cbbState->setCurrentIndex(cbbState->findText(r.value(QStringLiteral("EmpState")).toString()));
    edtPhone->setText(r.value(QStringLiteral("EmpPhone")).toString());
    edtAddr->setText(r.value(QStringLiteral("EmpAddr")).toString());
    mmNote->setPlainText(r.value(QStringLiteral("EmpNote")).toString());
    // Set after the name, because the name's textChanged handler overwrites the pinyin box.
    edtIMCode->setText(r.value(QStringLiteral("IMCode")).toString());
    const QVariant cls = r.value(QStringLiteral("ClassID"));
    // A null ClassID leaves the box empty. Otherwise the category's code and name are looked up in
    // ZlEmployeeClass, which can throw; EditRecord and ViewRecord catch that.
    edtClass->setText(cls.isNull() ? QString()
                                   : GetZlClassCodeAndName(dm->ADOCon, QStringLiteral("ZlEmployeeClass"), cls.toInt()));
    // The default handler is matched by trimmed name, not by work number, and an empty gDefaultEmp
    // never matches.
    btnDefault->setChecked(!gDefaultEmp.isEmpty() && edtName->text().trimmed() == gDefaultEmp);
}

void TfrmEditEmployee::EditRecord(const QString& ACode) {
    TfrmBaseBaseInfoInput::EditRecord(ACode);
    btnAutoCode->setEnabled(false);
    btnAutoCode->setChecked(false);
    // A failed load is reported, but the dialog still opens with whatever fields were filled
    // before the failure.
    try {
        loadRecord();
    } catch (const std::exception& e) {
        ErrorBox(QString::fromStdString(e.what()));
    }
    edtName->setFocus();
    ShowModal();
}

void TfrmEditEmployee::ViewRecord(const QString& ACode) {
    TfrmBaseBaseInfoInput::ViewRecord(ACode);
    try {
        loadRecord();
    } catch (const std::exception& e) {
        ErrorBox(QString::fromStdString(e.what()));
    }
    ShowModal();
}

void TfrmEditEmployee::ChooseClass() {
    ChooseClassInto(edtClass, QStringLiteral("ZlEmployeeClass"));
}

void TfrmEditEmployee::AutoCodeClicked() {
    const bool on = btnAutoCode->isChecked();
    // The global flag and the session are changed only when the ini write succeeds.
    // AutoCodeSwitched runs either way with the checkbox state.
    if (IniFile::write(sysSetPath(), cfg::SysSet, QStringLiteral("AutoEmpCode"), on ? QStringLiteral("1") : QStringLiteral("0"))) {
        gAutoEmpCode = on;
        Session s = dm->ADOCon.session();
        s.options.autoEmployeeCode = on;
        dm->ADOCon.setSession(s);
    }
    AutoCodeSwitched(on, [this] { fillAutoCode(); });
}

EmployeeInput TfrmEditEmployee::input() const {
    EmployeeInput in;
    in.code = edtCode->text();
    // Automatic numbering is requested only when adding; in edit mode the typed code is used.
    in.autoCode = FOpt == otAdd && btnAutoCode->isChecked();
    in.name = edtName->text();
    in.sex = cbbSex->currentText();
    in.inDate = dDate->date();
    in.state = cbbState->currentText();
    in.phone = edtPhone->text();
    in.addr = edtAddr->text();
    in.note = mmNote->toPlainText();
    in.className = edtClass->text();
    in.makeDefault = btnDefault->isChecked();
    return in;
}

bool TfrmEditEmployee::CheckRecord() {
    Outcome o;
    try {
        // A DbError becomes an error outcome, so it is shown and focused like any validation
        // failure.
        o = CheckEmployee(dm->ADOCon, input(), FOpt == otAdd);
    } catch (const DbError& e) {
        o = Outcome::error(e.message());
    }
    if (!o.failed()) return true;
    ShowOutcome(o);
    FocusControl(o.focus);
    return false;
}

bool TfrmEditEmployee::SaveNewRecord() {
    const EmployeeInput in = input();
    try {
        // Both DbError and std::runtime_error thrown while adding are shown as a warning and keep
        // the dialog open.
        AddEmployee(dm->ADOCon, in);
    } catch (const DbError& e) {
        WarningBox(QStringLiteral("提示：") + e.message());
        return false;
    } catch (const std::runtime_error& e) {
        WarningBox(QStringLiteral("提示：") + QString::fromStdString(e.what()));
        return false;
    }
    // Unchecking the box stops the next record in a row from also becoming the default handler.
    if (in.makeDefault) gDefaultEmp = dm->ADOCon.session().options.defaultEmployee;
    btnDefault->setChecked(false);
    return true;
}

bool TfrmEditEmployee::SaveEditedRecord() {
    const EmployeeInput in = input();
    try {
        // The employee is addressed by the work number in FRecord, the one that was loaded, not by
        // the code box.
        EditEmployee(dm->ADOCon, FRecord.value(QStringLiteral("EmpCode")).toString(), in);
    } catch (const DbError& e) {
        WarningBox(QStringLiteral("提示：") + e.message());
        return false;
    }
    if (in.makeDefault) gDefaultEmp = dm->ADOCon.session().options.defaultEmployee;
    return true;
}
