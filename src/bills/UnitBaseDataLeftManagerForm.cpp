/*
 * Builds the bill list page with a left search panel (year and month lists, two date pickers, a
 * field box with its text, an exact-match box and three audit-state buttons) and puts the
 * inherited list grid over a grid of the current bill's lines. Every way of searching (the button,
 * Enter in the text, a list click, a state button, refresh) first writes its conditions into
 * FSearchObj, mirrors them into the widgets with showSearchState, then calls runSearch. runSearch
 * rebuilds the list query and loads the lines grid once afterwards. ReloadList reruns the search
 * but keeps the sort and, where it can, the same bill selected.
 */
#include "bills/UnitBaseDataLeftManagerForm.h"

#include "session/Globals.h"
#include "session/UnitDm.h"
#include "shell/DataGrid.h"
#include "shell/Messages.h"
#include "shell/Unit_Process.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

// The startup month, the year and month choices, selectTodaysChoices and RefreshRecord all read
// the date through this hook, so replacing it moves all of them together.
std::function<QDate()> TfrmBaseDataLeftManager::today = [] { return QDate::currentDate(); };

namespace {

// The column holding the bill number in the list rows; ReloadList compares it trimmed.
const QString kBillCode = QStringLiteral("BillCode");

QListWidget* choiceList(QWidget* parent, const char* name, const QStringList& items) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->addItems(items);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setCursor(Qt::PointingHandCursor);
    // The 20px item height here must match rowHeight in the constructor, which sizes each list to
    // show every entry without scrolling.
    l->setStyleSheet(QStringLiteral("QListWidget::item { height: 20px; } "
                                    "QListWidget::item:selected { color: white; background: #3D7DCA; }"));
    return l;
}

QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

}  // namespace

