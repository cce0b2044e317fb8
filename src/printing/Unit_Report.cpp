/*
 * Runs the report output dialog. A caller fills the template list for a bill kind and supplies the
 * master and detail rows, either read from the database by bill number or passed in directly. The
 * dialog is shown only when the template file exists. Each button goes through runAction, which
 * resolves the template file, reloads and parses it, builds ReportData with the period variables,
 * and hands it to the replaceable preview, print or design function. The default preview and print
 * functions render through the report engine on a QPrinter and return the first rendering error as
 * text. The printer box is refilled before each popup, and its edited text is saved to the
 * settings file except while a refill runs.
 */
#include "printing/Unit_Report.h"

#include "data/Database.h"
#include "printing/ReportDesigner.h"
#include "printing/ReportTemplate.h"
#include "session/AccountSets.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "session/IniFile.h"
#include "shell/Messages.h"
#include "session/UnitDm.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

// Edit text of the printer box when the settings file holds no Printer entry.
const QString kNoPrinter = QStringLiteral("请选择打印机");
// Returned by defaultPrint when its print dialog is cancelled. runAction compares the result with
// it and returns quietly instead of reporting a failure. It is non-empty, so it cannot be mistaken
// for success.
const QString kCancelled = QStringLiteral("\x01");

QString makerTail() { return QStringLiteral("(") + kMakerWebAddress + QStringLiteral(")"); }

// Common failure message: the reason is placed between fixed texts and followed by the maker tail.
void printFailed(const QString& reason) {
    ErrorBox(QStringLiteral("打印失败，调用打印进程出错，错误信息：") + reason + QStringLiteral("; 请与软件开发商联系。") +
             makerTail());
}

// Paints the report onto `printer`; the first failure is kept in `error`.
void paintOn(const report::ReportTemplate& tpl, const report::ReportData& data, QPrinter* printer, QString* error) {
    // The preview dialog can emit paintRequested more than once, so only the first failure is kept
    // and later ones cannot overwrite it.
    const report::RenderResult r = report::renderReport(tpl, data, *printer);
    if (!r.ok && error->isEmpty()) *error = r.error.text();
}

// The preview dialog with an extra "导出PDF" on its tool bar.
QString defaultPreview(const report::ReportTemplate& tpl, const report::ReportData& data,
                       const std::function<QString(const QString&)>& chooseFile, QWidget* parent) {
    // The template's page layout is applied before the dialog opens, so the preview pages have the
    // template's size and margins.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(tpl.pageLayout());
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setWindowTitle(QStringLiteral("报表预览"));
    QString error;
    // The lambdas capture locals by reference. This works because dlg.exec() blocks until the
    // dialog closes, so every paint and export request runs while they are alive.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                     [&](QPrinter* p) { paintOn(tpl, data, p, &error); });
    // If no tool bar is found, the preview still works, just without the export action.
    if (auto* bar = dlg.findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* exportPdf = bar->addAction(QStringLiteral("导出PDF"));
        exportPdf->setObjectName(QStringLiteral("actExportPdf"));
        QObject::connect(exportPdf, &QAction::triggered, &dlg, [&] {
            // Suggested name is the template name, then a space and the bill code when the master
            // row has a non-blank BillCode, then ".pdf". For example, "Invoice" with "A17" gives
            // "Invoice A17.pdf", and "Invoice" alone gives "Invoice.pdf".
            const QString bill = data.master.value(QStringLiteral("BillCode")).toString().trimmed();
            const QString file = chooseFile(tpl.name + (bill.isEmpty() ? QString() : QLatin1Char(' ') + bill) +
                                            QStringLiteral(".pdf"));
            // An empty name means the file chooser was cancelled.
            if (file.isEmpty()) return;
            // Export renders straight into the file, separately from the preview printer. Its
            // outcome is shown here and never reaches the returned error, so a failed export does
            // not make the preview fail.
            const report::RenderResult r = report::renderToPdf(tpl, data, file);
            if (r.ok)
                InfoBox(QStringLiteral("已导出到 ") + QDir::toNativeSeparators(file));
            else
                ErrorBox(QStringLiteral("导出失败：") + r.error.text());
        });
    }
    dlg.exec();
    // Only paint errors from the preview come back; an empty text means success.
    return error;
}

QString defaultPrint(const report::ReportTemplate& tpl, const report::ReportData& data, const QString& printerName,
                     bool known, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    // The configured name is set first, so a known printer is used without asking.
    printer.setPrinterName(printerName);
    printer.setPageLayout(tpl.pageLayout());
    // For a name that is not an installed printer, the print dialog lets the user pick one.
    // Cancelling returns kCancelled before anything is painted.
    if (!known) {
        QPrintDialog dlg(&printer, parent);
        if (dlg.exec() != QDialog::Accepted) return kCancelled;
    }
    QString error;
    paintOn(tpl, data, &printer, &error);
    return error;
}

// Bills and warehouse names are read here when no connection was given.
const Database& fallbackDb() {
    // One default-constructed Database, created on first use and shared by every caller that has
    // neither an explicit connection nor a data module.
    static const Database none;
    return none;
}

}  // namespace

