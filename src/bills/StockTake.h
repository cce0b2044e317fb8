#pragma once
// The stock-take's own pieces: a product with its system quantity in the
// counted warehouse, and the files of a stock-taking terminal (one barcode
// and one counted quantity per line) turned into count lines.
#include "data/Database.h"
#include "data/Fixed4.h"
#include "bills/TerminalFile.h"
#include "data/Outcome.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

namespace stocktake {

// A product as a count line takes it: its stock row in the warehouse gives
// the system quantity, frozen from then on.
struct CountProduct {
    QString code, barcode, name, color, spec, unit, note;
    Fixed4 system;  // SpCount of the warehouse
};

// The product with this code (or barcode) and a stock row in warehouse `ck`;
// nullopt when the warehouse never held it. Throws DbError.
std::optional<CountProduct> ProductInWarehouse(const Database& db, const QString& code, int ck);
std::optional<CountProduct> BarcodeInWarehouse(const Database& db, const QString& barcode, int ck);

inline constexpr int kBillRows = 150;       // lines of a bill

// The count lines of the imported rows in warehouse `ck`: bill row n takes
// import row n; a barcode seen before adds its count to the first row that
// has it; a barcode the warehouse's stock does not know leaves its row empty.
struct CountLines {
    struct Line {
        int row;  // 0-based bill row
        CountProduct product;
        Fixed4 counted;
    };
    QList<Line> lines;
    QStringList notFound;  // barcodes without a stock row in the warehouse
    QStringList leftOver;  // barcodes of rows past the bill's last line
};
CountLines CountLinesFromTerminal(const Database& db, int ck, const QList<TerminalRow>& rows, int billRows = kBillRows);

}  // namespace stocktake
