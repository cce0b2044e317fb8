/*
 * Drives the spreadsheet import window: a workbook is opened, one sheet is read into m_sheet and
 * shown through SheetModel, the mapping boxes are refilled from that sheet's column titles, and
 * "开始导入" first runs a dry run whose per-row verdicts become an extra grid column. The model keeps
 * a pointer to m_sheet, so m_sheet is only replaced while the model is detached. Mapping and
 * fixed-value boxes are registered in m_boxes by caption, and choices() reads their current text
 * for both the check and the import. The file dialog and the desktop opener sit in static function
 * objects so they can be swapped.
 */
#include "basedata/UnitExcelImportForm.h"

#include "session/Globals.h"
#include "session/UnitDm.h"
#include "shell/Messages.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

using namespace sheetimport;

// The loaded sheet as the grid shows it: its columns, then the dry run's
// verdict; the row headers are the spreadsheet's row numbers.
class SheetModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Resetting the sheet also drops any earlier verdicts, so the verdict column disappears until
    // the next dry run.
    void setSheet(const sheets::Sheet* sheet) {
        beginResetModel();
        m_sheet = sheet;
        m_verdicts.clear();
        endResetModel();
    }
    // A full reset is needed because the column count changes when the verdict list goes from
    // empty to filled.
    void setVerdicts(QList<RowVerdict> verdicts) {
        beginResetModel();
        m_verdicts = std::move(verdicts);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !m_sheet ? 0 : int(m_sheet->rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid() || !m_sheet) return 0;
        // The verdict column exists only after a dry run: a sheet of 5 columns shows 5 columns,
        // then 6 once verdicts are set.
        return int(m_sheet->columns.size()) + (m_verdicts.isEmpty() ? 0 : 1);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!m_sheet || !index.isValid()) return {};
        const int columns = int(m_sheet->columns.size());
        // The column just past the sheet's last one is the verdict column; value() yields a
        // default verdict for a row without one, so no index check is needed here.
        if (index.column() == columns) {
            const RowVerdict& v = m_verdicts.value(index.row());
            if (role == Qt::DisplayRole) return v.reason;
            if (role == Qt::ForegroundRole && v.kind == RowVerdict::Refused) return QColor(Qt::red);
            if (role == Qt::ForegroundRole && v.kind == RowVerdict::Skipped) return QColor(Qt::darkGray);
            return {};
        }
        if (role == Qt::DisplayRole) return m_sheet->cell(index.row(), index.column()).text;
        // Refused rows get a pale red ground across all sheet cells; the size check covers a
        // verdict list shorter than the sheet.
        if (role == Qt::BackgroundRole && index.row() < m_verdicts.size() &&
            m_verdicts[index.row()].kind == RowVerdict::Refused)
            return QColor(255, 228, 228);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole || !m_sheet) return {};
        // Row headers count from the sheet's firstRow: with firstRow 2, model row 0 is labelled 2.
        if (o == Qt::Vertical) return m_sheet->firstRow + section;
        // Any section past the sheet's columns is the verdict column, titled "检查结果".
        return section < m_sheet->columns.size() ? m_sheet->columns[section] : QStringLiteral("检查结果");
    }

private:
    const sheets::Sheet* m_sheet = nullptr;
    QList<RowVerdict> m_verdicts;
};

// The default asks with a file dialog; a cancelled dialog gives an empty name, which btnOpenClick
// ignores.
std::function<QString(QWidget*)> TfrmExcelImport::chooseFile = [](QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("打开"), QString(),
                                        QStringLiteral("EXCEL文件 (*.xls *.xlsx);;CSV文件 (*.csv);;"
                                                       "OpenDocument表格 (*.ods);;所有文件 (*)"));
};

// The default hands the template to the desktop's associated program and reports whether that
// started.
std::function<bool(const QString&)> TfrmExcelImport::openWithDesktop = [](const QString& file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
};

