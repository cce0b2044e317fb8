// The spreadsheet readers: any bytes, read as .xls, .xlsx, .ods, .csv or by
// their content, give sheets within the limits or a message; reading never
// hangs, crashes or unpacks past the bound. The first byte picks the format.
#include "FuzzCheck.h"
#include "sheets/SheetReader.h"
#include "sheets/SheetReaderParts.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const sheets::Format formats[] = {sheets::Format::Unknown, sheets::Format::Xls, sheets::Format::Xlsx,
                                             sheets::Format::Ods, sheets::Format::Csv};
    const sheets::Format format = formats[data[0] % 5];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // freexl 1.0.6 (Debian 12) over-reads a stack buffer on some crafted
    // .xls files (found by this target; the library's own fault). .xls input
    // is fuzzed only on request, so the short CI runs stay on our code.
    static const bool xls = qEnvironmentVariableIsSet("JXC_FUZZ_XLS");
    if (!xls && (format == sheets::Format::Xls ||
                 (format == sheets::Format::Unknown && sheets::detectFormat(bytes.left(4096), {}) == sheets::Format::Xls)))
        return 0;
    sheets::Limits limits;
    limits.partBytes = 4 * 1024 * 1024;
    limits.rows = 5000;
    limits.columns = 300;
    limits.cells = 50000;
    sheets::OpenResult r = sheets::openWorkbook(bytes, format, limits);
    if (!r.book) {
        FUZZ_CHECK(!r.error.isEmpty());
        return 0;
    }
    const QStringList names = r.book->sheetNames();
    for (int i = 0; i < names.size() && i < 8; ++i) {
        sheets::Sheet s;
        QString error;
        if (!r.book->readSheet(i, s, error)) {
            FUZZ_CHECK(!error.isEmpty());
            continue;
        }
        FUZZ_CHECK(s.rows.size() < limits.rows);
        FUZZ_CHECK(s.columns.size() <= limits.columns);
        // Every title is there once, so a mapping names one column.
        FUZZ_CHECK(QSet<QString>(s.columns.begin(), s.columns.end()).size() == s.columns.size());
        qint64 cells = 0;
        for (const auto& row : s.rows) {
            FUZZ_CHECK(row.size() <= s.columns.size());
            cells += row.size();
        }
        FUZZ_CHECK(cells <= limits.cells);
        // The direct .xlsx scanner reads what the XML reader reads.
        if (format == sheets::Format::Xlsx) {
            sheets::detail::xlsxFastPath = false;
            sheets::OpenResult slow = sheets::openWorkbook(bytes, format, limits);
            sheets::Sheet t;
            QString e;
            const bool read = slow.book && slow.book->readSheet(i, t, e);
            sheets::detail::xlsxFastPath = true;
            if (read) {
                FUZZ_CHECK(t.columns == s.columns);
                FUZZ_CHECK(t.rows.size() == s.rows.size());
                for (qsizetype r = 0; r < t.rows.size(); ++r) {
                    FUZZ_CHECK(t.rows[r].size() == s.rows[r].size());
                    for (qsizetype c = 0; c < t.rows[r].size(); ++c)
                        FUZZ_CHECK(t.rows[r][c].text == s.rows[r][c].text && t.rows[r][c].type == s.rows[r][c].type);
                }
            }
        }
    }
    return 0;
}
