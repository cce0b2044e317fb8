#pragma once
// Reading spreadsheet files for the import windows and `jxc-admin import`:
// .xls (BIFF, through freexl), .xlsx (libzip + QXmlStreamReader), .ods
// (likewise) and .csv (UTF-8 or GBK). One interface for all of them: a
// workbook lists its sheets; a sheet is read whole into titled columns and
// typed cells.
//
// Nothing in a file is ever evaluated: a formula cell gives the result the
// spreadsheet program stored with it (empty when it stored none), and a text
// that looks like a formula is text. No other program is started.
//
// Every reader is bounded (Limits): the file size, the unpacked size of each
// part of a zipped file, the rows and the cells of a sheet. A file past a
// bound, malformed, encrypted or not a spreadsheet gives a message for the
// user in `error`, never a crash or a long wait.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace sheets {

enum class CellType : quint8 {
    Empty,     // nothing (a text of blanks is Text)
    Text,
    Number,    // text: the shortest plain decimal ("12.5", "6901234567890")
    Date,      // text: yyyy-MM-dd
    DateTime,  // text: yyyy-MM-dd HH:mm:ss
    Bool,      // text: TRUE / FALSE
    Error,     // text: the error value shown ("#N/A", "#DIV/0!")
};

// One cell: its type and the text a user sees for it.
struct Cell {
    QString text;
    CellType type = CellType::Empty;
    bool isEmpty() const { return type == CellType::Empty; }
    // Empty, or a text of blanks only.
    bool isBlank() const { return type == CellType::Empty || text.trimmed().isEmpty(); }
};

struct Sheet {
    QString name;
    // Titles of the first non-empty row; a blank title is "F" + the column's
    // number (F1, F2 …), a repeated one gets "_" + the column's number.
    QStringList columns;
    // The rows below the title row; a row ends at its last filled cell (use
    // cell()). Empty rows at the end are left out, empty rows between filled
    // ones stay.
    QList<QList<Cell>> rows;
    // The row number the spreadsheet program shows for rows[0] (the title
    // row's number + 1); rows[i] is row firstRow + i.
    int firstRow = 2;

    int columnIndex(const QString& title) const { return columns.indexOf(title); }
    // The cell of data row `row` in column `column`; an empty cell past the
    // row's end.
    const Cell& cell(int row, int column) const;
};

// The bounds every reader keeps.
struct Limits {
    qint64 fileBytes = 64LL * 1024 * 1024;   // the file itself
    qint64 partBytes = 128LL * 1024 * 1024;  // each unpacked part of an .xlsx/.ods file
    int rows = 1048576;                      // rows of a sheet (Excel's own limit)
    int columns = 16384;                     // columns of a sheet (Excel's own limit)
    qint64 cells = 4'000'000;                // cells of a sheet, counting empty ones inside rows
};

class Workbook {
public:
    virtual ~Workbook() = default;
    virtual QStringList sheetNames() const = 0;
    // Reads sheet `index` of sheetNames(). False with `error` set when the
    // sheet cannot be read whole (nothing of it is kept then).
    virtual bool readSheet(int index, Sheet& out, QString& error) = 0;
};

enum class Format { Unknown, Xls, Xlsx, Ods, Csv };

struct OpenResult {
    std::unique_ptr<Workbook> book;
    QString error;  // set when book is null
};

// The format of a file: by its first bytes (zip → .xlsx or .ods by what it
// holds; the compound document of .xls), text files by their name (.csv,
// .txt). Unknown otherwise.
Format detectFormat(const QByteArray& head, const QString& fileName);

// Opens a spreadsheet file. Its sheets are read on demand.
OpenResult openWorkbook(const QString& fileName, const Limits& limits = {});
// The same for bytes in memory (tests and fuzz targets); `format` Unknown
// detects it from the bytes (a text is taken as CSV).
OpenResult openWorkbook(const QByteArray& bytes, Format format, const Limits& limits = {});

// Reads sheet `sheetName` (empty: the first sheet) of a file.
bool readSheetOf(const QString& fileName, const QString& sheetName, Sheet& out, QString& error,
                 const Limits& limits = {});

// --- shared by the readers ---

// The shortest plain decimal text of a number, without exponent
// (6.901234567890e12 → "6901234567890", 0.1 → "0.1"). Empty for infinity/NaN.
QString numberText(double value);
// A spreadsheet date serial (days since 1899-12-30, or since 1904-01-01 in
// the 1904 system) as a Date or DateTime cell; a Number cell when the serial
// is out of range.
Cell dateCell(double serial, bool system1904);
// Whether a number format code shows a date or time ("yyyy-mm-dd", "m/d/yy
// h:mm", "[$-804]yyyy\"年\"m\"月\"d\"日\""), not a number ("0.00", "[Red]#,##0").
bool isDateFormat(const QString& formatCode);
// Whether a built-in number format id of Excel is a date or time format
// (14–22, 27–36, 45–47, 50–58; the 27–36 and 50–58 ones are the Chinese
// Excel's own).
bool isBuiltInDateFormat(int id);

}  // namespace sheets
