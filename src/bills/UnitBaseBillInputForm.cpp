/*
 * A bill entry window whose fields, grid columns, texts and database work all follow the BillKind
 * it is built with. FOpt selects the mode: 0 is a new bill, 1 edits a stored one and 2 only views
 * it. AddRecord, EditRecord and ViewRecord fill the window before ShowModal. Grid edits go through
 * the billentry functions and recalculate after each change. Saving, checking, auditing and line
 * deletion go through the bills functions, using CurrentBill as the snapshot. m_storedCode,
 * FIfSave and FisSh carry the save-then-audit sequence between the buttons. Pickers, the
 * add-warehouse dialog and printing are reached through replaceable static std::function members.
 */
#include "bills/UnitBaseBillInputForm.h"

#include "admin/ApplyRights.h"
#include "basedata/MasterEditWidgets.h"
#include "basedata/Unit_EditCKInfo.h"
#include "basedata/Unit_KgPinPaiColor.h"
#include "basedata/Unit_QueryPrice.h"
#include "basedata/Unit_SelectCustom.h"
#include "basedata/Unit_SelectEmp.h"
#include "basedata/Unit_SelectSp.h"
#include "basedata/Warehouses.h"
#include "data/DataServices.h"
#include "printing/Unit_Report.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "session/IniFile.h"
#include "session/UnitDm.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"
#include "shell/Unit_Process.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kCodeSearchHint = QStringLiteral("在商品编码栏可以输入编码、名称、条码\n\r规格、拼音等关键字并按回车检索商品信息");
// The first item of every warehouse box; choosing it opens the add-warehouse dialog, and
// WarehouseId reads it as warehouse 0.
const QString kNewWarehouse = QStringLiteral("==新增仓库==");

// A round stamp with its text, as the audited / not audited marks.
QPixmap stamp(const QString& text, const QColor& color) {
    // The circle is inset 3 px inside the 56 px square, so a 3 px pen reaches from 1.5 to 54.5 px
    // and is never clipped.
    QPixmap pm(56, 56);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 3));
    p.drawEllipse(QRectF(3, 3, 50, 50));
    QFont f = p.font();
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(3, 3, 50, 50), Qt::AlignCenter, text);
    return pm;
}

// A warehouse combo that fills itself each time it drops down.
class WarehouseCombo : public QComboBox {
public:
    WarehouseCombo(QWidget* parent, std::function<void(QComboBox*)> fill) : QComboBox(parent), m_fill(std::move(fill)) {}
    // Refilling before every drop-down lets a warehouse added through kNewWarehouse appear without
    // rebuilding the box.
    void showPopup() override {
        m_fill(this);
        QComboBox::showPopup();
    }

private:
    std::function<void(QComboBox*)> m_fill;
};

}  // namespace

// Every picker, dialog and print call is reached through a static std::function, so reassigning
// one changes that step for all bill windows.
std::function<QList<PickedProduct>(QWidget*, const Database&, const QString&, int, const std::optional<SqlText>&)>
    TfrmBaseBillInput::pickProducts = [](QWidget* parent, const Database& db, const QString& code, int ck,
                                         const std::optional<SqlText>& preset) {
        return TfrmSelectSp::Pick(parent, db, code, ck, preset);
    };
std::function<std::optional<PickedEmployee>(QWidget*, const Database&)> TfrmBaseBillInput::pickEmployee =
    [](QWidget* parent, const Database& db) { return TfrmSelectEmp::Pick(parent, db); };
std::function<std::optional<PickedPartner>(QWidget*, const Database&)> TfrmBaseBillInput::pickPartner =
    [](QWidget* parent, const Database& db) { return TfrmSelectCustom::Pick(parent, db); };
std::function<std::optional<PickedPrice>(QWidget*, const Database&, const QString&, const QString&, const QString&)>
    TfrmBaseBillInput::pickPrice = [](QWidget* parent, const Database& db, const QString& code, const QString& spCode,
                                      const QString& unitCode) {
        return TfrmQueryPrice::Pick(parent, db, code, spCode, unitCode);
    };
std::function<QString(QWidget*, int)> TfrmBaseBillInput::pickLookup = [](QWidget* parent, int type) {
    return TfrmGroup::Pick(type, parent);
};
// Reports whether the add-warehouse dialog ended Accepted once AddRecord returns.
std::function<bool(QWidget*)> TfrmBaseBillInput::addWarehouse = [](QWidget* parent) {
    TfrmEditCKInfo dlg(parent);
    dlg.AddRecord();
    return dlg.result() == QDialog::Accepted;
};
std::function<void(QWidget*, const BillKind&, const QVariantMap&, const QList<QVariantMap>&)> TfrmBaseBillInput::printRows =
    [](QWidget* parent, const BillKind& kind, const QVariantMap& master, const QList<QVariantMap>& lines) {
        TfrmReport frm(parent);
        frm.ShowReport(static_cast<TBillType>(kind.reportType), master, lines);
    };

