/*
 * Implements the query pages. The constructor builds the toolbar and the grid with footer sums,
 * and wires each button to the virtual hooks. RunQuery opens Query(), which is the report's query
 * built from the virtual Options(), then emits queried whether the query succeeded or failed. The
 * first show checks module rights, runs LoadOnShow and restores a saved column layout; closing
 * saves the layout. The left-panel variant adds date and filter controls that its Options() reads,
 * and it hooks queried to a deferred chart rebuild. The static showReport and pick function
 * objects let the report window and the pickers be swapped out.
 */
#include "reports/UnitBaseQueryManager.h"

#include "admin/ApplyRights.h"
#include "basedata/Unit_ClassSelect.h"
#include "basedata/Unit_SelectCustom.h"
#include "basedata/Unit_SelectEmp.h"
#include "basedata/Unit_SelectSp.h"
#include "basedata/Unit_SetCol.h"
#include "printing/Unit_Report.h"
#include "session/Globals.h"
#include "session/UnitDm.h"
#include "shell/GridLayout.h"
#include "shell/Messages.h"
#include "shell/Unit_Process.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes a text-only, flat toolbar button parented to the bar; the caller still has to put it into
// the bar's layout.
QToolButton* barButton(QWidget* bar, const char* name, const QString& text) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setMinimumSize(52, 30);
    return b;
}

}  // namespace

// The report window is a local object, so it lives only while ShowReport runs. A date is passed on
// only when it is valid, and it is converted to midnight of that day.
std::function<void(TBillType, const QVariantMap&, const QList<QVariantMap>&, const QDate&, const QDate&, QWidget*)>
    TfrmBaseQueryManager::showReport = [](TBillType kind, const QVariantMap& master, const QList<QVariantMap>& rows,
                                          const QDate& from, const QDate& to, QWidget* parent) {
        TfrmReport frm(parent);
        if (from.isValid()) frm.FBeginDate = from.startOfDay();
        if (to.isValid()) frm.FEndDate = to.startOfDay();
        frm.ShowReport(kind, master, rows);
    };

// m_report is a reference, so the report passed in must outlive the window.
TfrmBaseQueryManager::TfrmBaseQueryManager(const reports::QueryReport& report, QWidget* parent)
    : TfrmBaseManager(parent), m_report(report) {
    setObjectName(QStringLiteral("frm") + report.kind);
    setWindowTitle(report.caption);
    ttBar = new QWidget(this);
    ttBar->setObjectName(QStringLiteral("ttBar"));
    m_barLayout = new QHBoxLayout(ttBar);
    m_barLayout->setContentsMargins(4, 2, 4, 2);
    m_barLayout->setSpacing(2);
    btnView = barButton(ttBar, "btnView", QStringLiteral("查看"));
    btnRefresh = barButton(ttBar, "btnRefresh", QStringLiteral("刷新"));
    btnExcel = barButton(ttBar, "btnExcel", QStringLiteral("导出"));
    btnPrint = barButton(ttBar, "btnPrint", QStringLiteral("打印"));
    btnSet = barButton(ttBar, "btnSet", QStringLiteral("设置"));
    btnClose = barButton(ttBar, "btnClose", QStringLiteral("退出"));
    // The buttons go in left to right, then a stretch; AddToolButton inserts before btnClose, so
    // 退出 stays the last button.
    for (QToolButton* b : {btnView, btnRefresh, btnExcel, btnPrint, btnSet, btnClose}) m_barLayout->addWidget(b);
    m_barLayout->addStretch(1);

    DBGrid = new DataGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setColumns(report.columns);
    // A gFontSize of zero or less falls back to 9.
    DBGrid->setFontSize(gFontSize > 0 ? gFontSize : 9);
    DBGrid->view()->verticalHeader()->setDefaultSectionSize(22);
    // The report's footers are field names, but the sum setup takes column captions, so each field
    // is looked up and turned into its caption; fields that have no grid column get no sum.
    QStringList sums;
    for (const QString& f : report.footers) {
        const int c = DBGrid->columnIndex(f);
        if (c >= 0) sums << DBGrid->column(c).caption;
    }
    DBGridEhSum(DBGrid, sums.join(u','));

    connect(btnView, &QToolButton::clicked, this, [this] {
        if (!HasData()) return WarningBox(noDataText);
        ViewRecord();
    });
    // A double-click only works like 查看 while that button is enabled and visible, so a window that
    // hides 查看 ignores double-clicks.
    connect(DBGrid, &DataGrid::rowDoubleClicked, this, [this] {
        if (btnView->isEnabled() && !btnView->isHidden()) btnView->click();
    });
    connect(btnRefresh, &QToolButton::clicked, this, [this] { RefreshRecord(); });
    connect(btnExcel, &QToolButton::clicked, this, [this] {
        if (!HasData()) return WarningBox(QStringLiteral("没有数据可导出。"));
        ToExcel(DBGrid, windowTitle());
    });
    connect(btnPrint, &QToolButton::clicked, this, [this] {
        if (!HasData()) return WarningBox(QStringLiteral("没有数据可打印。"));
        PrintRecord();
    });
    connect(btnSet, &QToolButton::clicked, this, [this] { TfrmSetCol::ShowMe(DBGrid, this); });
    connect(btnClose, &QToolButton::clicked, this, &QWidget::close);

    // From top to bottom: toolbar, m_top (filters above the grid), then m_center with stretch 1.
    // Subclasses insert the left panel at index 0 of m_center and append the chart after the grid.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(ttBar);
    m_top = new QVBoxLayout;
    outer->addLayout(m_top);
    m_center = new QHBoxLayout;
    m_center->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_center, 1);
    m_center->addWidget(DBGrid, 1);
}

