/*
 * Builds spreadsheet files as byte arrays for tests, all from the same sheet description: a list
 * of named sheets whose rows are QVariant cells. xlsxOf hands the cells to libxlsxwriter, xlsOf
 * converts them to xlswriter cells and lets writeXls build a BIFF8 file, and odsOf writes
 * content.xml text by hand and zips it with the manifest through odsOfTables and zipOf. Each
 * writer sorts a cell in the same order: invalid, Formula, QString, QDate, QDateTime, bool, then
 * everything else as a number. The xlsx and zip writers build in a QTemporaryDir and read the
 * finished file back before the folder is removed.
 */
#include "support/SheetFiles.h"

#include "support/XlsWriter.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>
#include <zip.h>

namespace testsheets {

// Wrapping in the Formula metatype lets the writers tell a formula cell from a plain number, since
// they test the user type before any other type.
QVariant formula(const QString& text, double result) { return QVariant::fromValue(Formula{text, result}); }

namespace {

// Spreadsheet serial number: whole days since 1899-12-30 plus the time as a fraction of 86,400,000
// ms, so 1900-01-01 00:00 gives 2.0 and 12:00 the same day gives 2.5.
double serialOf(const QDateTime& dt) {
    const qint64 days = QDate(1899, 12, 30).daysTo(dt.date());
    return double(days) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// Only whole seconds are carried; milliseconds in the QDateTime are dropped.
lxw_datetime lxwOf(const QDateTime& dt) {
    return {dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
            double(dt.time().second())};
}

// toHtmlEscaped turns <, >, & and " into entities, so sheet names and texts stay inside their XML
// attributes and elements.
QString escaped(const QString& s) { return s.toHtmlEscaped(); }

}  // namespace

// True only when the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Returns an empty array when closing the workbook fails, or when the written file cannot be read
// back.
QByteArray xlsxOf(const QList<NamedSheet>& sheets, bool inlineStrings) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("t.xlsx")));
    const QByteArray tmp = QFile::encodeName(dir.path());
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter writes strings inline in each cell instead of into the
    // shared string table; the loop below writes rows in order, as that mode expects.
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    // Keeps the library's own temporary files inside dir; tmp stays alive until the function
    // returns, after the workbook is closed.
    options.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* wb = workbook_new_opt(path.constData(), &options);
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
    for (const NamedSheet& s : sheets) {
        const QByteArray name = s.first.toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
        for (int r = 0; r < s.second.size(); ++r) {
            const QVariantList& row = s.second[r];
            for (int c = 0; c < row.size(); ++c) {
                const QVariant& v = row[c];
                // An empty cell is not written at all, so the xlsx has no cell there.
                if (!v.isValid()) continue;
                // The userType comparison is what decides; the stored result is written next to
                // the formula text.
                if (v.canConvert<Formula>() && v.userType() == qMetaTypeId<Formula>()) {
                    const Formula f = v.value<Formula>();
                    worksheet_write_formula_num(ws, r, c, f.formula.toUtf8().constData(), nullptr, f.result);
                } else if (v.typeId() == QMetaType::QString) {
                    worksheet_write_string(ws, r, c, v.toString().toUtf8().constData(), nullptr);
                } else if (v.typeId() == QMetaType::QDate) {
                    // A date is written as midnight of that day with the date-only format; a
                    // QDateTime below keeps its time under the date-and-time format.
                    lxw_datetime d = lxwOf(QDateTime(v.toDate(), QTime(0, 0)));
                    worksheet_write_datetime(ws, r, c, &d, date);
                } else if (v.typeId() == QMetaType::QDateTime) {
                    lxw_datetime d = lxwOf(v.toDateTime());
                    worksheet_write_datetime(ws, r, c, &d, dateTime);
                } else if (v.typeId() == QMetaType::Bool) {
                    worksheet_write_boolean(ws, r, c, v.toBool() ? 1 : 0, nullptr);
                } else {
                    worksheet_write_number(ws, r, c, v.toDouble(), nullptr);
                }
            }
        }
    }
    // workbook_close is what writes the file; it must finish before the bytes are read, and dir
    // removes the file when the function returns.
    if (workbook_close(wb) != LXW_NO_ERROR) return {};
    QFile f(dir.filePath(QStringLiteral("t.xlsx")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Formula cells keep only their stored result, not the formula text; empty cells become blank
// cells so later cells keep their columns; dates and date-times go over as serial numbers from
// serialOf.
QByteArray xlsOf(const QList<NamedSheet>& sheets) {
    using xlswriter::XlsCell;
    QList<xlswriter::XlsSheet> out;
    for (const NamedSheet& s : sheets) {
        xlswriter::XlsSheet x;
        x.name = s.first;
        for (const QVariantList& row : s.second) {
            QList<XlsCell> cells;
            for (const QVariant& v : row) {
                if (!v.isValid()) cells << XlsCell::blank();
                else if (v.userType() == qMetaTypeId<Formula>()) cells << XlsCell::formula(v.value<Formula>().result);
                else if (v.typeId() == QMetaType::QString) cells << XlsCell::str(v.toString());
                else if (v.typeId() == QMetaType::QDate) cells << XlsCell::date(serialOf(QDateTime(v.toDate(), QTime(0, 0))));
                else if (v.typeId() == QMetaType::QDateTime) cells << XlsCell::dateTime(serialOf(v.toDateTime()));
                else if (v.typeId() == QMetaType::Bool) cells << XlsCell::boolean(v.toBool());
                else cells << XlsCell::num(v.toDouble());
            }
            x.rows << cells;
        }
        out << x;
    }
    return xlswriter::writeXls(out);
}

// Writes the members in the given order into a zip in a temporary folder and returns its bytes, or
// an empty array when the archive cannot be opened or closed.
QByteArray zipOf(const QList<QPair<QString, QByteArray>>& members) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.zip"));
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return {};
    // libzip reads buffer sources only when zip_close writes the archive and does not free them
    // here (the last argument is 0), so these copies must live until then.
    QList<QByteArray> keep = [&] {
        QList<QByteArray> k;
        for (const auto& m : members) k << m.second;
        return k;
    }();
    for (int i = 0; i < members.size(); ++i) {
        zip_source_t* src = zip_source_buffer(z, keep[i].constData(), zip_uint64_t(keep[i].size()), 0);
        const zip_int64_t at = zip_file_add(z, members[i].first.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        // The OpenDocument mimetype member is stored, as the format asks.
        if (members[i].first == u"mimetype") zip_set_file_compression(z, zip_uint64_t(at), ZIP_CM_STORE, 0);
    }
    // On a failed close the archive handle is still open and is discarded so it does not leak.
    if (zip_close(z) != 0) {
        zip_discard(z);
        return {};
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// tablesXml is placed as-is inside office:spreadsheet, so it must already be escaped, well-formed
// table markup.
QByteArray odsOfTables(const QString& tablesXml) {
    const QString content = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
        "<office:body><office:spreadsheet>%1</office:spreadsheet></office:body></office:document-content>")
                                .arg(tablesXml);
    const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";
    // The mimetype member comes first and, through zipOf, uncompressed, so it is the first entry a
    // reader finds.
    return zipOf({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                  {QStringLiteral("META-INF/manifest.xml"), manifest},
                  {QStringLiteral("content.xml"), content.toUtf8()}});
}

// Builds one table:table per sheet and one table-row per row, then packages the text through
// odsOfTables.
QByteArray odsOf(const QList<NamedSheet>& sheets) {
    QString xml;
    for (const NamedSheet& s : sheets) {
        xml += QStringLiteral("<table:table table:name=\"%1\">").arg(escaped(s.first));
        for (const QVariantList& row : s.second) {
            xml += QStringLiteral("<table:table-row>");
            for (const QVariant& v : row) {
                // An empty cell element keeps the following cells of the row in their columns.
                if (!v.isValid()) {
                    xml += QStringLiteral("<table:table-cell/>");
                } else if (v.userType() == qMetaTypeId<Formula>()) {
                    const Formula f = v.value<Formula>();
                    // The formula text gets the "of:" namespace prefix, and the stored result goes
                    // both into office:value and into the displayed paragraph.
                    xml += QStringLiteral("<table:table-cell table:formula=\"of:%1\" office:value-type=\"float\" "
                                          "office:value=\"%2\"><text:p>%2</text:p></table:table-cell>")
                               .arg(escaped(f.formula), QString::number(f.result));
                } else if (v.typeId() == QMetaType::QString) {
                    xml += QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p>"
                                          "</table:table-cell>").arg(escaped(v.toString()));
                } else if (v.typeId() == QMetaType::QDate) {
                    // The value a reader takes is office:date-value; the "x" paragraph is only
                    // display text.
                    xml += QStringLiteral("<table:table-cell office:value-type=\"date\" office:date-value=\"%1\">"
                                          "<text:p>x</text:p></table:table-cell>").arg(v.toDate().toString(Qt::ISODate));
                } else if (v.typeId() == QMetaType::QDateTime) {
                    xml += QStringLiteral("<table:table-cell office:value-type=\"date\" office:date-value=\"%1\">"
                                          "<text:p>x</text:p></table:table-cell>")
                               .arg(v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
                } else if (v.typeId() == QMetaType::Bool) {
                    xml += QStringLiteral("<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"%1\">"
                                          "<text:p>x</text:p></table:table-cell>").arg(v.toBool() ? u"true" : u"false");
                } else {
                    // 17 significant digits keep the double's exact value, so 0.1 is written as
                    // 0.10000000000000001.
                    xml += QStringLiteral("<table:table-cell office:value-type=\"float\" office:value=\"%1\">"
                                          "<text:p>%1</text:p></table:table-cell>").arg(QString::number(v.toDouble(), 'g', 17));
                }
            }
            xml += QStringLiteral("</table:table-row>");
        }
        xml += QStringLiteral("</table:table>");
    }
    return odsOfTables(xml);
}

}  // namespace testsheets
