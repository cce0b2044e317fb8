/*
 * The stock-take bill entry window for one warehouse. Lines come from the product picker through
 * FillSpToGrid, or from a terminal file through importRows and then TakeImport, which replaces the
 * whole grid. Each line records the product's system quantity when it is added. The header maps
 * the warehouse, note and remark to the bill fields CKid, PDNote and PDRemark. The footer shows
 * the counted and difference totals from ShowTotals.
 */
#include "bills/Unit_KCPDBill.h"

#include "basedata/MasterEditWidgets.h"
#include "bills/Unit_ExportInPD.h"
#include "data/DataServices.h"
#include "session/Globals.h"
#include "shell/Messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Runs the import dialog modally. Rows are returned only when "生成盘点" set iFlag; if the dialog was
// closed any other way, the result is nullopt and the grid is untouched.
std::function<std::optional<QList<stocktake::TerminalRow>>(QWidget*)> TfrmKCPDBill::importRows = [](QWidget* parent) {
    TfrmExportInPD dlg(parent);
    dlg.exec();
    return dlg.iFlag ? std::optional(dlg.Rows()) : std::nullopt;
};

TfrmKCPDBill::TfrmKCPDBill(QWidget* parent) : TfrmBaseBillInput(billKind(BillKindId::KCPD), parent) {
    cbbInStock = MakeWarehouseBox("cbbInStock");
    edtNote = NamedEdit(this, "edtNote");
    btnImport = MakeButton(this, "btnImport", QStringLiteral("导入盘点机数据"));
    // The warehouse, note and remark go in header row 1, and the import button goes alone in row 2
    // without a caption.
    AddBox(1, 0, QStringLiteral("盘点仓库"), cbbInStock);
    AddBox(1, 1, QStringLiteral("摘要说明"), edtNote);
    AddBox(1, 2, QStringLiteral("盘点说明"), edtRemark);
    AddBox(2, 0, QString(), btnImport);

    // The two notes over the grid.
    auto* notes = new QVBoxLayout;
    for (const char* note : {"1.盘点前请停止所有出入单据的录入操作，否则库存盘点数据会不准确。",
                             "2.请把实际的盘点数量填在实际库存列即可，系统会用实际库存覆盖当前相关商品的系统库存数量以达到修正库存数量的效果。"}) {
        auto* l = new QLabel(QString::fromUtf8(note), this);
        l->setStyleSheet(QStringLiteral("color: #c00000;"));
        notes->addWidget(l);
    }
    // The red notes become the second item of the base window's layout, but only when that layout
    // is a QVBoxLayout.
    if (auto* lay = qobject_cast<QVBoxLayout*>(layout())) lay->insertLayout(1, notes);

    edtQty1 = NamedEdit(this, "edtQty1");
    edtQty = NamedEdit(this, "edtQty");
    // Both totals are read-only and right-aligned, each after its caption in the footer.
    for (const auto& [caption, box] : {std::pair<const char*, QLineEdit*>{"实盘合计", edtQty1}, {"损溢合计", edtQty}}) {
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        footer()->addWidget(new QLabel(QString::fromUtf8(caption), pnlSn));
        footer()->addWidget(box, 1);
    }
    footer()->addStretch(2);
    pnlSn->show();
    connect(btnImport, &QPushButton::clicked, this, &TfrmKCPDBill::btnImportClick);
    MoveOnEnter(edtNote, edtRemark);
    MoveOnEnter(edtRemark, nullptr);
    InitGrid();
}

void TfrmKCPDBill::InitGrid() {
    TfrmBaseBillInput::InitGrid();
    // The system quantity is frozen and the difference computed: only the count is typed.
    setEditable({1, 6, 9}, {6, 7, 8});
    strGrid->setColumnWidths({40, 92, 131, 53, 104, 53, 77, 76, 80, 107});
}

void TfrmKCPDBill::FillSpToGrid(const QList<PickedProduct>& products, const QString&, int ck) {
    BillGridModel* g = strGrid->grid();
    // The whole selection is refused, and nothing is added, if any picked code already appears in
    // the grid. Codes are compared trimmed and without regard to case.
    for (int r = 0; r < g->rowCount(); ++r) {
        const QString code = g->text(r, 1).trimmed();
        if (code.isEmpty()) continue;
        for (const PickedProduct& p : products)
            if (code.compare(p.spCode.trimmed(), Qt::CaseInsensitive) == 0) {
                WarningBox(QStringLiteral("表格中已存在相同编码的货品信息，请重新选择。编码：") + code);
                return;
            }
    }
    const int current = strGrid->row();
    for (const PickedProduct& p : products) {
        // A single picked product goes into the current row when one is selected. Otherwise, and
        // for each product of a larger selection, the product goes into the first row with an
        // empty code.
        int target = products.size() == 1 && current >= 0 ? current : -1;
        for (int r = 0; r < g->rowCount() && target < 0; ++r)
            if (g->text(r, 1).trimmed().isEmpty()) target = r;
        // Products placed before this point stay in the grid; the rest of the selection is
        // dropped.
        if (target < 0) {
            WarningBox(QStringLiteral("表格行不足填充您所选择的商品，部份选择的商品行被载断，请在下一张单中录入。"));
            break;
        }
        std::optional<stocktake::CountProduct> stock;
        try {
            // A database error ends the whole fill at this product.
            stock = stocktake::ProductInWarehouse(db(), p.spCode, ck);
        } catch (const DbError& e) {
            ErrorBox(e.message());
            return;
        }
        // A product that the warehouse does not hold is skipped, and filling goes on with the next
        // one.
        if (!stock) {
            WarningBox(QStringLiteral("该仓库下没有此商品存在。"));
            continue;
        }
        billentry::Row& row = g->rows()[target];
        row[1] = stock->code;
        row[2] = stock->name;
        row[3] = stock->color;
        row[4] = stock->spec;
        row[5] = stock->unit;
        // The system quantity is written once, into column 7. Column 6, the count, is left for the
        // user to type.
        row[7] = stock->system.toString();
        row[9] = stock->note;
    }
    g->rowsChanged();
}