// Reshapes the base input form into a bill: a title, a header grid of label and box pairs, the
// line grid and a hidden footer, in that order above the base button row.
TfrmBaseBillInput::TfrmBaseBillInput(const BillKind& kind, QWidget* parent) : TfrmBaseInput(parent), m_kind(kind) {
    setObjectName(kind.windowName);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* lay = qobject_cast<QVBoxLayout*>(layout());
    lay->setSizeConstraint(QLayout::SetDefaultConstraint);
    // The number box moves into the bill's header.
    delete lblCode;
    // Nulled after deletion so any later use of the base-class pointer sees null rather than a
    // deleted label.
    lblCode = nullptr;
    // The number box leaves the base form's layout so that AddBox can place it in the bill header.
    Form->removeWidget(edtCode);
    edtCode->setReadOnly(true);
    btnAdd->setText(QStringLiteral("开单(&A)"));

    lbTitle = new QLabel(kind.title, this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setAlignment(Qt::AlignCenter);
    QFont tf = lbTitle->font();
    tf.setPointSize(18);
    tf.setBold(true);
    lbTitle->setFont(tf);

    dDate = new QDateEdit(QDate::currentDate(), this);
    dDate->setObjectName(QStringLiteral("dDate"));
    dDate->setCalendarPopup(true);
    dDate->setDisplayFormat(gDateFormat);
    edtEmp = NamedEdit(this, "edtEmp");
    edtEmp->setReadOnly(true);
    AddPickButton(edtEmp, "btnEmp", [this] { edtEmpRightButtonClick(); });
    edtRemark = NamedEdit(this, "edtRemark");
    edtFpCode = NamedEdit(this, "edtFpCode");
    edtFpCode->hide();
    edtSn = NamedEdit(this, "edtSn");
    edtSn->hide();
    // The filter routes Enter in the scan box to scan() instead of letting it reach the dialog.
    edtSn->installEventFilter(this);

    m_header = new QGridLayout;
    m_header->setHorizontalSpacing(8);
    m_header->setVerticalSpacing(6);
    // AddBox puts labels in even columns and boxes in odd ones, so only the box columns 1, 3 and 5
    // stretch.
    for (int c : {1, 3, 5}) m_header->setColumnStretch(c, 1);
    AddBox(0, 0, QStringLiteral("单据编号"), edtCode);
    AddBox(0, 1, QStringLiteral("业务日期 "), dDate);
    AddBox(0, 2, QStringLiteral("经手人"), edtEmp);

    strGrid = new BillGrid(this);
    strGrid->setContextMenuPolicy(Qt::CustomContextMenu);

    pnlSn = new QFrame(this);
    pnlSn->setObjectName(QStringLiteral("pnlSn"));
    m_footer = new QHBoxLayout(pnlSn);
    m_footer->setContentsMargins(0, 0, 0, 0);
    pnlSn->hide();

    lay->insertWidget(0, lbTitle);
    lay->insertLayout(1, m_header);
    lay->insertWidget(2, strGrid, 1);
    lay->insertWidget(3, pnlSn);

    btnSh = MakeButton(this, "btnSh", QStringLiteral("审核(&Y)"));
    btnPrint = MakeButton(this, "btnPrint", QStringLiteral("打印(&P)"));
    for (QPushButton* b : {btnSh, btnPrint}) b->setCursor(Qt::PointingHandCursor);
    // The base layout's last item is taken as the button row; inserting at btnClose's index each
    // time gives the order audit, print, close.
    if (auto* row = qobject_cast<QHBoxLayout*>(lay->itemAt(lay->count() - 1)->layout())) {
        row->insertWidget(row->indexOf(btnClose), btnSh);
        row->insertWidget(row->indexOf(btnClose), btnPrint);
    }

    imgNo = new QLabel(this);
    imgNo->setObjectName(QStringLiteral("imgNo"));
    imgNo->setPixmap(stamp(QStringLiteral("未审核"), QColor(200, 0, 0)));
    imgYes = new QLabel(this);
    imgYes->setObjectName(QStringLiteral("imgYes"));
    imgYes->setPixmap(stamp(QStringLiteral("已审核"), QColor(0, 128, 0)));
    for (QLabel* l : {imgNo, imgYes}) {
        // The stamps lie over the header, so they must let clicks through to the widgets beneath.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->hide();
    }

    // Parented to the grid's viewport, so visualRect coordinates can be used directly as their
    // geometry.
    btnSelectSP = new QToolButton(strGrid->viewport());
    btnSelectSP->setObjectName(QStringLiteral("btnSelectSP"));
    btnSelectSP->setText(QStringLiteral("..."));
    btnSelectSP->hide();
    btnQueryPrice = new QToolButton(strGrid->viewport());
    btnQueryPrice->setObjectName(QStringLiteral("btnQueryPrice"));
    btnQueryPrice->setText(QStringLiteral("..."));
    btnQueryPrice->hide();

    pMenu = new QMenu(this);
    // Actions get object names so that showEvent can find and disable them by name for each mode.
    auto menuItem = [this](const char* name, const QString& text, void (TfrmBaseBillInput::*slot)()) {
        QAction* a = pMenu->addAction(text, this, slot);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    menuItem("mmAddSp", QStringLiteral("增加信息"), &TfrmBaseBillInput::btnSelectSPClick);
    menuItem("mmPrint", QStringLiteral("打印单据"), &TfrmBaseBillInput::PrintBill);
    menuItem("mmDel", QStringLiteral("删除选中行"), &TfrmBaseBillInput::mmDelClick);
    menuItem("N2", QStringLiteral("复制表格信息"), &TfrmBaseBillInput::N2Click);
    pMenu->addSeparator();
    menuItem("mmClean", QStringLiteral("清除表格数据"), &TfrmBaseBillInput::mmCleanClick);

    connect(strGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pMenu->popup(strGrid->viewport()->mapToGlobal(pos)); });
    connect(strGrid, &BillGrid::enterPressed, this, &TfrmBaseBillInput::onEnter);
    connect(strGrid, &BillGrid::cellChosen, this, &TfrmBaseBillInput::onCellChosen);
    // Columns 1 and 2 hold the product code and name, so a double-click there opens the product
    // picker; view mode opens nothing.
    connect(strGrid, &BillGrid::cellDoubleClicked, this, [this](int, int column) {
        if (FOpt != 2 && (column == 1 || column == 2)) btnSelectSPClick();
    });
    connect(strGrid, &BillGrid::pickPressed, this, [this](int, int column) {
        if (FOpt != 2 && (column == 1 || column == 2)) btnSelectSPClick();
        else if (column == 7 && m_kind.isTrade() && FOpt != 2) queryPrice();
    });
    // Any cell edit recomputes the derived columns and the totals at once.
    connect(strGrid->grid(), &BillGridModel::cellEdited, this, [this] { Recalculate(); });
    connect(btnSelectSP, &QToolButton::clicked, this, &TfrmBaseBillInput::btnSelectSPClick);
    connect(btnQueryPrice, &QToolButton::clicked, this, &TfrmBaseBillInput::queryPrice);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmBaseBillInput::btnAddClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmBaseBillInput::btnSaveClick);
    connect(btnSh, &QPushButton::clicked, this, &TfrmBaseBillInput::btnShClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmBaseBillInput::PrintBill);

    // The code-cell search and the scan box are explained in the grid's hint.
    if (kind.hasGoodsLines() && kind.id != BillKindId::CKDB) strGrid->setToolTip(kCodeSearchHint);
    resize(862, 530);
}