// Errors from closing the query are swallowed so that they never leave the destructor.
TfrmBaseQueryManager::~TfrmBaseQueryManager() {
    try {
        DBGrid->closeQuery();
    } catch (...) {
    }
}

// Inserting at the index of btnClose keeps 退出 after every added button.
QToolButton* TfrmBaseQueryManager::AddToolButton(const char* name, const QString& text) {
    QToolButton* b = barButton(ttBar, name, text);
    m_barLayout->insertWidget(m_barLayout->indexOf(btnClose), b);
    return b;
}

bool TfrmBaseQueryManager::HasData() const { return DBGrid->isOpen() && !DBGrid->isEmpty(); }

// Query() calls the virtual Options(), so a subclass that overrides Options changes the statement
// without touching RunQuery.
SqlText TfrmBaseQueryManager::Query() const { return m_report.query(db().engine(), Options()); }

// The wait window is scoped to the try block, so it is gone before any error box appears. On a
// DbError the grid is closed so that rows from an earlier query don't stay on screen;
// errorAsWarning chooses both the box and its title. queried is emitted in both cases, and the
// return value tells the caller which case happened.
bool TfrmBaseQueryManager::RunQuery() {
    const SqlText q = Query();
    bool ok = true;
    try {
        ProcessWindow wait(QStringLiteral("下载数据"));
        DBGrid->setQuery(db(), q.sql, q.params);
    } catch (const DbError& e) {
        DBGrid->closeQuery();
        (errorAsWarning ? WarningBox : ErrorBox)(errorPrefix + e.message(), errorAsWarning ? QStringLiteral("系统警告")
                                                                                          : QStringLiteral("错误提示"));
        ok = false;
    }
    emit queried();
    return ok;
}

// Does nothing when the report has no print kind. fetchAll comes first so that rowCount covers
// every row of the result, not only those fetched so far. Each row becomes a map from field name
// to value, and the current row is passed separately as the master.
void TfrmBaseQueryManager::PrintRows(const QDate& from, const QDate& to) {
    if (!m_report.print) return;
    DBGrid->fetchAll();
    QList<QVariantMap> rows;
    const int n = DBGrid->rowCount();
    for (int r = 0; r < n; ++r) {
        QVariantMap m;
        for (const QString& f : DBGrid->model()->fieldNames()) m.insert(f, DBGrid->value(r, f));
        rows << m;
    }
    showReport(*m_report.print, DBGrid->currentRecord(), rows, from, to, this);
}