void TfrmKCPDBill::btnImportClick() {
    // Does nothing when FOpt is 2 or the grid is disabled.
    if (FOpt == 2 || !strGrid->isEnabled()) return;
    // A warehouse id of 0 means none is chosen, and the terminal rows must be matched against a
    // warehouse.
    if (PickWarehouse() == 0) {
        InfoBox(QStringLiteral("请选择盘点仓库。"));
        cbbInStock->showPopup();
        return;
    }
    InfoBox(QStringLiteral("提示：导入盘点机数据将会覆盖当前表格数据。"));
    const std::optional<QList<stocktake::TerminalRow>> rows = importRows(this);
    if (rows) TakeImport(*rows);
}

void TfrmKCPDBill::TakeImport(const QList<stocktake::TerminalRow>& rows) {
    stocktake::CountLines lines;
    try {
        // The grid's row count is the limit on lines. Each returned line carries its target row,
        // and barcodes that did not fit come back in leftOver.
        lines = stocktake::CountLinesFromTerminal(db(), PickWarehouse(), rows, strGrid->grid()->rowCount());
    } catch (const DbError& e) {
        ErrorBox(e.message());
        return;
    }
    BillGridModel* g = strGrid->grid();
    // The import replaces every current line, as the info box shown before the dialog warned.
    g->clearLines();
    for (const stocktake::CountLines::Line& l : lines.lines) {
        billentry::Row& row = g->rows()[l.row];
        row[1] = l.product.code;
        row[2] = l.product.name;
        row[3] = l.product.color;
        row[4] = l.product.spec;
        row[5] = l.product.unit;
        row[6] = l.counted.toString();
        row[7] = l.product.system.toString();
        row[9] = l.product.note;
    }
    g->rowsChanged();
    // Totals are recomputed after the model update, so the footer shows the imported counts.
    Recalculate();
    if (!lines.leftOver.isEmpty())
        WarningBox(QStringLiteral("一张盘点单最多%1行，文件中以下%2个条码没有导入，请在下一张单中导入：\n%3")
                       .arg(g->rowCount())
                       .arg(lines.leftOver.size())
                       .arg(lines.leftOver.join(QStringLiteral("、"))));
}

void TfrmKCPDBill::ClearHeader() {
    edtNote->clear();
    // Resets the warehouse box to id 0, then adds the default warehouse's name and selects it when
    // one is found. A database error leaves the box empty instead of failing the clear.
    ShowWarehouse(cbbInStock, 0);
    try {
        const QString ck = GetDefaultCK(db(), gDefaultCK);
        if (!ck.isEmpty()) {
            cbbInStock->addItem(ck);
            cbbInStock->setCurrentIndex(0);
        }
    } catch (const DbError&) {
    }
}

void TfrmKCPDBill::ShowHeader(const Bill& b) {
    ShowWarehouse(cbbInStock, b.value(QStringLiteral("CKid")).toInt());
    edtNote->setText(b.value(QStringLiteral("PDNote")));
    edtRemark->setText(b.value(QStringLiteral("PDRemark")));
}

void TfrmKCPDBill::ReadHeader(QVariantMap& h) const {
    h.insert(QStringLiteral("CKid"), PickWarehouse());
    h.insert(QStringLiteral("PDNote"), edtNote->text().trimmed());
    h.insert(QStringLiteral("PDRemark"), edtRemark->text().trimmed());
}

void TfrmKCPDBill::ShowTotals(const billentry::Totals& t) {
    edtQty1->setText(t.counted.format(gCountFormat));
    edtQty->setText(t.qty.format(gCountFormat));
}

void TfrmKCPDBill::SetHeaderLocked(bool locked) {
    // Locking also covers the inherited edtEmp and dDate and the import button, so an import
    // cannot start while the header is locked.
    for (QWidget* w : std::initializer_list<QWidget*>{cbbInStock, edtNote, edtRemark, edtEmp, dDate, btnImport})
        w->setEnabled(!locked);
}
