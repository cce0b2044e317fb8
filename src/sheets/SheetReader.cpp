/*
 * Shared pieces of the spreadsheet readers: user messages, the bounded sheet collector, the libzip
 * wrapper, number and date conversion, and the entry points. SheetBuilder receives cells through
 * set(), where each limit is checked as the cell arrives, and finish() turns them into a Sheet
 * whose first filled row supplies the column titles. ZipArchive::open must succeed before has(),
 * stream() or read(); stream() hands out a ZipEntryStream that counts unpacked bytes against
 * partBytes. openWorkbook detects the format from the first 4096 bytes and the file name, then
 * hands off to the matching reader; readSheetOf then picks a sheet by name and reads it.
 */
#include "sheets/SheetReader.h"

#include "sheets/SheetReaderParts.h"
#include "data/Common.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <algorithm>
#include <cmath>

namespace sheets {

namespace detail {

namespace {
// Integer division rounds down, so the default 64 MiB limit prints "64".
QString megabytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }
}  // namespace

QString fileTooLarge(const Limits& l) {
    return QStringLiteral("文件太大（超过%1MB），不能导入。请把数据分成几个文件导入。").arg(megabytes(l.fileBytes));
}
QString partTooLarge(const Limits& l) {
    return QStringLiteral("文件解压后太大（其中一部分超过%1MB），可能已损坏，不能导入。").arg(megabytes(l.partBytes));
}
QString tooManyRows(const Limits& l) {
    return QStringLiteral("工作表超过%1行，不能导入。").arg(l.rows);
}
QString tooManyColumns(const Limits& l) {
    return QStringLiteral("工作表超过%1列，不能导入。").arg(l.columns);
}
QString tooManyCells(const Limits& l) {
    return QStringLiteral("工作表超过%1个单元格，不能导入。请把数据分成几个文件导入。").arg(l.cells);
}
QString encrypted() {
    return QStringLiteral("文件已加密（设置了打开密码），不能导入。请在电子表格软件中取消密码后另存，再导入。");
}
QString damaged(const QString& detail) {
    return QStringLiteral("文件已损坏或不是有效的电子表格文件，不能导入。") +
           (detail.isEmpty() ? QString() : QStringLiteral("（%1）").arg(detail));
}
QString unknownFormat() {
    return QStringLiteral("不能识别该文件的格式。请选择EXCEL文件（.xls、.xlsx）、OpenDocument表格（.ods）或CSV文件（.csv）。");
}

// The checks run before the empty-cell test, so even an empty cell placed past a limit fails. A
// negative position can only come from a damaged file.
bool SheetBuilder::set(qint64 row, qint64 column, Cell cell) {
    if (row < 0 || column < 0) {
        m_error = damaged(QStringLiteral("单元格位置不正确"));
        return false;
    }
    if (row >= m_limits.rows) {
        m_error = tooManyRows(m_limits);
        return false;
    }
    if (column >= m_limits.columns) {
        m_error = tooManyColumns(m_limits);
        return false;
    }
    if (cell.isEmpty()) return true;
    // Any rows skipped over become empty lists, which keeps the empty rows between filled ones.
    if (row >= m_rows.size()) m_rows.resize(row + 1);
    QList<Cell>& r = m_rows[row];
    if (column >= r.size()) {
        // The count covers the empty gap slots as well: setting column 5 in an empty row adds 6 to
        // m_cells.
        m_cells += column + 1 - r.size();
        if (m_cells > m_limits.cells) {
            m_error = tooManyCells(m_limits);
            return false;
        }
        // A row is mostly as wide as the one before; room for that many
        // cells at once (a few, so a crafted file gains nothing by it).
        if (r.isEmpty()) r.reserve(std::max<qsizetype>(column + 1, std::min<qsizetype>(m_lastWidth, 64)));
        // Columns skipped over are filled with default (Empty) cells, so the row ends at its last
        // filled cell.
        r.resize(column + 1);
        // This width only guides the reserve for the next new row, capped at 64 cells.
        m_lastWidth = r.size();
    }
    r[column] = std::move(cell);
    return true;
}

// Call once per builder: it moves the rows out and clears them.
Sheet SheetBuilder::finish(const QString& name) {
    Sheet s;
    s.name = name;
    // The title row is the first row with anything in it.
    int title = 0;
    while (title < m_rows.size() && m_rows[title].isEmpty()) ++title;
    // With no filled row, the sheet has only its name, with no columns or rows.
    if (title >= m_rows.size()) return s;
    qsizetype width = 0;
    // The titles cover the widest row, so a data column with no title still gets a name.
    for (qsizetype i = title; i < m_rows.size(); ++i) width = std::max(width, m_rows[i].size());
    const QList<Cell>& titles = m_rows[title];
    for (qsizetype c = 0; c < width; ++c) {
        QString t = c < titles.size() ? titles[c].text.trimmed() : QString();
        // With the title "Name" in column indexes 0 and 3 and nothing in index 2, the columns
        // become "Name", "F2"… here index 2 becomes "F3" and index 3 becomes "Name_4".
        if (t.isEmpty()) t = QStringLiteral("F%1").arg(c + 1);
        else if (s.columns.contains(t)) t += QStringLiteral("_%1").arg(c + 1);
        s.columns << t;
    }
    // A title at index 0 is spreadsheet row 1, so the first data row is row 2.
    s.firstRow = title + 2;
    s.rows = m_rows.mid(title + 1);
    m_rows.clear();
    return s;
}

// Example: "xl/workbook.xml" with "../docProps/app.xml" drops "workbook.xml", then ".." drops
// "xl", giving "docProps/app.xml". A ".." at the top is ignored rather than escaping the package.
QString resolvePartPath(const QString& base, const QString& target) {
    QString path = target;
    QStringList parts;
    if (path.startsWith(u'/')) {
        path.remove(0, 1);
    } else {
        parts = base.split(u'/');
        parts.removeLast();  // the base's own name
    }
    for (const QString& p : path.split(u'/', Qt::SkipEmptyParts)) {
        if (p == u".") continue;
        if (p == u"..") {
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts << p;
    }
    return parts.join(u'/');
}

// ---- zip ----

ZipArchive::~ZipArchive() {
    if (m_zip) zip_discard(m_zip);
}

bool ZipArchive::open(const QByteArray& bytes, QString& error) {
    // The buffer source reads m_bytes in place without freeing it, so the copy must live as long
    // as m_zip.
    m_bytes = bytes;
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &ze);
    if (src) {
        m_zip = zip_open_from_source(src, ZIP_RDONLY, &ze);
        // When opening fails, the source still belongs to the caller and is freed here.
        if (!m_zip) zip_source_free(src);
    }
    if (!m_zip) error = damaged(QString::fromUtf8(zip_error_strerror(&ze)));
    zip_error_fini(&ze);
    return m_zip != nullptr;
}

// An exact name match is tried first. The case-insensitive lookup only runs when the exact one
// fails.
qint64 ZipArchive::locate(const QString& name) const {
    if (!m_zip) return -1;
    const QByteArray n = name.toUtf8();
    zip_int64_t i = zip_name_locate(m_zip, n.constData(), 0);
    if (i < 0) i = zip_name_locate(m_zip, n.constData(), ZIP_FL_NOCASE);
    return i;
}

bool ZipArchive::has(const QString& name) const { return locate(name) >= 0; }

std::unique_ptr<ZipEntryStream> ZipArchive::stream(const QString& name, const Limits& limits, QString& error) const {
    const qint64 i = locate(name);
    if (i < 0) {
        error = damaged(QStringLiteral("缺少%1").arg(name));
        return nullptr;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    // If the stat fails, both checks are skipped, and the stream's own byte count still enforces
    // the cap.
    if (zip_stat_index(m_zip, zip_uint64_t(i), 0, &st) == 0) {
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            error = encrypted();
            return nullptr;
        }
        // The stated size may lie; the stream also counts what it unpacks.
        if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(limits.partBytes)) {
            error = partTooLarge(limits);
            return nullptr;
        }
    }
    zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(i), 0);
    if (!f) {
        // A missing password means the entry is encrypted, so the user gets the encrypted message
        // rather than a damaged one.
        error = zip_error_code_zip(zip_get_error(m_zip)) == ZIP_ER_NOPASSWD ? encrypted()
                                                                            : damaged(QString::fromUtf8(zip_strerror(m_zip)));
        return nullptr;
    }
    auto s = std::make_unique<ZipEntryStream>(f, limits.partBytes);
    s->open(QIODevice::ReadOnly);
    return s;
}

