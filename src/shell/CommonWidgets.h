#pragma once
// Helpers for forms and grids that every window uses.
#include <QString>

class QTableView;
class QWidget;

// Empties every line edit and text edit of `form` (the edits inside combo and
// spin boxes excepted) and sets every date/time editor to now.
void ClearEdits(QWidget* form);

// Disables every control of `form` but those named btnClose and btnPrint
// (any letter case). Containers that hold such a button stay enabled so the
// button keeps working; everything else in them is disabled.
void SetViewOnly(QWidget* form);

// Sets each visible column to the width of its longest text: the title (or
// 10 characters when the current row's cell is empty) or the longest trimmed
// value, in GBK bytes (a Chinese character counts 2), plus 5, times the
// grid font's average character width.
void FitColumnWidths(QTableView* grid);

// Writes the grid to an .xlsx file: a row of the visible column titles in
// their on-screen order, then every row of the model (numeric data as
// numbers, the rest as the text shown), columns sized to their content.
// The sheet is written beside the target under a temporary name and renamed
// at the end, so a failure never leaves a partial file. Returns false, having
// shown no message, when the grid has no rows, the file name is blank or
// anything fails.
bool ExportGridToExcel(QTableView* grid, const QString& sheetName, const QString& fileName);
