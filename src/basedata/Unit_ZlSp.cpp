/*
 * Runs the product list window with a category tree, a batch menu, a label-printing button and a
 * checkbox that hides disabled products. RefreshRecord and SearchRecord turn a tree choice or a
 * search into m_filter. reload builds the engine-specific query from m_filter plus the checkbox
 * state. The batch actions work on every listed code and end in finishBulk, which reloads from the
 * first row and shows the outcome. Import and label printing go through the replaceable
 * importWindow and labelWindow hooks.
 */
#include "basedata/Unit_ZlSp.h"

#include "basedata/MasterEditWidgets.h"
#include "basedata/Unit_ExcelToSp.h"
#include "basedata/Unit_PrintBarCode.h"
#include "basedata/MasterListFilter.h"
#include "basedata/Products.h"
#include "basedata/Unit_EditSp.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

// Default import hook, which opens the Excel product import dialog modally.
std::function<void(QWidget*)> TfrmZlSp::importWindow = [](QWidget* parent) {
    TfrmExcelToSp w(parent);
    w.exec();
};
// Default label hook, which opens the barcode label dialog modally; cleared before construction,
// it leaves the label button disabled.
std::function<void(QWidget*)> TfrmZlSp::labelWindow = [](QWidget* parent) {
    TfrmPrintBarCode w(parent);
    w.exec();
};

ListWindowSpec TfrmZlSp::Spec() {
    ListWindowSpec s;
    s.componentName = QStringLiteral("frmZlSp");
    s.caption = QStringLiteral("商品资料管理");
    s.moduleName = QStringLiteral("mmSpInfo");
    s.classTable = QStringLiteral("ZlSpClass");
    s.columns = {
        {QStringLiteral("SpCode"), QStringLiteral("商品编码"), ColumnKind::Text, 80},
        {QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text, 160},
        {QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text, 90},
        {QStringLiteral("ClassID"), QStringLiteral("类别编号"), ColumnKind::Integer, 60, false},
        {QStringLiteral("SpDw"), QStringLiteral("计量单位"), ColumnKind::Text, 60},
        {QStringLiteral("SpPrice"), QStringLiteral("预设进价"), ColumnKind::Price, 80},
        {QStringLiteral("SpOutPrice"), QStringLiteral("预设售价"), ColumnKind::Price, 80},
        {QStringLiteral("SpNote"), QStringLiteral("备注说明"), ColumnKind::Text, 140},
        {QStringLiteral("SpCount"), QStringLiteral("库存数量"), ColumnKind::Count, 80, false},
        {QStringLiteral("InputDate"), QStringLiteral("录入时间"), ColumnKind::Moment, 140},
        {QStringLiteral("LastModDate"), QStringLiteral("最后修改时间"), ColumnKind::Moment, 140},
        {QStringLiteral("OperMan"), QStringLiteral("操作员"), ColumnKind::Text, 80},
        {QStringLiteral("SpState"), QStringLiteral("商品状态"), ColumnKind::Text, 60},
        {QStringLiteral("SpCosPrice"), QStringLiteral("成本价"), ColumnKind::Price, 80, false},
        {QStringLiteral("SpLow"), QStringLiteral("库存下限"), ColumnKind::Count, 70},
        {QStringLiteral("SpHi"), QStringLiteral("库存上限"), ColumnKind::Count, 70},
        {QStringLiteral("SpColor"), QStringLiteral("商品颜色"), ColumnKind::Text, 70},
        {QStringLiteral("SpPinPai"), QStringLiteral("商品品牌"), ColumnKind::Text, 80},
        {QStringLiteral("SpSN"), QStringLiteral("条形码"), ColumnKind::Text, 110},
        {QStringLiteral("IMCode"), QStringLiteral("拼音简码"), ColumnKind::Text, 80},
    };
    s.searchFields = SearchBarFields(products::SearchFields());
    return s;
}

TfrmZlSp::TfrmZlSp(QWidget* parent) : TfrmBaseBaseInfoLeftManager(Spec(), parent) {
    UseImportButton(QStringLiteral("从EXCEL文件导入商品资料"), bool(importWindow), [this] {
        if (importWindow) importWindow(this);
    });

    btnBatch = AddToolButton("btnBatch", QStringLiteral("批量设置"));
    btnBatch->setToolTip(QStringLiteral("对当前列表中的商品批量操作"));
    pmBatch = new QMenu(this);
    pmBatch->setObjectName(QStringLiteral("pmBatch"));
    // Each entry is one batch action on the listed products. The stop and start entries share
    // SetStates, and the upper and lower limit entries share SetLimits.
    connect(pmBatch->addAction(QStringLiteral("一键生成拼音简码")), &QAction::triggered, this, &TfrmZlSp::MakeIMCodes);
    connect(pmBatch->addAction(QStringLiteral("一键停用所有商品")), &QAction::triggered, this, [this] { SetStates(false); });
    connect(pmBatch->addAction(QStringLiteral("一键启用所有商品")), &QAction::triggered, this, [this] { SetStates(true); });
    connect(pmBatch->addAction(QStringLiteral("一键设置商品上限")), &QAction::triggered, this, [this] { SetLimits(true); });
    connect(pmBatch->addAction(QStringLiteral("一键设置商品下限")), &QAction::triggered, this, [this] { SetLimits(false); });
    btnBatch->setMenu(pmBatch);
    // InstantPopup makes a click open the menu directly rather than run an action.
    btnBatch->setPopupMode(QToolButton::InstantPopup);

    btnBarCode = AddToolButton("btnBarCode", QStringLiteral("打印条码标签"));
    btnBarCode->setStyleSheet(QStringLiteral("QToolButton { color: red; font-weight: bold; }"
                                             "QToolButton:disabled { color: palette(mid); }"));
    btnBarCode->setEnabled(bool(labelWindow));
    connect(btnBarCode, &QToolButton::clicked, this, [this] {
        if (labelWindow) labelWindow(this);
    });

    btnState = new QCheckBox(QStringLiteral("不显示已停用商品"), ttBar);
    btnState->setObjectName(QStringLiteral("btnState"));
    // Starts from the shared gSpState that StateClicked updates.
    btnState->setChecked(gSpState);
    // Each insert looks btnClose up again, so the bar ends as spacing, checkbox, spacing, close
    // button. The checkbox is placed this way only when the bar has a horizontal layout.
    if (auto* bar = qobject_cast<QHBoxLayout*>(ttBar->layout())) {
        bar->insertSpacing(bar->indexOf(btnClose), 8);
        bar->insertWidget(bar->indexOf(btnClose), btnState);
        bar->insertSpacing(bar->indexOf(btnClose), 8);
    }
    connect(btnState, &QCheckBox::clicked, this, &TfrmZlSp::StateClicked);

    tvClass->setToolTip(QStringLiteral("右键可进行类别操作：新增、修改等"));
}