bool ZipArchive::read(const QString& name, const Limits& limits, QByteArray& out, QString& error) const {
    std::unique_ptr<ZipEntryStream> s = stream(name, limits, error);
    if (!s) return false;
    out = s->readAll();
    // readAll() returns whatever arrived before readData gave -1, so the flags decide whether
    // `out` is whole.
    if (s->tooLarge() || s->failed()) {
        error = s->tooLarge() ? partTooLarge(limits) : damaged(name);
        return false;
    }
    return true;
}

ZipEntryStream::ZipEntryStream(zip_file* file, qint64 cap) : m_file(file), m_cap(cap) {}

ZipEntryStream::~ZipEntryStream() { zip_fclose(m_file); }

// m_read totals every call. Once the cap or an error is hit, every later read returns -1. The
// chunk that crosses the cap is discarded, not returned.
qint64 ZipEntryStream::readData(char* data, qint64 maxSize) {
    if (m_tooLarge || m_failed) return -1;
    const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
    if (n < 0) {
        m_failed = true;
        return -1;
    }
    m_read += n;
    if (m_read > m_cap) {
        m_tooLarge = true;
        return -1;
    }
    return n;
}

bool isEncryptedPackage(const QByteArray& bytes) {
    // The directory of the compound document names its streams in UTF-16.
    static const QByteArray name = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    // The signature marks a compound document, and the stream name is matched as UTF-16LE bytes
    // anywhere in the file.
    return bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") && bytes.contains(name);
}

}  // namespace detail

