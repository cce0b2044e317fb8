/*
 * Runs the warehouse list window. Spec describes the columns, and RefreshRecord opens the list for
 * a filter and keeps that filter in m_last. Add, edit and delete reopen the list with the same
 * filter and keep the current row. Edit and view share openDialog, and viewing never reloads.
 */
#include "basedata/Unit_ZlCKInfo.h"

#include "basedata/Unit_EditCKInfo.h"
#include "basedata/Warehouses.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"

#include <QToolButton>

namespace {
const QString kNoRow = QStringLiteral("当前没有仓库位置管理记录。");
}

ListWindowSpec TfrmZlCKInfo::Spec() {
    ListWindowSpec s;
    s.componentName = QStringLiteral("frmZlCKInfo");
    s.caption = QStringLiteral("仓库位置管理");
    s.moduleName = QStringLiteral("mmCKInfo");
    s.columns = {
        {QStringLiteral("ID"), QStringLiteral("编号"), ColumnKind::Integer, 50},
        {QStringLiteral("CKName"), QStringLiteral("仓库名称"), ColumnKind::Text, 120},
        {QStringLiteral("CKMan"), QStringLiteral("仓库管理员"), ColumnKind::Text, 90},
        {QStringLiteral("CKLinkMan"), QStringLiteral("联系人"), ColumnKind::Text, 90},
        {QStringLiteral("CKPhone"), QStringLiteral("联系电话"), ColumnKind::Text, 110},
        {QStringLiteral("CKAddr"), QStringLiteral("所在地址"), ColumnKind::Text, 180},
        {QStringLiteral("CKNote"), QStringLiteral("备注"), ColumnKind::Text, 150},
        {QStringLiteral("InputDate"), QStringLiteral("录入时间"), ColumnKind::Moment, 140},
        {QStringLiteral("LastDate"), QStringLiteral("最后修改时间"), ColumnKind::Moment, 140},
        {QStringLiteral("OperMan"), QStringLiteral("操作员"), ColumnKind::Text, 80},
        {QStringLiteral("CKState"), QStringLiteral("使用状态"), ColumnKind::Text, 70},
    };
    return s;
}

TfrmZlCKInfo::TfrmZlCKInfo(QWidget* parent) : TfrmBaseBaseInfoNotLeftManager(Spec(), parent) {
    btnRefresh->show();
}

void TfrmZlCKInfo::RefreshRecord(const SqlText& AWhere) {
    // Kept so later reloads after add, edit or delete repeat this filter and its parameters.
    m_last = AWhere;
    OpenList(WarehouseListSql(AWhere), AWhere.params);
}

void TfrmZlCKInfo::AddRecord() {
    {
        // Scoped so the dialog is destroyed before the list is reopened below.
        TfrmEditCKInfo dlg(this);
        dlg.AddRecord();
    }
    OpenList(WarehouseListSql(m_last), m_last.params, true);
}

void TfrmZlCKInfo::openDialog(bool view) {
    if (!HasCurrentRow()) {
        WarningBox(kNoRow);
        return;
    }
    // The ID is read before the dialog opens, and the dialog also gets the whole current row as
    // FRecord.
    const QString id = DBGrid->value(QStringLiteral("ID")).toString();
    {
        TfrmEditCKInfo dlg(this);
        dlg.FRecord = DBGrid->currentRecord();
        if (view) dlg.ViewRecord(id);
        else dlg.EditRecord(id);
    }
    if (!view) OpenList(WarehouseListSql(m_last), m_last.params, true);
}

void TfrmZlCKInfo::EditRecord() { openDialog(false); }
void TfrmZlCKInfo::ViewRecord() { openDialog(true); }

void TfrmZlCKInfo::DelRecord() {
    if (!HasCurrentRow()) {
        WarningBox(kNoRow);
        return;
    }
    const int id = DBGrid->value(QStringLiteral("ID")).toInt();
    const QString name = DBGrid->value(QStringLiteral("CKName")).toString();
    bool deleted = false;
    // The confirm callback shows only the question text and ignores its second string. deleted
    // reports whether a row went, and only then is the list reopened.
    const Outcome o = DeleteWarehouse(db(), id, name, [](const QString& q, const QString&) { return QuestionBox(q); }, &deleted);
    ShowOutcome(o);
    if (deleted) OpenList(WarehouseListSql(m_last), m_last.params, true);
}
