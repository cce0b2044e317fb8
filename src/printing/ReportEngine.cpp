/*
 * Prints a parsed template onto a paged device. renderReport first evaluates every item text once
 * against the data and reads every image file, so a bad name or missing picture fails before the
 * device is touched. Next, layout splits the bands into pages in millimetres of the printable
 * area. Each placed band is then painted with a Context giving its detail row, line number, page
 * and total pages. Coordinates stay in millimetres until paintBand scales them by k device units
 * per millimetre. renderToPdf wraps renderReport in a QSaveFile so the output file is written
 * whole or not at all.
 */
#include "printing/ReportEngine.h"

#include "printing/PrintFonts.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QSaveFile>
#include <QPainter>
#include <QRegularExpression>

#include <zint.h>

#include <cmath>

namespace report {

namespace {

// What an expression may see while one band prints.
struct Context {
    // Dereferenced without a check by field, variable and function evaluation, so it must point at
    // the data being printed.
    const ReportData* data = nullptr;
    int row = -1;        // index into the detail rows, -1 outside the detail band
    int line = 0;        // [Line]: detail row or blank line number
    int page = 0;
    int totalPages = 0;
};

struct EvalError {
    QString reason;
};

// Recurses through a function's argument. An unknown variable or function throws EvalError; a
// missing field yields an invalid QVariant, which formatValue turns into empty text.
QVariant evaluate(const Expr& e, const Context& c) {
    switch (e.kind) {
    case Expr::Kind::String:
        return e.text;
    case Expr::Kind::Number:
        return e.number;
    case Expr::Kind::Field: {
        // Any dataset name other than "主表" is read from the detail rows.
        if (e.dataset == QStringLiteral("主表")) return c.data->master.value(e.name);
        // Outside the detail band the detail refers to its first row.
        const int r = c.row >= 0 ? c.row : 0;
        // With no detail rows, or a row past the end, the field is empty rather than an error.
        if (r < c.data->detail.size()) return c.data->detail[r].value(e.name);
        return {};
    }
    case Expr::Kind::Variable: {
        // The built-in names are checked before data->variables, so a data variable with one of
        // these names is never seen; RecordCount always comes from the detail size.
        if (e.name == u"Page") return c.page;
        if (e.name == u"TotalPages") return c.totalPages;
        if (e.name == u"Line") return c.line;
        if (e.name == u"RecordCount") return int(c.data->detail.size());
        const auto it = c.data->variables.constFind(e.name);
        if (it == c.data->variables.constEnd()) throw EvalError{QStringLiteral("未知的变量 %1").arg(e.name)};
        return *it;
    }
    case Expr::Kind::Function: {
        // The argument is evaluated before the function is looked up, so an error inside the
        // argument is reported first.
        const QVariant arg = evaluate(*e.arg, c);
        // Linear scan with a case-insensitive comparison; the first matching key in QHash
        // iteration order is called.
        for (auto it = c.data->functions.constBegin(); it != c.data->functions.constEnd(); ++it)
            if (it.key().compare(e.name, Qt::CaseInsensitive) == 0) return it.value()(arg);
        throw EvalError{QStringLiteral("未知的函数 %1").arg(e.name)};
    }
    }
    return {};
}

// Literal parts are copied as they stand and each expression part is formatted with the item's
// format, e.g. "合计:" then a field worth 12.5 with format "0.00" gives "合计:12.50".
QString evalText(const QList<TextPart>& parts, const QString& format, const Context& c) {
    QString out;
    for (const TextPart& p : parts)
        out += p.expr ? formatValue(evaluate(*p.expr, c), format) : p.literal;
    return out;
}

// Placement of one band on a page, in millimetres from the top of the printable area.
struct Placed {
    // Points into the template's band list, so the template must outlive the returned pages.
    const Band* band;
    double y;
    int row;
    int line;
    double x = 0;  // column offset of a multi-column detail band
};

using Page = QList<Placed>;

// Orders the bands as title (first page only), page header (every page), master header (first page
// only), detail header when asked, detail rows, blank lines, summary, then the page footer on
// every page at `bottom`.
QList<Page> layout(const ReportTemplate& t, const ReportData& d, double pageHeight) {
    const Band* title = t.band(BandKind::Title);
    const Band* pageHeader = t.band(BandKind::PageHeader);
    const Band* masterHeader = t.band(BandKind::MasterHeader);
    const Band* detailHeader = t.band(BandKind::DetailHeader);
    const Band* detail = t.band(BandKind::Detail);
    const Band* blank = t.band(BandKind::Blank);
    const Band* summary = t.band(BandKind::Summary);
    const Band* pageFooter = t.band(BandKind::PageFooter);
    // Body bands must end by this height; the footer itself is placed here.
    const double bottom = pageHeight - (pageFooter ? pageFooter->height : 0);

    QList<Page> pages;
    double y = 0;
    bool pageHasBody = false;  // something besides the headers is on the current page

    auto put = [&](const Band* b, int row = -1, int line = 0) {
        // Each band is placed at the running y, which then advances by the band's height.
        pages.last().append(Placed{b, y, row, line});
        y += b->height;
    };
    auto newPage = [&](bool withDetailHeader) {
        pages.append(Page());
        y = 0;
        pageHasBody = false;
        // After the append, a size of one means this is the first page.
        if (pages.size() == 1 && title) put(title);
        if (pageHeader) put(pageHeader);
        if (pages.size() == 1 && masterHeader) put(masterHeader);
        if (withDetailHeader && detailHeader) put(detailHeader);
    };
    // A band that does not fit starts a new page, unless the page holds
    // nothing but headers (then it prints clipped rather than looping).
    auto fit = [&](const Band* b, bool withDetailHeader) {
        // The epsilon lets a band ending exactly at the limit stay: bottom 270, y 260, height 10
        // gives 270 > 270.000001 false, so it fits.
        if (y + b->height > bottom + 1e-6 && pageHasBody) newPage(withDetailHeader);
    };

    // The first page carries the detail header only when a detail or blank band follows.
    newPage(detail != nullptr || blank != nullptr);
    if (detail) {
        const int columns = std::max(1, detail->columns);
        for (int r = 0; r < d.detail.size(); ++r) {
            // With 3 columns and 5 rows: row 0 checks the fit, rows 0–2 share one y at offsets 0,
            // w and 2w, y advances after row 2, rows 3–4 form the next row and y advances after
            // row 4 as the last.
            const int column = r % columns;
            if (column == 0) fit(detail, true);
            pages.last().append(Placed{detail, y, r, r + 1, column * detail->columnWidth});
            // The row of columns ends at its last column or at the last row.
            if (column == columns - 1 || r == d.detail.size() - 1) y += detail->height;
            pageHasBody = true;
        }
    }
    if (blank) {
        // A missing SumRow reads as 0, so no blank lines print. With 3 detail rows and SumRow 8
        // the blank lines are numbered 4 to 7.
        const int sumRow = d.variables.value(QStringLiteral("SumRow")).toInt();
        for (int i = int(d.detail.size()) + 1; i <= sumRow - 1; ++i) {
            fit(blank, true);
            put(blank, -1, i);
            pageHasBody = true;
        }
    }
    if (summary) {
        // A summary that does not fit starts a page without the detail header.
        fit(summary, false);
        put(summary);
    }
    if (pageFooter)
        for (Page& p : pages) p.append(Placed{pageFooter, bottom, -1, 0});
    return pages;
}

// Names are matched case-sensitively; any other name, including empty, falls back to Code 128.
int symbologyOf(const QString& name) {
    if (name == u"ean13") return BARCODE_EANX;
    if (name == u"code39") return BARCODE_CODE39;
    if (name == u"qrcode") return BARCODE_QRCODE;
    return BARCODE_CODE128;
}

void paintBarcode(QPainter& p, const Item& it, const QRectF& r, const QString& value, double k) {
    // An empty value paints nothing, not even the fallback box.
    if (value.isEmpty()) return;
    zint_symbol* sym = ZBarcode_Create();
    if (!sym) return;
    sym->symbology = symbologyOf(it.symbology);
    // zint's own text is turned off; the value is drawn below the bars by Qt instead.
    sym->show_hrt = 0;
    sym->input_mode = UNICODE_MODE;
    const QByteArray utf8 = value.toUtf8();
    // The return code is only checked after the text is drawn, so a value that fails to encode
    // still gets its text line.
    const int rc = ZBarcode_Encode_and_Buffer_Vector(sym, reinterpret_cast<const unsigned char*>(utf8.constData()),
                                                     int(utf8.size()), 0);
    QRectF bars = r;
    if (it.humanReadable && sym->symbology != BARCODE_QRCODE) {
        // The text takes a third of the box, capped at 3.5 mm: a 12 mm box gets min(4, 3.5) = 3.5
        // mm of text and 8.5 mm of bars.
        const double textH = std::min(r.height() / 3, 3.5 * k);
        bars.setHeight(r.height() - textH);
        QFont f;
        setPrintFamily(f, it.fontFamily);
        f.setPixelSize(std::max(1, int(textH * 0.9)));
        p.setFont(f);
        p.drawText(QRectF(r.left(), bars.bottom(), r.width(), textH), Qt::AlignCenter, value);
    }
    if (rc < ZINT_ERROR && sym->vector && sym->vector->width > 0 && sym->vector->height > 0) {
        // Each axis is scaled separately, so the symbol is stretched to fill the box whatever
        // zint's own proportions.
        const double sx = bars.width() / sym->vector->width;
        const double sy = bars.height() / sym->vector->height;
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (zint_vector_rect* z = sym->vector->rectangles; z; z = z->next)
            if (z->colour <= 0 || z->colour == 7)
                p.drawRect(QRectF(bars.left() + z->x * sx, bars.top() + z->y * sy, z->width * sx, z->height * sy));
        p.restore();
    } else {
        // A value the symbology cannot encode prints as text in a box.
        p.drawRect(bars);
        p.drawText(bars, Qt::AlignCenter, value);
    }
    // Reached on both the drawn and the fallback paths, so the symbol is freed once either way.
    ZBarcode_Delete(sym);
}

using ImageCache = QHash<QString, QImage>;

void paintImage(QPainter& p, const Item& it, const QRectF& r, const ImageCache& images) {
    const QImage img = images.value(it.imagePath);
    // A path absent from the cache gives a null image and the item is left blank.
    if (img.isNull()) return;
    QRectF target = r;
    if (it.keepAspect) {
        // Fitted into the item's box, centred.
        const QSizeF fitted = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
        // For a 200×100 image in a 50×50 box, fitted is 50×25 and its corner is the centre moved
        // by (25, 12.5).
        target = QRectF(r.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    }
    p.drawImage(target, img);
}

// Item positions are millimetres from the band's left and `top`, all multiplied by k. A negative
// pen width is treated as zero.
void paintBand(QPainter& p, const Band& b, double top, const Context& c, double k, const ImageCache& images) {
    for (const Item& it : b.items) {
        const QRectF r(it.x * k, (top + it.y) * k, it.w * k, it.h * k);
        QPen pen(Qt::black);
        pen.setWidthF(std::max(0.0, it.penWidth) * k);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (it.kind) {
        case ItemKind::Line:
            // Runs from (x, y) to (x+w, y+h): h = 0 gives a horizontal line, w = 0 a vertical one.
            p.drawLine(QPointF(it.x * k, (top + it.y) * k), QPointF((it.x + it.w) * k, (top + it.y + it.h) * k));
            break;
        case ItemKind::Box:
            p.drawRect(r);
            break;
        case ItemKind::Text: {
            if (it.frame) p.drawRect(r);
            // A font with an empty family name crashes Qt's print preview
            // (it records pages as pictures); no name means the default font.
            QFont f;
            setPrintFamily(f, it.fontFamily);
            // A size of zero or less prints at 9 points.
            f.setPointSizeF(it.fontSize > 0 ? it.fontSize : 9);
            f.setBold(it.bold);
            p.setFont(f);
            // Half a millimetre of padding on the left and right only.
            const double pad = 0.5 * k;
            // The stored alignment is used directly as Qt alignment flags.
            int flags = int(it.align);
            if (it.wrap) flags |= Qt::TextWordWrap;
            p.drawText(r.adjusted(pad, 0, -pad, 0), flags, evalText(it.parts, it.format, c));
            break;
        }
        case ItemKind::Barcode:
            // Barcodes ignore the item's display format.
            paintBarcode(p, it, r, evalText(it.parts, QString(), c), k);
            break;
        case ItemKind::Image:
            paintImage(p, it, r, images);
            break;
        }
    }
}

// Reads every image of the template once; a missing or unreadable file
// fails the print before anything is painted.
ImageCache loadImages(const ReportTemplate& t) {
    ImageCache images;
    for (const Band& b : t.bands)
        for (const Item& it : b.items) {
            // Paths already read are skipped, so a picture used by several items is loaded once.
            if (it.kind != ItemKind::Image || images.contains(it.imagePath)) continue;
            QImage img(it.imagePath);
            if (img.isNull()) throw ReportError{t.file, it.line, QStringLiteral("无法读取图片文件 %1").arg(it.imagePath)};
            images.insert(it.imagePath, img);
        }
    return images;
}

// Checks every expression once, so that a wrong variable or function name
// fails before anything is painted.
void checkExpressions(const ReportTemplate& t, const ReportData& d) {
    // Row −1 with line, page and total pages all 1: detail fields read the first row and, without
    // rows, come back empty, so only unknown variables or functions fail here.
    Context c{&d, -1, 1, 1, 1};
    for (const Band& b : t.bands)
        for (const Item& it : b.items)
            try {
                // The text is discarded; only the exception matters.
                evalText(it.parts, it.format, c);
            } catch (const EvalError& e) {
                throw ReportError{t.file, it.line, e.reason};
            }
}

}  // namespace

// Dates default to "yyyy-MM-dd". A numeric format takes as many decimals as there are characters
// after the dot: 1234.5 with "#,##0.00" gives "1,234.50", and "0.##" also forces two decimals.
QString formatValue(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull()) return {};
    const auto type = value.metaType().id();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        const QString f = format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format;
        return type == QMetaType::QDate ? value.toDate().toString(f) : value.toDateTime().toString(f);
    }
    static const QRegularExpression numeric(QStringLiteral("^[#0,]*(\\.0*#*)?$"));
    // A format that is not purely numeric, such as one with a unit after the digits, leaves the
    // value as plain text.
    if (format.isEmpty() || !numeric.match(format).hasMatch()) return value.toString();
    bool ok = false;
    // Converting through text means numeric strings are formatted too; text that is not a number
    // stays as it is.
    const double v = value.toString().trimmed().toDouble(&ok);
    if (!ok) return value.toString();
    const qsizetype dot = format.indexOf(u'.');
    const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
    QLocale c = QLocale::c();
    if (format.contains(u','))
        c.setNumberOptions(QLocale::DefaultNumberOptions);
    else
        c.setNumberOptions(QLocale::OmitGroupSeparator);
    QString s = c.toString(v, 'f', decimals);
    // -0.001 with "0.00" rounds to "-0.00", whose magnitude is zero, so the sign is dropped;
    // commas are removed first so grouped text parses.
    if (s.startsWith(u'-') && c.toDouble(s.mid(1).remove(u',')) == 0) s.remove(0, 1);  // no "-0.00"
    return s;
}

