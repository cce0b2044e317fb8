/*
 * The product picker, which allows several rows to be selected and, when a warehouse is given,
 * adds a stock column and a stock panel. The bill type is trimmed and upper-cased once and decides
 * which price columns show and whether a double click checks stock. Every query takes m_ckId.
 * showEvent applies the price columns after the base restores the layout, and each change of the
 * current row updates the stock label. confirm returns every selected row, in grid order, as a
 * PickedProduct, and Pick returns that list after exec.
 */
#include "basedata/Unit_SelectSp.h"

#include "shell/DataGrid.h"
#include "session/Globals.h"
#include "shell/Messages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

TfrmSelectSp::TfrmSelectSp(const Database& db, const QString& billType, int ckId, QWidget* parent)
    : TfrmBasePicker(db, QStringLiteral("frmSelectSp"), QStringLiteral("ZlSpClass"), parent),
      m_billType(billType.trimmed().toUpper()),
      m_ckId(ckId) {
    setWindowTitle(QStringLiteral("商品选择"));
    edtKey->setPlaceholderText(QStringLiteral("输入编码、名称、规格、条码、拼音码等关键字按回车键搜索"));
    lbHint->setText(QStringLiteral("双击可选中商品信息"));
    btnAdd->setText(QStringLiteral("新商品录入(&A)"));

    QList<GridColumn> columns = {
        {QStringLiteral("SpCode"), QStringLiteral("商品编码"), ColumnKind::Text, 90},
        {QStringLiteral("SpSN"), QStringLiteral("条形码"), ColumnKind::Text, 110},
        {QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text, 160},
        {QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text, 90},
        {QStringLiteral("SpColor"), QStringLiteral("颜色"), ColumnKind::Text, 60},
        {QStringLiteral("SpPinPai"), QStringLiteral("品牌"), ColumnKind::Text, 80},
        {QStringLiteral("SpDw"), QStringLiteral("单位"), ColumnKind::Text, 50},
        {QStringLiteral("SpPrice"), QStringLiteral("参考入库价"), ColumnKind::Price, 80},
        {QStringLiteral("SpOutPrice"), QStringLiteral("参考出库价"), ColumnKind::Price, 80},
    };
    // The stock column appears only when a warehouse is given, and it goes before the note and
    // state columns.
    if (m_ckId != kNoWarehouse) columns.append({kStockCountField, QStringLiteral("库存数量"), ColumnKind::Count, 80});
    columns.append({QStringLiteral("SpNote"), QStringLiteral("备注"), ColumnKind::Text, 120});
    columns.append({QStringLiteral("SpState"), QStringLiteral("状态"), ColumnKind::Text, 50});
    DBGrid->setColumns(columns);
    // Extended selection lets the user select several products with Ctrl or Shift.
    DBGrid->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);

    pnlStock = new QFrame(this);
    pnlStock->setObjectName(QStringLiteral("pnlStock"));
    auto* stockRow = new QHBoxLayout(pnlStock);
    stockRow->setContentsMargins(8, 0, 0, 0);
    stockRow->addWidget(new QLabel(QStringLiteral("该商品在当前仓库下"), pnlStock));
    stockRow->addWidget(new QLabel(QStringLiteral("库存数量为："), pnlStock));
    lbCount = new QLabel(QStringLiteral("0"), pnlStock);
    lbCount->setObjectName(QStringLiteral("lbCount"));
    QPalette countPalette = lbCount->palette();
    countPalette.setColor(QPalette::WindowText, Qt::red);
    lbCount->setPalette(countPalette);
    lbCount->setMinimumWidth(60);
    stockRow->addWidget(lbCount);
    searchRow->addWidget(pnlStock);
    // Without a warehouse the stock panel stays hidden and showStock returns early.
    pnlStock->setVisible(m_ckId != kNoWarehouse);

    connect(DBGrid, &DataGrid::currentRowChanged, this, [this] { showStock(); });
    setAddAction(addProduct, QStringLiteral("mmSpInfo"));
    edtKey->setFocus();
}

