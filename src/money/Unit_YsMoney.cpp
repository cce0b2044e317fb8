/*
 * The opening receivable and payable lists share TfrmInitMoneyList, which takes its caption,
 * module and money-column captions from money::openingTexts for the given type. Spec builds the
 * list layout before the base constructor runs, and m_type then picks the query and the messages.
 * Add, edit and view open TfrmEditInitMoney modally, and the list reloads afterwards unless the
 * record was only viewed. Edit and delete first ask money::OpeningIsSettled and refuse once the
 * opening has been settled.
 */
#include "money/Unit_YsMoney.h"

#include "money/Openings.h"
#include "money/Unit_EditInitMoney.h"
#include "shell/DataGrid.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"

ListWindowSpec TfrmInitMoneyList::Spec(int type) {
    const money::OpeningTexts& t = money::openingTexts(type);
    ListWindowSpec s;
    // Any type other than kOpeningPayable gets the receivable component name.
    s.componentName = type == money::kOpeningPayable ? QStringLiteral("frmYfMoney") : QStringLiteral("frmYsMoney");
    s.caption = t.caption;
    s.moduleName = t.module;
    s.columns = {
        {QStringLiteral("BillCode"), QStringLiteral("单据编号"), ColumnKind::Text, 130},
        {QStringLiteral("dDate"), QStringLiteral("业务日期"), ColumnKind::Date, 85},
        {QStringLiteral("InMan"), QStringLiteral("经办人"), ColumnKind::Text, 70},
        {QStringLiteral("UnitCode"), QStringLiteral("往来单位编码"), ColumnKind::Text, 90},
        {QStringLiteral("TheUnit"), QStringLiteral("往来单位名称"), ColumnKind::Text, 160},
        {QStringLiteral("InputDate"), QStringLiteral("录入时间"), ColumnKind::Moment, 140},
        {QStringLiteral("LastDate"), QStringLiteral("最后修改时间"), ColumnKind::Moment, 140},
        {QStringLiteral("InNote"), QStringLiteral("备注"), ColumnKind::Text, 130},
        {QStringLiteral("BillMoney"), t.amountCaption, ColumnKind::Money, 100},
        {QStringLiteral("GetedMoney"), t.settledCaption, ColumnKind::Money, 90},
        {QStringLiteral("OperMan"), QStringLiteral("操作员"), ColumnKind::Text, 70},
        {QStringLiteral("BillType"), QStringLiteral("BillType"), ColumnKind::Integer, 40, false},
        {QStringLiteral("SHMan"), QStringLiteral("SHMan"), ColumnKind::Text, 60, false},
        {QStringLiteral("IsSH"), QStringLiteral("IsSH"), ColumnKind::Boolean, 40, false},
    };
    // Comma-joined captions of the two money columns that get totals.
    s.sumCaptions = t.amountCaption + u',' + t.settledCaption;
    return s;
}

// Spec is static, so it can build the layout in the initializer list before m_type is set.
TfrmInitMoneyList::TfrmInitMoneyList(int type, QWidget* parent) : TfrmBaseBaseInfoNotLeftManager(Spec(type), parent), m_type(type) {
    btnRefresh->show();
}

TfrmYsMoney::TfrmYsMoney(QWidget* parent) : TfrmInitMoneyList(money::kOpeningReceivable, parent) {}

// The filter argument is ignored; the list always runs the full opening query for m_type.
void TfrmInitMoneyList::RefreshRecord(const SqlText&) {
    const SqlText q = money::OpeningListQuery(m_type);
    OpenList(q.sql, q.params, true);
}

void TfrmInitMoneyList::AddRecord() {
    {
        // The dialog lives in its own scope, so it is destroyed before the list reloads.
        TfrmEditInitMoney dlg(m_type, this);
        dlg.AddRecord();
    }
    RefreshRecord({});
}

void TfrmInitMoneyList::openDialog(bool view) {
    if (!HasCurrentRow()) {
        WarningBox(money::kOpeningNoRow);
        return;
    }
    const QString code = DBGrid->value(QStringLiteral("BillCode")).toString().trimmed();
    // Only editing checks settlement, so a settled opening can still be opened for viewing.
    if (!view) {
        try {
            if (money::OpeningIsSettled(db(), m_type, code)) {
                WarningBox(money::openingTexts(m_type).cannotEdit);
                return;
            }
        } catch (const DbError& e) {
            // If the settlement check itself fails, the dialog is not opened at all.
            ErrorBox(e.message());
            return;
        }
    }
    {
        TfrmEditInitMoney dlg(m_type, this);
        // The dialog receives the grid row as well as the bill code.
        dlg.FRecord = DBGrid->currentRecord();
        if (view) dlg.ViewRecord(code);
        else dlg.EditRecord(code);
    }
    // Viewing changes nothing, so only an edit reloads the list.
    if (!view) RefreshRecord({});
}

void TfrmInitMoneyList::EditRecord() { openDialog(false); }
void TfrmInitMoneyList::ViewRecord() { openDialog(true); }

void TfrmInitMoneyList::DelRecord() {
    if (!HasCurrentRow()) {
        WarningBox(money::kOpeningNoRow);
        return;
    }
    const QString code = DBGrid->value(QStringLiteral("BillCode")).toString().trimmed();
    try {
        if (money::OpeningIsSettled(db(), m_type, code)) {
            WarningBox(money::openingTexts(m_type).cannotDelete);
            return;
        }
    } catch (const DbError& e) {
        ErrorBox(e.message());
        return;
    }
    // The confirmation is asked only after the settlement check has passed.
    if (!QuestionBox(money::kOpeningDeleteQuestion)) return;
    const Outcome o = money::DeleteOpening(db(), code);
    ShowOutcome(o);
    // After a failed delete the list is left as it was.
    if (!o.failed()) RefreshRecord({});
}
