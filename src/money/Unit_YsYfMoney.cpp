/*
 * The advance receipt and payment lists share TfrmAdvanceList. The type picks the texts from
 * money::advanceTexts, the customer or supplier column captions, and the list query. Edit and
 * delete are refused for rows whose ISSH flag is set in the grid. Audit and un-audit act on the
 * current row's BillCode through two extra toolbar buttons. Each record dialog is a
 * TfrmYsYfMoneyBill opened modally, and the list reloads afterwards unless the record was only
 * viewed; audit and un-audit always reload, whatever their result.
 */
#include "money/Unit_YsYfMoney.h"

#include "money/Advances.h"
#include "money/Unit_YsYfMoneyBill.h"
#include "shell/DataGrid.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"

#include <QToolButton>

ListWindowSpec TfrmAdvanceList::Spec(int type) {
    const money::AdvanceTexts& t = money::advanceTexts(type);
    // Only kAdvanceReceipt counts as a receipt; any other type gets the supplier column captions
    // and the payment-side names.
    const bool receipt = type == money::kAdvanceReceipt;
    ListWindowSpec s;
    s.componentName = receipt ? QStringLiteral("frmYsYfMoney") : QStringLiteral("frmRfMoney");
    s.caption = t.caption;
    s.moduleName = t.module;
    s.columns = {
        {QStringLiteral("BillCode"), QStringLiteral("单据编号"), ColumnKind::Text, 130},
        {QStringLiteral("dDate"), QStringLiteral("业务日期"), ColumnKind::Date, 85},
        {QStringLiteral("yyMan"), QStringLiteral("经手人"), ColumnKind::Text, 70},
        {QStringLiteral("CusCode"), receipt ? QStringLiteral("客户编码") : QStringLiteral("供应商编码"), ColumnKind::Text, 90},
        {QStringLiteral("CusName"), receipt ? QStringLiteral("客户名称") : QStringLiteral("供应商名称"), ColumnKind::Text, 160},
        {QStringLiteral("yyMoney"), t.amountCaption, ColumnKind::Money, 100},
        {QStringLiteral("BankCode"), t.bankCaption, ColumnKind::Text, 140},
        {QStringLiteral("BankName"), QStringLiteral("银行名称"), ColumnKind::Text, 110},
        {QStringLiteral("yyNote"), QStringLiteral("备注"), ColumnKind::Text, 130},
        {QStringLiteral("ISSH"), QStringLiteral("审核状态"), ColumnKind::Boolean, 60},
        {QStringLiteral("OperMan"), QStringLiteral("操作员"), ColumnKind::Text, 70},
        {QStringLiteral("SHMan"), QStringLiteral("审核人"), ColumnKind::Text, 70},
        {QStringLiteral("BillType"), QStringLiteral("BillType"), ColumnKind::Integer, 40, false},
        {QStringLiteral("BankID"), QStringLiteral("BankID"), ColumnKind::Integer, 40, false},
    };
    // Only the amount column gets a total.
    s.sumCaptions = t.amountCaption;
    return s;
}

// Spec is static, so it can build the layout before m_type is initialised.
TfrmAdvanceList::TfrmAdvanceList(int type, QWidget* parent) : TfrmBaseBaseInfoNotLeftManager(Spec(type), parent), m_type(type) {
    btnRefresh->show();
    btnSh = AddToolButton("btnSh", QStringLiteral("审核"));
    btnUnSh = AddToolButton("btnUnSh", QStringLiteral("去审"));
    connect(btnSh, &QToolButton::clicked, this, [this] { ConfirRecord(); });
    connect(btnUnSh, &QToolButton::clicked, this, [this] { CancelRecord(); });
}

TfrmYsYfMoney::TfrmYsYfMoney(QWidget* parent) : TfrmAdvanceList(money::kAdvanceReceipt, parent) {}

// The filter argument is ignored; the list always runs the full advance query for m_type.
void TfrmAdvanceList::RefreshRecord(const SqlText&) {
    const SqlText q = money::AdvanceListQuery(m_type);
    OpenList(q.sql, q.params, true);
}

void TfrmAdvanceList::AddRecord() {
    {
        // The dialog lives in its own scope, so it is destroyed before the list reloads.
        TfrmYsYfMoneyBill dlg(m_type, this);
        dlg.AddRecord();
    }
    RefreshRecord({});
}

void TfrmAdvanceList::openDialog(bool view) {
    if (!HasCurrentRow()) {
        WarningBox(money::advanceTexts(m_type).noRow);
        return;
    }
    // The audit check reads ISSH from the grid, so it reflects the list as it was last loaded.
    if (!view && DBGrid->value(QStringLiteral("ISSH")).toBool()) {
        WarningBox(money::kAdvanceCannotEdit);
        return;
    }
    {
        TfrmYsYfMoneyBill dlg(m_type, this);
        const QString code = DBGrid->value(QStringLiteral("BillCode")).toString().trimmed();
        if (view) dlg.ViewRecord(code);
        else dlg.EditRecord(code);
    }
    // Viewing changes nothing, so only an edit reloads the list.
    if (!view) RefreshRecord({});
}

void TfrmAdvanceList::EditRecord() { openDialog(false); }
void TfrmAdvanceList::ViewRecord() { openDialog(true); }

void TfrmAdvanceList::DelRecord() {
    if (!HasCurrentRow()) {
        WarningBox(money::advanceTexts(m_type).noRow);
        return;
    }
    if (DBGrid->value(QStringLiteral("ISSH")).toBool()) {
        WarningBox(money::kAdvanceCannotDelete);
        return;
    }
    // The delete question appears only for rows that are not audited.
    if (!QuestionBox(money::advanceTexts(m_type).deleteQuestion)) return;
    const Outcome o = money::DeleteAdvance(db(), DBGrid->value(QStringLiteral("BillCode")).toString());
    ShowOutcome(o);
    // After a failed delete the list is left as it was.
    if (!o.failed()) RefreshRecord({});
}

void TfrmAdvanceList::ConfirRecord() {
    if (!HasCurrentRow()) {
        InfoBox(money::advanceTexts(m_type).noBill);
        return;
    }
    // AdvanceAuditOutcome turns the state change into the message shown. The list reloads even
    // after a failure, so the ISSH column shows the stored state.
    ShowOutcome(money::AdvanceAuditOutcome(m_type, money::AuditAdvance(db(), DBGrid->value(QStringLiteral("BillCode")).toString())));
    RefreshRecord({});
}

void TfrmAdvanceList::CancelRecord() {
    if (!HasCurrentRow()) {
        InfoBox(money::advanceTexts(m_type).noBill);
        return;
    }
    // Works like ConfirRecord but for un-auditing: the result is turned into a message and the
    // list always reloads.
    ShowOutcome(money::AdvanceUnauditOutcome(m_type, money::UnauditAdvance(db(), DBGrid->value(QStringLiteral("BillCode")).toString())));
    RefreshRecord({});
}
