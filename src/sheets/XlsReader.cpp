// .xls (Excel 97–2003 and older, BIFF in a compound document) through
// freexl, which reads the file whole when it opens it. Texts come in UTF-8;
// cells with a date format come as date texts.
#include "sheets/SheetReaderParts.h"

#include <QFile>

#include <freexl.h>

namespace sheets::detail {

namespace {

// Maps freexl error codes to short Chinese messages. The three header-related codes share one
// message, and any code without a case is shown by its number.
QString freexlError(int code) {
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("内存不足");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE: return QStringLiteral("文件头不正确");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return QStringLiteral("文件中没有工作簿");
    case FREEXL_CRAFTED_FILE: return QStringLiteral("文件结构异常");
    default: return QStringLiteral("错误代码%1").arg(code);
    }
}

// A Workbook over an open freexl handle. It owns the handle and closes it when destroyed, so the
// handle must not be closed elsewhere once it is passed in.
class XlsBook : public Workbook {
public:
    XlsBook(const void* handle, const Limits& limits) : m_handle(handle), m_limits(limits) {}
    ~XlsBook() override { freexl_close(m_handle); }

    bool load(QString& error) {
        unsigned int info = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
            error = encrypted();
            return false;
        }
        unsigned int sheets = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) {
            error = damaged(QString());
            return false;
        }
        // Indexes go to freexl as unsigned short, so at most 65536 names are taken. A sheet whose
        // name can't be read is named by its 1-based number, e.g. index 2 becomes "Sheet3".
        for (unsigned int i = 0; i < sheets && i < 65536; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(m_handle, (unsigned short)i, &name) != FREEXL_OK) name = nullptr;
            m_names << (name ? QString::fromUtf8(name) : QStringLiteral("Sheet%1").arg(i + 1));
        }
        return true;
    }

    QStringList sheetNames() const override { return m_names; }

    bool readSheet(int index, Sheet& out, QString& error) override {
        // Selecting the sheet makes it the target of the dimension and cell calls below.
        if (index < 0 || index >= m_names.size() || freexl_select_active_worksheet(m_handle, (unsigned short)index) != FREEXL_OK) {
            error = QStringLiteral("文件中没有该工作表。");
            return false;
        }
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK) {
            error = damaged(QString());
            return false;
        }
        // Rows and cells are checked before any cell is read. The product is taken in 64 bits, so
        // 1,000,000 rows × 256 columns can't wrap around.
        if (rows > unsigned(m_limits.rows)) {
            error = tooManyRows(m_limits);
            return false;
        }
        if (qint64(rows) * columns > m_limits.cells) {
            error = tooManyCells(m_limits);
            return false;
        }
        SheetBuilder b(m_limits);
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                // A cell freexl fails to read is skipped and never reaches the builder.
                if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK) continue;
                Cell cell;
                // A type without a case here, or a text type with a null text, leaves a default
                // Cell. That Cell is still passed to the builder.
                switch (v.type) {
                case FREEXL_CELL_INT: cell = {QString::number(v.value.int_value), CellType::Number}; break;
                case FREEXL_CELL_DOUBLE: cell = {numberText(v.value.double_value), CellType::Number}; break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    if (v.value.text_value) cell = {QString::fromUtf8(v.value.text_value), CellType::Text};
                    break;
                case FREEXL_CELL_DATE:
                    if (v.value.text_value) cell = {QString::fromUtf8(v.value.text_value), CellType::Date};
                    break;
                case FREEXL_CELL_DATETIME:
                    if (v.value.text_value) cell = {QString::fromUtf8(v.value.text_value), CellType::DateTime};
                    break;
                case FREEXL_CELL_TIME:
                    // Times stay Text, unlike dates and date-times, which keep their own types.
                    if (v.value.text_value) cell = {QString::fromUtf8(v.value.text_value), CellType::Text};
                    break;
                default: break;
                }
                if (!b.set(r, c, std::move(cell))) {
                    error = b.error();
                    return false;
                }
            }
        }
        // The finished sheet takes its name from m_names at the same index.
        out = b.finish(m_names[index]);
        return true;
    }

private:
    const void* m_handle;
    Limits m_limits;
    QStringList m_names;
};

}  // namespace

OpenResult openXls(const QString& path, const Limits& limits) {
    const void* handle = nullptr;
    // freexl takes a char path, so the path goes through QFile::encodeName, the local 8-bit
    // file-name encoding.
    const int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
    if (rc != FREEXL_OK) {
        // A handle returned alongside a failure is still closed.
        if (handle) freexl_close(handle);
        // Running out of memory is reported as too many cells, since freexl reads the whole file
        // when it opens it. Other failures are reported as damage, with the mapped reason.
        return {nullptr, rc == FREEXL_INSUFFICIENT_MEMORY ? tooManyCells(limits) : damaged(freexlError(rc))};
    }
    auto book = std::make_unique<XlsBook>(handle, limits);
    QString error;
    // If loading fails, the book is destroyed here, which closes the handle.
    if (!book->load(error)) return {nullptr, error};
    return {std::move(book), {}};
}

}  // namespace sheets::detail
