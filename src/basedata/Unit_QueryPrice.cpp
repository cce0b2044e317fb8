/*
 * A modal window that lists past trade lines for one product and partner, on bills of one kind,
 * between two dates, and lets the user take one line's price. The constructor sets the range to
 * the current month and queries at once, so the grid is filled before it is shown. Query builds
 * its SQL from the stored bill type, product and partner plus the two dates. SelectPrice turns the
 * current record into a PickedPrice and accepts; Pick returns that value after exec. The grid's
 * column layout is restored on the first show and saved in done, both under kLayoutName.
 */
#include "basedata/Unit_QueryPrice.h"

#include "data/Common.h"
#include "shell/DataGrid.h"
#include "shell/GridLayout.h"
#include "session/Globals.h"
#include "shell/Messages.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// One name serves as the window's object name and as the key under which the grid layout is saved
// and restored.
const QString kLayoutName = QStringLiteral("frmQueryPrice");
}  // namespace

TfrmQueryPrice::TfrmQueryPrice(const Database& db, const QString& billType, const QString& spCode,
                               const QString& unitCode, QWidget* parent)
    : TfrmBase(parent), m_db(db), m_billType(billType), m_spCode(spCode), m_unitCode(unitCode) {
    setObjectName(kLayoutName);
    setWindowTitle(QStringLiteral("近期价格比较"));
    setModal(true);
    resize(640, 380);

    const QDate today = QDate::currentDate();
    // The default range runs from the 1st of this month to its last day, given by MonthLastDay.
    dt1 = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    dt1->setObjectName(QStringLiteral("dt1"));
    dt2 = new QDateEdit(MonthLastDay(today), this);
    dt2->setObjectName(QStringLiteral("dt2"));
    for (QDateEdit* d : {dt1, dt2}) {
        d->setDisplayFormat(gDateFormat);
        d->setCalendarPopup(true);
    }
    btnQuery = MakeButton(this, "btnQuery", QStringLiteral("查询"));

    DBGrid = new DataGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setColumns({
        {QStringLiteral("BillCode"), QStringLiteral("单据编号"), ColumnKind::Text, 140},
        {QStringLiteral("dDate"), QStringLiteral("业务日期"), ColumnKind::Date, 90},
        {QStringLiteral("Man"), QStringLiteral("经手人"), ColumnKind::Text, 80},
        {QStringLiteral("SpPrice"), QStringLiteral("单价"), ColumnKind::Price, 80},
        {QStringLiteral("JK"), QStringLiteral("折扣"), ColumnKind::Price, 60},
        {QStringLiteral("JKPrice"), QStringLiteral("折后价"), ColumnKind::Price, 80},
    });
    btnSelect = MakeButton(this, "btnSelect", QStringLiteral("选择价格"));
    btnClose = MakeButton(this, "btnClose", QStringLiteral("关闭"));
    // With auto-default off, Enter in the grid is left to eventFilter instead of pressing one of
    // these buttons.
    for (QPushButton* b : {btnQuery, btnSelect, btnClose}) b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("从"), this));
    top->addWidget(dt1);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(dt2);
    top->addWidget(btnQuery);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid, 1);
    layout->addLayout(ButtonRow({btnSelect, btnClose}));

    connect(btnQuery, &QPushButton::clicked, this, &TfrmQueryPrice::Query);
    connect(btnSelect, &QPushButton::clicked, this, &TfrmQueryPrice::SelectPrice);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid, &DataGrid::rowDoubleClicked, this, &TfrmQueryPrice::SelectPrice);
    // The filter sits on the grid's inner view, which is the widget that receives the key presses.
    DBGrid->view()->installEventFilter(this);

    // The first query runs with the default month range.
    Query();
}

std::optional<PickedPrice> TfrmQueryPrice::Pick(QWidget* parent, const Database& db, const QString& billType,
                                                const QString& spCode, const QString& unitCode) {
    TfrmQueryPrice frm(db, billType, spCode, unitCode, parent);
    // Any result other than Accepted gives nullopt; acceptance comes only through SelectPrice,
    // which sets m_chosen first.
    if (frm.exec() != QDialog::Accepted) return std::nullopt;
    return frm.chosen();
}

void TfrmQueryPrice::Query() {
    const SqlText q = priceHistoryQuery(m_billType, m_spCode, m_unitCode, dt1->date(), dt2->date());
    try {
        // On failure a message is shown and the window stays open with whatever the grid held
        // before.
        DBGrid->setQuery(m_db, q.sql, q.params);
    } catch (const DbError& e) {
        InfoBox(QStringLiteral("查询近期价格失败：") + e.message());
    }
}

void TfrmQueryPrice::SelectPrice() {
    if (DBGrid->isEmpty()) {
        InfoBox(QStringLiteral("没有数据可选择。"));
        return;
    }
    // With lines but no current row, the first line is taken.
    if (DBGrid->currentRow() < 0) DBGrid->setCurrentRow(0);
    m_chosen = priceFromRecord(DBGrid->currentRecord());
    accept();
}

void TfrmQueryPrice::showEvent(QShowEvent* event) {
    // Restored only once per window, so later shows do not undo column changes made while it is
    // open.
    if (!m_layoutRestored) {
        m_layoutRestored = true;
        GetDBGridCol(kLayoutName, DBGrid);
        DBGrid->view()->setFocus();
    }
    TfrmBase::showEvent(event);
}

void TfrmQueryPrice::done(int result) {
    // done runs for both accept and reject, so the layout is saved and the query closed on every
    // way out.
    SaveDBGridCol(kLayoutName, DBGrid);
    DBGrid->closeQuery();
    TfrmBase::done(result);
}

void TfrmQueryPrice::keyPressEvent(QKeyEvent* event) {
    // Escape without modifiers closes the window as cancelled; other keys go to the base class.
    if (event->key() == Qt::Key_Escape && !event->modifiers()) {
        reject();
        return;
    }
    TfrmBase::keyPressEvent(event);
}

bool TfrmQueryPrice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in the grid takes the current line's price; returning true keeps the key from
        // reaching the view.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SelectPrice();
            return true;
        }
    }
    return TfrmBase::eventFilter(watched, event);
}