TfrmExcelImport::TfrmExcelImport(Target target, const QString& componentName, QWidget* parent)
    : TfrmBase(parent), m_spec(specOf(target)) {
    setObjectName(componentName);
    setWindowTitle(m_spec.caption);

    btnOpen = MakeButton(this, "btnOpen", QStringLiteral("打开要导入的EXCEL文件"));
    btnTemplate = MakeButton(this, "btnTemplate", QStringLiteral("打开导入模板"));
    btnImport = MakeButton(this, "btnImport", QStringLiteral("开始导入"));
    btnHelp = MakeButton(this, "btnHelp", QStringLiteral("导入帮助"));
    btnExit = MakeButton(this, "btnExit", QStringLiteral("退出"));
    cbbSheet = newBox(QStringLiteral("cbbSheet"));
    cbbSheet->setMinimumWidth(140);

    auto* top = new QHBoxLayout;
    top->addWidget(btnOpen);
    top->addWidget(new QLabel(QStringLiteral("工作表"), this));
    top->addWidget(cbbSheet);
    top->addWidget(btnTemplate);
    top->addWidget(btnImport);
    top->addWidget(btnHelp);
    top->addWidget(btnExit);
    top->addStretch();

    auto* note = new QLabel(QStringLiteral("注：需安装完整版的微软（MS OFFICE）软件才能使用导入功能，WPS或精简版的OFFICE是没有导入接口的"),
                            this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setStyleSheet(QStringLiteral("color: #B00000;"));

    auto* group = new QGroupBox(QStringLiteral("EXCEL列与软件字段的对应关系"), this);
    auto* grid = new QGridLayout(group);
    int at = 0;
    // Lays out the boxes four to a row, each as label then box, and registers the box by caption;
    // the fifth box (at = 4) lands in row 1, grid columns 0 and 1.
    const auto place = [&](const QString& caption, QComboBox* box) {
        m_boxes.insert(caption, box);
        grid->addWidget(new QLabel(caption, group), at / 4, (at % 4) * 2);
        grid->addWidget(box, at / 4, (at % 4) * 2 + 1);
        ++at;
    };
    // One mapping box per target field, named "cbb" plus the field's table column.
    for (const Field& f : m_spec.fields) place(f.caption, newBox(QStringLiteral("cbb") + f.column));
    if (target == Target::Employees) {
        cbbSex = newBox(QStringLiteral("cbbSex"));
        cbbSex->addItems(kSexes);
        place(QStringLiteral("姓别"), cbbSex);
    }
    cbbClass = newBox(QStringLiteral("cbbClass"));
    cbbClass->setMinimumWidth(140);
    place(QStringLiteral("所属类别"), cbbClass);
    cbbState = newBox(QStringLiteral("cbbState"));
    cbbState->addItems(m_spec.states);
    // Starts on the spec's default state; a default not in the list gives index -1, leaving the
    // box blank.
    cbbState->setCurrentIndex(int(m_spec.states.indexOf(m_spec.defaultState)));
    place(QStringLiteral("使用状态"), cbbState);
    // The category list needs the data module; a database error is shown and the window still
    // opens without categories.
    try {
        if (dm) cbbClass->addItems(CategoryItems(dm->ADOCon, m_spec));
    } catch (const DbError& e) {
        ErrorBox(e.message());
    }
    // No category is preselected, so one has to be chosen before the import.
    cbbClass->setCurrentIndex(-1);

    m_model = new SheetModel(this);
    DBGridExcel = new QTableView(this);
    DBGridExcel->setObjectName(QStringLiteral("DBGridExcel"));
    DBGridExcel->setAccessibleName(QStringLiteral("EXCEL数据表格"));
    DBGridExcel->setModel(m_model);
    DBGridExcel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridExcel->verticalHeader()->setDefaultSectionSize(22);

    lblCheck = new QLabel(this);
    lblCheck->setObjectName(QStringLiteral("lblCheck"));

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(note);
    lay->addWidget(group);
    lay->addWidget(DBGridExcel, 1);
    lay->addWidget(lblCheck);
    resize(980, 640);

    connect(btnOpen, &QPushButton::clicked, this, &TfrmExcelImport::btnOpenClick);
    connect(btnTemplate, &QPushButton::clicked, this, &TfrmExcelImport::btnTemplateClick);
    connect(btnImport, &QPushButton::clicked, this, &TfrmExcelImport::btnImportClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmExcelImport::btnHelpClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // Choosing another sheet reloads the grid; OpenFile blocks this signal while it refills the
    // box.
    connect(cbbSheet, &QComboBox::currentIndexChanged, this, &TfrmExcelImport::LoadSheet);
}

TfrmExcelImport::~TfrmExcelImport() = default;

QComboBox* TfrmExcelImport::newBox(const QString& name) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->setEditable(false);
    box->installEventFilter(this);
    return box;
}

// Installed on every combo box by newBox; only keys that produce visible text are swallowed, so
// arrows, Enter and Esc still reach the box and the base filter.
bool TfrmExcelImport::eventFilter(QObject* watched, QEvent* event) {
    // Typing into a drop-down is ignored; it is chosen from its list only.
    if (event->type() == QEvent::KeyPress && qobject_cast<QComboBox*>(watched) &&
        !static_cast<QKeyEvent*>(event)->text().trimmed().isEmpty())
        return true;
    return TfrmBase::eventFilter(watched, event);
}

void TfrmExcelImport::btnOpenClick() {
    const QString file = chooseFile(this);
    if (!file.isEmpty()) OpenFile(file);
}

void TfrmExcelImport::OpenFile(const QString& fileName) {
    sheets::OpenResult r = sheets::openWorkbook(fileName);
    // A file that fails to open leaves the current workbook and sheet in place.
    if (!r.book) {
        ErrorBox(QStringLiteral("错误，") + r.error);
        return;
    }
    // The model is detached before m_sheet is cleared so it never reads a sheet being replaced.
    m_model->setSheet(nullptr);
    m_sheet = {};
    m_book = std::move(r.book);
    // Without the blocker, clear() and addItems() would fire LoadSheet mid-refill; the first sheet
    // is loaded once explicitly instead.
    const QSignalBlocker block(cbbSheet);
    cbbSheet->clear();
    cbbSheet->addItems(m_book->sheetNames());
    cbbSheet->setCurrentIndex(cbbSheet->count() > 0 ? 0 : -1);
    if (cbbSheet->count() > 0) LoadSheet(0);
}

void TfrmExcelImport::LoadSheet(int index) {
    if (!m_book || index < 0) return;
    sheets::Sheet s;
    QString error;
    // A sheet that cannot be read leaves the previous one shown.
    if (!m_book->readSheet(index, s, error)) {
        ErrorBox(QStringLiteral("错误，") + error);
        return;
    }
    // Detach, move, reattach: the model holds the address of m_sheet, and the move changes its
    // contents underneath.
    m_model->setSheet(nullptr);
    m_sheet = std::move(s);
    m_model->setSheet(&m_sheet);
    lblCheck->clear();
    fillColumnBoxes();
    fitColumnWidths();
}

// Keeps each box's earlier choice when the new sheet has that title, else takes the column titled
// like the field's caption, else leaves it unmapped; e.g. "编码" chosen before and columns now
// ["商品编码","名称"]: "编码" is absent, the caption "商品编码" is at 0, so item 1 is chosen, since item 0 is
// the blank entry and -1 + 1 selects it.
void TfrmExcelImport::fillColumnBoxes() {
    for (const Field& f : m_spec.fields) {
        QComboBox* box = m_boxes.value(f.caption);
        const QString before = box->currentText();
        box->clear();
        box->addItem(QString());  // unmapped
        box->addItems(m_sheet.columns);
        // A title that is the caption itself (the templates' titles) is taken.
        int pick = int(m_sheet.columns.indexOf(before.isEmpty() ? f.caption : before));
        if (pick < 0) pick = int(m_sheet.columns.indexOf(f.caption));
        box->setCurrentIndex(pick + 1);
    }
}

void TfrmExcelImport::fitColumnWidths() {
    // Widths in characters of the local code page (a Chinese character
    // counts two): the title (10 when the first cell is empty), grown to the
    // longest trimmed value, plus 5.
    const auto width = [](const QString& s) {
        int n = 0;
        for (const QChar c : s) n += c.unicode() < 0x80 ? 1 : 2;
        return n;
    };
    // Character counts become pixels through the width of a '0' and are capped at 80 characters;
    // e.g. title "商品编码" (8) and longest value "ABC123" (6) give (8 + 5) × the digit width.
    const int charWidth = DBGridExcel->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < m_sheet.columns.size(); ++c) {
        int w = m_sheet.cell(0, c).isBlank() ? 10 : width(m_sheet.columns[c]);
        for (int r = 0; r < m_sheet.rows.size(); ++r) w = std::max(w, width(m_sheet.cell(r, c).text.trimmed()));
        DBGridExcel->setColumnWidth(c, std::min(w + 5, 80) * charWidth);
    }
}

