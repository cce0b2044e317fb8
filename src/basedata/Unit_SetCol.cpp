/*
 * Lets the user tick which columns of a DataGrid are shown. The constructor lists one checkable
 * item per grid column in on-screen order. After a yes, Save writes each tick straight back to the
 * grid and closes the dialog.
 */
#include "basedata/Unit_SetCol.h"

#include "shell/DataGrid.h"
#include "shell/Messages.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSetCol::TfrmSetCol(DataGrid* grid, QWidget* parent) : TfrmBase(parent), m_grid(grid) {
    setObjectName(QStringLiteral("frmSetCol"));
    setWindowTitle(QStringLiteral("表格列设置"));
    lstCol = new QListWidget(this);
    lstCol->setObjectName(QStringLiteral("lstCol"));
    // visualOrder yields logical indexes in screen order, so the items follow what the user sees
    // while each tick comes from the logical column.
    for (int logical : grid->visualOrder()) {
        const GridColumn c = grid->column(logical);
        auto* item = new QListWidgetItem(c.caption.isEmpty() ? c.field : c.caption, lstCol);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(grid->isColumnVisible(logical) ? Qt::Checked : Qt::Unchecked);
    }
    btnSave = MakeButton(this, "btnSave", QStringLiteral("保存设置(&S)"));
    btnCancel = MakeButton(this, "btnCancel", QStringLiteral("取消设置(&C)"));
    connect(btnSave, &QPushButton::clicked, this, &TfrmSetCol::Save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lstCol, 1);
    lay->addLayout(ButtonRow({btnSave, btnCancel}));
    resize(300, 420);
}

void TfrmSetCol::ShowMe(DataGrid* grid, QWidget* parent) {
    TfrmSetCol dlg(grid, parent);
    dlg.exec();
}

void TfrmSetCol::Save() {
    if (!QuestionBox(QStringLiteral("确定要设置当前的列参数吗？"))) return;
    for (int i = 0; i < lstCol->count(); ++i) {
        const QListWidgetItem* item = lstCol->item(i);
        const QString title = item->text().trimmed();
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            const GridColumn col = m_grid->column(c);
            const QString shown = col.caption.isEmpty() ? col.field : col.caption;
            // Items are matched to columns by trimmed shown title, not by position, so every
            // column whose title equals the item's text takes that item's tick.
            if (shown.trimmed() == title) m_grid->setColumnVisible(c, item->checkState() == Qt::Checked);
        }
    }
    InfoBox(QStringLiteral("设置成功。"));
    accept();
}
