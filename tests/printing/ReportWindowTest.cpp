// The report window: missing templates, the sales template choice, the
// printer box and the template editor. The preview, print and design steps
// are replaced, so nothing modal is shown.
#include "data/Schema.h"
#include "printing/ReportDesigner.h"
#include "printing/ReportKinds.h"
#include "printing/Unit_Report.h"
#include "session/AccountSets.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "session/IniFile.h"
#include "shell/Messages.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTabWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <stdexcept>

namespace {

// Drives TfrmReport and TfrmReportDesign without blocking on modal windows. Each test uses an
// EmptyHome, so Reports holds only the templates the test writes with
// writeFile(templateNamed(...)). Tests open the window through openWith and replace its
// std::function hooks (previewAction, printAction, designAction, printerNames, chooseExportFile,
// chooseImage) with recorders. MessageRecorder catches the messages the window would show, so
// tests can compare their kind, caption and text. Only the preview test lets the real
// QPrintPreviewDialog appear, and it closes that dialog from a timer.
const QString kMissingAtOpen = QStringLiteral("报表文件不存在，请联系软件开发商。");

QByteArray templateNamed(const QString& name) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<report name=\"%1\">\n"
               "  <band kind=\"detail\" height=\"6\">\n"
               "    <text x=\"0\" y=\"0\" w=\"40\" h=\"6\">[从表.\"商品名称\"]</text>\n"
               "  </band>\n"
               "</report>\n")
        .arg(name)
        .toUtf8();
}

// Creates any missing parent folders and truncates the file. An ASSERT here returns only from this
// helper, not from the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// An unreadable or missing file gives empty bytes.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder whose "Reports" holds only what a test writes there.
struct EmptyHome {
    // Members are built before the constructor body runs, so the Reports folder that is cleared
    // lies under the gAppPath in effect once home exists.
    TempHome home;
    EmptyHome() {
        QDir reports(gAppPath + QStringLiteral("Reports"));
        // Deleting and then recreating the folder leaves it empty.
        reports.removeRecursively();
        reports.mkpath(QStringLiteral("."));
    }
};

// Two detail rows. PreviewLog checks that each preview received exactly two.
const QVariantMap kMaster{{"单据编号", "XS-0001"}};
const QList<QVariantMap> kLines{{{"商品名称", "电饭锅"}}, {{"商品名称", "电水壶"}}};

// Opens the window with the caller's rows and runs `whileShown` once it is
// on screen; the window is closed afterwards unless `whileShown` closed it.
// Returns whether the window was shown.
bool openWith(TfrmReport& frm, TBillType kind, const std::function<void()>& whileShown) {
    // The zero-delay timer fires inside the event loop that ShowReport runs. If ShowReport returns
    // without showing the window, the timer is dropped along with frm and shown stays false.
    bool shown = false;
    QTimer::singleShot(0, &frm, [&] {
        shown = frm.isVisible();
        whileShown();
        // reject ends the window's loop, which lets ShowReport return.
        if (frm.isVisible()) frm.reject();
    });
    frm.ShowReport(kind, kMaster, kLines);
    return shown;
}

// Records the template each preview got instead of showing it.
struct PreviewLog {
    QStringList names;
    void attach(TfrmReport& frm) {
        // Returning an empty string reports success; designAction shows the other case, where
        // returning text reports a failure.
        frm.previewAction = [this](const report::ReportTemplate& tpl, const report::ReportData& data) {
            names << tpl.name;
            EXPECT_EQ(data.detail.size(), 2);
            return QString();
        };
    }
};

}  // namespace

