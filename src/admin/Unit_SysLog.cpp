/*
 * Builds the operation-log page. It has a date range that defaults to the current month, an
 * operator filter, and a grid bound to the query SysLogQuery builds from those filters. LoadData
 * runs once during construction, and again on 生成报表 and 刷新. ClearLog empties the log after
 * confirmation and reloads. The saved column layout is applied once, on the first show, and the
 * operator list is read from the log each time it drops down.
 */
#include "admin/Unit_SysLog.h"

#include "data/Common.h"
#include "data/SysLog.h"
#include "session/Globals.h"
#include "session/UnitDm.h"
#include "shell/DataGrid.h"
#include "shell/GridLayout.h"
#include "shell/Messages.h"
#include "shell/UnitBaseForm.h"
#include "shell/Unit_Process.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Used both as the page's object name and as the key under which GetDBGridCol finds the saved
// column layout.
const QString kLayoutName = QStringLiteral("frmSysLog");

// The operator list is read again each time it drops down.
class OperatorBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // The list is rebuilt as a blank entry followed by the names. setCurrentText then reselects
    // the previous text, and a name no longer listed falls back to the blank entry that clear()
    // and addItem left current.
    void showPopup() override {
        const QString current = currentText();
        clear();
        addItem(QString());
        try {
            addItems(LogOperatorNames(dm->ADOCon));
        } catch (const DbError& e) {
            // If reading fails, the warning is shown and the list holds only the blank entry.
            WarningBox(e.message());
        }
        setCurrentText(current);
        QComboBox::showPopup();
    }
};

}  // namespace

TfrmSysLog::TfrmSysLog(QWidget* parent) : QWidget(parent) {
    setObjectName(kLayoutName);
    setWindowTitle(QStringLiteral("系统日志跟踪"));

    const QDate today = QDate::currentDate();
    // The range starts on the first day of the current month and ends on that month's last day, as
    // MonthLastDay gives it.
    dtpFrom = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    dtpTo = new QDateEdit(MonthLastDay(today), this);
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    for (QDateEdit* d : {dtpFrom, dtpTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(gDateFormat);
    }
    cbbOperMan = new OperatorBox(this);
    cbbOperMan->setObjectName(QStringLiteral("cbbOperMan"));
    // The blank entry exists before the first drop-down, so the first LoadData passes an empty
    // operator name.
    cbbOperMan->addItem(QString());
    btnQuery = MakeButton(this, "btnQuery", QStringLiteral("生成报表"));
    btnClear = MakeButton(this, "btnClear", QStringLiteral("清空"));
    btnRefresh = MakeButton(this, "btnRefresh", QStringLiteral("    刷新    "));
    btnClose = MakeButton(this, "btnClose", QStringLiteral("退出"));

    DBGrid = new DataGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setColumns({
        {QStringLiteral("iID"), QStringLiteral("iID"), ColumnKind::Integer, 60},
        {QStringLiteral("dDate"), QStringLiteral("时间"), ColumnKind::Moment, 150},
        {QStringLiteral("sUserName"), QStringLiteral("操作员"), ColumnKind::Text, 100},
        {QStringLiteral("sNote"), QStringLiteral("内容"), ColumnKind::Text, 480},
    });

    connect(btnQuery, &QPushButton::clicked, this, &TfrmSysLog::LoadData);
    connect(btnRefresh, &QPushButton::clicked, this, &TfrmSysLog::LoadData);
    connect(btnClear, &QPushButton::clicked, this, &TfrmSysLog::ClearLog);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    auto* filter = new QFormLayout;
    filter->addRow(QStringLiteral("开始日期 "), dtpFrom);
    filter->addRow(QStringLiteral("结束日期 "), dtpTo);
    filter->addRow(QStringLiteral("操作员 "), cbbOperMan);
    filter->addRow(btnQuery);
    auto* left = new QVBoxLayout;
    left->addLayout(filter);
    left->addStretch();
    auto* toolbar = new QHBoxLayout;
    toolbar->addWidget(btnClear);
    toolbar->addWidget(btnRefresh);
    toolbar->addWidget(btnClose);
    toolbar->addStretch();
    auto* right = new QVBoxLayout;
    right->addLayout(toolbar);
    right->addWidget(DBGrid, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    // A DbError that escapes LoadData during construction is reported as an initialization
    // failure, and the page is still built.
    try {
        LoadData();
    } catch (const DbError& e) {
        ErrorBox(QStringLiteral("初始化失败。") + e.message());
    }
}

void TfrmSysLog::showEvent(QShowEvent* event) {
    // The saved layout is applied only on the first show, so later shows leave the grid's columns
    // as they are.
    if (!m_layoutRestored) {
        m_layoutRestored = true;
        GetDBGridCol(kLayoutName, DBGrid);
    }
    QWidget::showEvent(event);
}

void TfrmSysLog::LoadData() {
    // Lives until LoadData returns, so it spans both the query and any warning box.
    ProcessWindow progress;
    // The operator name is trimmed before it goes to SysLogQuery together with both dates.
    const SysLogQueryText q = SysLogQuery(dtpFrom->date(), dtpTo->date(), cbbOperMan->currentText().trimmed());
    try {
        DBGrid->setQuery(dm->ADOCon, q.sql, q.params);
    } catch (const DbError& e) {
        WarningBox(QStringLiteral("读取系统日志错误,请重试：") + e.message());
    }
}

void TfrmSysLog::ClearLog() {
    // On a failed clear the function returns without reloading. On success it reloads before the
    // info box, so the grid is already empty when the message appears.
    if (!QuestionBox(QStringLiteral("是否要清空所有日志记录。"))) return;
    try {
        ClearSysLog(dm->ADOCon);
    } catch (const DbError& e) {
        WarningBox(e.message());
        return;
    }
    LoadData();
    InfoBox(QStringLiteral("日志已清空。"));
}
