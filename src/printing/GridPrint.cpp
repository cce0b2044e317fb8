/*
 * Paints a DataGrid's visible columns, in their on-screen order, onto A4 pages, and shows the
 * result in a print preview. PaintGrid loads every row, picks the orientation from the column
 * count, and scales each column's screen width to the page width. A local lambda then draws one
 * framed row of cells and serves the headings, the data rows and the footer. Rows fill each page
 * until a space of two row heights is left at the bottom. PreviewGrid runs that painting whenever
 * the preview dialog asks for it.
 */
#include "printing/GridPrint.h"

#include "printing/PrintFonts.h"
#include "shell/DataGrid.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <functional>

namespace {

// One printed column: the model's logical column, its share of the page width and its alignment,
// which comes from the column kind.
struct Column {
    int logical;
    double width;  // device units
    Qt::Alignment align;
};

}  // namespace

int PaintGrid(QPagedPaintDevice& device, DataGrid& grid, const QString& title, const QString& subtitle) {
    // Runs before the page loop takes the model's row count.
    grid.fetchAll();
    QList<int> shown;
    for (int logical : grid.visualOrder())
        if (grid.isColumnVisible(logical)) shown << logical;
    // Nine or more visible columns print landscape, and eight or fewer print portrait, all with 12
    // mm margins.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     shown.size() > 8 ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    QPainter p;
    // If the painter cannot start on the device, nothing is painted and 0 pages are reported.
    if (!p.begin(&device)) return 0;
    QFont body;
    setPrintFamily(body, QString());
    body.setPointSizeF(9);
    QFont heading = body;
    heading.setPointSizeF(15);
    heading.setBold(true);
    const QRectF page(QPointF(0, 0), QSizeF(device.width(), device.height()));
    const QFontMetricsF fm(body, &device);
    const double rowHeight = fm.height() * 1.5, pad = fm.averageCharWidth() * 0.6;

    // Widths as on screen, scaled to the page.
    QAbstractItemModel* model = grid.model();
    double screen = 0;
    // Every column counts as at least 20 screen units, so a hidden-narrow column still gets a
    // share. For example, widths 100, 10 and 90 count as 210, and on a 2000-unit page the first
    // column gets about 952.
    for (int logical : shown) screen += std::max(grid.columnWidth(logical), 20);
    QList<Column> columns;
    for (int logical : shown) {
        const ColumnKind k = grid.column(logical).kind;
        const bool right = k == ColumnKind::Money || k == ColumnKind::Price || k == ColumnKind::Count || k == ColumnKind::Integer;
        columns.append({logical, page.width() * std::max(grid.columnWidth(logical), 20) / screen,
                        right ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter});
    }
    // Each cell's text is elided to the cell width less the padding on both sides, so long values
    // never spill into the next cell.
    auto line = [&](double y, const std::function<QString(const Column&)>& text, bool bold) {
        QFont f = body;
        f.setBold(bold);
        p.setFont(f);
        double x = 0;
        for (const Column& c : columns) {
            const QRectF cell(x, y, c.width, rowHeight);
            p.drawRect(cell);
            p.drawText(cell.adjusted(pad, 0, -pad, 0), int(c.align), fm.elidedText(text(c), Qt::ElideRight, c.width - 2 * pad));
            x += c.width;
        }
    };

    const int rows = model->rowCount();
    int row = 0, pages = 0;
    // A do-while loop, so even zero rows print one page with the title and the headings.
    do {
        if (pages > 0) device.newPage();
        ++pages;
        double y = 0;
        if (pages == 1) {
            p.setFont(heading);
            const double h = QFontMetricsF(heading, &device).height() * 1.6;
            p.drawText(QRectF(0, y, page.width(), h), Qt::AlignCenter, title);
            y += h;
            p.setFont(body);
            p.drawText(QRectF(0, y, page.width(), rowHeight), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
            y += rowHeight;
        }
        // The column headings repeat at the top of every page.
        line(y, [&](const Column& c) { return grid.column(c.logical).caption; }, true);
        y += rowHeight;
        const double bottom = page.height() - rowHeight * 2;  // the footer line and the page number
        // The row index survives across pages, so each new page resumes where the last one
        // stopped.
        for (; row < rows && y + rowHeight <= bottom; ++row, y += rowHeight)
            line(y, [&](const Column& c) { return model->data(model->index(row, c.logical), Qt::DisplayRole).toString(); },
                 false);
        // The footer follows the last row. Because that row ended at or above bottom, the footer
        // lands no lower than the reserved line just above the page number.
        if (row == rows && grid.isFooterVisible()) line(y, [&](const Column& c) { return grid.footerText(c.logical); }, true);
        p.setFont(body);
        p.drawText(QRectF(0, page.height() - rowHeight, page.width(), rowHeight), Qt::AlignCenter,
                   QStringLiteral("第 %1 页").arg(pages));
    } while (row < rows);
    p.end();
    return pages;
}

void PreviewGrid(DataGrid& grid, const QString& title, const QString& subtitle, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setWindowTitle(QStringLiteral("报表预览"));
    // Capturing by reference is sound here because exec() blocks until the dialog closes.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                     [&](QPrinter* target) { PaintGrid(*target, grid, title, subtitle); });
    dlg.exec();
}