using namespace detail;

const Cell& Sheet::cell(int row, int column) const {
    // Out-of-range reads return a reference to this one shared empty cell, so the caller never
    // gets a dangling reference.
    static const Cell empty;
    if (row < 0 || row >= rows.size()) return empty;
    const QList<Cell>& r = rows[row];
    return column >= 0 && column < r.size() ? r[column] : empty;
}

QString numberText(double value) {
    if (!std::isfinite(value)) return {};
    // Whole values below 1e15 print as integers, so 6901234567890.0 gives "6901234567890" with no
    // ".0" or exponent.
    if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(qint64(value));
    // Fifteen significant digits, as spreadsheet programs show numbers:
    // 0.1 + 0.2 stored as 0.30000000000000004 reads 0.3.
    const QString g = QString::number(value, 'g', 15);
    return g.contains(u'e') ? NumText(g) : g;
}

Cell dateCell(double serial, bool system1904) {
    // Negative, non-finite or too-large serials stay numbers rather than failing.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) return {numberText(serial), CellType::Number};
    double whole = std::floor(serial);
    // Example: a fraction of 0.5 rounds to 43200 seconds, which is 12:00:00. A fraction that
    // rounds up to 86400 seconds rolls over to midnight of the next day.
    qint64 seconds = qint64(std::llround((serial - whole) * 86400.0));
    if (seconds >= 86400) {
        whole += 1;
        seconds = 0;
    }
    QDate date;
    if (system1904) date = QDate(1904, 1, 1).addDays(qint64(whole));
    // The 1900 system counts a 29 February 1900 that never was (serial 60);
    // it is read as the 28th.
    else if (whole <= 60) date = QDate(1899, 12, 31).addDays(qint64(std::min(whole, 59.0)));
    else date = QDate(1899, 12, 30).addDays(qint64(whole));
    if (seconds == 0) return {date.toString(Qt::ISODate), CellType::Date};
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    return {date.toString(Qt::ISODate) + u' ' + time.toString(QStringLiteral("HH:mm:ss")), CellType::DateTime};
}

bool isBuiltInDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool isDateFormat(const QString& formatCode) {
    // The first section decides; quoted texts, escaped characters, fills,
    // paddings and bracketed colours or locales say nothing about dates.
    bool quoted = false;
    // The letters are compared in lower case, so "YYYY" and "yyyy" both count.
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i).toLower();
        if (quoted) {
            if (c == u'"') quoted = false;
            continue;
        }
        switch (c.unicode()) {
        case u'"': quoted = true; break;
        // Reaching a section separator means the first section had no date letter.
        case u';': return false;
        // Each of these marks the character after it, and ++i skips that character ("\d" and "_)"
        // are not dates).
        case u'\\': case u'_': case u'*': ++i; break;
        case u'[': {
            const qsizetype end = formatCode.indexOf(u']', i);
            if (end < 0) return false;
            // Elapsed time: [h], [mm], [ss].
            const QString inside = formatCode.mid(i + 1, end - i - 1).toLower();
            // Example: "[h]" and "[mm]" are elapsed time and return true. "[Red]" and "[$-804]"
            // are jumped over to the closing bracket.
            if (!inside.isEmpty() && QStringLiteral("hms").contains(inside.at(0)) &&
                inside.count(inside.at(0)) == inside.size())
                return true;
            i = end;
            break;
        }
        case u'y': case u'm': case u'd': case u'h': case u's': return true;
        default: break;
        }
    }
    return false;
}

