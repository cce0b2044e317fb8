/*
 * Backs the shared form and grid helpers: clearing edits, making a form view-only, sizing grid
 * columns and writing a grid to an .xlsx workbook with libxlsxwriter. Column widths on screen and
 * in the sheet are both measured in GBK bytes by gbkLength. An export runs in a fixed order: check
 * the grid, pull every lazily loaded row, write into a temporary file in the target's directory
 * through the Workbook wrapper, close it, then rename it onto the target. The temporary file is
 * removed on any failure, and a ProcessWindow shows progress while rows are written.
 */
#include "shell/CommonWidgets.h"

#include "shell/Unit_Process.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTableView>
#include <QTextEdit>

#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <map>

namespace {

// Length of `text` in GBK bytes: how wide the text is in "characters" when a
// Chinese character is two of them.
int gbkLength(const QString& text) {
    // The encoder is static so it is built once; resetState after each call keeps a leftover
    // multi-byte state from leaking into the next text.
    static QStringEncoder encoder("GBK");
    if (encoder.isValid()) {
        QByteArray bytes = encoder.encode(text);
        encoder.resetState();
        return int(bytes.size());
    }
    // Fallback when no GBK codec is available: 1 for each character below 0x80 and 2 for any
    // other, so "AB中" counts 4.
    int n = 0;
    for (QChar c : text)
        n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

// The names are compared without regard to case, so BtnClose and BTNPRINT are exempt too.
bool isExempt(const QWidget* w) {
    const QString name = w->objectName();
    return name.compare(QLatin1String("btnClose"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("btnPrint"), Qt::CaseInsensitive) == 0;
}

// Searches all descendants, not only direct children, so a button nested several containers deep
// still keeps every container around it enabled.
bool holdsExempt(const QWidget* w) {
    const auto children = w->findChildren<QWidget*>();
    for (const QWidget* c : children)
        if (isExempt(c))
            return true;
    return false;
}

// Handles direct children only and recurses just into a child that holds an exempt button, since
// disabling that container would disable the button with it. Children that are windows of their
// own are skipped, so dialogs parented here keep working.
void disableAllBut(QWidget* parent) {
    const auto children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->isWindow() || isExempt(child))
            continue;
        if (holdsExempt(child))
            disableAllBut(child);
        else
            child->setEnabled(false);
    }
}

// Visible columns of the grid, logical numbers in on-screen order.
QList<int> visibleColumns(const QTableView* grid) {
    QList<int> out;
    const QHeaderView* header = grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        // logicalIndex gives -1 for a visual position with no section; such positions and hidden
        // columns are left out.
        if (logical >= 0 && !grid->isColumnHidden(logical))
            out.append(logical);
    }
    return out;
}

// Dates and times get fixed patterns rather than QVariant::toString's form, so the sheet and the
// width measurement see the same text.
QString displayText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return v.toString();
    }
}

