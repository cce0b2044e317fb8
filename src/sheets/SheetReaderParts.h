#pragma once
// What the spreadsheet readers share: the bounded sheet being filled, the
// zip archive of .xlsx/.ods files with bounded unpacking, and the messages.
// Only the reader sources include this.
#include "sheets/SheetReader.h"

#include <QIODevice>

#include <memory>

struct zip;
struct zip_file;

namespace sheets::detail {

// Messages for the user.
QString fileTooLarge(const Limits& l);
QString partTooLarge(const Limits& l);
QString tooManyRows(const Limits& l);
QString tooManyColumns(const Limits& l);
QString tooManyCells(const Limits& l);
QString encrypted();
QString damaged(const QString& detail);
QString unknownFormat();

// Collects the cells of one sheet in any order, within the limits, and
// turns them into a Sheet (title row, data rows) at the end.
class SheetBuilder {
public:
    explicit SheetBuilder(const Limits& limits) : m_limits(limits) {}
    // Places a cell (0-based row and column). An empty cell is not stored.
    // False, with error() set, when the position or the count passes a limit.
    bool set(qint64 row, qint64 column, Cell cell);
    const QString& error() const { return m_error; }
    Sheet finish(const QString& name);

private:
    Limits m_limits;
    QList<QList<Cell>> m_rows;
    qint64 m_cells = 0;
    qsizetype m_lastWidth = 0;  // of the row that grew last
    QString m_error;
};

// A zip archive in memory (.xlsx, .ods).
class ZipArchive {
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // False with a message for the user when the bytes are no zip archive.
    bool open(const QByteArray& bytes, QString& error);
    // Whether the archive holds `name` (letter case ignored when no exact match).
    bool has(const QString& name) const;
    // A part unpacked whole, at most limits.partBytes. False with a message
    // when it is missing, encrypted, damaged or larger.
    bool read(const QString& name, const Limits& limits, QByteArray& out, QString& error) const;
    // A part as a stream that is unpacked while it is read; the stream fails
    // (and reports tooLarge()) past limits.partBytes. Null with a message when
    // the part is missing, encrypted or says it is larger.
    std::unique_ptr<class ZipEntryStream> stream(const QString& name, const Limits& limits, QString& error) const;

private:
    qint64 locate(const QString& name) const;
    QByteArray m_bytes;  // the archive reads from it; kept alive here
    zip* m_zip = nullptr;
};

class ZipEntryStream : public QIODevice {
public:
    ZipEntryStream(zip_file* file, qint64 cap);
    ~ZipEntryStream() override;
    bool isSequential() const override { return true; }
    bool tooLarge() const { return m_tooLarge; }
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file* m_file;
    qint64 m_cap;
    qint64 m_read = 0;
    bool m_tooLarge = false;
    bool m_failed = false;
};

// Joins a relative path of a package part to the folder of `base`
// ("xl/workbook.xml" + "worksheets/sheet1.xml" → "xl/worksheets/sheet1.xml";
// "/xl/x.xml" stays "xl/x.xml"; ".." steps up).
QString resolvePartPath(const QString& base, const QString& target);

// Whether .xlsx sheets are read by the direct scanner first (tests and the
// fuzz target compare it with the XML reader it falls back to).
extern bool xlsxFastPath;

// The reader of each format.
OpenResult openXlsx(const QByteArray& bytes, const Limits& limits);
OpenResult openOds(const QByteArray& bytes, const Limits& limits);
OpenResult openCsv(const QByteArray& bytes, const QString& sheetName, const Limits& limits);
// freexl reads files only: `path` is the file (or a temporary copy of the bytes).
OpenResult openXls(const QString& path, const Limits& limits);

// Whether a compound document (the container of .xls files) holds an
// encrypted Office package, as a password-protected .xlsx is stored.
bool isEncryptedPackage(const QByteArray& bytes);

}  // namespace sheets::detail
