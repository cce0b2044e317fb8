#pragma once
// Footer sums and saved column layouts of a DataGrid.
//
// A layout file is gAppPath + "GridDB/" + name + ".db" (one per window, named
// after the window's component name), an INI file whose section
// "DBGridParams" has one line per column, keyed by its field name:
//     SpCode=0,120,1      screen position, width in pixels, visible (1/0)
#include "shell/DataGrid.h"

inline const QString kGridLayoutSection = QStringLiteral("DBGridParams");

// The layout file of `fileName`.
QString GridLayoutFile(const QString& fileName);

// Switches the footer row on, writes "合计" under the first column and gives
// every column whose title is in the comma-separated `captionList` (any letter
// case) the footer `kind`. Titles that name no column are passed over.
void DBGridEhSum(DataGrid* grid, const QString& captionList, FooterKind kind = FooterKind::Sum);

// Writes the grid's layout (every column), replacing the file, when the grid
// has data open. Does nothing when the GridDB folder is missing (it is not
// created) or the file cannot be written.
void SaveDBGridCol(const QString& fileName, DataGrid* grid);

// When the grid has data open: with a layout file, restores the order, the
// widths and the visibility of the columns it names (lines for columns the
// grid does not have, and lines that do not read as a layout, are passed
// over; a file that would hide every column leaves visibility alone);
// without one, makes every column 100 pixels wide.
void GetDBGridCol(const QString& fileName, DataGrid* grid);