TEST(ReportWindow, MissingTemplateAtOpeningDoesNotShowTheWindow) {
    struct Case {
        const char* what;
        TBillType kind;
        bool writeTemplate;
        bool shown;
    } cases[] = {
        {"bill kind, file present", btCKJH, true, true},
        {"bill kind, file absent", btCKJH, false, false},
        {"report kind, file present", btDayReport, true, true},
        {"profit report: no template", btSpCos, false, false},
        {"statistics: no template", btSXCHCount, false, false},
    };
    // Each case gets a fresh empty home and its own window.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyHome home;
        if (c.writeTemplate) writeFile(templatePath(c.kind), templateNamed("t"));
        MessageRecorder rec;
        TfrmReport frm;
        // The window appears only when the kind's template file exists. btSpCos and btSXCHCount
        // have no template, so they always get the error.
        EXPECT_EQ(openWith(frm, c.kind, [] {}), c.shown);
        if (c.shown) {
            EXPECT_TRUE(rec.messages.isEmpty());
        } else {
            ASSERT_EQ(rec.messages.size(), 1);
            EXPECT_EQ(rec.messages[0].kind, MessageKind::Error);
            EXPECT_EQ(rec.messages[0].caption, QStringLiteral("错误提示"));
            EXPECT_EQ(rec.messages[0].text, kMissingAtOpen);
        }
    }
}

TEST(ReportWindow, SalesTemplateChoicePicksItsFileAndAMissingOneKeepsTheWindowOpen) {
    EmptyHome home;
    const QStringList files = reportKind(btSXCH).files;
    ASSERT_EQ(files.size(), 3);
    // Only the first and the third sales template exist.
    writeFile(templatePath(btSXCH, 0), templateNamed("一"));
    writeFile(templatePath(btSXCH, 2), templateNamed("三"));

    struct Case {
        int entry;
        QString printed;  // template name previewed, empty: missing file
    } cases[] = {{1, {}}, {2, QStringLiteral("三")}, {0, QStringLiteral("一")}};

    MessageRecorder rec;
    PreviewLog log;
    TfrmReport frm;
    log.attach(frm);
    QStringList entries;
    int selectedAtStart = -1;
    openWith(frm, btSXCH, [&] {
        for (int i = 0; i < frm.ltvReport->topLevelItemCount(); ++i)
            entries << frm.ltvReport->topLevelItem(i)->text(0);
        selectedAtStart = frm.ltvReport->indexOfTopLevelItem(frm.ltvReport->currentItem());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.entry);
            rec.clear();
            log.names.clear();
            // Resetting to Rejected makes sure that an Accepted result comes from this click.
            frm.setResult(QDialog::Rejected);
            frm.ltvReport->setCurrentItem(frm.ltvReport->topLevelItem(c.entry));
            frm.btnYes->click();
            // FstrReportFileName follows the chosen entry even when its file is missing.
            EXPECT_EQ(frm.FstrReportFileName(), templatePath(btSXCH, c.entry));
            if (c.printed.isEmpty()) {
                ASSERT_EQ(rec.messages.size(), 1);
                // This message differs from kMissingAtOpen: it adds kMakerWebAddress in
                // parentheses.
                EXPECT_EQ(rec.messages[0].text, QStringLiteral("报表文件不存在，请与软件开发商联系。(") +
                                                    kMakerWebAddress + QStringLiteral(")"));
                EXPECT_EQ(rec.messages[0].caption, QStringLiteral("错误提示"));
                EXPECT_TRUE(log.names.isEmpty());
                EXPECT_TRUE(frm.isVisible());
            } else {
                EXPECT_TRUE(rec.messages.isEmpty()) << rec.texts().join('\n').toStdString();
                EXPECT_EQ(log.names, QStringList{c.printed});
                EXPECT_EQ(frm.result(), QDialog::Accepted);
            }
        }
    });
    // Entries show the file names without .fr3, and the first entry is selected when the window
    // opens.
    EXPECT_EQ(entries, (QStringList{"销售出货", "销售出货单二", "销售出货单三"}));
    EXPECT_EQ(selectedAtStart, 0);
}

