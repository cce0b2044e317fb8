/*
 * Shows a modal grid of stock items returned by StockWarningSql, with an export to an .xlsx file.
 * The grid's column layout is read under the form's layout name on first show and saved on every
 * close. The file chooser and the opener for the exported file are held in replaceable function
 * members, and ExportToExcel calls them only when they are set.
 */
#include "app/Unit_ShowStockWarning.h"

#include "data/DataServices.h"
#include "shell/DataGrid.h"
#include "shell/GridLayout.h"
#include "shell/Messages.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The layout name doubles as the object name and as the key for the saved grid columns.
const QString kLayoutName = QStringLiteral("frmShowStockWarning");
const QString kSheetName = QStringLiteral("StockWarning");
}  // namespace

TfrmShowStockWarning::TfrmShowStockWarning(const Database& db, QWidget* parent) : TfrmBase(parent) {
    setObjectName(kLayoutName);
    setWindowTitle(QStringLiteral("库存警报"));
    setModal(true);
    resize(900, 460);

    lbTip = new QLabel(QStringLiteral("提示：在【系统管理】-【系统参数设置】中可以取消该窗口的显示 "), this);
    lbTip->setObjectName(QStringLiteral("lbTip"));
    lbTip->setTextFormat(Qt::PlainText);
    QPalette tipPalette = lbTip->palette();
    tipPalette.setColor(QPalette::WindowText, Qt::red);
    lbTip->setPalette(tipPalette);

    DBGrid = new DataGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setColumns({
        {QStringLiteral("SpCode"), QStringLiteral("商品编码"), ColumnKind::Text, 90},
        {QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text, 140},
        {QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text, 90},
        {QStringLiteral("SpDW"), QStringLiteral("计量单位"), ColumnKind::Text, 70},
        {QStringLiteral("SpColor"), QStringLiteral("颜色"), ColumnKind::Text, 60},
        {QStringLiteral("SpPinPai"), QStringLiteral("品牌"), ColumnKind::Text, 80},
        {QStringLiteral("SpLow"), QStringLiteral("库存下限"), ColumnKind::Count, 80},
        {QStringLiteral("SpHi"), QStringLiteral("库存上限"), ColumnKind::Count, 80},
        {QStringLiteral("SpCount"), QStringLiteral("库存数量"), ColumnKind::Count, 80},
        {QStringLiteral("CKName"), QStringLiteral("所在仓库"), ColumnKind::Text, 100},
    });

    btnOK = MakeButton(this, "btnOK", QStringLiteral("知道了"));
    btnExcel = MakeButton(this, "btnExcel", QStringLiteral("导出Excel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnExcel, &QPushButton::clicked, this, &TfrmShowStockWarning::ExportToExcel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbTip);
    layout->addWidget(DBGrid, 1);
    layout->addLayout(ButtonRow({btnExcel, btnOK}));

    // Overwrite confirmation is off because ExportToExcel refuses any existing file itself.
    chooseExportFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("导出Excel"), QString(),
                                            QStringLiteral("Excel文件 (*.xlsx)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    openExportedFile = [](const QString& file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };

    // A query failure is reported, but the dialog is still built, with an empty grid.
    try {
        DBGrid->setQuery(db, StockWarningSql());
    } catch (const DbError& e) {
        // The warning is a courtesy after login; a failure must not stop the program.
        ErrorBox(e.message());
    }
}

void TfrmShowStockWarning::showEvent(QShowEvent* event) {
    // The column layout is restored on the first show only, so later shows keep widths changed
    // during this session.
    if (!m_layoutRestored) {
        m_layoutRestored = true;
        GetDBGridCol(kLayoutName, DBGrid);
    }
    TfrmBase::showEvent(event);
}

void TfrmShowStockWarning::done(int result) {
    // The layout is saved on accept and reject alike, since both go through done.
    SaveDBGridCol(kLayoutName, DBGrid);
    TfrmBase::done(result);
}

void TfrmShowStockWarning::ExportToExcel() {
    if (DBGrid->isEmpty()) {
        WarningBox(QStringLiteral("没有数据可导出。"));
        return;
    }
    QString file = chooseExportFile ? chooseExportFile().trimmed() : QString();
    // A cancelled chooser or a blank name ends the export quietly.
    if (file.isEmpty()) return;
    // The file is an .xlsx workbook; a name without that ending gets it.
    if (QFileInfo(file).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
        file += QStringLiteral(".xlsx");
    // The existence check sees the final name: "stock" is checked as "stock.xlsx", while
    // "stock.XLSX" is kept as typed.
    if (QFileInfo::exists(file)) {
        WarningBox(QStringLiteral("文件已经存在，请输入其它的文件名。"));
        return;
    }
    if (!DBGrid->exportToExcel(kSheetName, file)) {
        ErrorBox(QStringLiteral("导出文件失败，请您重新试一下次。"));
        return;
    }
    // Opening is offered only after a successful export, and it is skipped if no opener is set.
    if (QuestionBox(QStringLiteral("文件已经成功导出，是否现在打开该文件？")) && openExportedFile)
        openExportedFile(file);
}