TfrmBaseDataLeftManager::TfrmBaseDataLeftManager(const BillKind& kind, QWidget* parent)
    : TfrmBaseDataManager(kind, parent) {
    // ---- the left panel
    pcLeft = new QTabWidget(this);
    pcLeft->setObjectName(QStringLiteral("pcLeft"));
    auto* page = new QWidget(pcLeft);
    pcLeft->addTab(page, QStringLiteral("查询信息"));
    auto* left = new QVBoxLayout(page);
    left->setContentsMargins(6, 6, 6, 6);

    lstYear = choiceList(page, "lstYear", YearChoices());
    lstMonth = choiceList(page, "lstMonth", MonthChoices());
    lstYear->setFixedWidth(72);
    auto* lists = new QHBoxLayout;
    lists->addWidget(lstYear, 0, Qt::AlignTop);
    lists->addWidget(lstMonth, 1);
    // Each list is count × 20 + 6 pixels high; five entries, for example, give 106.
    const int rowHeight = 20;
    lstYear->setFixedHeight(rowHeight * lstYear->count() + 6);
    lstMonth->setFixedHeight(rowHeight * lstMonth->count() + 6);
    left->addLayout(lists);

    dt1 = datePicker(page, "dt1");
    dt2 = datePicker(page, "dt2");
    cbbField = new QComboBox(page);
    cbbField->setObjectName(QStringLiteral("cbbField"));
    // eventFilter uses this: Enter jumps to the text box and typed characters are swallowed, so
    // the field is picked only from the drop-down.
    cbbField->installEventFilter(this);
    edtKey = new QLineEdit(page);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 6, 0, 0);
    form->addRow(QStringLiteral("开始日期 "), dt1);
    form->addRow(QStringLiteral("结束日期"), dt2);
    form->addRow(QStringLiteral("查询字段 "), cbbField);
    form->addRow(QStringLiteral("查询内容"), edtKey);
    left->addLayout(form);

    // Checked means an exact match: Search passes !isChecked() as the like flag.
    cbxLike = new QCheckBox(QStringLiteral("确精查询"), page);
    cbxLike->setObjectName(QStringLiteral("cbxLike"));
    btnSearch = new QPushButton(QStringLiteral("查询(&S)"), page);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setCursor(Qt::PointingHandCursor);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(cbxLike);
    searchRow->addStretch(1);
    searchRow->addWidget(btnSearch);
    left->addLayout(searchRow);

    auto* options = new QGroupBox(QStringLiteral("选项"), page);
    options->setObjectName(QStringLiteral("gbOptions"));
    auto* ol = new QVBoxLayout(options);
    rbAudited = new QRadioButton(QStringLiteral("查看已审核单据"), options);
    rbAudited->setObjectName(QStringLiteral("rbAudited"));
    rbUnaudited = new QRadioButton(QStringLiteral("查看未审核单据"), options);
    rbUnaudited->setObjectName(QStringLiteral("rbUnaudited"));
    rbAll = new QRadioButton(QStringLiteral("查看全部单据"), options);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    for (QRadioButton* r : {rbAudited, rbUnaudited, rbAll}) ol->addWidget(r);
    left->addWidget(options);
    left->addStretch(1);

    // ---- the lines of the current bill under the list
    DBGridDetail = new DataGrid(this);
    DBGridDetail->setObjectName(QStringLiteral("DBGridDetail"));
    DBGridDetail->setColumns(kind.detailColumns);
    if (gFontSize > 0) DBGridDetail->setFontSize(gFontSize);

    Splitter2 = new QSplitter(Qt::Vertical, this);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    // The base constructor placed DBGrid in body(); it moves into the vertical splitter above the
    // lines grid, and the horizontal splitter takes its place in the body.
    body()->removeWidget(DBGrid);
    Splitter2->addWidget(DBGrid);
    Splitter2->addWidget(DBGridDetail);
    // With stretch 3:1, resizing gives the list three pixels for every one the lines grid gets.
    Splitter2->setStretchFactor(0, 3);
    Splitter2->setStretchFactor(1, 1);
    Splitter2->setSizes({480, 180});

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(pcLeft);
    Splitter1->addWidget(Splitter2);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({220, 900});
    body()->addWidget(Splitter1, 1);

    // ---- what searches
    connect(btnSearch, &QPushButton::clicked, this, &TfrmBaseDataLeftManager::Search);
    connect(edtKey, &QLineEdit::returnPressed, this, &TfrmBaseDataLeftManager::Search);
    connect(lstYear, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The current begin date is passed in, so a year choice can be taken relative to the year
        // already shown; an empty result means the click does not search.
        const auto p = YearChoicePeriod(lstYear->row(item), today(), FSearchObj.FBeginDate);
        if (!p) return;
        lstMonth->setCurrentRow(-1);  // a whole year: no month stands chosen
        choosePeriod(*p);
    });
    connect(lstMonth, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The month is placed in the year of the current begin date, so picking a year and then a
        // month searches that month of that year.
        if (const auto p = MonthChoicePeriod(lstMonth->row(item), FSearchObj.FBeginDate.year())) choosePeriod(*p);
    });
    // Each state button only sets FBs and searches again with the dates and text last stored in
    // FSearchObj, not with dates typed into dt1 and dt2 without searching.
    const std::pair<QRadioButton*, TBillState> states[] = {
        {rbAudited, TBillState::bsComfir}, {rbUnaudited, TBillState::bsCancel}, {rbAll, TBillState::bsAll}};
    for (const auto& [button, state] : states)
        connect(button, &QRadioButton::clicked, this, [this, state = state] {
            FSearchObj.FBs = state;
            runSearch();
        });
    // runSearch and ReloadList block this signal while the list reloads and then load the lines
    // themselves, so the lines grid is queried once per reload.
    connect(DBGrid, &DataGrid::currentRowChanged, this, [this] { RefreshDetail(); });

    // ---- the list a new page opens with
    FillComboBoxField();
    // A new page shows the current month and every state. The field box starts with no choice, so
    // there is no text condition. The first search runs only while dm is set.
    const BillPeriod month = MonthOf(today());
    FSearchObj.FBeginDate = month.begin;
    FSearchObj.FEndDate = month.end;
    FSearchObj.FBs = TBillState::bsAll;
    showSearchState();
    selectTodaysChoices();
    if (dm) runSearch();
}

void TfrmBaseDataLeftManager::FillComboBoxField() {
    cbbField->clear();
    // The caption is shown and the column name is kept as item data; index -1 leaves no field
    // chosen, which Search reads as no column.
    for (const BillSearchField& f : kind().searchFields) cbbField->addItem(f.caption, f.column);
    cbbField->setCurrentIndex(-1);
}

void TfrmBaseDataLeftManager::showSearchState() {
    // Only writes the widgets. Each state button is checked only when FBs equals its own state.
    dt1->setDate(FSearchObj.FBeginDate);
    dt2->setDate(FSearchObj.FEndDate);
    rbAudited->setChecked(FSearchObj.FBs == TBillState::bsComfir);
    rbUnaudited->setChecked(FSearchObj.FBs == TBillState::bsCancel);
    rbAll->setChecked(FSearchObj.FBs == TBillState::bsAll);
}

void TfrmBaseDataLeftManager::SearchRecord(const QDate& begin, const QDate& end, TBillState state, bool like,
                                           const QString& value, const QString& column) {
    FSearchObj.FBeginDate = begin;
    FSearchObj.FEndDate = end;
    FSearchObj.FBs = state;
    FSearchObj.FLike = like;
    // Trimmed here too, so text of nothing but spaces gives an empty value.
    FSearchObj.FFieldValue = value.trimmed();
    FSearchObj.FFieldName = column;
    showSearchState();
    runSearch();
}