void TPrinterBox::showPopup() {
    // Runs the hook before the list opens, so the window can refill the items. Without a hook it
    // behaves as a plain combo box.
    if (beforePopup) beforePopup();
    QComboBox::showPopup();
}

TfrmReport::TfrmReport(QWidget* parent, const Database* db) : TfrmBase(parent), m_db(db) {
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("报表输出"));
    setModal(true);
    resize(420, 320);

    ltvReport = new QTreeWidget(this);
    ltvReport->setObjectName(QStringLiteral("ltvReport"));
    ltvReport->setHeaderLabels({QStringLiteral("报表名称")});
    ltvReport->setRootIsDecorated(false);
    ltvReport->header()->setStretchLastSection(true);

    lbPrinter = new QLabel(QStringLiteral("选择打印机 "), this);
    ComboBox1 = new TPrinterBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Editable with NoInsert: a printer name can be typed without being added to the list.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // The installed printers are listed lazily, each time the list is opened.
    ComboBox1->beforePopup = [this] { refillPrinters(); };
    lbPrinter->setBuddy(ComboBox1);

    btnYes = MakeButton(this, "btnYes", QStringLiteral("打印预览"));
    btnPrint = MakeButton(this, "btnPrint", QStringLiteral("直接打印"));
    btnDes = MakeButton(this, "btnDes", QStringLiteral("设计单据"));
    for (QPushButton* b : {btnYes, btnPrint, btnDes}) {
        // Auto-default is switched off so that no button becomes the default just by taking focus.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, &TfrmReport::buttonClicked);
    }

    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(lbPrinter);
    printerRow->addWidget(ComboBox1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ltvReport, 1);
    layout->addLayout(printerRow);
    layout->addLayout(ButtonRow({btnYes, btnPrint, btnDes}));

    // Restores the saved printer. This runs before the handler below is connected, so restoring
    // does not write the value back.
    ComboBox1->setEditText(IniFile(sysSetPath()).readString(cfg::SysSet, QStringLiteral("Printer"), kNoPrinter));
    // Every change of the chosen printer is remembered for the next print.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // Set by refillPrinters while it clears and refills the box.
        if (m_loadingPrinters) return;
        const QString t = text.trimmed();
        // Blank text is not saved, so clearing the box keeps the last saved printer.
        if (!t.isEmpty()) IniFile::write(sysSetPath(), cfg::SysSet, QStringLiteral("Printer"), t);
    });

    // Default implementations of the replaceable functions. Tests can assign others after
    // construction.
    printerNames = [] { return QPrinterInfo::availablePrinterNames(); };
    chooseExportFile = [this](const QString& suggested) {
        // The proposed file is placed in the user's documents folder.
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), QDir(dir).filePath(suggested),
                                            QStringLiteral("PDF 文件 (*.pdf)"));
    };
    previewAction = [this](const report::ReportTemplate& tpl, const report::ReportData& data) {
        return defaultPreview(tpl, data, chooseExportFile, this);
    };
    printAction = [this](const report::ReportTemplate& tpl, const report::ReportData& data, const QString& name,
                         bool known) { return defaultPrint(tpl, data, name, known, this); };
    // The designer gets the current rows as sample data. This default always returns an empty
    // text, so designing never produces a failure message.
    designAction = [this](const QString& path) {
        TfrmReportDesign dlg(path, prepareData(), this);
        dlg.exec();
        return QString();
    };
}

TfrmReport::~TfrmReport() = default;

void TfrmReport::fillTemplateList(TBillType kind) {
    m_kind = kind;
    ltvReport->clear();
    const ReportKind& rk = reportKind(kind);
    // Only btSXCH offers a choice: one row per file of the kind, and the selected row picks the
    // file in runAction. Every other kind shows a single fixed row.
    m_salesChoice = kind == btSXCH;
    if (m_salesChoice) {
        // One entry per sales template, named by its file.
        for (const QString& file : rk.files)
            new QTreeWidgetItem(ltvReport, {QFileInfo(file).completeBaseName()});
    } else {
        new QTreeWidgetItem(ltvReport, {QStringLiteral("报表模版")});
    }
    // Default template path; for btSXCH, runAction recomputes it from the selected row.
    m_fileName = templatePath(kind);
}

int TfrmReport::ShowReport(TBillType kind, const QString& billCode) {
    fillTemplateList(kind);
    m_master.clear();
    m_detail.clear();
    // Rows are read only for bill kinds whose template exists. Otherwise master and detail stay
    // empty, and showIfTemplate reports a missing template.
    if (reportKind(kind).isBill && !m_fileName.isEmpty() && QFileInfo::exists(m_fileName)) {
        // Connection order: the one passed to the constructor, then the data module's connection,
        // then the shared fallback.
        const Database& db = m_db ? *m_db : (dm ? dm->ADOCon : fallbackDb());
        try {
            m_master = readBillMaster(db, kind, billCode);
            // No master row means the bill is not in the database (for example, it was never
            // saved). The window is not shown.
            if (m_master.isEmpty()) {
                WarningBox(QStringLiteral("不能执行打印，系统找不到该单据，请保存本单据再执行打印。"));
                return QDialog::Rejected;
            }
            m_detail = readBillLines(db, kind, billCode);
        } catch (const DbError& e) {
            ErrorBox(QStringLiteral("打印出错,读取系统表失败，错误信息：") + e.message());
            return QDialog::Rejected;
        }
    }
    return showIfTemplate();
}