TEST(ReportWindow, PrinterBoxReadsAndSavesSysSetPrinter) {
    EmptyHome home;
    const QString key = QStringLiteral("Printer");
    {
        TfrmReport frm;  // no key yet
        // With no Printer key in SysSet.ini, the box shows the prompt text.
        EXPECT_EQ(frm.ComboBox1->currentText(), QStringLiteral("请选择打印机"));
    }
    struct Case {
        QString typed;
        QString saved;  // what SysSet.ini holds afterwards
    } cases[] = {
        {QStringLiteral("  办公室打印机 "), QStringLiteral("办公室打印机")},
        {QStringLiteral("   "), QStringLiteral("办公室打印机")},  // blank text is not written
        {QStringLiteral("仓库打印机"), QStringLiteral("仓库打印机")},
    };
    for (const Case& c : cases) {
        TfrmReport frm;
        // Editing the text saves it at once, trimmed. Blank text is not written, so the previous
        // printer stays.
        frm.ComboBox1->setEditText(c.typed);
        EXPECT_EQ(IniFile(sysSetPath()).readString(cfg::SysSet, key), c.saved) << c.typed.toStdString();
    }
    // A new window starts with the saved printer; opening the list refills it
    // with the installed printers and keeps (and does not rewrite) the text.
    TfrmReport frm;
    EXPECT_EQ(frm.ComboBox1->currentText(), QStringLiteral("仓库打印机"));
    // Opening the list calls printerNames to refill it, and the edit text is kept.
    frm.printerNames = [] { return QStringList{"P1", "P2"}; };
    frm.ComboBox1->showPopup();
    frm.ComboBox1->hidePopup();
    EXPECT_EQ(frm.ComboBox1->count(), 2);
    EXPECT_EQ(frm.ComboBox1->itemText(1), QStringLiteral("P2"));
    EXPECT_EQ(frm.ComboBox1->currentText(), QStringLiteral("仓库打印机"));

    MessageRecorder rec;
    // A throwing printerNames becomes an error message that includes the exception's text, and the
    // box keeps its text.
    frm.printerNames = []() -> QStringList { throw std::runtime_error("spooler down"); };
    frm.ComboBox1->showPopup();
    frm.ComboBox1->hidePopup();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("获取打印机失败：spooler down")});
    EXPECT_EQ(frm.ComboBox1->currentText(), QStringLiteral("仓库打印机"));
}

TEST(ReportWindow, DirectPrintUsesTheChosenPrinter) {
    struct Case {
        QString text;
        bool printed;
        bool known;  // names an installed printer: no print dialog
    } cases[] = {
        {QString(), false, false},
        {QStringLiteral("请选择打印机"), true, false},
        {QStringLiteral("P2"), true, true},
        {QStringLiteral("p2"), true, false},  // exact match only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EmptyHome home;
        writeFile(templatePath(btCKJH), templateNamed("t"));
        MessageRecorder rec;
        TfrmReport frm;
        frm.printerNames = [] { return QStringList{"P1", "P2"}; };
        QStringList calls;
        frm.printAction = [&](const report::ReportTemplate&, const report::ReportData&, const QString& name,
                              bool known) {
            // Records the printer name with + for a known printer and - for an unknown one.
            calls << name + (known ? "+" : "-");
            return QString();
        };
        bool openAfter = false;
        openWith(frm, btCKJH, [&] {
            frm.ComboBox1->setEditText(c.text);
            frm.btnPrint->click();
            frm.ComboBox1->hidePopup();
            openAfter = frm.isVisible();
        });
        if (c.printed) {
            EXPECT_EQ(calls, QStringList{c.text + (c.known ? "+" : "-")});
            // A successful print closes the window.
            EXPECT_FALSE(openAfter);
            EXPECT_TRUE(rec.messages.isEmpty());
        } else {
            EXPECT_TRUE(calls.isEmpty());
            EXPECT_TRUE(openAfter);
            ASSERT_EQ(rec.messages.size(), 1);
            EXPECT_EQ(rec.messages[0].kind, MessageKind::Warning);
            EXPECT_EQ(rec.messages[0].caption, QStringLiteral("系统警告"));
            EXPECT_EQ(rec.messages[0].text, QStringLiteral("请选择打印机。"));
        }
    }
}

