/*
 * Builds the other stock-in, other stock-out and transfer bill windows on the base bill input. The
 * constructor lays out the header boxes, the footer totals and then the grid. A transfer gets a
 * sending and a receiving warehouse, and its edtRemark serves as the summary; stock-in and
 * stock-out get one warehouse, a type box and a note. Every override branches on isTransfer() in
 * the same way, and boxes the kind does not use stay null.
 */
#include "bills/UnitGoodsBillForm.h"

#include "basedata/MasterEditWidgets.h"
#include "data/DataServices.h"
#include "data/LookupLists.h"
#include "session/Globals.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TfrmGoodsBill::TfrmGoodsBill(const BillKind& kind, const GoodsLabels& labels, QWidget* parent)
    : TfrmBaseBillInput(kind, parent) {
    edtSn->show();
    // A transfer creates no edtNote and no type box, so those pointers stay null for it.
    if (isTransfer()) {
        cbbOutCK = MakeWarehouseBox("cbbOutCK");
        cbbInCK = MakeWarehouseBox("cbbInCK");
        AddBox(1, 0, QStringLiteral("调出仓库"), cbbOutCK);
        AddBox(1, 1, QStringLiteral("调入仓库"), cbbInCK);
        AddBox(1, 2, QStringLiteral("摘要说明"), edtRemark);
        AddBox(2, 0, QStringLiteral("扫描条码"), edtSn);
    } else {
        cbbInStock = MakeWarehouseBox("cbbInStock");
        // A positive stock sign names the box cbbRKType; any other sign names it cbbCKType.
        cbbType = NamedEdit(this, kind.stockSign > 0 ? "cbbRKType" : "cbbCKType");
        AddPickButton(cbbType, "btnType", [this] {
            // A disabled (locked) type box ignores its pick button.
            if (!cbbType->isEnabled()) return;
            const QString picked = pickLookup(this, LookupInOutType);
            // An empty pick result leaves the current type text as it was.
            if (!picked.isEmpty()) cbbType->setText(picked);
        });
        edtNote = NamedEdit(this, "edtNote");
        AddBox(1, 0, labels.warehouse, cbbInStock);
        AddBox(1, 1, labels.type, cbbType);
        AddBox(1, 2, QStringLiteral("摘要说明"), edtNote);
        // The remark spans two columns here, which moves the barcode box to column 2.
        AddBox(2, 0, labels.remark, edtRemark, 2);
        AddBox(2, 2, QStringLiteral("扫描条码"), edtSn);
        MoveOnEnter(edtNote, edtRemark);
    }
    MoveOnEnter(edtRemark, nullptr);

    edtMoney = NamedEdit(this, "edtMoney");
    edtQty = NamedEdit(this, "edtQty");
    // Both totals are read-only and right-aligned, and only ShowTotals writes them.
    for (const auto& [caption, box] : {std::pair<const char*, QLineEdit*>{"单据金额", edtMoney}, {"单据数量", edtQty}}) {
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        footer()->addWidget(new QLabel(QString::fromUtf8(caption), pnlSn));
        footer()->addWidget(box, 1);
    }
    footer()->addStretch(2);
    pnlSn->show();
    InitGrid();
}

void TfrmGoodsBill::InitGrid() {
    TfrmBaseBillInput::InitGrid();
    setEditable({1, 6, 7, 8, 9}, {6, 7, 8});
    // Both layouts have ten columns and differ only in their widths.
    strGrid->setColumnWidths(isTransfer() ? QList<int>{40, 77, 124, 50, 104, 52, 72, 84, 86, 137}
                                          : QList<int>{40, 82, 122, 57, 122, 59, 71, 85, 76, 95});
}

void TfrmGoodsBill::ClearHeader() {
    edtRemark->clear();
    QString defaultCK;
    try {
        // A database error while looking up the default warehouse is swallowed, so the header
        // simply gets no default.
        defaultCK = GetDefaultCK(db(), gDefaultCK);
    } catch (const DbError&) {
    }
    // The default warehouse goes into the sending box for a transfer, else into the single
    // warehouse box.
    QComboBox* source = isTransfer() ? cbbOutCK : cbbInStock;
    ShowWarehouse(source, 0);
    if (!defaultCK.isEmpty()) {
        source->addItem(defaultCK);
        source->setCurrentIndex(0);
    }
    if (isTransfer()) {
        ShowWarehouse(cbbInCK, 0);  // the receiving warehouse is chosen each time
    } else {
        edtNote->clear();
        cbbType->clear();
    }
}

void TfrmGoodsBill::ShowHeader(const Bill& b) {
    // For a transfer only the two warehouse ids are read from the bill.
    if (isTransfer()) {
        ShowWarehouse(cbbInCK, b.value(QStringLiteral("InCK")).toInt());
        ShowWarehouse(cbbOutCK, b.value(QStringLiteral("OutCK")).toInt());
        return;
    }
    ShowWarehouse(cbbInStock, b.value(QStringLiteral("CKid")).toInt());
    cbbType->setText(b.value(QStringLiteral("InOutType")));
    edtNote->setText(b.value(kind().noteColumn));
    edtRemark->setText(b.value(kind().remarkColumn));
}

void TfrmGoodsBill::ReadHeader(QVariantMap& h) const {
    if (isTransfer()) {
        // Ids and the names the warehouses had when the bill was made.
        for (const auto& [box, id, name] : {std::tuple{cbbInCK, "InCK", "InCKName"}, std::tuple{cbbOutCK, "OutCK", "OutCKName"}}) {
            h.insert(QLatin1String(id), WarehouseId(box));
            const QString text = box->currentText();
            // The saved name is the text after the first ')', trimmed, so "03)Main" gives "Main";
            // text without ')' saves an empty name.
            h.insert(QLatin1String(name), text.contains(u')') ? text.mid(text.indexOf(u')') + 1).trimmed() : QString());
        }
        return;
    }
    h.insert(QStringLiteral("CKid"), WarehouseId(cbbInStock));
    h.insert(QStringLiteral("InOutType"), cbbType->text().trimmed());
    // The note and remark columns come from the kind's row, not fixed names.
    h.insert(kind().noteColumn, edtNote->text().trimmed());
    h.insert(kind().remarkColumn, edtRemark->text().trimmed());
}

void TfrmGoodsBill::ShowTotals(const billentry::Totals& t) {
    edtMoney->setText(t.money.format(gMoneyFormat));
    edtQty->setText(t.qty.format(gCountFormat));
}

void TfrmGoodsBill::SetHeaderLocked(bool locked) {
    // The null check skips the boxes this kind never created.
    for (QWidget* w : {static_cast<QWidget*>(edtRemark), static_cast<QWidget*>(edtEmp), static_cast<QWidget*>(dDate),
                       static_cast<QWidget*>(edtSn), static_cast<QWidget*>(cbbInStock), static_cast<QWidget*>(cbbOutCK),
                       static_cast<QWidget*>(cbbInCK), static_cast<QWidget*>(cbbType), static_cast<QWidget*>(edtNote)})
        if (w) w->setEnabled(!locked);
}

// Goods are picked against the sending warehouse for a transfer and the single warehouse
// otherwise.
int TfrmGoodsBill::PickWarehouse() const { return WarehouseId(PickWarehouseBox()); }

QComboBox* TfrmGoodsBill::PickWarehouseBox() const { return isTransfer() ? cbbOutCK : cbbInStock; }