// Line is detailRow+1 and the page is 1 of 1. On error the result is empty, so only `error` tells
// a failure from empty text.
QString evaluateText(const QList<TextPart>& parts, const QString& format, const ReportData& data, int detailRow,
                     QString* error) {
    try {
        return evalText(parts, format, Context{&data, detailRow, detailRow + 1, 1, 1});
    } catch (const EvalError& e) {
        if (error) *error = e.reason;
        return {};
    }
}

// Checks and image loading run before the page layout is set or the painter begins, so a failure
// leaves the device untouched.
RenderResult renderReport(const ReportTemplate& tpl, const ReportData& data, QPagedPaintDevice& device) {
    RenderResult res;
    ImageCache images;
    try {
        checkExpressions(tpl, data);
        images = loadImages(tpl);
    } catch (const ReportError& e) {
        res.ok = false;
        res.error = e;
        return res;
    }
    // Set before the painter begins so that the first page already has the template's size and
    // margins.
    device.setPageLayout(tpl.pageLayout());
    const QRectF paint = tpl.pageLayout().paintRect(QPageLayout::Millimeter);
    // Paging uses only the height of the printable area, i.e. the page minus its margins.
    const QList<Page> pages = layout(tpl, data, paint.height());

    QPainter p;
    if (!p.begin(&device)) {
        res.ok = false;
        res.error = {tpl.file, 0, QStringLiteral("无法开始打印")};
        return res;
    }
    // Device units per millimetre; the painter's origin is the printable area's corner.
    const double k = device.logicalDpiX() / 25.4;
    for (int i = 0; i < pages.size(); ++i) {
        // A page is started between pages only, never before the first.
        if (i > 0) device.newPage();
        for (const Placed& pl : pages[i]) {
            // Page numbers are 1-based; the total is known because layout finished before painting
            // began.
            Context c{&data, pl.row, pl.line, i + 1, int(pages.size())};
            p.save();
            // Moves a multi-column detail band to its column; save and restore keep the offset
            // from reaching the next band.
            p.translate(pl.x * k, 0);
            paintBand(p, *pl.band, pl.y, c, k, images);
            p.restore();
        }
    }
    p.end();
    res.pages = int(pages.size());
    return res;
}

RenderResult renderToPdf(const ReportTemplate& tpl, const ReportData& data, const QString& file, const QString& title) {
    RenderResult r;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        r.ok = false;
        r.error = {file, 0, out.errorString()};
        return r;
    }
    {
        // The inner scope destroys the writer before commit, so nothing is written to the file
        // after it is committed.
        QPdfWriter writer(&out);
        writer.setTitle(title.isEmpty() ? tpl.name : title);
        writer.setCreator(QStringLiteral("jxc"));
        r = renderReport(tpl, data, writer);
    }
    if (!r.ok) return r;  // QSaveFile drops what was written
    if (!out.commit()) {
        r.ok = false;
        r.error = {file, 0, out.errorString()};
    }
    return r;
}

}  // namespace report