void TfrmZlSp::reload(bool keepRow) {
    SqlText q;
    try {
        // The checkbox is read on every reload, so hiding disabled products applies to tree and
        // search lists alike. An invalid_argument from the builder is shown, and the list stays as
        // it was.
        q = products::ListQuery(db().engine(), m_filter, btnState->isChecked());
    } catch (const std::invalid_argument& e) {
        ErrorBox(QString::fromStdString(e.what()));
        return;
    }
    OpenList(q.sql, q.params, keepRow);
}

void TfrmZlSp::RefreshRecord(const SqlText& AWhere) {
    m_filter = TreeFilter(AWhere);
    reload(false);
}

void TfrmZlSp::SearchRecord(const TFieldObj& field, const QString& key, bool exact) {
    m_filter = SearchFilter(field, key, exact);
    reload(false);
}

void TfrmZlSp::StateClicked() {
    gSpState = btnState->isChecked();
    // A failed write to the settings file is only warned about; gSpState already holds the new
    // value and the list still reloads.
    if (!products::SetHideDisabled(db(), gSpState))
        WarningBox(QStringLiteral("无法写入配置文件：") + sysSetPath());
    // The category or search stays; only the disabled rows come and go.
    reload(false);
}

void TfrmZlSp::AddRecord() {
    {
        TfrmEditSp dlg(this);
        dlg.AddRecord();
    }
    // Reloads keeping the current row whether or not a product was added.
    reload(true);
}

void TfrmZlSp::openDialog(bool view) {
    const std::optional<QString> current = CurrentCode(QStringLiteral("SpCode"), products::kNoProduct);
    if (!current || current->trimmed().isEmpty()) return;
    const QString code = *current;
    // A dialog error is shown instead of propagated, and an edit still reloads after it.
    try {
        TfrmEditSp dlg(this);
        if (view) dlg.ViewRecord(code);
        else dlg.EditRecord(code);
    } catch (const std::exception& e) {
        ErrorBox(QStringLiteral("打开窗体失败。") + QString::fromStdString(e.what()));
    }
    if (!view) reload(true);
}

void TfrmZlSp::EditRecord() { openDialog(false); }
void TfrmZlSp::ViewRecord() { openDialog(true); }

void TfrmZlSp::DelRecord() {
    const std::optional<QString> code = CurrentCode(QStringLiteral("SpCode"), products::kNoProduct);
    if (!code) return;
    bool deleted = false;
    // The list reloads, keeping its row, only when deleted came back true.
    ShowOutcome(products::Delete(db(), *code, AskOperator(), &deleted));
    if (deleted) reload(true);
}

// The SpCode values of the listed rows as ListedValues returns them; each batch action treats an
// empty result as no products.
QStringList TfrmZlSp::listedCodes() {
    return ListedValues(QStringLiteral("SpCode"));
}

void TfrmZlSp::finishBulk(const Outcome& o) {
    // The list shows the rows as they are now, from the first.
    reload(false);
    ShowOutcome(o);
}

void TfrmZlSp::MakeIMCodes() {
    const QStringList codes = listedCodes();
    // An empty list stops here before any database work.
    if (codes.isEmpty()) {
        WarningBox(products::kNoProduct);
        return;
    }
    finishBulk(products::RegenerateIMCodes(db(), codes));
}

void TfrmZlSp::SetStates(bool enabled) {
    const QStringList codes = listedCodes();
    if (codes.isEmpty()) {
        WarningBox(products::kNoGoods);
        return;
    }
    // SetState gets the full code list at once, and enabled chooses between stopping and starting.
    finishBulk(products::SetState(db(), codes, enabled));
}

void TfrmZlSp::SetLimits(bool high) {
    const QStringList codes = listedCodes();
    if (codes.isEmpty()) {
        WarningBox(products::kNoGoods);
        return;
    }
    // The asker turns a cancelled input box into an empty string, so SetLimit sees a cancel the
    // same as a blank answer.
    const Outcome o = products::SetLimit(db(), codes, high ? products::Limit::High : products::Limit::Low,
                                         [](const QString& title, const QString& prompt) {
                                             return InputBox(title, prompt).value_or(QString());
                                         });
    if (o.kind == Outcome::Ok) return;  // a blank answer: nothing done
    if (o.text == kBadNumber) {         // nothing done either
        ShowOutcome(o);
        return;
    }
    finishBulk(o);
}