// An empty mapping text means the field is unmapped; the sex is filled only for employees, whose
// window is the only one with cbbSex.
Choices TfrmExcelImport::choices() const {
    Choices c;
    for (const Field& f : m_spec.fields) c.columns.insert(f.caption, m_boxes.value(f.caption)->currentText());
    c.category = cbbClass->currentText();
    c.state = cbbState->currentText();
    if (cbbSex) c.sex = cbbSex->currentText();
    return c;
}

// Three stages, stopping at the first failure: the choices themselves, the sheet's titles against
// the mapping, then the dry run against the database.
bool TfrmExcelImport::CheckRows() {
    const Choices c = choices();
    if (const Outcome o = CheckChoices(m_spec, c); o.failed()) {
        WarningBox(o.text);
        // The failing caption names the box to open; a caption not in m_boxes gives null and only
        // the warning is shown.
        if (QComboBox* box = m_boxes.value(o.focus)) {
            box->setFocus();
            box->showPopup();
        }
        return false;
    }
    if (const QString t = CheckTitles(m_spec, c, m_sheet); !t.isEmpty()) {
        WarningBox(t);
        return false;
    }
    try {
        const DryRun d = Check(dm->ADOCon, m_spec, m_sheet, c);
        m_model->setVerdicts(d.rows);
        int reasonWidth = 0;
        for (const RowVerdict& v : d.rows) reasonWidth = std::max(reasonWidth, DBGridExcel->fontMetrics().horizontalAdvance(v.reason));
        // The verdict column is as wide as the longest reason plus 16 pixels, at most 400.
        DBGridExcel->setColumnWidth(int(m_sheet.columns.size()), std::min(reasonWidth + 16, 400));
        lblCheck->setText(QStringLiteral("共%1行：可导入%2行，编码为空跳过%3行，有问题%4行%5")
                              .arg(m_sheet.rows.size())
                              .arg(d.imported)
                              .arg(d.skipped)
                              .arg(d.refused)
                              .arg(d.refused ? QStringLiteral("（见表格最后一列“检查结果”）") : QString()));
        // The summary turns red when any row would be refused.
        lblCheck->setStyleSheet(d.refused ? QStringLiteral("color: red;") : QString());
    } catch (const DbError& e) {
        ErrorBox(e.message());
        return false;
    }
    return true;
}

