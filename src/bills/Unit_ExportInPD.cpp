/*
 * A dialog that reads a stock-taking terminal's text file into a fixed-size grid of barcode and
 * quantity rows. The user picks a separator, imports one or more files into the empty rows, and
 * can clear the grid. "生成盘点" checks the rows, sets iFlag and accepts the dialog; the caller then
 * reads Rows(). The file chooser is the static chooseFile, so a test can supply a path without
 * showing a dialog.
 */
#include "bills/Unit_ExportInPD.h"

#include "shell/Messages.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Shows an open dialog limited to .txt files; a cancelled dialog gives an empty string, which
// btnImportClick takes as no file.
std::function<QString(QWidget*)> TfrmExportInPD::chooseFile = [](QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("打开"), QString(), QStringLiteral("txt文本文件 (*.txt)"));
};

TfrmExportInPD::TfrmExportInPD(QWidget* parent) : TfrmBase(parent) {
    setObjectName(QStringLiteral("frmExportInPD"));
    setWindowTitle(QStringLiteral("盘点机数据导入"));
    strGrid = new BillGrid(this);
    // The grid has stocktake::kTerminalRows rows; column 1 holds the barcode and column 2 the
    // quantity, and the rest of the class reads and writes only these two columns.
    strGrid->grid()->reset({QStringLiteral("序号"), QStringLiteral("条形码"), QStringLiteral("数量")}, stocktake::kTerminalRows);
    strGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    strGrid->setColumnWidths({50, 200, 100});
    cbbSeparator = new QComboBox(this);
    cbbSeparator->setObjectName(QStringLiteral("cbbSeparator"));
    cbbSeparator->addItems({QStringLiteral("逗号"), QStringLiteral("TAB制表符")});
    // Index -1 leaves no separator chosen, so the first import stops and asks for one.
    cbbSeparator->setCurrentIndex(-1);
    btnImport = MakeButton(this, "btnImport", QStringLiteral("导入TXT文件"));
    btnMake = MakeButton(this, "btnMake", QStringLiteral("生成盘点"));
    btnClean = MakeButton(this, "btnClean", QStringLiteral("清空表格"));
    // A running total of imported rows: each ImportFile adds to it and "清空表格" sets it back to 0.
    edtCount = new QLineEdit(QStringLiteral("0"), this);
    edtCount->setObjectName(QStringLiteral("edtCount"));
    edtCount->setReadOnly(true);

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("条码与数量之间的分隔符"), this));
    side->addWidget(cbbSeparator);
    for (QPushButton* b : {btnImport, btnMake, btnClean}) side->addWidget(b);
    side->addWidget(new QLabel(QStringLiteral("共计行数"), this));
    side->addWidget(edtCount);
    side->addStretch();
    for (const char* note : {"1.导入TXT文件，分成两列，即条码和数量，单次导入最多1000条",
                             "2.导入文件后点生成盘点按钮即可把数据导入到盘点单中",
                             "3.导入前请选择好条码与数量之间的分隔符，否则显示不正确"}) {
        auto* l = new QLabel(QString::fromUtf8(note), this);
        l->setWordWrap(true);
        side->addWidget(l);
    }
    auto* lay = new QHBoxLayout(this);
    lay->addWidget(strGrid, 1);
    lay->addLayout(side);
    resize(640, 480);

    connect(btnImport, &QPushButton::clicked, this, &TfrmExportInPD::btnImportClick);
    connect(btnMake, &QPushButton::clicked, this, &TfrmExportInPD::btnMakeClick);
    connect(btnClean, &QPushButton::clicked, this, &TfrmExportInPD::btnCleanClick);
}

// Appends one entry for each grid row, with the barcode trimmed; a quantity that does not parse
// becomes a default Fixed4.
QList<stocktake::TerminalRow> TfrmExportInPD::Rows() const {
    QList<stocktake::TerminalRow> out;
    for (const billentry::Row& r : strGrid->grid()->rows())
        out.append({r.value(1).trimmed(), Fixed4::parse(r.value(2).trimmed()).value_or(Fixed4())});
    return out;
}

void TfrmExportInPD::btnImportClick() {
    // Index -1 means no separator is chosen yet.
    if (cbbSeparator->currentIndex() < 0) {
        InfoBox(QStringLiteral("请选择条码与数量之间的分隔符"));
        cbbSeparator->showPopup();
        return;
    }
    const QString file = chooseFile(this);
    if (!file.isEmpty()) ImportFile(file);
}

void TfrmExportInPD::ImportFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        ErrorBox(QStringLiteral("无法读取文件：") + fileName);
        return;
    }
    // A terminal file is small; anything much larger is not one.
    const QByteArray bytes = f.read(4 * 1024 * 1024);
    // Index 1 is the TAB entry; any other index reads with commas.
    const stocktake::TerminalFile read = stocktake::ReadTerminalFile(
        bytes, cbbSeparator->currentIndex() == 1 ? stocktake::Separator::Tab : stocktake::Separator::Comma);
    BillGridModel* g = strGrid->grid();
    int placed = 0, target = 0;
    for (const stocktake::TerminalRow& r : read.rows) {
        while (target < g->rowCount() && !g->text(target, 1).trimmed().isEmpty()) ++target;
        // When no empty row is left, the remaining file rows are not placed and are counted below.
        if (target >= g->rowCount()) break;
        g->rows()[target][1] = r.barcode;
        g->rows()[target][2] = r.qty.format(QStringLiteral("0.####"));
        ++placed;
    }
    // The rows were written straight into rows(), so the model is told once after the loop.
    g->rowsChanged();
    edtCount->setText(QString::number(edtCount->text().toInt() + placed));
    // Rows the reader dropped, plus rows it returned that found no empty grid row. For example, 5
    // dropped and 1000 returned with 990 placed gives 15.
    const int leftOut = read.leftOut + int(read.rows.size()) - placed;
    // A read error is shown after the rows that were read have been placed; those rows stay in the
    // grid.
    if (!read.error.isEmpty()) ErrorBox(read.error);
    if (leftOut > 0)
        InfoBox(QStringLiteral("单次导入最多1000条，文件中还有%1行没有导入。").arg(leftOut));
}

void TfrmExportInPD::btnMakeClick() {
    QList<std::pair<QString, QString>> rows;
    for (const billentry::Row& r : strGrid->grid()->rows()) rows.append({r.value(1), r.value(2)});
    // The untrimmed cell texts go to CheckTerminalRows, and the dialog stays open whenever it
    // reports anything but Ok.
    const Outcome o = stocktake::CheckTerminalRows(rows);
    if (o.kind != Outcome::Ok) {
        InfoBox(o.text);
        return;
    }
    // iFlag must be set before accept(), because the caller reads it after exec() returns.
    iFlag = true;
    accept();
}

void TfrmExportInPD::btnCleanClick() {
    if (!QuestionBox(QStringLiteral("确定要清除表格中的数据吗？"))) return;
    // Clears the grid lines and resets the running count, but only after the user confirms.
    strGrid->grid()->clearLines();
    edtCount->setText(QStringLiteral("0"));
}