TEST(ReportWindow, DesignRejectsAMalformedTemplateWithItsLineAndTheNextActionReloads) {
    EmptyHome home;
    const QString path = templatePath(btCKJH);
    writeFile(path, templateNamed("旧"));
    const QByteArray before = readFile(path);

    MessageRecorder rec;
    {
        TfrmReportDesign dlg(path);
        // The editor shows the file's bytes unchanged.
        EXPECT_EQ(dlg.edtXml->toPlainText().toUtf8(), before);
        // Line 3 names a band kind the format does not have.
        dlg.edtXml->setPlainText(QString::fromUtf8(before).replace("kind=\"detail\"", "kind=\"nonsense\""));
        dlg.btnSave->click();
        ASSERT_EQ(rec.messages.size(), 1);
        EXPECT_EQ(rec.messages[0].kind, MessageKind::Error);
        // The error names the file and the failing line.
        EXPECT_TRUE(rec.messages[0].text.contains(QFileInfo(path).fileName())) << rec.messages[0].text.toStdString();
        EXPECT_TRUE(rec.messages[0].text.contains(QStringLiteral("第 3 行"))) << rec.messages[0].text.toStdString();
        // A failed save leaves the file unchanged and does not accept the dialog.
        EXPECT_EQ(readFile(path), before);
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }

    // Through the window: the editor saves a new template, and the preview
    // that follows prints it.
    rec.clear();
    TfrmReport frm;
    PreviewLog log;
    log.attach(frm);
    // A real designer replaces the template and saves it. An empty return means it was saved.
    frm.designAction = [](const QString& file) {
        TfrmReportDesign dlg(file);
        dlg.edtXml->setPlainText(QString::fromUtf8(templateNamed("新")));
        return dlg.save() ? QString() : QStringLiteral("not saved");
    };
    openWith(frm, btCKJH, [&] {
        // After designing, the window stays open, and the next preview reloads the template from
        // the file, giving 新.
        frm.btnDes->click();
        EXPECT_TRUE(frm.isVisible());
        frm.btnYes->click();
    });
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.texts().join('\n').toStdString();
    EXPECT_EQ(log.names, QStringList{QStringLiteral("新")});
}

