#pragma once
// Query pages: a report is its entry of the query-report table (the core
// query and its columns) plus the filter controls that fill its options.
//
//   TfrmBaseQueryManager        toolbar 查看 刷新 导出 打印 设置 退出, the grid
//                               with footer sums, title sort, saved layout
//   TfrmBaseQueryNotLeftManager the same, filters above the grid
//   TfrmBaseQueryLeftManager    a left panel "查询信息" with 开始日期, 结束日期,
//                               the window's filters and 生成报表; rows whose
//                               IsSH field is false are red; an optional chart
//                               beside the grid
//
// A concrete window declares its filters and overrides Options() (and, where
// it has them, ViewRecord and PrintRecord).
#include "basedata/UnitBaseManagerForm.h"
#include "reports/QueryReports.h"
#include "shell/DataGrid.h"

#include <QDate>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

class TfrmBaseQueryManager : public TfrmBaseManager {
    Q_OBJECT
public:
    TfrmBaseQueryManager(const reports::QueryReport& report, QWidget* parent = nullptr);
    ~TfrmBaseQueryManager() override;

    const reports::QueryReport& report() const { return m_report; }

    QWidget* ttBar;
    QToolButton* btnView;     // 查看
    QToolButton* btnRefresh;  // 刷新
    QToolButton* btnExcel;    // 导出
    QToolButton* btnPrint;    // 打印
    QToolButton* btnSet;      // 设置
    QToolButton* btnClose;    // 退出
    DataGrid* DBGrid;

    virtual void ViewRecord() {}
    virtual void RefreshRecord() { RunQuery(); }
    virtual void PrintRecord() {}
    // The filters as the window's controls hold them.
    virtual reports::ReportOptions Options() const { return {}; }
    // The statement RunQuery opens: the report's query with Options().
    virtual SqlText Query() const;

    // Runs the report's query with Options() under the wait window. A
    // failure shows `errorPrefix` + the message and empties the grid.
    bool RunQuery();
    QString errorPrefix;
    bool errorAsWarning = false;
    // The warning of 查看 without rows.
    QString noDataText = QStringLiteral("没有数据可查看。");

    bool HasData() const;

    // The report window with the report's print kind, the current row as
    // "主表" and every row as "从表"; invalid dates: none. Tests replace it.
    static std::function<void(TBillType kind, const QVariantMap& master, const QList<QVariantMap>& rows,
                              const QDate& from, const QDate& to, QWidget* parent)>
        showReport;
    void PrintRows(const QDate& from = {}, const QDate& to = {});

signals:
    // After every query (also a failed one).
    void queried();

protected:
    QToolButton* AddToolButton(const char* name, const QString& text);
    // Where the page puts its parts: left panel, grid, chart (left to right).
    QHBoxLayout* center() const { return m_center; }
    // Above the grid (filters of the Not-left variant).
    QVBoxLayout* top() const { return m_top; }
    // First show: the data the page starts with (default: the query).
    virtual void LoadOnShow() { RunQuery(); }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    const reports::QueryReport& m_report;
    QHBoxLayout* m_barLayout;
    QHBoxLayout* m_center;
    QVBoxLayout* m_top;
    bool m_shown = false;
};

class TfrmBaseQueryNotLeftManager : public TfrmBaseQueryManager {
    Q_OBJECT
public:
    using TfrmBaseQueryManager::TfrmBaseQueryManager;
};

class TfrmBaseQueryLeftManager : public TfrmBaseQueryManager {
    Q_OBJECT
public:
    TfrmBaseQueryLeftManager(const reports::QueryReport& report, QWidget* parent = nullptr);

    QTabWidget* pcLeft;
    QDateEdit* dtpBegin;   // 开始日期
    QDateEdit* dtpEnd;     // 结束日期
    QPushButton* btnOk;    // 生成报表

    // Dates, the filters that are ticked and not empty.
    reports::ReportOptions Options() const override;

    // The pickers a filter's drop-down opens; tests replace them.
    enum class PickKind { ProductCode, ProductName, ProductSpec, ProductColour, Partner, Employee, ProductBrand, ProductClass };
    static std::function<std::optional<QString>(PickKind kind, QWidget* parent)> pick;

    // A check box that enables a combo filled by a picker (no typing).
    struct Filter {
        QCheckBox* check = nullptr;
        QComboBox* combo = nullptr;
        bool active() const;  // ticked and not empty
        QString value() const;
    };
    Filter AddPickFilter(const char* name, const QString& caption, PickKind kind);
    // A warehouse filter ("id)name" items); `withCheck` adds its check box.
    Filter AddWarehouseFilter(const char* name, const QString& caption, bool withCheck = true);
    // 审核状态: a check box and "未审核" / "已审核".
    Filter AddStateFilter();
    // A combo of period presets that sets the dates (and nothing else).
    QComboBox* AddPresets(const QStringList& presets, const std::function<std::optional<reports::Period>(const QString&)>& period);
    void AddNote(const QString& text);

    // The chart beside the grid (hidden with the check box "显示图表").
    QCheckBox* chkChart = nullptr;
    QWidget* chartBox = nullptr;
    // Builds the chart from the rows of the last query; a report with a chart sets it.
    std::function<QWidget*(const TfrmBaseQueryLeftManager&)> makeChart;
    // After a query: the chart is rebuilt once the grid's first rows are on
    // screen (it reads every row), and only while it is shown.
    void UpdateChart();
    void BuildChart();

    Filter fltPartner, fltEmployee, fltCode, fltName, fltSpec, fltColour, fltWarehouse, fltState;

protected:
    QFormLayout* filters() const { return m_filters; }

private:
    QFormLayout* m_filters;
    QVBoxLayout* m_panel;
    bool m_chartStale = false;
};