TfrmBaseBillInput::~TfrmBaseBillInput() = default;

const Database& TfrmBaseBillInput::db() const { return dm->ADOCon; }

billentry::Formats TfrmBaseBillInput::formats() const { return {gPriceFormat, gCountFormat, gMoneyFormat}; }

// Pair n uses columns 2n and 2n+1; span widens the box over the following pairs, so span 2 covers
// 2*2-1 = 3 columns, the next label's column included.
void TfrmBaseBillInput::AddBox(int row, int pair, const QString& label, QWidget* box, int span) {
    auto* l = new QLabel(label, this);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setBuddy(box);
    m_header->addWidget(l, row, pair * 2);
    m_header->addWidget(box, row, pair * 2 + 1, 1, span * 2 - 1);
}

void TfrmBaseBillInput::setEditable(const QSet<int>& editable, const QSet<int>& numeric) {
    strGrid->grid()->setEditableColumns(editable);
    strGrid->grid()->setNumericColumns(numeric);
}

// Titles are "序号" followed by the caption of each detail column whose field matches a grid column,
// compared without case. A grid column with no match adds no title.
void TfrmBaseBillInput::InitGrid() {
    QStringList titles{QStringLiteral("序号")};
    for (const QString& c : billentry::gridColumns(m_kind)) {
        for (const GridColumn& d : m_kind.detailColumns)
            if (d.field.compare(c, Qt::CaseInsensitive) == 0) titles << d.caption;
    }
    // The stock-take's grid names its quantities as the counting sheet does.
    if (m_kind.shape == LineShape::StockTake)
        titles = {QStringLiteral("序号"), QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("颜色"),
                  QStringLiteral("规格型号"), QStringLiteral("单位"), QStringLiteral("实际库存"), QStringLiteral("系统库存"),
                  QStringLiteral("损溢数量"), QStringLiteral("备注")};
    // The grid is rebuilt with kLineRows empty rows under these titles.
    strGrid->grid()->reset(titles, kLineRows);
}

// ------------------------------------------------------------------ new, edit, view

bool TfrmBaseBillInput::NewBill() {
    FOpt = 0;
    showStamp(false);
    // When no number can be fetched, NewBill returns false and leaves the other fields as they
    // were; only the stamp has been reset by then.
    try {
        edtCode->setText(GetBillCode(db(), QLatin1String(m_kind.table), QStringLiteral("BillCode"), QLatin1String(m_kind.prefix)));
    } catch (const DbError&) {
        return false;
    }
    // FJK is passed to FillRow for every filled row, and a new bill starts it at 1.
    FJK = Fixed4::fromInt(1);
    FCusCode.clear();
    // An empty stored code makes CurrentBill, printing and auditing use the number shown in
    // edtCode.
    m_storedCode.clear();
    dDate->setDate(QDate::currentDate());
    edtEmp->setText(gDefaultEmp);
    edtRemark->clear();
    edtFpCode->clear();
    ClearHeader();
    strGrid->grid()->clearLines();
    Recalculate();
    SetHeaderLocked(false);
    strGrid->setEnabled(true);
    return true;
}

void TfrmBaseBillInput::AddRecord() {
    setWindowTitle(m_kind.texts.captionNew);
    FOpt = 0;
    if (!NewBill()) {
        ErrorBox(QStringLiteral("打开窗体失败。"));
        return;
    }
    ShowModal();
}

// Returns false without a message when no bill has this code, and with an error box when the
// database fails. m_storedCode is set only after header and lines are shown.
bool TfrmBaseBillInput::LoadStored(const QString& billCode) {
    std::optional<Bill> b;
    try {
        b = bills::LoadBill(db(), m_kind, billCode);
    } catch (const DbError& e) {
        ErrorBox(QStringLiteral("打开窗体失败。") + e.message());
        return false;
    }
    if (!b) return false;
    edtCode->setText(b->code());
    // Only the first ten characters, the yyyy-MM-dd part, are read as the date, so a stored time
    // part is ignored.
    dDate->setDate(QDate::fromString(b->value(QStringLiteral("dDate")).left(10), Qt::ISODate));
    edtEmp->setText(b->value(m_kind.manColumn));
    edtRemark->setText(b->value(m_kind.noteColumn));
    ShowHeader(*b);
    strGrid->grid()->clearLines();
    billentry::ShowLines(m_kind, LinesToShow(*b), strGrid->grid()->rows(), formats());
    strGrid->grid()->rowsChanged();
    Recalculate();
    m_storedCode = b->code();
    // The stamp follows the stored IsSH flag.
    showStamp(b->header.value(QStringLiteral("IsSH")).toBool());
    return true;
}

void TfrmBaseBillInput::EditRecord(const QString& ABillCode) {
    setWindowTitle(m_kind.texts.captionEdit);
    FOpt = 1;
    if (!LoadStored(ABillCode)) return;
    // Editing shows the not-audited stamp whatever the stored flag, and re-enables saving.
    showStamp(false);
    btnSave->setEnabled(true);
    SetHeaderLocked(false);
    ShowModal();
}