// The work runs only on the first show; later shows, for example after a restore, do nothing. The
// saved layout is applied after LoadOnShow, and only when its file exists.
void TfrmBaseQueryManager::showEvent(QShowEvent* event) {
    TfrmBaseManager::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    if (dm && !m_report.module.isEmpty()) ModuleIfTrue(m_report.module, this);
    LoadOnShow();
    if (QFile::exists(GridLayoutFile(objectName()))) GetDBGridCol(objectName(), DBGrid);
}

// A failure while saving the layout is ignored, so the window still closes.
void TfrmBaseQueryManager::closeEvent(QCloseEvent* event) {
    try {
        SaveDBGridCol(objectName(), DBGrid);
    } catch (...) {
    }
    event->accept();
}

// ---------------------------------------------------------------- left panel

std::function<std::optional<QString>(TfrmBaseQueryLeftManager::PickKind, QWidget*)> TfrmBaseQueryLeftManager::pick =
    [](PickKind kind, QWidget* parent) -> std::optional<QString> {
    // Without dm no picker opens, so every filter keeps its value. Partner yields the picked text
    // (Options keeps the part before ')'); Employee yields the name; ProductClass yields an empty
    // string on cancel, which maps to nullopt; every product kind takes the first picked product,
    // with the colour as the fallback field.
    if (!dm) return std::nullopt;
    const Database& d = dm->ADOCon;
    switch (kind) {
    case PickKind::Partner: {
        const auto p = TfrmSelectCustom::Pick(parent, d);
        if (!p) return std::nullopt;
        return p->text();
    }
    case PickKind::Employee: {
        const auto e = TfrmSelectEmp::Pick(parent, d);
        if (!e) return std::nullopt;
        return e->empName;
    }
    case PickKind::ProductClass: {
        const QString c = TfrmClassSelect::Pick(QStringLiteral("ZlSpClass"), parent);
        if (c.isEmpty()) return std::nullopt;
        return c;
    }
    default: {
        const QList<PickedProduct> p = TfrmSelectSp::Pick(parent, d, QStringLiteral("SX"));
        if (p.isEmpty()) return std::nullopt;
        const PickedProduct& sp = p.first();
        return kind == PickKind::ProductCode   ? sp.spCode
               : kind == PickKind::ProductName ? sp.spName
               : kind == PickKind::ProductSpec ? sp.spKg
               : kind == PickKind::ProductBrand ? sp.spPinPai
                                               : sp.spColor;
    }
    }
};

// Active means there is a combo, the check box is either absent or ticked, and the trimmed text is
// not empty. A default Filter has no combo, so a filter that a window never adds is inactive and
// its value() is empty.
bool TfrmBaseQueryLeftManager::Filter::active() const {
    return combo && (!check || check->isChecked()) && !combo->currentText().trimmed().isEmpty();
}

QString TfrmBaseQueryLeftManager::Filter::value() const { return active() ? combo->currentText().trimmed() : QString(); }

namespace {
// A combo whose drop-down runs `open` instead of a list.
class PickCombo : public QComboBox {
public:
    std::function<void()> open;
    using QComboBox::QComboBox;
    // When open is set, the picker replaces the drop-down list, so the combo only ever holds the
    // value last picked.
    void showPopup() override {
        if (open) open();
        else QComboBox::showPopup();
    }
};
}  // namespace