Format detectFormat(const QByteArray& head, const QString& fileName) {
    // Any zip archive without the OpenDocument mimetype in its first bytes is treated as .xlsx.
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) {
        // An OpenDocument file starts with its uncompressed mimetype entry.
        if (head.contains("application/vnd.oasis.opendocument.spreadsheet")) return Format::Ods;
        return Format::Xlsx;
    }
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return Format::Xls;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // Only text files are recognised by their suffix. A binary container is recognised by its
    // bytes alone.
    if (suffix == u"csv" || suffix == u"txt") return Format::Csv;
    return Format::Unknown;
}

namespace {

OpenResult openBytes(const QByteArray& bytes, Format format, const QString& sheetName, const Limits& limits) {
    // The size is checked first, so no reader ever sees more than fileBytes.
    if (bytes.size() > limits.fileBytes) return {nullptr, fileTooLarge(limits)};
    switch (format) {
    case Format::Xlsx: return openXlsx(bytes, limits);
    case Format::Ods: return openOds(bytes, limits);
    case Format::Csv: return openCsv(bytes, sheetName, limits);
    case Format::Xls: {
        if (isEncryptedPackage(bytes)) return {nullptr, encrypted()};
        // freexl reads files only.
        QTemporaryFile tmp;
        if (!tmp.open() || tmp.write(bytes) != bytes.size() || !tmp.flush())
            return {nullptr, QStringLiteral("无法写入临时文件：") + tmp.fileName()};
        // The temporary file is removed when `tmp` goes out of scope, after openXls returns.
        return openXls(tmp.fileName(), limits);  // freexl has read all it needs
    }
    case Format::Unknown: break;
    }
    return {nullptr, unknownFormat()};
}

}  // namespace

OpenResult openWorkbook(const QByteArray& bytes, Format format, const Limits& limits) {
    if (format == Format::Unknown) {
        // Bytes of any unrecognised kind are read as CSV, whose single sheet is named "Sheet1".
        format = detectFormat(bytes.left(4096), QString());
        if (format == Format::Unknown) format = Format::Csv;
    }
    return openBytes(bytes, format, QStringLiteral("Sheet1"), limits);
}

OpenResult openWorkbook(const QString& fileName, const Limits& limits) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return {nullptr, QStringLiteral("无法打开文件：") + fileName};
    if (f.size() > limits.fileBytes) return {nullptr, fileTooLarge(limits)};
    // peek() leaves the read position at the start, so the later reads still get the whole file.
    const Format format = detectFormat(f.peek(4096), fileName);
    if (format == Format::Unknown) return {nullptr, unknownFormat()};
    if (format == Format::Xls) {
        if (isEncryptedPackage(f.readAll())) return {nullptr, encrypted()};
        return openXls(fileName, limits);
    }
    // Reading one byte past the limit lets openBytes reject a file that grew after the size check.
    const QByteArray bytes = f.read(limits.fileBytes + 1);
    return openBytes(bytes, format, QFileInfo(fileName).completeBaseName(), limits);
}

bool readSheetOf(const QString& fileName, const QString& sheetName, Sheet& out, QString& error, const Limits& limits) {
    OpenResult r = openWorkbook(fileName, limits);
    if (!r.book) {
        error = r.error;
        return false;
    }
    const QStringList names = r.book->sheetNames();
    if (names.isEmpty()) {
        error = QStringLiteral("文件中没有工作表。");
        return false;
    }
    // An empty name picks the first sheet. An unknown name gives -1 from indexOf.
    const int index = sheetName.isEmpty() ? 0 : int(names.indexOf(sheetName));
    if (index < 0) {
        error = QStringLiteral("文件中没有名为“%1”的工作表。").arg(sheetName);
        return false;
    }
    return r.book->readSheet(index, out, error);
}

}  // namespace sheets