int TfrmReport::ShowReport(TBillType kind, const QVariantMap& master, const QList<QVariantMap>& detail) {
    fillTemplateList(kind);
    m_master = master;
    m_detail = detail;
    return showIfTemplate();
}

int TfrmReport::showIfTemplate() {
    // Selects the first row so that runAction has a current item.
    if (QTreeWidgetItem* first = ltvReport->topLevelItem(0)) ltvReport->setCurrentItem(first);
    // The caller-rows overload reaches this without any earlier existence check.
    if (m_fileName.isEmpty() || !QFileInfo::exists(m_fileName)) {
        ErrorBox(QStringLiteral("报表文件不存在，请联系软件开发商。"));
        return QDialog::Rejected;
    }
    return exec();
}

void TfrmReport::buttonClicked() {
    // Dispatches on the object name given to each button through MakeButton; any other sender does
    // nothing.
    const QString name = sender() ? sender()->objectName() : QString();
    if (name == QLatin1String("btnYes"))
        runAction(Action::Preview);
    else if (name == QLatin1String("btnPrint"))
        runAction(Action::Print);
    else if (name == QLatin1String("btnDes"))
        runAction(Action::Design);
}

bool TfrmReport::refillPrinters() {
    QStringList names;
    try {
        // A throwing printerNames leaves the box and its text untouched and returns false.
        names = printerNames();
    } catch (const std::exception& e) {
        ErrorBox(QStringLiteral("获取打印机失败：") + QString::fromUtf8(e.what()));
        return false;
    }
    // Refilling must neither lose nor re-save the chosen text.
    m_loadingPrinters = true;
    const QString text = ComboBox1->currentText();
    // clear(), addItems() and setEditText() each fire currentTextChanged, and the flag makes the
    // save handler ignore all of them. setEditText restores the typed text even when it is not an
    // installed printer.
    ComboBox1->clear();
    ComboBox1->addItems(names);
    ComboBox1->setEditText(text);
    m_loadingPrinters = false;
    return true;
}

// Copies the current rows and adds the report variables. For bills, FBeginDate and FEndDate stay
// unset, so null dates are passed.
report::ReportData TfrmReport::prepareData() const {
    report::ReportData data;
    data.master = m_master;
    data.detail = m_detail;
    const Database& db = m_db ? *m_db : (dm ? dm->ADOCon : fallbackDb());
    addReportVariables(data, db, FBeginDate.date(), FEndDate.date());
    return data;
}

void TfrmReport::runAction(Action action) {
    // Maps the selected row to a template index. With no current item, index 0 is used, and a
    // negative index is also clamped to 0.
    if (m_salesChoice) {
        QTreeWidgetItem* item = ltvReport->currentItem();
        const int index = item ? ltvReport->indexOfTopLevelItem(item) : 0;
        m_fileName = templatePath(m_kind, index < 0 ? 0 : index);
    }
    // Checked again because the file can disappear while the window is open.
    if (m_fileName.isEmpty() || !QFileInfo::exists(m_fileName)) {
        ErrorBox(QStringLiteral("报表文件不存在，请与软件开发商联系。") + makerTail());
        return;
    }
    try {
        if (action == Action::Design) {
            // The file is read again at the next action, so saved changes show there.
            const QString err = designAction(m_fileName);
            if (!err.isEmpty()) printFailed(err);
            return;
        }
        // Read afresh at every action: a changed file takes effect at once.
        const report::ParseResult parsed = report::loadTemplate(m_fileName);
        if (!parsed.ok()) {
            printFailed(parsed.error.text());
            return;
        }
        const report::ReportData data = prepareData();
        if (action == Action::Preview) {
            const QString err = previewAction(*parsed.tpl, data);
            if (!err.isEmpty()) {
                printFailed(err);
                return;
            }
            // A successful preview closes the window with Accepted.
            accept();
            return;
        }
        const QString printer = ComboBox1->currentText().trimmed();
        // Opening the popup also refills the list, so the user can pick an installed printer
        // straight away.
        if (printer.isEmpty()) {
            WarningBox(QStringLiteral("请选择打印机。"));
            ComboBox1->showPopup();
            return;
        }
        bool known = false;
        // Counts as known only if the refill succeeded and the text matches an entry exactly, case
        // included. For example, typed "hp laser" against installed "HP Laser" is unknown, so the
        // print dialog is shown first.
        if (refillPrinters()) known = ComboBox1->findText(printer, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0;
        const QString err = printAction(*parsed.tpl, data, printer, known);
        // A cancelled print dialog leaves the window open without any message.
        if (err == kCancelled) return;
        if (!err.isEmpty()) {
            printFailed(err);
            return;
        }
        accept();
    } catch (const std::exception& e) {
        printFailed(QString::fromUtf8(e.what()));
    }
}