TEST(ReportWindow, DesignFormEditsReachThePreviewTheSourceAndTheSavedFile) {
    EmptyHome home;
    const QString path = templatePath(btCKJH);
    writeFile(path, templateNamed("表"));
    report::ReportData data;
    data.detail = kLines;
    TfrmReportDesign dlg(path, data);
    // edited() holds the parsed template that the form edits.
    ASSERT_TRUE(dlg.edited().has_value());

    // An item: its text (a bad one is not taken), width and weight.
    ASSERT_TRUE(dlg.selectNode(report::BandKind::Detail, 0));
    EXPECT_EQ(dlg.edtText->text(), QStringLiteral("[从表.\"商品名称\"]"));
    EXPECT_GE(dlg.cbField->findText(QStringLiteral("[从表.\"商品名称\"]")), 1);
    // An unclosed bracket is reported in the status line and is not taken, so item 0 keeps its
    // previous source until a valid text is entered.
    dlg.edtText->setText(QStringLiteral("[从表.\"商品名称\""));
    EXPECT_TRUE(dlg.lbStatus->text().contains(QStringLiteral("右方括号"))) << dlg.lbStatus->text().toStdString();
    dlg.edtText->setText(QStringLiteral("品名：[从表.\"商品名称\"]"));
    EXPECT_TRUE(dlg.lbStatus->text().isEmpty());
    dlg.spW->setValue(55);
    dlg.chkBold->setChecked(true);
    // A second text in the same band, and the page turned.
    ASSERT_TRUE(dlg.selectNode(report::BandKind::Detail));
    dlg.btnAddText->click();
    dlg.tvParts->setCurrentItem(dlg.tvParts->topLevelItem(0));
    // Top-level node 0 carries the page settings, and orientation index 1 is saved as Landscape.
    dlg.cbOrientation->setCurrentIndex(1);

    // A picture beside the template is named relative to it.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(QFileInfo(path).absolutePath() + QStringLiteral("/logo.png")));
    dlg.chooseImage = [&] { return QFileInfo(path).absolutePath() + QStringLiteral("/logo.png"); };
    ASSERT_TRUE(dlg.selectNode(report::BandKind::Detail));
    dlg.btnAddImage->click();
    // An image in the template's own folder is stored by its file name alone.
    EXPECT_EQ(dlg.edtText->text(), QStringLiteral("logo.png"));

    const report::Band* detail = dlg.edited()->band(report::BandKind::Detail);
    // The band now holds three items: the edited text, the added text and the image.
    ASSERT_EQ(detail->items.size(), 3);
    EXPECT_EQ(detail->items[0].source, QStringLiteral("品名：[从表.\"商品名称\"]"));
    EXPECT_TRUE(dlg.edtXml->toPlainText().contains(QStringLiteral("品名："))) << "the source follows the form";
    dlg.preview->updatePreview();
    // The preview renders the two kLines rows on 1 page.
    EXPECT_EQ(dlg.preview->pageCount(), 1);
    EXPECT_TRUE(dlg.lbStatus->text().isEmpty()) << dlg.lbStatus->text().toStdString();

    // The source page: a template that does not parse keeps the form's
    // template; one that does replaces it.
    const QString good = dlg.edtXml->toPlainText();
    // Tab 1 is the source page. Leaving it with XML that does not parse keeps tab 1 open and shows
    // the error in the status line.
    dlg.tabs->setCurrentIndex(1);
    dlg.edtXml->setPlainText(QString(good).replace(QStringLiteral("<band"), QStringLiteral("<bnd")));
    dlg.tabs->setCurrentIndex(0);
    EXPECT_EQ(dlg.tabs->currentIndex(), 1);
    EXPECT_FALSE(dlg.lbStatus->text().isEmpty());
    // Valid XML that changes the band height to 8 replaces the form's template when the tab
    // switches.
    dlg.edtXml->setPlainText(QString(good).replace(QStringLiteral("height=\"6\">"), QStringLiteral("height=\"8\">")));
    dlg.tabs->setCurrentIndex(0);
    EXPECT_EQ(dlg.tabs->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(dlg.edited()->band(report::BandKind::Detail)->height, 8);

    MessageRecorder rec;
    // Saving writes the edited template, and reloading the file checks each change.
    dlg.btnSave->click();
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.texts().join('\n').toStdString();
    const report::ParseResult saved = report::loadTemplate(path);
    ASSERT_TRUE(saved.ok()) << saved.error.text().toStdString();
    EXPECT_EQ(saved.tpl->orientation, QPageLayout::Landscape);
    const report::Item& first = saved.tpl->band(report::BandKind::Detail)->items[0];
    EXPECT_EQ(first.source, QStringLiteral("品名：[从表.\"商品名称\"]"));
    EXPECT_DOUBLE_EQ(first.w, 55);
    EXPECT_TRUE(first.bold);
    ASSERT_EQ(saved.tpl->band(report::BandKind::Detail)->items.size(), 3);
    EXPECT_EQ(saved.tpl->band(report::BandKind::Detail)->items[2].kind, report::ItemKind::Image);
    EXPECT_EQ(saved.tpl->band(report::BandKind::Detail)->items[2].source, QStringLiteral("logo.png"));
}

TEST(ReportWindow, PreviewShowsThePrintedPagesAndClosingItClosesTheWindow) {
    // The real preview dialog, closed by a timer once it is up.
    EmptyHome home;
    writeFile(templatePath(btCKJH), templateNamed("预览"));
    MessageRecorder rec;
    TfrmReport frm;
    QTemporaryDir out;
    QString suggested;
    // Receives the suggested file name and returns where the PDF should go.
    frm.chooseExportFile = [&](const QString& s) {
        suggested = s;
        return out.filePath(QStringLiteral("导出.pdf"));
    };
    int pages = -1;
    const bool shown = openWith(frm, btCKJH, [&] {
        // This timer is queued before the click enters the modal preview, so it fires inside the
        // preview's loop.
        QTimer::singleShot(0, [&] {
            // The preview is shown once it is the active modal window.
            ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget()); }, 5000));
            auto* dlg = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (auto* w = dlg->findChild<QPrintPreviewWidget*>()) pages = w->pageCount();
            // "导出PDF" writes the same pages to the chosen file.
            if (auto* exportPdf = dlg->findChild<QAction*>(QStringLiteral("actExportPdf"))) exportPdf->trigger();
            dlg->reject();
        });
        frm.btnYes->click();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(frm.result(), QDialog::Accepted);
    EXPECT_EQ(suggested, QStringLiteral("预览.pdf"));  // the template's name; a bill adds its number
    EXPECT_TRUE(readFile(out.filePath(QStringLiteral("导出.pdf"))).startsWith("%PDF"));
    ASSERT_EQ(rec.messages.size(), 1);
    // The single message reports where the export was written.
    EXPECT_TRUE(rec.messages[0].text.startsWith(QStringLiteral("已导出到 "))) << rec.messages[0].text.toStdString();
}

