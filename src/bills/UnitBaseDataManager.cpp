/*
 * The base of the bill list pages: a toolbar of buttons, the list grid with unaudited rows in red
 * and a sum footer, and a pop-up menu whose entries mirror the buttons. Bill windows open through
 * a registry of opener functions keyed by kind, filled by RegisterBillWindow; a kind with no entry
 * gets its add, edit and view buttons disabled, and openBill returns false for it. Edit, delete,
 * audit, unaudit and invoice actions take the bill number of the current row, call the bill store,
 * show the outcome and then call the virtual ReloadList, so a derived list searches again. The
 * grid's column layout is read on the first show when a saved file exists, and saved on close.
 */
#include "bills/UnitBaseDataManager.h"

#include "admin/ApplyRights.h"
#include "basedata/Unit_SetCol.h"
#include "bills/BillLists.h"
#include "bills/BillStore.h"
#include "printing/Unit_Report.h"
#include "session/Globals.h"
#include "session/UnitDm.h"
#include "shell/DataGrid.h"
#include "shell/GridLayout.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"

#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace {

std::map<BillKindId, TfrmBaseDataManager::BillWindowOpener>& billWindows() {
    // A function-local static is built on its first call, so it exists even when
    // RegisterBillWindow runs during the static initialization of another file.
    static std::map<BillKindId, TfrmBaseDataManager::BillWindowOpener> windows;
    return windows;
}

const QString kBillCode = QStringLiteral("BillCode");

// Rows of bills not yet audited are written in red.
class UnauditedInRed : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The IsSH field is looked up by name for each cell. When the model is not a DataGridModel, or
    // it has no such field, the default colour stays. Only the text colour changes, to red for
    // rows whose IsSH reads false.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* model = qobject_cast<const DataGridModel*>(index.model());
        if (!model) return;
        const int field = model->fieldIndex(QStringLiteral("IsSH"));
        if (field >= 0 && !model->rawValue(index.row(), field).toBool())
            option->palette.setColor(QPalette::Text, Qt::red);
    }
};

}  // namespace

// The default opens a report window for the bill. Since it is a replaceable static, PrintRecord
// checks that it is set before calling it.
std::function<void(int, const QString&, QWidget*)> TfrmBaseDataManager::printBill =
    [](int reportType, const QString& billCode, QWidget* parent) {
        TfrmReport frm(parent);
        frm.ShowReport(TBillType(reportType), billCode);
    };

void TfrmBaseDataManager::RegisterBillWindow(BillKindId kind, BillWindowOpener open) {
    // An empty opener removes the kind's entry, and HasBillWindow then returns false for it.
    if (open) billWindows()[kind] = std::move(open);
    else billWindows().erase(kind);
}

bool TfrmBaseDataManager::HasBillWindow(BillKindId kind) { return billWindows().count(kind) > 0; }

// A static entry point, so any window can open a bill of any registered kind for viewing. An
// exception from the opener becomes a message and false.
bool TfrmBaseDataManager::ViewBill(BillKindId kind, const QString& billCode, QWidget* parent) {
    const auto it = billWindows().find(kind);
    if (it == billWindows().end()) return false;
    try {
        return it->second(billKind(kind), bmView, billCode, parent);
    } catch (const std::exception& e) {
        ErrorBox(QStringLiteral("打开窗体失败。") + QString::fromUtf8(e.what()), QStringLiteral("错误提示"));
        return false;
    }
}

