/*
 * A modal dialog that lists the values of one lookup list, chosen by table type, and lets the user
 * add, rename and delete them or pick one. Open records the table type, clears any earlier pick,
 * sets the caption and fills the grid through Reload. Each edit calls Reload afterwards, so the
 * grid follows the database, and Reload can keep a given value current. Only PickCurrent stores a
 * pick and accepts the dialog. ShowME and Pick wrap Open and exec, so FClassName can be read once
 * the dialog closes.
 */
#include "basedata/Unit_KgPinPaiColor.h"

#include "data/LookupLists.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"
#include "session/UnitDm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmGroup::TfrmGroup(QWidget* parent) : TfrmBase(parent) {
    setObjectName(QStringLiteral("frmGroup"));
    setModal(true);
    resize(380, 360);

    DBGrid = new QTableWidget(0, 1, this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setHorizontalHeaderLabels({QStringLiteral("名称")});
    DBGrid->setColumnWidth(0, 225);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->verticalHeader()->setDefaultSectionSize(22);
    DBGrid->verticalHeader()->hide();
    DBGrid->horizontalHeader()->setStretchLastSection(false);
    // A double click on any cell picks the current row, the same as BitBtn1.
    connect(DBGrid, &QTableWidget::cellDoubleClicked, this, [this] { PickCurrent(); });

    btnAdd = MakeButton(this, "btnAdd", QStringLiteral("新增(&A)"));
    btnMod = MakeButton(this, "btnMod", QStringLiteral("修改(&M)"));
    btnDel = MakeButton(this, "btnDel", QStringLiteral("删除(&D)"));
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("选入(&S)"));
    connect(btnAdd, &QPushButton::clicked, this, &TfrmGroup::Add);
    connect(btnMod, &QPushButton::clicked, this, &TfrmGroup::Mod);
    connect(btnDel, &QPushButton::clicked, this, &TfrmGroup::Del);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmGroup::PickCurrent);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnAdd, btnMod, btnDel, BitBtn1}) {
        // With auto-default off, none of these buttons becomes the dialog's default button, so
        // Enter does not press one of them.
        b->setAutoDefault(false);
        b->setMinimumHeight(28);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(DBGrid, 1);
    layout->addLayout(buttons);
}

void TfrmGroup::ShowME(int tableType) {
    Open(tableType);
    exec();
}

void TfrmGroup::Open(int tableType) {
    // lookupKind runs before m_tableType is assigned, so a rejected type leaves the dialog's
    // earlier list type unchanged.
    const LookupKind& k = lookupKind(tableType);  // throws for a type outside 1-7
    m_tableType = tableType;
    // Clearing the pick stops a reused dialog from returning the value picked in an earlier run.
    m_className.clear();
    setWindowTitle(QString::fromUtf8(k.caption));
    Reload();
    DBGrid->setFocus();
}

QString TfrmGroup::Pick(int tableType, QWidget* parent) {
    // The dialog lives on the stack and the pick is read after exec returns; it is empty when the
    // dialog was closed without picking.
    TfrmGroup dlg(parent);
    dlg.ShowME(tableType);
    return dlg.FClassName();
}

void TfrmGroup::Reload(const QString& current) {
    QStringList values;
    try {
        values = LookupValues(dm->ADOCon, m_tableType);
    } catch (const DbError& e) {
        ErrorBox(e.message());
        return;  // the list stays as it was
    }
    // Dropping to zero rows first discards every old item, so no stale text survives when the new
    // list is shorter.
    DBGrid->setRowCount(0);
    DBGrid->setRowCount(int(values.size()));
    // The first row is current by default. For values {"红","蓝"} with current "蓝", select becomes
    // 1; with an absent current it stays 0; an empty list gives -1 and no current cell.
    int select = values.isEmpty() ? -1 : 0;
    for (int r = 0; r < values.size(); ++r) {
        DBGrid->setItem(r, 0, new QTableWidgetItem(values[r]));
        // The loop keeps scanning, so if a value appears twice the last matching row wins.
        if (!current.isEmpty() && values[r] == current) select = r;
    }
    if (select >= 0) DBGrid->setCurrentCell(select, 0);
}

QString TfrmGroup::currentValue() const {
    const int r = DBGrid->currentRow();
    // Guards against both a missing current row and a row without an item.
    const QTableWidgetItem* item = r >= 0 ? DBGrid->item(r, 0) : nullptr;
    return item ? item->text() : QString();
}

void TfrmGroup::Add() {
    const LookupKind& k = lookupKind(m_tableType);
    const auto typed = InputBox(QStringLiteral("新增记录"), QString::fromUtf8(k.addPrompt));
    // A cancelled box (no value) or blank input does nothing and makes no database call.
    if (!typed || typed->trimmed().isEmpty()) return;
    const Outcome o = AddLookupValue(dm->ADOCon, m_tableType, *typed);
    ShowOutcome(o);
    // The list reloads only on success, with the row equal to the trimmed text made current; if no
    // row matches, the first row is current.
    if (o.kind == Outcome::Ok) Reload(typed->trimmed());
}

void TfrmGroup::Mod() {
    if (DBGrid->currentRow() < 0) return;
    const LookupKind& k = lookupKind(m_tableType);
    const QString old = currentValue();
    const auto typed = InputBox(QStringLiteral("修改记录"), QString::fromUtf8(k.changePrompt), old);
    if (!typed || typed->trimmed().isEmpty()) return;
    // The old value identifies the record to change; the typed text is passed as entered.
    const Outcome o = ChangeLookupValue(dm->ADOCon, m_tableType, old, *typed);
    ShowOutcome(o);
    // The list reloads even on failure so it follows the database, keeping the old value current
    // when the change did not go through.
    Reload(o.kind == Outcome::Ok ? typed->trimmed() : old);
}

void TfrmGroup::Del() {
    if (DBGrid->currentRow() < 0) return;
    if (!QuestionBox(QStringLiteral("确定要删除吗？"))) return;
    // The row index is saved before deleting so the selection can stay in place. With 5 rows,
    // deleting index 4 leaves 4 rows and qMin(4, 3) gives 3; deleting index 2 keeps index 2, which
    // is now the next value.
    const int row = DBGrid->currentRow();
    const Outcome o = DeleteLookupValue(dm->ADOCon, m_tableType, currentValue());
    ShowOutcome(o);
    // The list reloads whatever the outcome, so a failed delete still shows the database's state.
    Reload();
    if (DBGrid->rowCount() > 0) DBGrid->setCurrentCell(qMin(row, DBGrid->rowCount() - 1), 0);
}

void TfrmGroup::PickCurrent() {
    const QString v = currentValue().trimmed();
    // With no row or a blank value, nothing is picked and the dialog stays open.
    if (v.isEmpty()) return;
    m_className = v;
    accept();
}