TEST(ReportWindow, BillNumberReadsTheBillOrWarnsWhenItIsMissing) {
    EmptyHome home;
    writeFile(templatePath(btCKJH), templateNamed("t"));
    // An SQLite scratch database whose purchase bill JH-1 has one line.
    ScratchDb scratch(Engine::SQLite);
    Database& db = scratch.db();
    createAccountSet(db);
    db.exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName) VALUES (:c, :n)"),
            {{":c", QStringLiteral("SP001")}, {":n", QStringLiteral("无线鼠标")}});
    db.exec(QStringLiteral("INSERT INTO CKJH (BillCode, dDate) VALUES (:b, :d)"),
            {{":b", QStringLiteral("JH-1")}, {":d", QDate(2026, 3, 1)}});
    db.exec(QStringLiteral("INSERT INTO CKJH_2 (BillCode, SpCode, SpName, SpQty, Sh) VALUES (:b, :c, :n, 2, 1)"),
            {{":b", QStringLiteral("JH-1")}, {":c", QStringLiteral("SP001")}, {":n", QStringLiteral("无线鼠标")}});

    struct Case {
        QString billCode;
        bool shown;
    } cases[] = {{QStringLiteral("  JH-1 "), true}, {QStringLiteral("JH-2"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.billCode.toStdString());
        MessageRecorder rec;
        // The window reads bills from db.
        TfrmReport frm(nullptr, &db);
        QList<report::ReportData> previewed;
        frm.previewAction = [&](const report::ReportTemplate&, const report::ReportData& data) {
            previewed << data;
            return QString();
        };
        bool shown = false;
        QTimer::singleShot(0, &frm, [&] {
            shown = frm.isVisible();
            frm.btnYes->click();
        });
        // The bill code is passed with spaces around it, and JH-1 is still found. JH-2 does not
        // exist, so the window is not shown and ShowReport returns Rejected.
        const int result = frm.ShowReport(btCKJH, c.billCode);
        EXPECT_EQ(shown, c.shown);
        if (c.shown) {
            EXPECT_EQ(result, QDialog::Accepted);
            ASSERT_EQ(previewed.size(), 1);
            EXPECT_EQ(previewed[0].detail.size(), 1);
            EXPECT_EQ(previewed[0].detail[0].value(QStringLiteral("商品名称")).toString(), QStringLiteral("无线鼠标"));
            EXPECT_EQ(previewed[0].variables.value(QStringLiteral("RecordCount")).toInt(), 1);
            EXPECT_TRUE(rec.messages.isEmpty()) << rec.texts().join('\n').toStdString();
        } else {
            EXPECT_EQ(result, QDialog::Rejected);
            EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("不能执行打印，系统找不到该单据，请保存本单据再执行打印。")});
        }
    }
}