QToolButton* TfrmBaseDataManager::barButton(const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(ttBar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setMinimumSize(52, 30);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

TfrmBaseDataManager::TfrmBaseDataManager(const BillKind& kind, QWidget* parent)
    : TfrmBaseManager(parent), m_kind(kind) {
    // mid(1) drops the first character of listName; the object name also keys the grid layout file
    // read in showEvent and written in closeEvent.
    setObjectName(kind.listName.mid(1));  // "frmCKJH": also names the saved layout
    setWindowTitle(kind.listCaption);

    ttBar = new QWidget(this);
    ttBar->setObjectName(QStringLiteral("ttBar"));
    auto* bar = new QHBoxLayout(ttBar);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(2);
    btnAdd = barButton("btnAdd", QStringLiteral("     新开单     "), QStringLiteral("打开新增记录窗体"));
    btnMod = barButton("btnMod", QStringLiteral("修改"), QStringLiteral("打开修改当前记录的窗体"));
    btnDel = barButton("btnDel", QStringLiteral("删除"), QStringLiteral("删除记录选中的记录"));
    btnView = barButton("btnView", QStringLiteral("查看"), QStringLiteral("打开查看当前记录的窗体"));
    btnRefresh = barButton("btnRefresh", QStringLiteral("刷新"), QStringLiteral("刷新当前数据列表"));
    btnExcel = barButton("btnExcel", QStringLiteral("导出"), QStringLiteral("把当前数据列表中的所有记录导出到EXCEL文件"));
    btnPrint = barButton("btnPrint", QStringLiteral("打印"), QStringLiteral("打印当前数据列表中的所有记录"));
    btnSh = barButton("btnSh", QStringLiteral("审核"), QStringLiteral("过帐(审核)当前记录"));
    btnUnSh = barButton("btnUnSh", QStringLiteral("去审"), QStringLiteral("出帐(去审)当前记录"));
    btnSet = barButton("btnSet", QStringLiteral("设置"), QStringLiteral("设置表格中显示的列"));
    btnClose = barButton("btnClose", QStringLiteral("退出"), QStringLiteral("退出当前窗体"));
    QFont bold = btnAdd->font();
    bold.setBold(true);
    btnAdd->setFont(bold);
    for (QToolButton* b : {btnAdd, btnMod, btnDel, btnView, btnRefresh, btnExcel, btnPrint, btnSh, btnUnSh, btnSet, btnClose})
        bar->addWidget(b);
    bar->addStretch(1);

    // Without a bill window for the kind there is nothing to open.
    if (!HasBillWindow(kind.id))
        for (QToolButton* b : {btnAdd, btnMod, btnView}) {
            // Disabling the buttons also disables their menu entries and shortcuts, through
            // updatePopup and the check in each entry's handler.
            b->setEnabled(false);
            b->setToolTip(b->toolTip() + QStringLiteral("（此单据的录入窗口尚未提供）"));
        }

    DBGrid = new DataGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setColumns(kind.listColumns);
    if (gFontSize > 0) DBGrid->setFontSize(gFontSize);
    DBGrid->view()->setItemDelegate(new UnauditedInRed(DBGrid->view()));
    QStringList sums;
    // footerColumns are field names, but DBGridEhSum receives the captions joined by commas.
    // Fields that are not list columns are skipped, and with none left there is no sum footer.
    for (const QString& field : kind.footerColumns) {
        const int c = DBGrid->columnIndex(field);
        if (c >= 0) sums << DBGrid->column(c).caption;
    }
    if (!sums.isEmpty()) DBGridEhSum(DBGrid, sums.join(QLatin1Char(',')));

    connect(btnAdd, &QToolButton::clicked, this, [this] { AddRecord(); });
    connect(btnMod, &QToolButton::clicked, this, [this] { EditRecord(); });
    connect(btnDel, &QToolButton::clicked, this, [this] { DelRecord(); });
    connect(btnView, &QToolButton::clicked, this, [this] { ViewRecord(); });
    connect(btnRefresh, &QToolButton::clicked, this, [this] { RefreshRecord(); });
    connect(btnExcel, &QToolButton::clicked, this, [this] { ToExcel(DBGrid, windowTitle()); });
    connect(btnPrint, &QToolButton::clicked, this, [this] { PrintRecord(); });
    connect(btnSh, &QToolButton::clicked, this, [this] { ConfirRecord(); });
    connect(btnUnSh, &QToolButton::clicked, this, [this] { CancelRecord(); });
    connect(btnSet, &QToolButton::clicked, this, [this] { TfrmSetCol::ShowMe(DBGrid, this); });
    connect(btnClose, &QToolButton::clicked, this, &QWidget::close);
    // A double-click opens the bill only while View is enabled, that is, while the kind has a bill
    // window.
    connect(DBGrid, &DataGrid::rowDoubleClicked, this, [this] {
        if (btnView->isEnabled()) ViewRecord();
    });

    // The pop-up menu: an entry acts only while its button is enabled. The
    // shortcuts work anywhere on the page.
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // The button is stored as a property so updatePopup can copy its enabled state. The handler
    // checks the button again because a shortcut fires without the menu being shown, and
    // aboutToShow never runs then. An entry with no button always runs.
    auto entry = [this](const QString& text, QToolButton* button, std::function<void()> run,
                        const QKeySequence& keys = {}) {
        QAction* a = PopupMenu->addAction(text);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setProperty("jxcButton", QVariant::fromValue(static_cast<QObject*>(button)));
        connect(a, &QAction::triggered, this, [button, run] {
            if (!button || button->isEnabled()) run();
        });
        // Adding the action to the page itself makes its WidgetWithChildrenShortcut active while
        // focus is anywhere inside the page.
        if (!keys.isEmpty()) addAction(a);
        return a;
    };
    entry(QStringLiteral("新增单据"), btnAdd, [this] { AddRecord(); }, QKeySequence(Qt::CTRL | Qt::Key_A));
    entry(QStringLiteral("修改单据"), btnMod, [this] { EditRecord(); }, QKeySequence(Qt::CTRL | Qt::Key_M));
    entry(QStringLiteral("删除单据"), btnDel, [this] { DelRecord(); }, QKeySequence(Qt::CTRL | Qt::Key_D));
    entry(QStringLiteral("查看单据"), btnView, [this] { ViewRecord(); });
    entry(QStringLiteral("刷新单据"), btnRefresh, [this] { RefreshRecord(); });
    PopupMenu->addSeparator();
    entry(QStringLiteral("导出EXCEL文件"), btnExcel, [this] { ToExcel(DBGrid, windowTitle()); });
    entry(QStringLiteral("打印报表"), btnPrint, [this] { PrintRecord(); });
    PopupMenu->addSeparator();
    entry(QStringLiteral("审核当前单据"), btnSh, [this] { ConfirRecord(); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    entry(QStringLiteral("去审当前单据"), btnUnSh, [this] { CancelRecord(); }, QKeySequence(Qt::CTRL | Qt::Key_O));
    // Only kinds with invoices get this entry; UpdateInvoiceNumber checks hasInvoice again for
    // direct calls.
    if (kind.hasInvoice) {
        PopupMenu->addSeparator();
        mmInvoice = entry(QStringLiteral("更新发票号码"), nullptr, [this] { UpdateInvoiceNumber(); });
        mmInvoice->setObjectName(QStringLiteral("mmInvoice"));
    }
    PopupMenu->addSeparator();
    entry(QStringLiteral("关闭当前窗口"), btnClose, [this] { close(); });
    connect(PopupMenu, &QMenu::aboutToShow, this, &TfrmBaseDataManager::updatePopup);
    DBGrid->setContextMenu(PopupMenu);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(ttBar);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    outer->addLayout(m_body, 1);
    m_body->addWidget(DBGrid, 1);
}

TfrmBaseDataManager::~TfrmBaseDataManager() {
    // Exceptions are swallowed because a destructor must not throw.
    try {
        DBGrid->closeQuery();
    } catch (...) {
    }
}

void TfrmBaseDataManager::updatePopup() {
    for (QAction* a : PopupMenu->actions()) {
        auto* button = qobject_cast<QToolButton*>(a->property("jxcButton").value<QObject*>());
        if (button) a->setEnabled(button->isEnabled());
    }
}

QAction* TfrmBaseDataManager::popupAction(const QString& text) const {
    // Returns the first action whose text matches exactly, or nullptr.
    for (QAction* a : PopupMenu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

void TfrmBaseDataManager::triggerPopup(const QString& text) {
    // The enabled state is refreshed first, so triggering by text follows the button just as the
    // shown menu would.
    updatePopup();
    if (QAction* a = popupAction(text)) a->trigger();
}

// A row counts only while the grid's query is open.
bool TfrmBaseDataManager::HasCurrentRow() const { return DBGrid->isOpen() && DBGrid->currentRow() >= 0; }

QString TfrmBaseDataManager::CurrentBillCode() const {
    return HasCurrentRow() ? DBGrid->value(kBillCode).toString().trimmed() : QString();
}

bool TfrmBaseDataManager::openBill(int mode, const QString& billCode) {
    const auto it = billWindows().find(m_kind.id);
    if (it == billWindows().end()) return false;
    try {
        // The page is passed as parent. An exception from the opener becomes a message and false.
        return it->second(m_kind, mode, billCode, this);
    } catch (const std::exception& e) {
        ErrorBox(QStringLiteral("打开窗体失败。") + QString::fromUtf8(e.what()), QStringLiteral("错误提示"));
        return false;
    }
}

void TfrmBaseDataManager::AddRecord() {
    if (!HasBillWindow(m_kind.id)) return;
    openBill(bmNew, QString());
    // ReloadList runs whatever openBill returns, so a bill saved in the window appears in the
    // list.
    ReloadList();
}

void TfrmBaseDataManager::EditRecord() {
    if (!HasBillWindow(m_kind.id)) return;
    if (!HasCurrentRow()) {
        WarningBox(m_kind.texts.noRecordEdit, QStringLiteral("系统警告"));
        return;
    }
    const QString code = CurrentBillCode();
    if (code.isEmpty()) {
        WarningBox(QStringLiteral("单据编号不能为空。"), QStringLiteral("系统警告"));
        return;
    }
    // The stored state decides, not the row as it was listed.
    std::optional<bool> audited;
    try {
        audited = bills::StoredAuditState(db(), m_kind, code);
    } catch (const DbError& e) {
        ErrorBox(e.message(), QStringLiteral("错误提示"));
        return;
    }
    // No stored state means the bill is gone, which gives the no-record message; an audited bill
    // gives cannotEdit. In both cases the list is reloaded so it matches the store.
    if (!audited || *audited) {
        WarningBox(audited ? m_kind.texts.cannotEdit : m_kind.texts.noRecordEdit, QStringLiteral("系统警告"));
        ReloadList();
        return;
    }
    openBill(bmEdit, code);
    ReloadList();
}

void TfrmBaseDataManager::ViewRecord() {
    if (!HasBillWindow(m_kind.id)) return;
    if (!HasCurrentRow()) {
        WarningBox(m_kind.texts.noRecordView, QStringLiteral("系统警告"));
        return;
    }
    openBill(bmView, CurrentBillCode());
}

void TfrmBaseDataManager::DelRecord() {
    if (!HasCurrentRow()) {
        WarningBox(m_kind.texts.noRecordDelete, QStringLiteral("系统警告"));
        return;
    }
    const QString code = CurrentBillCode();
    std::optional<bool> audited;
    try {
        audited = bills::StoredAuditState(db(), m_kind, code);
    } catch (const DbError& e) {
        ErrorBox(m_kind.texts.deleteFailed + e.message(), QStringLiteral("错误提示"));
        return;
    }
    // The same check as editing: only a stored bill that is not audited may be deleted.
    if (!audited || *audited) {
        WarningBox(audited ? m_kind.texts.cannotDelete : m_kind.texts.noRecordDelete, QStringLiteral("系统警告"));
        ReloadList();
        return;
    }
    // Answering no leaves the list as it is, with no reload.
    if (!QuestionBox(m_kind.texts.deleteQuestion, QStringLiteral("系统询问"))) return;
    ShowOutcome(bills::DeleteBill(db(), m_kind, code));
    ReloadList();
}

void TfrmBaseDataManager::RefreshRecord() { ReloadList(); }

void TfrmBaseDataManager::PrintRecord() {
    if (!HasCurrentRow()) {
        WarningBox(QStringLiteral("没有数据可打印。"), QStringLiteral("系统警告"));
        return;
    }
    if (printBill) printBill(m_kind.reportType, CurrentBillCode(), this);
}

void TfrmBaseDataManager::ConfirRecord() {
    if (!HasCurrentRow()) {
        InfoBox(m_kind.texts.noBillAudit, QStringLiteral("友情提示"));
        return;
    }
    // The store's result becomes a message through AuditOutcome, and the list is reloaded whether
    // the audit succeeded or not.
    ShowOutcome(bills::AuditOutcome(m_kind, bills::AuditBill(db(), m_kind, CurrentBillCode())));
    ReloadList();
}

void TfrmBaseDataManager::CancelRecord() {
    if (!HasCurrentRow()) {
        InfoBox(m_kind.texts.noBillCancel, QStringLiteral("友情提示"));
        return;
    }
    ShowOutcome(bills::UnauditOutcome(m_kind, bills::UnauditBill(db(), m_kind, CurrentBillCode())));
    ReloadList();
}

void TfrmBaseDataManager::UpdateInvoiceNumber() {
    if (!m_kind.hasInvoice) return;
    if (!HasCurrentRow()) {
        InfoBox(m_kind.texts.invoiceNoBill, QStringLiteral("友情提示"));
        return;
    }
    const QString code = CurrentBillCode();
    if (code.isEmpty()) {
        InfoBox(QStringLiteral("请选择单据。"), QStringLiteral("友情提示"));
        return;
    }
    // The box starts with the row's current FpCode. Cancelling returns nothing and stops here; an
    // empty answer is still passed to SetInvoiceNumber.
    const std::optional<QString> answer =
        InputBox(QStringLiteral("请输入发票号码"), QStringLiteral("请输入单据编号：") + code + QStringLiteral("的发票号码"),
                 DBGrid->value(QStringLiteral("FpCode")).toString().trimmed());
    if (!answer) return;
    ShowOutcome(bills::SetInvoiceNumber(db(), m_kind, code, *answer));
    ReloadList();
}

void TfrmBaseDataManager::showEvent(QShowEvent* event) {
    TfrmBaseManager::showEvent(event);
    // Rights and the saved layout are applied only on the first show; ModuleIfTrue runs only while
    // dm is set.
    if (m_shown) return;
    m_shown = true;
    if (dm) ModuleIfTrue(m_kind.module, this);
    // Declared widths stand until the operator has a saved layout.
    if (QFile::exists(GridLayoutFile(objectName()))) GetDBGridCol(objectName(), DBGrid);
}

void TfrmBaseDataManager::closeEvent(QCloseEvent* event) {
    // The window always closes; a failure while saving the layout is ignored.
    try {
        SaveDBGridCol(objectName(), DBGrid);
    } catch (...) {
    }
    event->accept();
}
