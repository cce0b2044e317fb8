/*
 * Runs the trading-partner list window with a category tree. Spec builds the columns and search
 * bar. RefreshRecord and SearchRecord turn a tree choice or a search into m_filter, and reload
 * builds the engine-specific query from m_filter and opens it. Add, edit, delete and the pinyin
 * code batch all end in a reload, so the list keeps the last category or search. Import goes
 * through the replaceable importWindow hook.
 */
#include "basedata/Unit_ZlCustom.h"

#include "basedata/MasterEditWidgets.h"
#include "basedata/Unit_ExcelToCustom.h"
#include "basedata/MasterListFilter.h"
#include "basedata/Partners.h"
#include "basedata/Unit_EditCustom.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"
#include "shell/Unit_Process.h"

#include <QToolButton>
#include <QTreeWidget>

// Default import hook, which opens the Excel partner import dialog modally; a program may replace
// or clear it before the window is built.
std::function<void(QWidget*)> TfrmZlCustom::importWindow = [](QWidget* parent) {
    TfrmExcelToCustom w(parent);
    w.exec();
};

ListWindowSpec TfrmZlCustom::Spec() {
    ListWindowSpec s;
    s.componentName = QStringLiteral("frmZlCustom");
    s.caption = QStringLiteral("客户,供应商资料管理");
    s.moduleName = QStringLiteral("mmCustom");
    s.classTable = QStringLiteral("ZlCustomClass");
    s.columns = {
        {QStringLiteral("CusCode"), QStringLiteral("编码"), ColumnKind::Text, 80},
        {QStringLiteral("CusName"), QStringLiteral("名称"), ColumnKind::Text, 180},
        {QStringLiteral("CusMan"), QStringLiteral("联系人"), ColumnKind::Text, 80},
        {QStringLiteral("CusAddr"), QStringLiteral("联系地址"), ColumnKind::Text, 200},
        {QStringLiteral("CusPhone"), QStringLiteral("联系电话"), ColumnKind::Text, 110},
        {QStringLiteral("CusEmail"), QStringLiteral("电子邮箱"), ColumnKind::Text, 140},
        {QStringLiteral("CusUrl"), QStringLiteral("网站地址"), ColumnKind::Text, 140},
        {QStringLiteral("CusFax"), QStringLiteral("传真号码"), ColumnKind::Text, 110},
        {QStringLiteral("CusNote"), QStringLiteral("备注"), ColumnKind::Text, 140},
        {QStringLiteral("CusBank"), QStringLiteral("开户行"), ColumnKind::Text, 140},
        {QStringLiteral("CusAccNo"), QStringLiteral("银行账号"), ColumnKind::Text, 150},
        {QStringLiteral("CusTaxNo"), QStringLiteral("税号"), ColumnKind::Text, 150},
        // Nothing sets a partner's type; the column is kept for saved layouts.
        {QStringLiteral("CusType"), QStringLiteral("类型"), ColumnKind::Text, 60, false},
        {QStringLiteral("CusState"), QStringLiteral("状态"), ColumnKind::Text, 60},
        {QStringLiteral("InputDate"), QStringLiteral("录入时间"), ColumnKind::Moment, 140},
        {QStringLiteral("LastModDate"), QStringLiteral("最后修改时间"), ColumnKind::Moment, 140},
        {QStringLiteral("OperMan"), QStringLiteral("操作员"), ColumnKind::Text, 80},
        {QStringLiteral("YsMoney"), QStringLiteral("预收款余额"), ColumnKind::Money, 90, false},
        {QStringLiteral("YfMoney"), QStringLiteral("预付款余额"), ColumnKind::Money, 90, false},
        {QStringLiteral("CusPrice"), QStringLiteral("商品折扣"), ColumnKind::Price, 70},
        {QStringLiteral("ClassID"), QStringLiteral("类别编号"), ColumnKind::Integer, 60, false},
        {QStringLiteral("IMCode"), QStringLiteral("拼音简码"), ColumnKind::Text, 80},
    };
    s.searchFields = SearchBarFields(partners::SearchFields());
    return s;
}

