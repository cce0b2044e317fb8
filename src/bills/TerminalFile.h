#pragma once
// The files of a stock-taking terminal: one barcode and one counted
// quantity per line.
#include "data/Fixed4.h"
#include "data/Outcome.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace stocktake {

inline constexpr int kTerminalRows = 1000;  // rows of the import grid

enum class Separator { Comma, Tab };

struct TerminalRow {
    QString barcode;
    Fixed4 qty;
};

struct TerminalFile {
    QList<TerminalRow> rows;  // in file order, at most kTerminalRows
    int leftOut = 0;          // lines past kTerminalRows
    QString error;            // why reading stopped early (the rows read before stay)
};

// Reads a terminal file: UTF-8 (with or without BOM) or GBK, lines ending in
// CR LF, LF or CR, blank lines skipped. A line is split at the separator and
// at blanks, a field in double quotes keeping them; the first field is the
// barcode, the second the quantity. A quantity that is no number stops the
// reading with "第n行的数量不是合法的数字"; a file that is not text is refused.
TerminalFile ReadTerminalFile(const QByteArray& bytes, Separator separator);

// "生成盘点": every row with a barcode needs a quantity that is a number
// ("第n行的数量不是合法的数字", n counting from 1), and at least one row
// must have a barcode ("请导入盘点机的TXT文件数据。").
Outcome CheckTerminalRows(const QList<std::pair<QString, QString>>& rows);

}  // namespace stocktake