void TfrmBaseBillInput::ViewRecord(const QString& ABillCode) {
    setWindowTitle(m_kind.texts.captionView);
    FOpt = 2;
    if (!LoadStored(ABillCode)) return;
    btnSelectSP->setEnabled(false);
    btnSelectSP->hide();
    // View mode hides every button that could change the bill; only printing and closing stay.
    for (QWidget* w : {static_cast<QWidget*>(btnQueryPrice), static_cast<QWidget*>(btnSave), static_cast<QWidget*>(btnSh),
                       static_cast<QWidget*>(btnAdd)})
        w->hide();
    SetHeaderLocked(true);
    ShowModal();
}

// Both stamps sit 24 px in from the right edge and 2 px from the top, so they are moved again on
// every resize; raise keeps them above the header widgets.
void TfrmBaseBillInput::showStamp(bool audited) {
    imgNo->setVisible(!audited);
    imgYes->setVisible(audited);
    for (QLabel* l : {imgNo, imgYes}) {
        l->adjustSize();
        l->move(width() - l->width() - 24, 2);
        l->raise();
    }
}

// ------------------------------------------------------------------ the bill in the window

Bill TfrmBaseBillInput::CurrentBill() const {
    Bill b;
    b.kind = &m_kind;
    // A saved bill keeps its stored number even if the box text differs.
    b.header.insert(QStringLiteral("BillCode"), m_storedCode.isEmpty() ? edtCode->text().trimmed() : m_storedCode);
    b.header.insert(QStringLiteral("dDate"), dDate->date().toString(Qt::ISODate));
    // The employee and note fields are written only for kinds that name a column for them.
    if (!m_kind.manColumn.isEmpty()) b.header.insert(m_kind.manColumn, edtEmp->text().trimmed());
    if (!m_kind.noteColumn.isEmpty()) b.header.insert(m_kind.noteColumn, edtRemark->text().trimmed());
    // ReadHeader adds the kind-specific header fields, and the lines are read back from the grid
    // rows.
    ReadHeader(b.header);
    b.lines = billentry::LinesOf(m_kind, strGrid->grid()->rows());
    return b;
}

void TfrmBaseBillInput::Recalculate() {
    QList<billentry::Row>& rows = strGrid->grid()->rows();
    // The current row and column are passed along, and rowsChanged then refreshes the view from
    // the edited rows.
    billentry::Recalculate(m_kind, rows, strGrid->row(), strGrid->col(), formats());
    strGrid->grid()->rowsChanged();
    ShowTotals(billentry::TotalsOf(m_kind, rows));
}

bool TfrmBaseBillInput::CheckBill() {
    const Bill b = CurrentBill();
    // The question callback lets a check ask the user, for example about going below stock, and
    // continue on yes.
    const Outcome o = bills::CheckBill(db(), b, {gNoOutStock, [](const QString& q) { return QuestionBox(q); }});
    if (!o.failed()) return true;
    if (!o.text.isEmpty()) WarningBox(o.text);
    // "strGrid" names the grid itself; any other focus name is searched among child widgets, and a
    // combo box also drops down to show its choices.
    if (o.focus == QLatin1String("strGrid")) {
        strGrid->setFocus();
    } else if (auto* w = findChild<QWidget*>(o.focus)) {
        w->setFocus();
        if (auto* box = qobject_cast<QComboBox*>(w)) box->showPopup();
    }
    return false;
}

bool TfrmBaseBillInput::SaveNewBill() {
    QString code;
    const Outcome o = bills::SaveNewBill(db(), CurrentBill(), &code);
    if (o.failed()) {
        if (!o.text.isEmpty()) WarningBox(o.text);
        return false;
    }
    // The number the save returns may differ from the one NewBill showed, so both the stored code
    // and the box take it.
    m_storedCode = code;
    edtCode->setText(code);
    return true;
}

bool TfrmBaseBillInput::SaveEditedBill() {
    const Outcome o = bills::SaveEditedBill(db(), CurrentBill());
    if (o.failed()) {
        if (!o.text.isEmpty()) WarningBox(o.text);
        return false;
    }
    return true;
}

bool TfrmBaseBillInput::AuditBill() {
    const bills::StateChange c = bills::AuditBill(db(), m_kind, m_storedCode.isEmpty() ? edtCode->text() : m_storedCode);
    switch (c.result) {
    // Once audited, the bill can no longer be saved or audited again from this window.
    case bills::StateChange::Done:
        showStamp(true);
        btnSh->setEnabled(false);
        btnSave->setEnabled(false);
        return true;
    case bills::StateChange::Missing:
        WarningBox(m_kind.texts.notSaved);
        return false;
    // Settled and Failed fall through to one message made of the kind's prefix and the error;
    // auditFailIsError chooses an error or a warning box.
    case bills::StateChange::Unchanged:  // audited meanwhile on another workstation
        WarningBox(m_kind.texts.alreadyAudited);
        return false;
    case bills::StateChange::Settled:
    case bills::StateChange::Failed:
        break;
    }
    if (m_kind.texts.auditFailIsError) ErrorBox(m_kind.texts.auditFailPrefix + c.error);
    else WarningBox(m_kind.texts.auditFailPrefix + c.error);
    return false;
}

void TfrmBaseBillInput::PrintBill() {
    // Printing reads the bill back from the database, so unsaved grid edits are not printed, and a
    // bill never saved gets a warning instead.
    const QString code = (m_storedCode.isEmpty() ? edtCode->text() : m_storedCode).trimmed();
    const auto type = static_cast<TBillType>(m_kind.reportType);
    QVariantMap master;
    QList<QVariantMap> lines;
    try {
        master = readBillMaster(db(), type, code);
        if (master.isEmpty()) {
            WarningBox(QStringLiteral("不能执行打印，系统找不到该单据，请保存本单据再执行打印。"));
            return;
        }
        lines = readBillLines(db(), type, code);
    } catch (const DbError& e) {
        ErrorBox(QStringLiteral("打印出错,读取系统表失败，错误信息：") + e.message());
        return;
    }
    printRows(this, m_kind, master, lines);
}