// The dates start as the first and last day of the current month: adding one month to the 1st and
// subtracting a day lands on day 28 to 31, as the month requires.
TfrmBaseQueryLeftManager::TfrmBaseQueryLeftManager(const reports::QueryReport& report, QWidget* parent)
    : TfrmBaseQueryManager(report, parent) {
    pcLeft = new QTabWidget(this);
    pcLeft->setObjectName(QStringLiteral("pcLeft"));
    pcLeft->setFixedWidth(230);
    auto* page = new QWidget(pcLeft);
    page->setObjectName(QStringLiteral("tsQuery"));
    pcLeft->addTab(page, QStringLiteral("查询信息"));
    m_panel = new QVBoxLayout(page);
    m_filters = new QFormLayout;
    m_panel->addLayout(m_filters);
    const QDate today = QDate::currentDate();
    dtpBegin = new QDateEdit(QDate(today.year(), today.month(), 1), page);
    dtpBegin->setObjectName(QStringLiteral("dtpBegin"));
    dtpEnd = new QDateEdit(QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1), page);
    dtpEnd->setObjectName(QStringLiteral("dtpEnd"));
    for (QDateEdit* d : {dtpBegin, dtpEnd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    m_filters->addRow(QStringLiteral("开始日期"), dtpBegin);
    m_filters->addRow(QStringLiteral("结束日期"), dtpEnd);
    btnOk = new QPushButton(QStringLiteral("生成报表"), page);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    m_panel->addWidget(btnOk);
    m_panel->addStretch(1);
    connect(btnOk, &QPushButton::clicked, this, [this] { RunQuery(); });
    // Index 0 places the panel to the left of the grid.
    center()->insertWidget(0, pcLeft);

    // Rows of unaudited bills are red.
    DBGrid->model()->cellStyle = [this](int row, int, int role) -> QVariant {
        // Only the text colour is styled. A row is red only when IsSH is present, not null and
        // false; a missing or null IsSH keeps the default colour.
        if (row < 0 || role != Qt::ForegroundRole) return {};
        const QVariant sh = DBGrid->value(row, QStringLiteral("IsSH"));
        if (sh.isValid() && !sh.isNull() && !sh.toBool()) return QColor(Qt::red);
        return {};
    };
    // Each query, failed ones included, marks the chart for a rebuild.
    connect(this, &TfrmBaseQueryManager::queried, this, [this] { UpdateChart(); });
}

// Partner and warehouse items have the form "id)name", so the text before the first ')' is kept; a
// warehouse id that does not parse as an integer leaves warehouse unset. A ticked state filter
// with "已审核" selects Audited and any other text selects Unaudited; an unticked one leaves state as
// ReportOptions sets it.
reports::ReportOptions TfrmBaseQueryLeftManager::Options() const {
    reports::ReportOptions o;
    o.from = dtpBegin->date();
    o.to = dtpEnd->date();
    o.partner = fltPartner.value().section(u')', 0, 0);
    o.employee = fltEmployee.value();
    o.code = fltCode.value();
    o.name = fltName.value();
    o.spec = fltSpec.value();
    if (fltWarehouse.active()) {
        bool ok = false;
        const int id = fltWarehouse.value().section(u')', 0, 0).toInt(&ok);
        if (ok) o.warehouse = id;
    }
    if (fltState.active())
        o.state = fltState.value() == u"已审核" ? reports::StateFilter::Audited : reports::StateFilter::Unaudited;
    return o;
}

// The combo stays disabled until its box is ticked. A pick replaces the combo's content with the
// single picked value; a cancelled pick keeps the previous value.
TfrmBaseQueryLeftManager::Filter TfrmBaseQueryLeftManager::AddPickFilter(const char* name, const QString& caption, PickKind kind) {
    Filter f;
    f.check = new QCheckBox(caption, this);
    f.check->setObjectName(QStringLiteral("chk") + QLatin1String(name));
    auto* combo = new PickCombo(this);
    combo->setObjectName(QStringLiteral("cb") + QLatin1String(name));
    combo->setEnabled(false);
    combo->open = [this, combo, kind] {
        if (const std::optional<QString> v = pick(kind, this)) {
            combo->clear();
            combo->addItem(*v);
        }
    };
    f.combo = combo;
    connect(f.check, &QCheckBox::toggled, combo, &QWidget::setEnabled);
    m_filters->addRow(f.check, combo);
    return f;
}

// If the warehouses fail to load, the error is dropped and the combo stays empty. Index -1 starts
// with no warehouse selected, so the filter is inactive until one is chosen; without a check box
// it becomes active as soon as a warehouse is chosen.
TfrmBaseQueryLeftManager::Filter TfrmBaseQueryLeftManager::AddWarehouseFilter(const char* name, const QString& caption,
                                                                             bool withCheck) {
    Filter f;
    f.combo = new QComboBox(this);
    f.combo->setObjectName(QStringLiteral("cb") + QLatin1String(name));
    try {
        f.combo->addItems(reports::warehouseItems(db()));
    } catch (const DbError&) {
    }
    f.combo->setCurrentIndex(-1);
    if (withCheck) {
        f.check = new QCheckBox(caption, this);
        f.check->setObjectName(QStringLiteral("chk") + QLatin1String(name));
        f.combo->setEnabled(false);
        connect(f.check, &QCheckBox::toggled, f.combo, &QWidget::setEnabled);
        m_filters->addRow(f.check, f.combo);
    } else {
        m_filters->addRow(caption, f.combo);
    }
    return f;
}

// addItems selects "未审核" by default, so ticking the box alone already filters to unaudited bills.
TfrmBaseQueryLeftManager::Filter TfrmBaseQueryLeftManager::AddStateFilter() {
    Filter f;
    f.check = new QCheckBox(QStringLiteral("审核状态"), this);
    f.check->setObjectName(QStringLiteral("chkSH"));
    f.combo = new QComboBox(this);
    f.combo->setObjectName(QStringLiteral("cbSH"));
    f.combo->addItems({QStringLiteral("未审核"), QStringLiteral("已审核")});
    f.combo->setEnabled(false);
    connect(f.check, &QCheckBox::toggled, f.combo, &QWidget::setEnabled);
    m_filters->addRow(f.check, f.combo);
    return f;
}

// textActivated fires only on a user's choice, not when the index is set in code. A preset for
// which period returns nullopt leaves both dates unchanged.
QComboBox* TfrmBaseQueryLeftManager::AddPresets(const QStringList& presets,
                                                const std::function<std::optional<reports::Period>(const QString&)>& period) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("cbPeriod"));
    combo->addItems(presets);
    m_filters->insertRow(0, QStringLiteral("期间"), combo);
    connect(combo, &QComboBox::textActivated, this, [this, period](const QString& text) {
        if (const auto p = period(text)) {
            dtpBegin->setDate(p->from);
            dtpEnd->setDate(p->to);
        }
    });
    return combo;
}

