#pragma once
// The report window "报表输出": every printout of the program goes through it.
// A caller names a report kind and hands over a bill number or the rows to
// print; the operator chooses a template (sales bills have three) and a
// printer, then previews, prints directly or edits the template.
//
//   TfrmReport frm(this);
//   frm.ShowReport(btCKJH, billCode);             // a bill from a list
//   frm.ShowReport(btCKJH, master, lines);        // a bill window's own rows
//   frm.FBeginDate = from; frm.FEndDate = to;     // report windows, before:
//   frm.ShowReport(btDayReport, currentRow, rows);
//
// ShowReport returns when the window closes; a missing template gives its
// message and the window is not shown.
#include "printing/ReportEngine.h"
#include "printing/ReportKinds.h"
#include "shell/UnitBaseForm.h"

#include <QComboBox>
#include <QDateTime>

#include <functional>

class Database;
class QLabel;
class QPrinter;
class QPushButton;
class QTreeWidget;

// The printer box: opening its list asks the window to refill it first.
class TPrinterBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;
    void showPopup() override;
};

class TfrmReport : public TfrmBase {
    Q_OBJECT
public:
    // `db` reads bills and warehouse names; null: the data module's connection.
    explicit TfrmReport(QWidget* parent = nullptr, const Database* db = nullptr);
    ~TfrmReport() override;

    // A bill of a bill kind by its number (read from the account set). Other
    // kinds have no rows to read here and use the second form. Returns the
    // dialog result (Accepted after a preview or print), Rejected when the
    // window was not shown.
    int ShowReport(TBillType kind, const QString& billCode);
    // The caller's rows: `master` is "主表" (a bill's header, or the current
    // row of a report window), `detail` is "从表".
    int ShowReport(TBillType kind, const QVariantMap& master, const QList<QVariantMap>& detail);

    // Report period offered to templates as htBeginDate / htEndDate; bills
    // leave them unset.
    QDateTime FBeginDate;
    QDateTime FEndDate;

    TBillType MyBillType() const { return m_kind; }
    QString FstrReportFileName() const { return m_fileName; }

    // The modal parts, replaceable in tests. Each returns an empty text on
    // success, otherwise the reason it failed.
    // Shows the preview of the prepared report.
    std::function<QString(const report::ReportTemplate&, const report::ReportData&)> previewAction;
    // Prints on `printerName`; `known` tells whether it names an installed
    // printer (otherwise the print dialog is shown first). A cancelled dialog
    // returns "\x01" (nothing printed, nothing to report).
    std::function<QString(const report::ReportTemplate&, const report::ReportData&, const QString& printerName,
                          bool known)>
        printAction;
    // Opens the template file in the designer.
    std::function<QString(const QString& path)> designAction;
    // Names of the installed printers; throws std::exception when they cannot be listed.
    std::function<QStringList()> printerNames;
    // The file the preview's "导出PDF" writes, asked with `suggested` as the
    // proposal; empty: cancelled.
    std::function<QString(const QString& suggested)> chooseExportFile;

    // Runs one of the three buttons' actions, as clicking it does.
    enum class Action { Preview, Print, Design };
    void runAction(Action action);

    // Refills the printer box from the installed printers, keeping its text.
    // False (after the error message) when they cannot be listed.
    bool refillPrinters();

    QTreeWidget* ltvReport = nullptr;  // the template list, column "报表名称"
    QLabel* lbPrinter = nullptr;
    TPrinterBox* ComboBox1 = nullptr;  // the printer box
    QPushButton* btnYes = nullptr;     // 打印预览
    QPushButton* btnPrint = nullptr;   // 直接打印
    QPushButton* btnDes = nullptr;     // 设计单据

private:
    void fillTemplateList(TBillType kind);
    int showIfTemplate();
    void buttonClicked();
    report::ReportData prepareData() const;

    const Database* m_db = nullptr;
    TBillType m_kind = btCKJH;
    bool m_salesChoice = false;
    QString m_fileName;
    QVariantMap m_master;
    QList<QVariantMap> m_detail;
    bool m_loadingPrinters = false;
};

