#pragma once
// Printing a query window's grid as it is shown, for the reports that have no
// template: the visible columns in screen order, every row and the footer
// line, under a title and a second line (the period, the report type).
#include <QString>

class DataGrid;
class QPagedPaintDevice;
class QWidget;

// Paints the grid onto `device` (A4; landscape past eight columns), as many
// pages as the rows need, each with the column titles and its page number.
// Returns the number of pages.
int PaintGrid(QPagedPaintDevice& device, DataGrid& grid, const QString& title, const QString& subtitle);

// The same in the print preview dialog, from which the user prints.
void PreviewGrid(DataGrid& grid, const QString& title, const QString& subtitle, QWidget* parent);