// ------------------------------------------------------------------ buttons

void TfrmBaseBillInput::btnAddClick() {
    // FIfSave false makes the audit button refuse until the new bill is saved; the audit button
    // follows FisSh.
    FIfSave = false;
    NewBill();
    btnAdd->setEnabled(false);
    btnSave->setEnabled(true);
    btnSh->setEnabled(FisSh);
    strGrid->setEnabled(true);
    // NewBill's result is not checked here, and the cursor goes to the first row's code cell.
    strGrid->goTo(0, 1);
}

void TfrmBaseBillInput::btnSaveClick() {
    if (!CheckBill()) return;
    bool saved;
    {
        // The progress window lives only inside this block, so it closes before any message box
        // below.
        ProcessWindow progress(QStringLiteral("正在存入数据，请稍后..."));
        // View mode has no save path, so saved stays false and the save fails.
        saved = FOpt == 0 ? SaveNewBill() : FOpt == 1 ? SaveEditedBill() : false;
    }
    if (!saved) {
        ErrorBox(QStringLiteral("保存失败"));
        return;
    }
    btnSave->setEnabled(false);
    // A saved bill's lines are what is stored: no editor or picker stays open over them.
    strGrid->setCurrentIndex(QModelIndex());
    // A saved bill's header and grid are locked until the next new bill.
    strGrid->setEnabled(false);
    btnSelectSP->hide();
    btnQueryPrice->hide();
    SetHeaderLocked(true);
    if (FOpt == 0) btnAdd->setEnabled(true);
    FIfSave = true;
    // The audit button's enabled state decides whether this user may audit now.
    const bool canAudit = btnSh->isEnabled();
    FisSh = canAudit;
    // With gSaveAndSh the audit runs without asking. Without audit rights the bill stays a draft,
    // and otherwise the user is asked; printing follows only when gSavedPopPrint is set.
    if (gSaveAndSh && canAudit) {
        runAudit(true);
        return;
    }
    if (!canAudit) {
        InfoBox(QStringLiteral("单据已成功存入草稿。"));
        if (gSavedPopPrint) btnPrint->click();
        return;
    }
    if (QuestionBox(QStringLiteral("单据信息已成功存入草稿，审核后单据正式生效，是否审核？"))) {
        runAudit(true);
        return;
    }
    if (gSavedPopPrint) btnPrint->click();
}

// afterSave only chooses the texts: after a save both outcomes are reported and may print. A
// manual audit also records FisSh and, for a new bill, enables opening the next one.
void TfrmBaseBillInput::runAudit(bool afterSave) {
    bool ok;
    {
        ProcessWindow progress(afterSave ? QStringLiteral("正在审核数据，请稍后...") : QStringLiteral("正在审核数据,请稍后..."));
        ok = AuditBill();
    }
    if (afterSave) {
        if (!ok) {
            ErrorBox(QStringLiteral("单据审核失败，请关闭该窗口，刷新后重试。"));
            return;
        }
        InfoBox(gSaveAndSh ? QStringLiteral("单据信息已保存并审核入账成功。") : QStringLiteral("单据信息已审核入账成功。"));
        if (gSavedPopPrint) btnPrint->click();
        return;
    }
    if (!ok) {
        ErrorBox(QStringLiteral("单据审核入账失败！"));
        return;
    }
    FisSh = true;
    if (FOpt == 0) btnAdd->setEnabled(true);
    InfoBox(QStringLiteral("单据审核入账成功"));
}

void TfrmBaseBillInput::btnShClick() {
    // FIfSave is true only after a successful save in this window.
    if (!FIfSave) {
        WarningBox(QStringLiteral("单据未保存或已审核，不能执行此操作。"));
        return;
    }
    runAudit(false);
}

void TfrmBaseBillInput::edtEmpRightButtonClick() {
    if (FOpt == 2 || !edtEmp->isEnabled()) return;
    if (const std::optional<PickedEmployee> e = pickEmployee(this, db())) edtEmp->setText(e->empName.trimmed());
}

// ------------------------------------------------------------------ product entry

void TfrmBaseBillInput::btnSelectSPClick() {
    if (FOpt == 2 || !strGrid->isEnabled()) return;
    // A warehouse id of 0 means none is chosen yet, so the user is warned and the warehouse box
    // drops down.
    const int ck = PickWarehouse();
    if (ck == 0) {
        WarningBox(m_kind.texts.pickNoWarehouse);
        if (QComboBox* box = PickWarehouseBox()) box->showPopup();
        return;
    }
    const QList<PickedProduct> chosen = pickProducts(this, db(), QLatin1String(m_kind.pickerCode), ck, std::nullopt);
    if (chosen.isEmpty()) return;
    FillSpToGrid(chosen, QLatin1String(m_kind.code), ck);
    Recalculate();
    // qMax keeps the row at 0 when no cell is current, and column 6 is the quantity column that
    // Enter moves through next.
    strGrid->goTo(qMax(0, strGrid->row()), 6);
}

void TfrmBaseBillInput::searchFromCodeCell(int row, const QString& text) {
    const int ck = PickWarehouse();
    if (ck == 0) {
        WarningBox(m_kind.texts.searchNoWarehouse);
        if (QComboBox* box = PickWarehouseBox()) box->showPopup();
        return;
    }
    const QList<PickedProduct> chosen =
        pickProducts(this, db(), QLatin1String(m_kind.searchCode), ck, productCellSearchQuery(ck, text.trimmed()));
    if (chosen.isEmpty()) return;
    // Making this row current lets FillSpToGrid overwrite it when a single product comes back.
    strGrid->setCurrentIndex(strGrid->grid()->index(row, 1));
    FillSpToGrid(chosen, QLatin1String(m_kind.code), ck);
    Recalculate();
    strGrid->goTo(row, 6);
}

