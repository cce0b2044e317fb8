/*
 * Two list windows over bank accounts. TfrmZlBank maintains the accounts: add, edit and view go
 * through a modal TfrmEditBank keyed by the hidden iID column. Deletion is left to
 * money::DeleteBank, which asks its own questions through the supplied callback and reports
 * whether a row was removed. TfrmViewBankMoney only reads: it hides the editing buttons, lists
 * balances from an engine-specific query, and offers 更新余额 to recompute them while a progress
 * window is shown.
 */
#include "money/Unit_ZlBank.h"

#include "money/BankAccounts.h"
#include "money/Unit_EditBank.h"
#include "shell/DataGrid.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"
#include "shell/Unit_Process.h"

#include <QToolButton>

ListWindowSpec TfrmZlBank::Spec() {
    ListWindowSpec s;
    s.componentName = QStringLiteral("frmZlBank");
    s.caption = QStringLiteral("银行帐户资料管理");
    s.moduleName = QStringLiteral("mmBank");
    s.columns = {
        {QStringLiteral("iID"), QStringLiteral("iID"), ColumnKind::Integer, 40, false},
        {QStringLiteral("BankName"), QStringLiteral("帐户名称"), ColumnKind::Text, 130},
        {QStringLiteral("BankCode"), QStringLiteral("银行卡号"), ColumnKind::Text, 150},
        {QStringLiteral("BankAddr"), QStringLiteral("开户行地址"), ColumnKind::Text, 160},
        {QStringLiteral("BankMan"), QStringLiteral("开户人"), ColumnKind::Text, 80},
        {QStringLiteral("BankInitMoney"), QStringLiteral("初始余额"), ColumnKind::Money, 90},
        {QStringLiteral("BankMoney"), QStringLiteral("帐户余额"), ColumnKind::Money, 90, false},
        {QStringLiteral("BankNote"), QStringLiteral("帐户备注"), ColumnKind::Text, 150},
        {QStringLiteral("OperMan"), QStringLiteral("操作员"), ColumnKind::Text, 70},
        {QStringLiteral("InputDate"), QStringLiteral("录入时间"), ColumnKind::Moment, 140},
        {QStringLiteral("LastDate"), QStringLiteral("最后修改时间"), ColumnKind::Moment, 140},
    };
    return s;
}

// The refresh button is shown explicitly for this list.
TfrmZlBank::TfrmZlBank(QWidget* parent) : TfrmBaseBaseInfoNotLeftManager(Spec(), parent) { btnRefresh->show(); }

void TfrmZlBank::RefreshRecord(const SqlText&) {
    const SqlText q = money::BankListQuery();
    OpenList(q.sql, q.params, true);
}

void TfrmZlBank::AddRecord() {
    {
        // The dialog lives in its own scope, so it is destroyed before the list reloads.
        TfrmEditBank dlg(this);
        dlg.AddRecord();
    }
    RefreshRecord({});
}

void TfrmZlBank::openDialog(bool view) {
    if (!HasCurrentRow()) {
        WarningBox(money::kBankNoRow);
        return;
    }
    {
        TfrmEditBank dlg(this);
        // The dialog receives the grid row as well as the id.
        dlg.FRecord = DBGrid->currentRecord();
        // The id goes to the dialog as text, but to DeleteBank as an int.
        const QString id = DBGrid->value(QStringLiteral("iID")).toString();
        if (view) dlg.ViewRecord(id);
        else dlg.EditRecord(id);
    }
    // Viewing changes nothing, so only an edit reloads the list.
    if (!view) RefreshRecord({});
}

void TfrmZlBank::EditRecord() { openDialog(false); }
void TfrmZlBank::ViewRecord() { openDialog(true); }

void TfrmZlBank::DelRecord() {
    if (!HasCurrentRow()) {
        WarningBox(money::kBankNoRow);
        return;
    }
    bool deleted = false;
    // DeleteBank gets QuestionBox as its confirmation callback and sets deleted only when a row
    // was removed, so the list reloads only then.
    ShowOutcome(money::DeleteBank(db(), DBGrid->value(QStringLiteral("iID")).toInt(), [](const QString& q) { return QuestionBox(q); }, &deleted));
    if (deleted) RefreshRecord({});
}

// ------------------------------------------------------------------ balances

ListWindowSpec TfrmViewBankMoney::Spec() {
    // Balance view with no hidden key column; the three money columns named in sumCaptions are
    // totalled.
    ListWindowSpec s;
    s.componentName = QStringLiteral("frmViewBankMoney");
    s.caption = QStringLiteral("银行帐户余额查询");
    s.moduleName = QStringLiteral("mmBankView");
    s.columns = {
        {QStringLiteral("BankName"), QStringLiteral("帐户名称"), ColumnKind::Text, 130},
        {QStringLiteral("BankCode"), QStringLiteral("卡号"), ColumnKind::Text, 150},
        {QStringLiteral("BankAddr"), QStringLiteral("开户地址"), ColumnKind::Text, 160},
        {QStringLiteral("BankMan"), QStringLiteral("开户人"), ColumnKind::Text, 80},
        {QStringLiteral("BankMoney"), QStringLiteral("流动金额"), ColumnKind::Money, 100},
        {QStringLiteral("BankInitMoney"), QStringLiteral("期初金额"), ColumnKind::Money, 100},
        {QStringLiteral("BMoney"), QStringLiteral("本帐户余额"), ColumnKind::Money, 110},
    };
    s.sumCaptions = QStringLiteral("流动金额,期初金额,本帐户余额");
    return s;
}

TfrmViewBankMoney::TfrmViewBankMoney(QWidget* parent) : TfrmBaseBaseInfoNotLeftManager(Spec(), parent) {
    // The null check skips any of these buttons that the base did not create.
    for (QToolButton* b : {btnAdd, btnMod, btnDel, btnView, btnPrint, btnClass})
        if (b) b->hide();
    btnRefresh->show();
    btnUpdate = AddToolButton("btnUpdate", QStringLiteral("更新余额"));
    connect(btnUpdate, &QToolButton::clicked, this, [this] { UpdateBalances(); });
}

void TfrmViewBankMoney::RefreshRecord(const SqlText&) {
    // The balance SQL is built for the database engine in use.
    const SqlText q = money::BankBalanceQuery(db().engine());
    OpenList(q.sql, q.params, true);
}

void TfrmViewBankMoney::UpdateBalances() {
    Outcome o;
    {
        ProcessWindow progress(QStringLiteral("正在更新余额，请稍后...因计算机环境因素影响，需少许时间。"));
        o = money::RecomputeBankBalances(db());
    }
    ShowOutcome(o);
}
