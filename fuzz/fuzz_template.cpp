// Report templates: any bytes are read without harm (a bad template fails
// with a reason and a line), and a template that reads writes back to XML
// that reads as the same template (the editor saves through writeTemplate).
#include "FuzzCheck.h"
#include "printing/ReportTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    const report::ParseResult r = report::parseTemplate(xml, QStringLiteral("fuzz.xml"));
    if (!r.ok()) {
        FUZZ_CHECK(!r.error.reason.isEmpty());
        return 0;
    }
    const QByteArray once = report::writeTemplate(*r.tpl);
    const report::ParseResult again = report::parseTemplate(once, QStringLiteral("fuzz.xml"));
    if (!again.ok()) std::fprintf(stderr, "%s\n", qPrintable(again.error.text()));
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(report::writeTemplate(*again.tpl) == once);
    // Item texts parse on their own too.
    for (const report::Band& b : again.tpl->bands)
        for (const report::Item& it : b.items) {
            if (it.kind != report::ItemKind::Text && it.kind != report::ItemKind::Barcode) continue;
            QList<report::TextPart> parts;
            QString reason;
            FUZZ_CHECK(report::parseText(it.source, parts, reason));
        }
    return 0;
}
