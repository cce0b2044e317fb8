/*
 * Runs the employee list window with a category tree. RefreshRecord opens EmployeeListSql for the
 * tree's filter and keeps that filter in m_last. Add, edit, delete and pinyin code generation
 * reopen the list with the same filter. Edit and view share openDialog, which hands the current
 * row to the dialog as FRecord. Import goes through the replaceable importWindow hook, which by
 * default opens the Excel employee import dialog modally.
 */
#include "basedata/Unit_ZlEmployee.h"

#include "basedata/Unit_ExceltoEmp.h"

#include "basedata/Employees.h"
#include "basedata/Unit_EditEmployee.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"

#include <QToolButton>

std::function<void(QWidget*)> TfrmZlEmployee::importWindow = [](QWidget* parent) {
    TfrmExceltoEmp w(parent);
    w.exec();
};

namespace {
// Warning shown when an action needs a row and the list has none.
const QString kNoRow = QStringLiteral("当前没有职员记录。");
}

ListWindowSpec TfrmZlEmployee::Spec() {
    ListWindowSpec s;
    s.componentName = QStringLiteral("frmZlEmployee");
    s.caption = QStringLiteral("公司职员信息管理");
    s.moduleName = QStringLiteral("mmEmp");
    s.classTable = QStringLiteral("ZlEmployeeClass");
    s.columns = {
        {QStringLiteral("EmpCode"), QStringLiteral("工号"), ColumnKind::Text, 80},
        {QStringLiteral("EmpName"), QStringLiteral("姓名"), ColumnKind::Text, 90},
        {QStringLiteral("EmpSex"), QStringLiteral("性别"), ColumnKind::Text, 50},
        {QStringLiteral("EmpPhone"), QStringLiteral("联系电话"), ColumnKind::Text, 110},
        {QStringLiteral("EmpAddr"), QStringLiteral("联系地址"), ColumnKind::Text, 180},
        {QStringLiteral("EmpInDate"), QStringLiteral("入职日期"), ColumnKind::Date, 90},
        {QStringLiteral("EmpNote"), QStringLiteral("备注"), ColumnKind::Text, 150},
        {QStringLiteral("EmpState"), QStringLiteral("状态"), ColumnKind::Text, 60},
        {QStringLiteral("OperMan"), QStringLiteral("操作员"), ColumnKind::Text, 80},
        {QStringLiteral("InputDate"), QStringLiteral("录入时间"), ColumnKind::Moment, 140},
        {QStringLiteral("LastModDate"), QStringLiteral("最后修改时间"), ColumnKind::Moment, 140},
        {QStringLiteral("ClassID"), QStringLiteral("类别编号"), ColumnKind::Integer, 60, false},
        {QStringLiteral("IfDefault"), QStringLiteral("默认"), ColumnKind::Boolean, 50, false},
        {QStringLiteral("IMCode"), QStringLiteral("拼音简码"), ColumnKind::Text, 80},
    };
    // Only these fields are offered in the search bar; the entry-date field is marked
    // SearchKind::Date.
    s.searchFields = {
        {QStringLiteral("EmpCode"), QStringLiteral("工号")},
        {QStringLiteral("EmpName"), QStringLiteral("姓名")},
        {QStringLiteral("EmpSex"), QStringLiteral("性别")},
        {QStringLiteral("EmpPhone"), QStringLiteral("联系电话")},
        {QStringLiteral("EmpAddr"), QStringLiteral("联系地址")},
        {QStringLiteral("EmpInDate"), QStringLiteral("入职日期"), SearchKind::Date},
        {QStringLiteral("EmpState"), QStringLiteral("职员状态")},
        {QStringLiteral("IMCode"), QStringLiteral("拼音简码")},
    };
    return s;
}

TfrmZlEmployee::TfrmZlEmployee(QWidget* parent) : TfrmBaseBaseInfoLeftManager(Spec(), parent) {
    UseImportButton(QStringLiteral("从EXCEL文件导入职员信息"), bool(importWindow), [this] {
        if (importWindow) importWindow(this);
    });
    btnIMCode = AddToolButton("btnIMCode", QStringLiteral("生成拼音简码"));
    connect(btnIMCode, &QToolButton::clicked, this, &TfrmZlEmployee::MakeIMCodes);
}

void TfrmZlEmployee::RefreshRecord(const SqlText& AWhere) {
    // Stored so every later reload repeats this filter and its parameters.
    m_last = AWhere;
    OpenList(EmployeeListSql(AWhere), AWhere.params);
}

// The dialog is scoped so it is gone before the list reopens with the current row kept.
void TfrmZlEmployee::AddRecord() {
    {
        TfrmEditEmployee dlg(this);
        dlg.AddRecord();
    }
    OpenList(EmployeeListSql(m_last), m_last.params, true);
}

void TfrmZlEmployee::openDialog(bool view) {
    const std::optional<QString> current = CurrentCode(QStringLiteral("EmpCode"), kNoRow);
    // No dialog opens without a current code or with a blank one.
    if (!current || current->trimmed().isEmpty()) return;
    const QString code = *current;
    {
        // Scoped so the dialog is destroyed before the list reopens; viewing leaves the list
        // alone.
        TfrmEditEmployee dlg(this);
        dlg.FRecord = DBGrid->currentRecord();
        if (view) dlg.ViewRecord(code);
        else dlg.EditRecord(code);
    }
    if (!view) OpenList(EmployeeListSql(m_last), m_last.params, true);
}

void TfrmZlEmployee::EditRecord() { openDialog(false); }
void TfrmZlEmployee::ViewRecord() { openDialog(true); }

void TfrmZlEmployee::DelRecord() {
    if (!HasCurrentRow()) {
        WarningBox(kNoRow);
        return;
    }
    // Both code and name go to DeleteEmployee, whose confirm callback shows only the question and
    // ignores the second string.
    const QString code = DBGrid->value(QStringLiteral("EmpCode")).toString();
    const QString name = DBGrid->value(QStringLiteral("EmpName")).toString();
    bool deleted = false;
    const Outcome o = DeleteEmployee(db(), code, name, [](const QString& q, const QString&) { return QuestionBox(q); }, &deleted);
    ShowOutcome(o);
    // Reopens, keeping the current row, only when deleted came back true.
    if (deleted) OpenList(EmployeeListSql(m_last), m_last.params, true);
}

void TfrmZlEmployee::MakeIMCodes() {
    if (!HasCurrentRow()) {
        WarningBox(kNoRow);
        return;
    }
    try {
        MakeEmployeeIMCodes(db(), ListedValues(QStringLiteral("EmpCode")));  // every listed row, loaded or not
    } catch (const DbError& e) {
        ErrorBox(QStringLiteral("错误:") + e.message());
        return;
    }
    // Reopened without keepRow, so the grid starts again from the first row before the success
    // note.
    OpenList(EmployeeListSql(m_last), m_last.params);
    InfoBox(QStringLiteral("生成拼音简码成功。"));
}