// Only integer and floating types count; a number held in a QString is not numeric here and is
// written as text.
bool isNumeric(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Sheet names may not contain []:*?/\, may not exceed 31 characters and may not start or end with
// an apostrophe. Those characters become underscores, the name is cut to 31 and edge apostrophes
// are stripped; " Q1/Q2 " becomes "Q1_Q2", and an empty result falls back to Sheet1.
QString sheetNameFor(const QString& wanted) {
    QString name = wanted.trimmed();
    static const QRegularExpression invalid(QStringLiteral("[\\[\\]:*?/\\\\]"));
    name.replace(invalid, QStringLiteral("_"));
    name = name.left(31);
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name.trimmed().isEmpty() ? QStringLiteral("Sheet1") : name;
}

// The workbook being written; closes (and so frees) it on every path.
class Workbook {
public:
    // constant_memory writes each row to disk as it goes, which requires cells to be written in
    // row order, as writeSheet does. The pointer stays null when the file cannot be created, and
    // callers test get() for that.
    explicit Workbook(const QString& path) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;  // rows go to disk as written
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    }
    ~Workbook() {
        if (m_book)
            workbook_close(m_book);
    }
    lxw_workbook* get() const { return m_book; }
    // Takes the pointer out of the object before closing, so the destructor does not close it a
    // second time. Returns false when there was no workbook or the final write failed.
    bool close() {
        lxw_workbook* book = m_book;
        m_book = nullptr;
        return book && workbook_close(book) == LXW_NO_ERROR;
    }

    // Cell format for numbers shown like `shown` ("1,234.50" → #,##0.00);
    // nullptr for the general format.
    lxw_format* numberFormat(const QString& shown) {
        // Only plain numerals with optional commas and decimals qualify. Formats are cached under
        // decimals*2 plus 1 for thousands, so "1,234.50" gives key 5 and pattern #,##0.00, created
        // once and reused for every such cell. Decimals are capped at 10; an integer without
        // commas keeps the general format.
        static const QRegularExpression plain(QStringLiteral("^-?[0-9,]+(?:\\.([0-9]+))?$"));
        const auto m = plain.match(shown.trimmed());
        if (!m.hasMatch())
            return nullptr;
        const int decimals = int(qMin<qsizetype>(m.captured(1).size(), 10));
        const bool thousands = shown.contains(QLatin1Char(','));
        if (decimals == 0 && !thousands)
            return nullptr;
        const int key = decimals * 2 + (thousands ? 1 : 0);
        auto it = m_numberFormats.find(key);
        if (it != m_numberFormats.end())
            return it->second;
        QByteArray pattern = thousands ? "#,##0" : "0";
        if (decimals > 0)
            pattern += '.' + QByteArray(decimals, '0');
        lxw_format* f = workbook_add_format(m_book);
        format_set_num_format(f, pattern.constData());
        m_numberFormats.emplace(key, f);
        return f;
    }

private:
    lxw_workbook* m_book = nullptr;
    std::map<int, lxw_format*> m_numberFormats;
};

// Sheet limits: rows per sheet, title row included, and characters per cell; longer text is cut to
// fit.
constexpr int kMaxRows = 1048576;
constexpr int kMaxStringLength = 32767;

bool writeSheet(Workbook& book, const QTableView* grid, const QString& sheetName,
                ProcessWindow& progress) {
    QAbstractItemModel* model = grid->model();
    const QModelIndex root = grid->rootIndex();
    const QList<int> columns = visibleColumns(grid);
    const int rows = model->rowCount(root);
    // The title row takes one row, so a model with exactly kMaxRows rows is refused.
    if (rows + 1 > kMaxRows)
        return false;

    lxw_worksheet* sheet =
        workbook_add_worksheet(book.get(), sheetNameFor(sheetName).toUtf8().constData());
    if (!sheet)
        return false;
    lxw_format* titleFormat = workbook_add_format(book.get());
    format_set_bold(titleFormat);

    QList<int> widths(columns.size(), 0);
    // Tracks the widest GBK length of each sheet column while writing, so widths can be set at the
    // end without a second pass over the data.
    auto writeText = [&](int row, int col, const QString& text, lxw_format* format) {
        const QString cut = text.left(kMaxStringLength);
        widths[col] = qMax(widths[col], gbkLength(cut));
        return worksheet_write_string(sheet, row, lxw_col_t(col), cut.toUtf8().constData(),
                                      format) == LXW_NO_ERROR;
    };

    for (int c = 0; c < columns.size(); ++c) {
        const QString title = model->headerData(columns[c], Qt::Horizontal, Qt::DisplayRole).toString();
        if (!writeText(0, c, title, titleFormat))
            return false;
    }

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            const QModelIndex index = model->index(r, columns[c], root);
            const QVariant value = model->data(index, Qt::EditRole);
            const QVariant shown = model->data(index, Qt::DisplayRole);
            // A cell with neither a shown nor a stored value is left empty in the sheet.
            if (shown.isNull() && value.isNull())
                continue;
            const QString text = displayText(shown.isValid() ? shown : value);
            // NaN and infinity fail isfinite and go to the text branch, written as the text shown.
            if (isNumeric(value) && std::isfinite(value.toDouble())) {
                widths[c] = qMax(widths[c], gbkLength(text));
                // A model that formats its numbers for display ("1,234.50")
                // gets the same look in the sheet.
                lxw_format* format =
                    shown.typeId() == QMetaType::QString ? book.numberFormat(text) : nullptr;
                if (worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), value.toDouble(),
                                           format) != LXW_NO_ERROR)
                    return false;
            } else if (!text.isEmpty() && !writeText(r + 1, c, text, nullptr)) {
                return false;
            }
        }
        progress.setProgress(r + 1, rows);
    }

    // Width is the widest content plus 2, held between 6 and 255; a widest text of 10 gives 12.
    for (int c = 0; c < columns.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qBound(6, widths[c] + 2, 255), nullptr);
    return true;
}

}  // namespace