void TfrmBaseDataLeftManager::Search() {
    // With no field chosen the box shows no text and the column passed is empty, so the text in
    // edtKey has no field to match.
    const QString column = cbbField->currentText().trimmed().isEmpty() ? QString() : cbbField->currentData().toString();
    SearchRecord(dt1->date(), dt2->date(), FSearchObj.FBs, !cbxLike->isChecked(), edtKey->text().trimmed(), column);
}

void TfrmBaseDataLeftManager::choosePeriod(const BillPeriod& period) {
    FSearchObj.FBeginDate = period.begin;
    FSearchObj.FEndDate = period.end;
    showSearchState();
    runSearch();
}

void TfrmBaseDataLeftManager::RefreshRecord() {
    const BillPeriod month = MonthOf(today());
    // Assigning a fresh TSearchObj clears the field, the text and the like flag before the dates
    // are set to today's month.
    FSearchObj = TSearchObj{};
    FSearchObj.FBeginDate = month.begin;
    FSearchObj.FEndDate = month.end;
    cbbField->setCurrentIndex(-1);
    edtKey->clear();
    showSearchState();
    selectTodaysChoices();
    runSearch();
}

void TfrmBaseDataLeftManager::selectTodaysChoices() {
    // If "今年" is not among the choices, indexOf gives -1 and the year list ends with nothing
    // selected; the month row is month − 1, so March selects row 2.
    lstYear->setCurrentRow(int(YearChoices().indexOf(QStringLiteral("今年"))));
    lstMonth->setCurrentRow(today().month() - 1);
}

bool TfrmBaseDataLeftManager::runSearch(bool withDetail) {
    bool ok = true;
    {
        // The blocker ends with this block, so row changes made while the query loads are dropped;
        // the lines follow once below, unless withDetail is false because ReloadList repositions
        // first.
        const QSignalBlocker quiet(DBGrid);  // the lines follow once, below
        try {
            const SqlText q = bills::BillListQuery(kind(), db().engine(), FSearchObj);
            ProcessWindow wait;
            DBGrid->setQuery(db(), q.sql, q.params);
        } catch (const DbError& e) {
            ErrorBox(e.message(), QStringLiteral("错误提示"));
            ok = false;
        } catch (const std::invalid_argument& e) {
            ErrorBox(QString::fromUtf8(e.what()), QStringLiteral("错误提示"));
            ok = false;
        }
    }
    if (withDetail) RefreshDetail();
    return ok;
}

void TfrmBaseDataLeftManager::ReloadList() {
    // Row, bill number and sort indicator are taken before the search, because reloading the grid
    // resets them.
    const int row = DBGrid->currentRow();
    const QString code = CurrentBillCode();
    const QHeaderView* header = DBGrid->view()->horizontalHeader();
    const int sortColumn = header->sortIndicatorSection();
    const Qt::SortOrder order = header->sortIndicatorOrder();
    if (!runSearch(false)) return;
    const QSignalBlocker quiet(DBGrid);
    // The range check skips restoring when no column is sorted or the column is no longer in the
    // grid.
    if (sortColumn >= 0 && sortColumn < DBGrid->columnCount()) DBGrid->sortByColumn(sortColumn, order);
    // Neither row 0 nor no row (-1) is restored.
    if (row > 0 && !DBGrid->isEmpty()) {
        DBGrid->setCurrentRow(row);  // at most the last row
        // The same bill, when one bill before it came or went.
        const int at = DBGrid->currentRow();
        // Example: the bill was at row 5 and a new bill now sorts before it, putting it at row 6;
        // setCurrentRow(5) lands on another bill, the numbers differ, rows 4 and 6 are tried, and
        // row 6 matches. Only one row each way is checked.
        if (!code.isEmpty() && CurrentBillCode() != code)
            for (int r : {at - 1, at + 1})
                if (r >= 0 && r < DBGrid->loadedRowCount() && DBGrid->value(r, kBillCode).toString().trimmed() == code) {
                    DBGrid->setCurrentRow(r);
                    break;
                }
    }
    RefreshDetail();
}

void TfrmBaseDataLeftManager::RefreshDetail() {
    const QString code = CurrentBillCode();
    // With no current bill the lines grid is closed, so it never shows the lines of a bill that is
    // no longer selected; a failed query closes it too.
    if (code.isEmpty()) {
        DBGridDetail->closeQuery();
        return;
    }
    try {
        const SqlText q = bills::BillDetailQuery(kind(), db().engine(), code);
        DBGridDetail->setQuery(db(), q.sql, q.params);
    } catch (const DbError& e) {
        DBGridDetail->closeQuery();
        ErrorBox(e.message(), QStringLiteral("错误提示"));
    }
}

bool TfrmBaseDataLeftManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cbbField && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            edtKey->setFocus();
            return true;
        }
        if (!k->text().isEmpty()) return true;  // typing does not pick a field
    }
    return TfrmBaseDataManager::eventFilter(watched, event);
}
