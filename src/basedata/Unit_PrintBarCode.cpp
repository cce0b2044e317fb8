/*
 * A window that builds a working list of barcode label rows, lets the user set the number of
 * copies for each row, and prints them. Products come from the replaceable pickProducts hook and
 * are turned into label rows by labels::RowsFromPicked. AddProducts appends each row to both the
 * model (display texts plus an editable copies cell) and m_rows. The two are appended and cleared
 * together, so model row i always matches m_rows[i]. WorkingRows merges the copies edited in the
 * grid back into m_rows. Printing turns them into m_print through labels::PrintList and passes the
 * report rows to a TfrmReport.
 */
#include "basedata/Unit_PrintBarCode.h"

#include "basedata/Unit_SelectSp.h"
#include "printing/Unit_Report.h"
#include "session/UnitDm.h"
#include "shell/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The order must match the order in which AddProducts fills cells: ten text columns, then the
// copies column at index 10 (kQtyColumn).
const QStringList kCaptions = {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("型号"),
                               QStringLiteral("单位"),     QStringLiteral("条形码"),   QStringLiteral("拼音编码"),
                               QStringLiteral("颜色"),     QStringLiteral("品牌"),     QStringLiteral("预设售价"),
                               QStringLiteral("备注"),     QStringLiteral("打印份数")};
constexpr int kQtyColumn = 10;

// "打印份数" is edited in a number box of 0 … kMaxCopies.
class CopiesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Each edit of a copies cell gets a number box limited to 0 … labels::kMaxCopies, so the grid
    // cannot hold a count outside that range.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* box = new QSpinBox(parent);
        box->setRange(0, labels::kMaxCopies);
        return box;
    }
};

}  // namespace

// The default picker opens the product picker with bill type "SX" on the shared connection and
// returns its picks, or an empty list.
std::function<QList<PickedProduct>(QWidget*)> TfrmPrintBarCode::pickProducts = [](QWidget* parent) {
    return TfrmSelectSp::Pick(parent, dm->ADOCon, QStringLiteral("SX"));
};
// Empty by default; btnPrintClick calls it only when it is set.
std::function<void(TfrmReport&)> TfrmPrintBarCode::onReport;

TfrmPrintBarCode::TfrmPrintBarCode(QWidget* parent) : TfrmBase(parent) {
    setObjectName(QStringLiteral("frmPrintBarCode"));
    setWindowTitle(QStringLiteral("打印条码标签"));
    btnAdd = MakeButton(this, "btnAdd", QStringLiteral("添加商品(&A)"));
    btnClear = MakeButton(this, "btnClear", QStringLiteral("清空(&C)"));
    btnPrint = MakeButton(this, "btnPrint", QStringLiteral("打印(&P)"));
    btnClose = MakeButton(this, "btnClose", QStringLiteral("关闭(&E)"));

    m_model = new QStandardItemModel(0, int(kCaptions.size()), this);
    m_model->setHorizontalHeaderLabels(kCaptions);
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(m_model);
    // The delegate is parented to the view, which owns and deletes it.
    DBGridEh1->setItemDelegateForColumn(kQtyColumn, new CopiesDelegate(DBGridEh1));
    // Every trigger starts editing, but only the copies cell is editable because AddProducts marks
    // every text cell read-only.
    DBGridEh1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(22);
    // Eleven widths, one per caption; the loop indexes this array by the caption count, so the two
    // must stay the same length.
    const int widths[] = {80, 140, 80, 50, 110, 70, 60, 70, 70, 100, 70};
    for (int c = 0; c < kCaptions.size(); ++c) DBGridEh1->setColumnWidth(c, widths[c]);

    // As a child of the viewport, the hint sits over the grid's cell area and is shown or hidden
    // by updateHint.
    lblEmpty = new QLabel(labels::kEmptyHint, DBGridEh1->viewport());
    lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
    lblEmpty->setStyleSheet(QStringLiteral("color: gray;"));
    lblEmpty->move(20, 20);
    lblEmpty->adjustSize();

    auto* top = new QHBoxLayout;
    auto* note = new QLabel(QStringLiteral("说明：先添加商品，然后再点击打印按钮"), this);
    note->setStyleSheet(QStringLiteral("color: #B00000;"));
    top->addWidget(note);
    top->addStretch();
    for (QPushButton* b : {btnAdd, btnClear, btnPrint, btnClose}) top->addWidget(b);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(DBGridEh1, 1);
    resize(960, 520);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmPrintBarCode::btnAddClick);
    connect(btnClear, &QPushButton::clicked, this, &TfrmPrintBarCode::btnClearClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmPrintBarCode::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The list starts empty, so the hint shows at first.
    updateHint();
}

void TfrmPrintBarCode::updateHint() { lblEmpty->setVisible(m_model->rowCount() == 0); }

void TfrmPrintBarCode::AddProducts(const QList<PickedProduct>& picked) {
    for (const labels::LabelRow& r : labels::RowsFromPicked(picked)) {
        QList<QStandardItem*> items;
        // These ten texts fill the columns before the copies column, in caption order; the price
        // goes in as text.
        for (const QString& t : {r.spCode, r.spName, r.spKg, r.spDw, r.spSn, r.imCode, r.spColor, r.spPinPai,
                                 r.spOutPrice.toString(), r.spNote}) {
            auto* item = new QStandardItem(t);
            item->setEditable(false);
            items << item;
        }
        // Cell 8 is the preset sale price column ("预设售价"), which is right-aligned like a number.
        items[8]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* qty = new QStandardItem;
        // The count is stored as an int in EditRole, so the number box edits it and WorkingRows
        // reads it back with toInt.
        qty->setData(r.printQty, Qt::EditRole);
        qty->setBackground(QColor(255, 255, 200));
        qty->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items << qty;
        m_model->appendRow(items);
        // m_rows gets the same row, keeping it index-aligned with the model.
        m_rows << r;
    }
    updateHint();
}

QList<labels::LabelRow> TfrmPrintBarCode::WorkingRows() const {
    QList<labels::LabelRow> out = m_rows;
    // Each row's copies come from grid row i; a cell edited to 3 gives that row a printQty of 3.
    // This relies on both lists holding the same rows in the same order.
    for (int i = 0; i < out.size(); ++i) out[i].printQty = m_model->item(i, kQtyColumn)->data(Qt::EditRole).toInt();
    return out;
}

void TfrmPrintBarCode::btnAddClick() {
    const QList<PickedProduct> picked = pickProducts(this);
    // A cancelled or empty pick adds nothing.
    if (!picked.isEmpty()) AddProducts(picked);
}

void TfrmPrintBarCode::btnClearClick() {
    // The model and m_rows are cleared together so their index alignment holds.
    m_model->removeRows(0, m_model->rowCount());
    m_rows.clear();
    updateHint();
}

void TfrmPrintBarCode::btnPrintClick() {
    // An empty working list only shows a warning and prints nothing.
    if (m_rows.isEmpty()) {
        WarningBox(labels::kNothingToPrint);
        return;
    }
    // m_print keeps the last print list after the report closes, for PrintRows.
    m_print = labels::PrintList(WorkingRows());
    TfrmReport frm(this);
    // The hook sees the report window before it is shown.
    if (onReport) onReport(frm);
    frm.ShowReport(btBarCodeBySn, QVariantMap(), labels::ReportRows(m_print));
}
