/*
 * Builds the data-clearing dialog and runs the clear. Two radio buttons preset which tables are
 * ticked, and a hidden advanced panel lists one row per entry of InitTableRows(), each with a
 * check box, a description and a result cell. Start asks for confirmation and collects one bool
 * per row, in row order. It hands that list to ClearTables and writes result i back into row i.
 * The table rows, the flag list and the result list must therefore keep the order InitTableRows()
 * gives.
 */
#include "admin/Unit_InitSys.h"

#include "admin/InitSys.h"
#include "shell/Messages.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Window height while the advanced panel is hidden. ToggleAdvanced switches between this and
// kTallHeight, and the width stays 640 in both.
constexpr int kShortHeight = 198;
constexpr int kTallHeight = 664;
}  // namespace

TfrmInitSys::TfrmInitSys(const Database& db, QWidget* parent) : TfrmBase(parent), db_(db) {
    setObjectName(QStringLiteral("frmInitSys"));
    setWindowTitle(QStringLiteral("系统初始化\\清除所有系统数据"));
    setModal(true);

    rbBusiness = new QRadioButton(QStringLiteral("清空业务数据，保留基础资料"), this);
    rbBusiness->setObjectName(QStringLiteral("rbBusiness"));
    rbAll = new QRadioButton(QStringLiteral("清空系统所有数据"), this);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    auto* note1 = new QLabel(QStringLiteral("说明：此项操作会清空出入库单、库存表等，只保留基础资料信息"), this);
    auto* note2 = new QLabel(QStringLiteral("说明：此项操作将清空所有系统数据，操作前请谨慎"), this);
    btnStart = MakeButton(this, "btnStart", QStringLiteral("开始清除(&Y)"));
    btnAdvanced = MakeButton(this, "btnAdvanced", QStringLiteral("高级选项>>"));

    pnlAdvanced = new QWidget(this);
    rbCheckAll = new QRadioButton(QStringLiteral("全选"), pnlAdvanced);
    rbCheckAll->setObjectName(QStringLiteral("rbCheckAll"));
    rbCheckNone = new QRadioButton(QStringLiteral("全不选"), pnlAdvanced);
    rbCheckNone->setObjectName(QStringLiteral("rbCheckNone"));
    lvTables = new QTableWidget(pnlAdvanced);
    lvTables->setObjectName(QStringLiteral("lvTables"));
    lvTables->setColumnCount(3);
    lvTables->setHorizontalHeaderLabels({QStringLiteral("数据表"), QStringLiteral("说明"), QStringLiteral("结果")});
    lvTables->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvTables->verticalHeader()->hide();
    lvTables->horizontalHeader()->setStretchLastSection(true);
    lvTables->setColumnWidth(ColTable, 150);
    lvTables->setColumnWidth(ColDescription, 220);
    // One row per entry, in the order InitTableRows returns them. CheckBusiness and Start address
    // the rows by this same index.
    const auto rows = InitTableRows();
    lvTables->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        auto* table = new QTableWidgetItem(QLatin1String(rows[size_t(i)].table));
        // Only the table column carries the check box, and Start reads check states from this
        // column alone. With just these flags the cell can be ticked but not selected.
        table->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        table->setCheckState(Qt::Unchecked);
        lvTables->setItem(i, ColTable, table);
        lvTables->setItem(i, ColDescription, new QTableWidgetItem(rows[size_t(i)].description));
        // An empty item goes into every result cell up front, so Start can call setText on item(i,
        // ColResult) without it being null.
        lvTables->setItem(i, ColResult, new QTableWidgetItem);
    }
    auto* adv = new QVBoxLayout(pnlAdvanced);
    adv->setContentsMargins(0, 0, 0, 0);
    auto* checks = new QHBoxLayout;
    checks->addWidget(rbCheckAll);
    checks->addWidget(rbCheckNone);
    checks->addStretch();
    adv->addLayout(checks);
    adv->addWidget(lvTables, 1);
    // Hidden at first to match kShortHeight, which is set at the end of the constructor.
    pnlAdvanced->hide();

    connect(rbBusiness, &QRadioButton::clicked, this, &TfrmInitSys::CheckBusiness);
    // 清空系统所有数据 ticks every row, exactly as 全选 does.
    connect(rbAll, &QRadioButton::clicked, this, [this] { CheckAll(true); });
    connect(rbCheckAll, &QRadioButton::clicked, this, [this] { CheckAll(true); });
    connect(rbCheckNone, &QRadioButton::clicked, this, [this] { CheckAll(false); });
    connect(btnStart, &QPushButton::clicked, this, &TfrmInitSys::Start);
    connect(btnAdvanced, &QPushButton::clicked, this, &TfrmInitSys::ToggleAdvanced);

    auto* grid = new QGridLayout;
    grid->addWidget(rbBusiness, 0, 0);
    grid->addWidget(note1, 0, 1);
    grid->addWidget(rbAll, 1, 0);
    grid->addWidget(note2, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow({btnStart, btnAdvanced}));
    layout->addWidget(pnlAdvanced, 1);
    setFixedSize(640, kShortHeight);
}

void TfrmInitSys::ToggleAdvanced() {
    // Toggles on the panel's own visibility, so repeated clicks alternate. The fixed size has to
    // change with it, because setFixedSize keeps the layout from resizing the window.
    const bool show = !pnlAdvanced->isVisible();
    pnlAdvanced->setVisible(show);
    setFixedSize(640, show ? kTallHeight : kShortHeight);
}

void TfrmInitSys::CheckAll(bool checked) {
    for (int i = 0; i < lvTables->rowCount(); ++i)
        lvTables->item(i, ColTable)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Unticks everything, then ticks each business row, but only the first row for any table name. If
// rows 2 and 5 both name the same table and both are business, only row 2 is ticked, so that table
// is passed to ClearTables once.
void TfrmInitSys::CheckBusiness() {
    CheckAll(false);
    QStringList seen;
    const auto rows = InitTableRows();
    for (int i = 0; i < int(rows.size()); ++i) {
        const QString table = QLatin1String(rows[size_t(i)].table);
        if (!rows[size_t(i)].business || seen.contains(table)) continue;
        seen << table;
        lvTables->item(i, ColTable)->setCheckState(Qt::Checked);
    }
}

void TfrmInitSys::Start() {
    // Confirmation comes before the selection check, so an empty selection is only reported after
    // the operator has agreed.
    if (!QuestionBox(QStringLiteral("是否真的要执行此操作，数据将不能再恢复，继续吗？"))) return;
    QList<bool> checked;
    for (int i = 0; i < lvTables->rowCount(); ++i) checked << (lvTables->item(i, ColTable)->checkState() == Qt::Checked);
    // With nothing ticked, nothing reaches the database and the old results stay in place.
    if (!checked.contains(true)) {
        WarningBox(QStringLiteral("至少要选中一个项目。"));
        return;
    }
    // The wait cursor is set only after both early returns, so those returns never leave it
    // overridden.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Earlier results are wiped first, so rows left out this time show blank.
    for (int i = 0; i < lvTables->rowCount(); ++i) lvTables->item(i, ColResult)->setText(QString());
    const QList<InitRowResult> results = ClearTables(db_, checked);
    for (int i = 0; i < results.size(); ++i) {
        // Unticked rows keep an empty result cell. Every other row shows 已清除 or 已失败.
        if (results[i] == InitRowResult::NotChecked) continue;
        lvTables->item(i, ColResult)->setText(results[i] == InitRowResult::Cleared ? QStringLiteral("已清除")
                                                                                    : QStringLiteral("已失败"));
    }
    QApplication::restoreOverrideCursor();
}
