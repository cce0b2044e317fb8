#pragma once
// Prints a parsed report template with one master record ("主表") and the
// detail rows ("从表") onto a paged device (a printer or a PDF writer).
#include "printing/ReportTemplate.h"

#include <QHash>
#include <QVariantMap>

#include <functional>

class QPagedPaintDevice;

namespace report {

// A template function: its one argument in, the text to print out.
using ReportFunction = std::function<QString(const QVariant&)>;

struct ReportData {
    QVariantMap master;
    QList<QVariantMap> detail;
    // Variables by name ("CompanyName", "SumRow" …). Their values are data:
    // text is printed as it stands. "RecordCount" is set from the detail.
    QVariantMap variables;
    // Functions by name, matched without regard to case ("SmallToBig", "GetCKName").
    QHash<QString, ReportFunction> functions;
};

struct RenderResult {
    bool ok = true;
    int pages = 0;
    ReportError error;
};

// Lays the template out and paints it. The device gets the template's page
// layout. Blank lines numbered RecordCount+1 … SumRow−1 follow the detail
// when the template has a blank band and the variable SumRow is set.
RenderResult renderReport(const ReportTemplate& tpl, const ReportData& data, QPagedPaintDevice& device);

// Renders to a PDF file, which is written whole or not at all (a failed
// render leaves an existing file unchanged). `title` goes into the PDF.
RenderResult renderToPdf(const ReportTemplate& tpl, const ReportData& data, const QString& file,
                         const QString& title = {});

// Evaluates one item text as the engine prints it, for the first detail row.
// For tests and the designer's preview of a cell.
QString evaluateText(const QList<TextPart>& parts, const QString& format, const ReportData& data,
                     int detailRow, QString* error = nullptr);

// Applies a display format: "0.00", "#,##0.00" for numbers; Qt date
// patterns ("yyyy-MM-dd") for dates. Other values are printed as text.
QString formatValue(const QVariant& value, const QString& format);

}  // namespace report
