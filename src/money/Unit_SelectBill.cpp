/*
 * Lets the user mark open business bills for one partner in a multi-select grid and returns them
 * as billentry::OpenBill rows. The constructor builds the filter row and the grid, then runs
 * Search once so the grid is filled as soon as the window opens. Search reruns the open-bills
 * query, adding the date range only while the filter box is ticked. Confirm copies the marked rows
 * into m_chosen and accepts the dialog. Pick wraps the whole cycle in a modal exec and hands back
 * Chosen.
 */
#include "money/Unit_SelectBill.h"

#include "money/Settlement.h"
#include "shell/DataGrid.h"
#include "shell/Messages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmSelectBill::TfrmSelectBill(const Database& db, const BillKind& kind, const QString& partnerCode, QWidget* parent)
    : TfrmBase(parent), m_db(db), m_kind(kind), m_partner(partnerCode.trimmed()) {
    setObjectName(QStringLiteral("frmSelectBill"));
    setWindowTitle(QStringLiteral("单据选择"));
    resize(900, 480);
    cbxFilter = new QCheckBox(QStringLiteral("过滤"), this);
    cbxFilter->setObjectName(QStringLiteral("cbxFilter"));
    const QDate today = QDate::currentDate();
    // Defaults to the current calendar month; in a 30-day month, for example, the range runs from
    // day 1 to day 30 through daysInMonth.
    dtFrom = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    dtTo = new QDateEdit(QDate(today.year(), today.month(), today.daysInMonth()), this);
    dtFrom->setObjectName(QStringLiteral("dtFrom"));
    dtTo->setObjectName(QStringLiteral("dtTo"));
    for (QDateEdit* d : {dtFrom, dtTo}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        // Both boxes stay disabled until the filter box is ticked, and Search ignores them while
        // it is unticked.
        d->setEnabled(false);
    }
    connect(cbxFilter, &QCheckBox::toggled, this, [this](bool on) {
        dtFrom->setEnabled(on);
        dtTo->setEnabled(on);
    });
    btnSearch = MakeButton(this, "btnSearch", QStringLiteral("搜索(&F)"));
    btnOK = MakeButton(this, "btnOK", QStringLiteral("确认选择"));
    DBGrid = new DataGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setColumns(money::OpenBillsColumns());
    // MultiSelection makes each click toggle a row without holding Ctrl, so several bills can be
    // marked at once.
    DBGrid->view()->setSelectionMode(QAbstractItemView::MultiSelection);
    DBGrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* top = new QHBoxLayout;
    top->addWidget(cbxFilter);
    top->addWidget(new QLabel(QStringLiteral("从"), this));
    top->addWidget(dtFrom);
    top->addWidget(new QLabel(QStringLiteral("到"), this));
    top->addWidget(dtTo);
    top->addWidget(btnSearch);
    top->addStretch(1);
    top->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid, 1);

    connect(btnSearch, &QPushButton::clicked, this, [this] { Search(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(DBGrid, &DataGrid::rowDoubleClicked, this, [this] { Confirm(); });
    // This first fill has no date limit because the filter box starts unticked.
    Search();
}

void TfrmSelectBill::Search() {
    // The two overloads differ only in the date bounds; the engine is passed so the query can
    // match the database in use.
    const SqlText q = cbxFilter->isChecked() ? money::OpenBillsQuery(m_kind, m_db.engine(), m_partner, dtFrom->date(), dtTo->date())
                                             : money::OpenBillsQuery(m_kind, m_db.engine(), m_partner);
    try {
        DBGrid->setQuery(m_db, q.sql, q.params);
        DBGrid->fetchAll();
        // Cleared so that each new search starts with no rows marked.
        DBGrid->view()->clearSelection();
    } catch (const DbError& e) {
        // A query error is only reported, and the dialog stays open so the user can try again.
        ErrorBox(e.message());
    }
}

void TfrmSelectBill::Confirm() {
    if (DBGrid->isEmpty()) {
        InfoBox(QStringLiteral("当前没有业务单据信息。"));
        return;
    }
    // The marked rows in the order they were marked; with none, the current row.
    QList<int> rows;
    for (const QModelIndex& i : DBGrid->view()->selectionModel()->selectedRows()) rows << i.row();
    // With nothing marked this falls back to the current row; with no current row either, rows
    // stays empty and the dialog still accepts with nothing chosen.
    if (rows.isEmpty() && DBGrid->currentRow() >= 0) rows << DBGrid->currentRow();
    m_chosen.clear();
    auto amount = [this](int row, const char* field) {
        // An amount that cannot be read as a Fixed4 becomes a default-constructed Fixed4, so each
        // OpenBill field still holds formatted text.
        return Fixed4::fromVariant(DBGrid->value(row, QString::fromUtf8(field))).value_or(Fixed4()).toString();
    };
    for (int row : rows)
        m_chosen.append({DBGrid->value(row, QStringLiteral("单据编号")).toString().trimmed(), amount(row, "单据金额"),
                         amount(row, "优惠金额"), amount(row, "应收应付"), amount(row, "已结金额"), amount(row, "未结金额")});
    accept();
}

QList<billentry::OpenBill> TfrmSelectBill::Pick(QWidget* parent, const Database& db, const BillKind& kind, const QString& partnerCode) {
    TfrmSelectBill w(db, kind, partnerCode, parent);
    // Cancelling or closing the dialog yields an empty list, the same as confirming with nothing
    // marked.
    if (w.exec() != QDialog::Accepted) return {};
    return w.Chosen();
}