TfrmZlCustom::TfrmZlCustom(QWidget* parent) : TfrmBaseBaseInfoLeftManager(Spec(), parent) {
    // The enabled state is decided here from the hook, and the lambda checks the hook again
    // because it is a mutable static.
    UseImportButton(QStringLiteral("从EXCEL文件导入往来单位"), bool(importWindow), [this] {
        if (importWindow) importWindow(this);
    });
    btnIMCode = AddToolButton("btnIMCode", QStringLiteral("生成拼音简码"));
    connect(btnIMCode, &QToolButton::clicked, this, &TfrmZlCustom::MakeIMCodes);
    tvClass->setToolTip(QStringLiteral("右键可进行类别操作：新增、修改等"));
}

void TfrmZlCustom::reload(bool keepRow) {
    SqlText q;
    try {
        // The query text depends on the engine. An invalid_argument from the builder is shown, and
        // the list is left as it was.
        q = partners::ListQuery(db().engine(), m_filter);
    } catch (const std::invalid_argument& e) {
        ErrorBox(QString::fromStdString(e.what()));
        return;
    }
    OpenList(q.sql, q.params, keepRow);
}

void TfrmZlCustom::RefreshRecord(const SqlText& AWhere) {
    // A category choice replaces any earlier search, and reload(false) starts again at the first
    // row.
    m_filter = TreeFilter(AWhere);
    reload(false);
}

void TfrmZlCustom::SearchRecord(const TFieldObj& field, const QString& key, bool exact) {
    m_filter = SearchFilter(field, key, exact);
    reload(false);
}

void TfrmZlCustom::AddRecord() {
    {
        TfrmEditCustom dlg(this);
        dlg.AddRecord();
    }
    // Reloads keeping the current row whether or not a partner was added.
    reload(true);
}

void TfrmZlCustom::openDialog(bool view) {
    const std::optional<QString> current = CurrentCode(QStringLiteral("CusCode"), partners::kNoPartner);
    // No dialog opens without a current code or with a blank one.
    if (!current || current->trimmed().isEmpty()) return;
    const QString code = *current;
    // An error from building or running the dialog is shown rather than propagated. The edit case
    // still reloads afterwards.
    try {
        TfrmEditCustom dlg(this);
        if (view) dlg.ViewRecord(code);
        else dlg.EditRecord(code);
    } catch (const std::exception& e) {
        ErrorBox(QStringLiteral("打开窗体失败。") + QString::fromStdString(e.what()));
    }
    if (!view) reload(true);
}

void TfrmZlCustom::EditRecord() { openDialog(false); }
void TfrmZlCustom::ViewRecord() { openDialog(true); }

void TfrmZlCustom::DelRecord() {
    const std::optional<QString> code = CurrentCode(QStringLiteral("CusCode"), partners::kNoPartner);
    if (!code) return;
    bool deleted = false;
    // AskOperator supplies the confirmation. The list reloads, keeping its row, only when deleted
    // comes back true.
    ShowOutcome(partners::Delete(db(), *code, AskOperator(), &deleted));
    if (deleted) reload(true);
}

void TfrmZlCustom::MakeIMCodes() {
    // HasCurrentRow is the empty-list guard: with no rows there is nothing to recode.
    if (!HasCurrentRow()) {
        WarningBox(partners::kNoPartnerRows);
        return;
    }
    Outcome o;
    {
        // Every listed partner: tens of thousands take a second.
        ProcessWindow wait(QStringLiteral("正在生成拼音简码"));
        o = partners::RegenerateIMCodes(db(), ListedValues(QStringLiteral("CusCode")));
    }
    // The wait window closes when its block ends, before the list is reopened from the first row
    // and the outcome is shown.
    reload(false);
    ShowOutcome(o);
}