void TfrmBaseBillInput::FillSpToGrid(const QList<PickedProduct>& products, const QString& billType, int ck) {
    if (products.isEmpty()) return;
    BillGridModel* g = strGrid->grid();
    const int current = strGrid->row();
    // Unless gSameRec allows repeats, a picked code already present in another row cancels the
    // whole fill. The current row is skipped, so a row can be refilled with its own product.
    if (!gSameRec) {
        for (int r = 0; r < g->rowCount(); ++r) {
            const QString code = g->text(r, 1).trimmed();
            if (code.isEmpty() || r == current) continue;
            for (const PickedProduct& p : products) {
                if (code.compare(p.spCode.trimmed(), Qt::CaseInsensitive) != 0) continue;
                WarningBox(QStringLiteral("表格中已存在相同编码的货品信息，请重新选择。编码：") + code +
                           QStringLiteral("\r\n\r\n在 系统管理-系统设置 菜单勾选（单据表格中允许录入相同的商品）选项可以录入相同的商品。"));
                return;
            }
        }
    }
    for (const PickedProduct& p : products) {
        // A single product overwrites the current row. Otherwise each product takes the first row
        // whose code cell is empty, and once none is left a warning is shown and the remaining
        // products are dropped.
        int target = products.size() == 1 && current >= 0 ? current : -1;
        if (target < 0)
            for (int r = 0; r < g->rowCount() && target < 0; ++r)
                if (g->text(r, 1).trimmed().isEmpty()) target = r;
        if (target < 0) {
            WarningBox(QStringLiteral("当前表格不足填充您所选择的商品，部份选择的商品行被载断，请在下一张单中录入。"));
            break;
        }
        std::optional<Fixed4> cost;
        // The cost price is looked up only when gIfCosPrice is set; a database error gives a zero
        // cost rather than stopping the fill.
        if (gIfCosPrice) {
            try {
                cost = GetCosPrice(db(), p.spCode, ck);
            } catch (const DbError&) {
                cost = Fixed4();
            }
        }
        billentry::FillRow(g->rows()[target], billType, billentry::FillSource::Picker, p, FJK, cost);
    }
    g->rowsChanged();
}

void TfrmBaseBillInput::FillSpToGrid_Sn(const QString& barcode, const QString& billType, int ck) {
    const QString sn = barcode.trimmed();
    if (sn.isEmpty()) return;
    BillGridModel* g = strGrid->grid();
    QList<PickedProduct> found;
    try {
        found = productsByBarcode(db(), sn);
    } catch (const DbError& e) {
        ErrorBox(e.message());
        return;
    }
    if (found.isEmpty()) {
        WarningBox(QStringLiteral("找不到该商品条码，请确认商品资料管理中是否已录入该条形码。"));
        edtSn->selectAll();
        edtSn->setFocus();
        return;
    }
    PickedProduct p = found.first();
    // When a barcode matches several products the picker chooses among them, searching without a
    // warehouse.
    if (found.size() > 1) {
        const QList<PickedProduct> chosen = pickProducts(this, db(), billType, kNoWarehouse, productBarcodeQuery(kNoWarehouse, sn));
        if (chosen.isEmpty()) return;
        p = chosen.first();
    }
    // The product already in the grid is counted up.
    for (int r = 0; r < g->rowCount(); ++r) {
        if (g->text(r, 1).trimmed().compare(p.spCode, Qt::CaseInsensitive) != 0) continue;
        g->setText(r, 6, (billentry::lenient(g->text(r, 6)) + Fixed4::fromInt(1)).toString());
        return;
    }
    int target = -1;
    for (int r = 0; r < g->rowCount() && target < 0; ++r)
        if (g->text(r, 1).trimmed().isEmpty()) target = r;
    if (target < 0) {
        // A full grid keeps every line it has.
        WarningBox(QStringLiteral("当前表格不足填充您所选择的商品，部份选择的商品行被载断，请在下一张单中录入。"));
        return;
    }
    std::optional<Fixed4> cost;
    // The cost needs a warehouse, so with ck 0 no cost is looked up.
    if (gIfCosPrice && ck > 0) {
        try {
            cost = GetCosPrice(db(), p.spCode, ck);
        } catch (const DbError&) {
            cost = Fixed4();
        }
    }
    billentry::FillRow(g->rows()[target], billType, billentry::FillSource::Scan, p, FJK, cost);
    g->rowsChanged();
}

void TfrmBaseBillInput::scan() {
    // A kind whose scanCode is an empty string has no scanning.
    if (FOpt == 2 || !strGrid->isEnabled() || !*m_kind.scanCode) return;
    FillSpToGrid_Sn(edtSn->text(), QLatin1String(m_kind.scanCode), PickWarehouse());
    Recalculate();
    edtSn->selectAll();
    edtSn->setFocus();
}

