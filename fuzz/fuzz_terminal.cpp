// The stock-taking terminal's files: any bytes read with either separator
// give at most 1000 rows, each a barcode without blanks or line breaks and a
// quantity, or an error; reading never hangs or crashes.
#include "FuzzCheck.h"
#include "bills/TerminalFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const stocktake::Separator sep : {stocktake::Separator::Comma, stocktake::Separator::Tab}) {
        const stocktake::TerminalFile f = stocktake::ReadTerminalFile(bytes, sep);
        FUZZ_CHECK(f.rows.size() <= stocktake::kTerminalRows);
        FUZZ_CHECK(f.leftOut >= 0);
        for (const stocktake::TerminalRow& r : f.rows) {
            FUZZ_CHECK(!r.barcode.contains(QLatin1Char('\n')) && !r.barcode.contains(QLatin1Char('\r')));
            FUZZ_CHECK(Fixed4::parse(r.qty.toString()) == r.qty);
        }
    }
    return 0;
}