// Inserted directly below 生成报表, so the note added last sits closest to the button.
void TfrmBaseQueryLeftManager::AddNote(const QString& text) {
    auto* l = new QLabel(text, this);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: red"));
    m_panel->insertWidget(m_panel->indexOf(btnOk) + 1, l);
}

// The check box is created on the first query of a window that has makeChart. The build is
// deferred with a zero-delay timer so that the grid's first rows draw first, and it is scheduled
// only when the chart is not already stale, so several queries before the timer fires queue one
// build. If the chart is hidden, it stays stale until the box is ticked again.
void TfrmBaseQueryLeftManager::UpdateChart() {
    if (!makeChart) return;
    if (!chkChart) {
        chkChart = new QCheckBox(QStringLiteral("显示图表"), this);
        chkChart->setObjectName(QStringLiteral("chkChart"));
        chkChart->setChecked(true);
        m_panel->insertWidget(m_panel->indexOf(btnOk) + 1, chkChart);
        connect(chkChart, &QCheckBox::toggled, this, [this](bool on) {
            if (on && m_chartStale) BuildChart();
            if (chartBox) chartBox->setVisible(on);
        });
    }
    // The previous chart stays until its successor is built.
    if (!m_chartStale) QTimer::singleShot(0, this, [this] {
        if (chkChart->isChecked()) BuildChart();
    });
    m_chartStale = true;
}

// The stale flag is cleared before building, so a failed build is not retried until the next
// query. The old chart is removed before makeChart runs, so a DbError or a null result leaves no
// chart at all. The new chart goes right of the grid with stretch 0 and its width held between 320
// and 440.
void TfrmBaseQueryLeftManager::BuildChart() {
    if (!m_chartStale) return;
    m_chartStale = false;
    if (chartBox) {
        center()->removeWidget(chartBox);
        chartBox->deleteLater();
    }
    chartBox = nullptr;
    try {
        chartBox = makeChart(*this);
    } catch (const DbError&) {
        // the grid reports its own errors; no chart then
    }
    if (!chartBox) return;
    chartBox->setParent(this);
    chartBox->setMinimumWidth(320);
    chartBox->setMaximumWidth(440);  // the grid keeps the room
    chartBox->setVisible(chkChart->isChecked());
    center()->addWidget(chartBox, 0);
}