void TfrmBaseBillInput::queryPrice() {
    const Bill b = CurrentBill();
    // Price history needs a partner, taken from the header through CurrentBill.
    const QString partner = m_kind.partnerColumn.isEmpty() ? QString() : b.value(m_kind.partnerColumn);
    if (partner.isEmpty()) {
        InfoBox(m_kind.texts.historyNoPartner);
        return;
    }
    const int row = strGrid->row();
    const QString spCode = strGrid->grid()->text(row, 1).trimmed();
    if (spCode.isEmpty()) {
        InfoBox(QStringLiteral("请选择该行的商品信息。"));
        return;
    }
    // The purchase windows compare with their own kind, the sales windows with the sales.
    const QString code = m_kind.stockSign > 0 && m_kind.costRule ? QLatin1String(m_kind.code)
                         : m_kind.id == BillKindId::CKTH        ? QStringLiteral("TH")
                                                                : QStringLiteral("SX");
    std::optional<PickedPrice> p;
    try {
        p = pickPrice(this, db(), code, spCode, partner);
    } catch (const DbError& e) {
        InfoBox(QStringLiteral("查询近期价格失败：") + e.message());
        return;
    }
    if (!p) return;
    BillGridModel* g = strGrid->grid();
    // The picked price, discount and discounted price fill columns 7, 8 and 9 of the current row.
    g->setText(row, 7, p->price);
    g->setText(row, 8, p->discount);
    g->setText(row, 9, p->discountedPrice);
    Recalculate();
}

// ------------------------------------------------------------------ the grid's keys and lines

int TfrmBaseBillInput::NextColumn(int column) const {
    switch (m_kind.shape) {
    case LineShape::Trade:
        return column == 6 ? 7 : column == 7 ? 8 : column == 8 ? 11 : 0;
    case LineShape::Goods:
        return column == 6 ? 7 : 0;
    case LineShape::StockTake:
        return column == 6 ? 9 : 0;
    case LineShape::Settlement:
        return column == 6 ? 7 : 0;
    case LineShape::Fee:
        return column == 2 ? 3 : 0;
    }
    return 0;
}

// Order matters: on column 1, money kinds open their picker and typed text is searched. Elsewhere
// Enter moves to the next column of the row, then to the next row's code cell. Enter at the end of
// the last row saves the bill.
void TfrmBaseBillInput::onEnter(int row, int column) {
    if (row < 0) return;
    // The code cell's text is read whatever column Enter came from.
    const QString text = strGrid->grid()->text(row, 1);
    if (column == 1 && m_kind.isMoney() && FOpt != 2 && strGrid->isEnabled()) {
        btnSelectSPClick();  // the money kinds' lines come from their pickers
        return;
    }
    if (column == 1 && !text.trimmed().isEmpty() && FOpt != 2 && strGrid->isEnabled()) {
        // A code, name, model or pinyin typed into the code cell is searched.
        searchFromCodeCell(row, text);
        return;
    }
    const int next = NextColumn(column);
    if (next > 0) {
        strGrid->goTo(row, next);
        return;
    }
    if (row + 1 < strGrid->grid()->rowCount()) {
        strGrid->goTo(row + 1, 1);
        return;
    }
    btnSaveClick();  // Enter in the last row saves
}

void TfrmBaseBillInput::onCellChosen(int row, int column) {
    btnSelectSP->hide();
    // Recalculation runs even in view mode; only the pick buttons are skipped there.
    Recalculate();
    if (FOpt == 2) return;
    if (column == 1 || column == 2) placeButtons();
    if (m_kind.isTrade() && column == 7) {
        const QRect r = strGrid->visualRect(strGrid->grid()->index(row, column));
        btnQueryPrice->setGeometry(r.right() - 20, r.top(), 20, r.height());
        btnQueryPrice->show();
        btnQueryPrice->raise();
    } else {
        btnQueryPrice->hide();
    }
}

void TfrmBaseBillInput::placeButtons() {
    const QRect r = strGrid->visualRect(strGrid->grid()->index(strGrid->row(), strGrid->col()));
    // An invalid rect, such as for a cell scrolled out of view, leaves the button hidden.
    if (!r.isValid()) return;
    btnSelectSP->setGeometry(r.right() - 20, r.top(), 20, r.height());
    btnSelectSP->show();
    btnSelectSP->raise();
}

void TfrmBaseBillInput::DeleteDetailInfo(int row) {
    BillGridModel* g = strGrid->grid();
    if (row < 0 || row >= g->rowCount()) return;
    // Column 0's sequence number identifies the stored line; for a bill never saved the shown
    // number is passed.
    const int sh = g->text(row, 0).toInt();
    const Outcome o = bills::DeleteBillLine(db(), m_kind, m_storedCode.isEmpty() ? edtCode->text() : m_storedCode, sh);
    // Only a successful delete removes the grid row; a warning or a failure leaves it in place.
    if (o.kind == Outcome::Warning) {  // an audited bill keeps its lines
        WarningBox(o.text);
        return;
    }
    if (o.failed()) {
        ErrorBox(o.text);
        return;
    }
    g->removeLine(row);
}

void TfrmBaseBillInput::mmDelClick() {
    if (FOpt == 2) return;
    if (!QuestionBox(QStringLiteral("是否真的要删除选中的信息行？删除后不能恢复。"))) return;
    DeleteDetailInfo(strGrid->row());
    Recalculate();
}

void TfrmBaseBillInput::mmCleanClick() {
    // Only a new bill can be cleared.
    if (FOpt != 0) return;
    if (!QuestionBox(QStringLiteral("确定要清除表格中的数据吗？"))) return;
    strGrid->grid()->clearLines();
    Recalculate();
}

void TfrmBaseBillInput::N2Click() { QApplication::clipboard()->setText(strGrid->copyText()); }

void TfrmBaseBillInput::FillCKInfo(QComboBox* box) {
    const QString current = box->currentText();
    // Signals are blocked while the list is rebuilt, so clearing and refilling fire no selection
    // signals.
    box->blockSignals(true);
    box->clear();
    box->addItem(kNewWarehouse);
    try {
        // Items read "id)name", the form WarehouseId parses.
        for (const WarehouseItem& w : EnabledWarehouses(db())) box->addItem(QString::number(w.id) + u')' + w.name);
    } catch (const DbError& e) {
        ErrorBox(e.message());
    }
    // The earlier choice is selected again; if it is no longer listed, findText gives -1 and
    // nothing is selected.
    box->setCurrentIndex(box->findText(current));
    box->blockSignals(false);
}