QList<PickedProduct> TfrmSelectSp::Pick(QWidget* parent, const Database& db, const QString& billType, int ckId,
                                        const std::optional<SqlText>& preset) {
    TfrmSelectSp frm(db, billType, ckId, parent);
    // A preset query sets the flag and fills the grid before the dialog runs.
    if (preset) frm.presetList(*preset);
    // Cancelling gives an empty list, not an error.
    if (frm.exec() != QDialog::Accepted) return {};
    return frm.chosen();
}

void TfrmSelectSp::presetList(const SqlText& query) {
    m_listPreset = true;
    showList(query);
}

SqlText TfrmSelectSp::classQuery(const QList<int>& classIds) const { return productListQuery(m_ckId, classIds); }

// The search SQL also depends on the database engine.
SqlText TfrmSelectSp::searchQuery(const QString& key) const { return productSearchQuery(m_db.engine(), m_ckId, key); }

SqlText TfrmSelectSp::allQuery() const { return productAllQuery(m_ckId); }

void TfrmSelectSp::showEvent(QShowEvent* event) {
    TfrmBasePicker::showEvent(event);  // restores the saved layout first
    // Applied after the layout restore, so a saved layout cannot bring back a price column this
    // bill type hides.
    applyPriceColumns();
    showStock();
}

void TfrmSelectSp::applyPriceColumns() {
    const PriceColumns shown = priceColumnsFor(m_billType);
    DBGrid->setColumnVisible(DBGrid->columnIndex(QStringLiteral("SpPrice")), shown.purchase);
    DBGrid->setColumnVisible(DBGrid->columnIndex(QStringLiteral("SpOutPrice")), shown.sale);
}

void TfrmSelectSp::showStock() {
    if (m_ckId == kNoWarehouse) return;
    // No stock row in the warehouse shows a plain "0".
    const QVariant raw = DBGrid->currentRow() >= 0 ? DBGrid->value(kStockCountField) : QVariant();
    // A value that is null, or that Fixed4 cannot read, shows "0".
    const auto count = raw.isNull() ? std::nullopt : Fixed4::fromVariant(raw);
    lbCount->setText(count ? count->format(gCountFormat) : QStringLiteral("0"));
}

std::optional<PickedProduct> TfrmSelectSp::currentProduct() const {
    if (DBGrid->currentRow() < 0) return std::nullopt;
    return productFromRecord(DBGrid->currentRecord(), m_ckId != kNoWarehouse);
}

void TfrmSelectSp::confirm() {
    if (DBGrid->isEmpty()) {
        WarningBox(QStringLiteral("没有商品信息。"));
        return;
    }
    if (DBGrid->currentRow() < 0) DBGrid->setCurrentRow(0);
    QList<int> rows;
    // The selection model reports rows in the order they were selected; the sort below puts them
    // back in grid order.
    for (const QModelIndex& i : DBGrid->view()->selectionModel()->selectedRows()) rows << i.row();
    // With nothing selected, the current row set above is taken.
    if (rows.isEmpty()) rows << DBGrid->currentRow();
    std::sort(rows.begin(), rows.end());
    const QStringList fields = DBGrid->model()->fieldNames();
    m_chosen.clear();
    for (int row : rows) {
        QVariantMap record;
        // Each selected row's record is built from every field the model holds, not only the
        // visible columns.
        for (const QString& f : fields) record.insert(f, DBGrid->value(row, f));
        m_chosen << productFromRecord(record, m_ckId != kNoWarehouse);
    }
    // m_spCode comes from the current row only, even when several rows are chosen.
    m_spCode = DBGrid->value(QStringLiteral("SpCode")).toString().trimmed();
    accept();
}

void TfrmSelectSp::rowDoubleClicked() {
    // Stock is checked only for bill types that require it and only when a warehouse is given.
    if (checksStockOnPick(m_billType) && m_ckId != kNoWarehouse) {
        const auto p = currentProduct();
        // Stock at or below zero asks before going on, and "No" leaves the picker open; a product
        // with no stock value is not asked about.
        if (p && p->stock && *p->stock <= Fixed4() &&
            !QuestionBox(QStringLiteral("当前商品库存不足，以否继续？")))
            return;
    }
    confirm();
}