// Each widget is matched against the types in order. A QDateTimeEdit is none of the edit types and
// reaches the last branch, where it gets one timestamp taken before the loop, so all date editors
// of the form show the same moment.
void ClearEdits(QWidget* form) {
    if (!form)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const auto widgets = form->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // Combo and spin boxes (date editors too) keep their own edits.
            QWidget* owner = edit->parentWidget();
            if (!qobject_cast<QComboBox*>(owner) && !qobject_cast<QAbstractSpinBox*>(owner))
                edit->clear();
        } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
            text->clear();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            plain->clear();
        } else if (auto* date = qobject_cast<QDateTimeEdit*>(w)) {
            date->setDateTime(now);
        }
    }
}

void SetViewOnly(QWidget* form) {
    if (form)
        disableAllBut(form);
}

// The base width comes from the current row, or row 0 when none is current. If that row's cell in
// a column is empty, or the row is past the end, the base is 10; otherwise it is the title's GBK
// length. A two-character Chinese title (4) with a longest value of 7 gives (7 + 5) × charWidth.
void FitColumnWidths(QTableView* grid) {
    if (!grid || !grid->model())
        return;
    QAbstractItemModel* model = grid->model();
    const QModelIndex root = grid->rootIndex();
    const int rows = model->rowCount(root);
    const int current = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
    // At least 1, so a font reporting zero average width still gives nonzero columns.
    const int charWidth = qMax(1, grid->fontMetrics().averageCharWidth());

    for (int col : visibleColumns(grid)) {
        const bool currentEmpty =
            current >= rows || model->data(model->index(current, col, root), Qt::DisplayRole).isNull();
        int width = currentEmpty
            ? 10
            : gbkLength(model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString());
        for (int r = 0; r < rows; ++r) {
            const QVariant v = model->data(model->index(r, col, root), Qt::DisplayRole);
            if (!v.isNull())
                width = qMax(width, gbkLength(displayText(v).trimmed()));
        }
        grid->setColumnWidth(col, (width + 5) * charWidth);
    }
}

bool ExportGridToExcel(QTableView* grid, const QString& sheetName, const QString& fileName) {
    const QString target = fileName.trimmed();
    if (!grid || !grid->model() || target.isEmpty())
        return false;
    QAbstractItemModel* model = grid->model();
    const QModelIndex root = grid->rootIndex();
    // An empty model that can still fetch is not refused here; emptiness is checked again once
    // every row is in.
    if (model->rowCount(root) == 0 && !model->canFetchMore(root))
        return false;
    if (visibleColumns(grid).isEmpty())
        return false;
    const QFileInfo info(target);
    if (!info.absoluteDir().exists())
        return false;

    // Created before fetching so the wait for lazily loaded rows is covered too, with keepAlive
    // called between blocks.
    ProcessWindow progress(QStringLiteral("正在导出数据，请稍等。请不要执行任何操作..."));
    // A list that loads lazily is exported whole, not just the part on screen.
    while (model->canFetchMore(root)) {
        model->fetchMore(root);
        progress.keepAlive();
    }
    if (model->rowCount(root) == 0)
        return false;

    // The temporary file sits in the target's directory, so the final rename stays within one
    // directory. A leading dot and a random 8-hex-digit suffix keep it apart: report.xlsx gives
    // .report.xlsx.<8 hex digits>.part.
    const QString temp = info.absoluteDir().filePath(
        QStringLiteral(".%1.%2.part")
            .arg(info.fileName())
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    bool ok = false;
    {
        Workbook book(temp);
        ok = book.get() && writeSheet(book, grid, sheetName, progress);
        ok = book.close() && ok;
    }
    // The rename runs only after a successful write and close, so the target changes only when the
    // whole sheet is on disk.
    if (ok)
        ok = std::rename(QFile::encodeName(temp).constData(),
                         QFile::encodeName(info.absoluteFilePath()).constData()) == 0;
    if (!ok)
        QFile::remove(temp);
    return ok;
}