QComboBox* TfrmBaseBillInput::MakeWarehouseBox(const char* name) {
    auto* box = new WarehouseCombo(this, [this](QComboBox* b) { FillCKInfo(b); });
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    // Choosing the first item only acts while it is kNewWarehouse; the result of addWarehouse is
    // not used, because the next drop-down refills the box anyway.
    connect(box, &QComboBox::activated, this, [this, box](int index) {
        if (index != 0 || box->itemText(0) != kNewWarehouse) return;
        box->clear();  // filled again at the next drop-down
        addWarehouse(this);
    });
    return box;
}

// A stored bill's box holds just its one warehouse until dropped down; id 0 or below leaves it
// empty.
void TfrmBaseBillInput::ShowWarehouse(QComboBox* box, int id) {
    box->clear();
    if (id <= 0) return;
    QString text;
    try {
        text = GetCKInfo(db(), id);
    } catch (const DbError&) {
    }
    // A failed or empty lookup still shows "7)" for id 7, so WarehouseId reads the same id back.
    if (text.isEmpty()) text = QString::number(id) + u')';
    box->addItem(text);
    box->setCurrentIndex(0);
}

// "12)name" gives 12; text without ')' or with a non-numeric prefix gives 0.
int TfrmBaseBillInput::WarehouseId(const QComboBox* box) {
    const QString t = box->currentText().trimmed();
    if (t.isEmpty() || t == kNewWarehouse || !t.contains(u')')) return 0;
    bool ok = false;
    const int id = t.left(t.indexOf(u')')).trimmed().toInt(&ok);
    return ok ? id : 0;
}

// ------------------------------------------------------------------ layout file, events

QString TfrmBaseBillInput::LayoutFile() const { return gAppPath + QStringLiteral("GridDB/") + objectName() + QStringLiteral(".ini"); }

void TfrmBaseBillInput::GetFormInfo() {
    IniFile ini(LayoutFile());
    if (!ini.exists()) return;
    // Without a layout file the window keeps its 862 by 530 size and default column widths.
    resize(ini.readInteger(QStringLiteral("FormXY"), QStringLiteral("X"), 862),
           ini.readInteger(QStringLiteral("FormXY"), QStringLiteral("Y"), 530));
    const BillGridModel* g = strGrid->grid();
    // Column 0 is skipped, and widths are keyed by column title, so a renamed column loses its
    // width. A width that is not a positive number becomes 80.
    for (int c = 1; c < g->columnCount(); ++c) {
        const QString title = g->titleOf(c).trimmed();
        const QString width = ini.readString(QStringLiteral("FormGrid"), title, QString());
        if (!width.isEmpty()) strGrid->setColumnWidth(c, width.trimmed().toInt() > 0 ? width.trimmed().toInt() : 80);
    }
}

void TfrmBaseBillInput::SaveFormInfo() {
    // Nothing is written unless the GridDB folder already exists.
    if (!QDir(gAppPath + QStringLiteral("GridDB")).exists()) return;
    IniFile ini(LayoutFile());
    ini.writeInteger(QStringLiteral("FormXY"), QStringLiteral("x"), width());
    ini.writeInteger(QStringLiteral("FormXY"), QStringLiteral("Y"), height());
    const BillGridModel* g = strGrid->grid();
    for (int c = 1; c < g->columnCount(); ++c)
        ini.writeInteger(QStringLiteral("FormGrid"), g->titleOf(c).trimmed(), strGrid->columnWidth(c));
    ini.save();  // a layout that cannot be written is not worth a message
}

void TfrmBaseBillInput::showEvent(QShowEvent* event) {
    TfrmBaseInput::showEvent(event);
    // The setup runs once per window, on the first show, when the size and the chosen mode are
    // known.
    if (m_layoutRead) return;
    m_layoutRead = true;
    FisSh = false;
    GetFormInfo();
    // The stamp is placed again with its current state, now that the window's width is final.
    showStamp(!imgYes->isHidden());
    // Adding, deleting and clearing are off in view mode, and clearing is also off when editing.
    if (FOpt == 2)
        for (const char* name : {"mmAddSp", "mmDel", "mmClean"})
            if (auto* a = pMenu->findChild<QAction*>(QLatin1String(name))) a->setEnabled(false);
    if (FOpt == 1)
        if (auto* a = pMenu->findChild<QAction*>(QStringLiteral("mmClean"))) a->setEnabled(false);
    ModuleIfTrue(m_kind.module, this);
    if (FOpt != 2) strGrid->goTo(0, 1);
}

void TfrmBaseBillInput::closeEvent(QCloseEvent* event) {
    SaveFormInfo();
    TfrmBaseInput::closeEvent(event);
}

void TfrmBaseBillInput::resizeEvent(QResizeEvent* event) {
    TfrmBaseInput::resizeEvent(event);
    showStamp(!imgYes->isHidden());
}

void TfrmBaseBillInput::done(int r) {
    // Closing through done saves the layout as well as closing the window.
    SaveFormInfo();
    TfrmBaseInput::done(r);
}

// A null target sends Enter to the grid's first code cell.
void TfrmBaseBillInput::MoveOnEnter(QWidget* from, QWidget* to) {
    m_enterMoves.insert(from, to);
    from->installEventFilter(this);
}

bool TfrmBaseBillInput::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtSn) {
                scan();
                // Enter is consumed here, so it never reaches the box or the dialog's default
                // button.
                return true;
            }
            const auto move = m_enterMoves.constFind(static_cast<QWidget*>(watched));
            if (move != m_enterMoves.cend()) {
                if (*move) (*move)->setFocus();
                else strGrid->goTo(0, 1);
                return true;
            }
        }
    }
    return TfrmBaseInput::eventFilter(watched, event);
}