// The import runs only after a passing dry run; only an Info outcome closes the window, while a
// warning or error keeps it open for correcting the choices or the file.
void TfrmExcelImport::btnImportClick() {
    if (!CheckRows()) return;
    const ImportResult r = Import(dm->ADOCon, m_spec, m_sheet, choices());
    switch (r.outcome.kind) {
    case Outcome::Info:
        InfoBox(r.outcome.text);
        accept();
        break;
    case Outcome::Warning: WarningBox(r.outcome.text); break;
    case Outcome::Error: ErrorBox(r.outcome.text); break;
    case Outcome::Ok: break;
    }
}

void TfrmExcelImport::btnTemplateClick() {
    // The program folder's own copy, else the one shipped beside the program.
    QString file = gAppPath + m_spec.templateFile;
    // Falls back to the template beside the executable; the path shown in the warning is this
    // second one.
    if (!QFileInfo::exists(file)) file = QCoreApplication::applicationDirPath() + u'/' + m_spec.templateFile;
    if (!QFileInfo::exists(file)) {
        WarningBox(QStringLiteral("找不到导入模板文件：") + file);
        return;
    }
    if (!openWithDesktop(file)) WarningBox(QStringLiteral("无法打开导入模板文件：") + file);
}

void TfrmExcelImport::btnHelpClick() { InfoBox(m_spec.help); }
