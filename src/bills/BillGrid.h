#pragma once
// The editable grid every bill window enters its lines in: line rows of cell
// texts under a title row, column 0 the line number, editing switched on per
// column (an editable cell opens its editor when selected), numeric columns
// that accept only digits, "." and "-", alternate row shading and the cell
// frames of the bill windows. Typing is passed on as it happens, so the
// window recalculates at every key; Enter is handed to the window for its
// walk through the columns.
#include "bills/BillEntry.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>

class BillGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The column titles (column 0 "序号" first) and `rowCount` empty rows
    // numbered 1, 2, 3, ….
    void reset(const QStringList& titles, int rowCount);

    QList<billentry::Row>& rows() { return m_rows; }
    const QList<billentry::Row>& rows() const { return m_rows; }
    QString text(int row, int column) const;
    // Writes one cell (no signal of an edit by the operator).
    void setText(int row, int column, const QString& text);
    // The rows changed in place (after a recalculation or a fill).
    void rowsChanged();

    void setEditableColumns(const QSet<int>& columns) { m_editable = columns; }
    void setNumericColumns(const QSet<int>& columns) { m_numeric = columns; }
    bool isEditable(int column) const { return m_editable.contains(column); }
    bool isNumeric(int column) const { return m_numeric.contains(column); }

    // Removes a row; the rows below move up with their numbers.
    void removeLine(int row);
    // Empties every row and numbers them 1, 2, 3, ….
    void clearLines();
    QString titleOf(int column) const { return m_titles.value(column); }
    QStringList titles() const { return m_titles; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // The operator typed into a cell (every key).
    void cellEdited(int row, int column);

private:
    QStringList m_titles;
    QList<billentry::Row> m_rows;
    QSet<int> m_editable, m_numeric;
};

class BillGrid : public QTableView {
    Q_OBJECT
public:
    explicit BillGrid(QWidget* parent = nullptr);

    BillGridModel* grid() const { return m_model; }
    int row() const { return currentIndex().row(); }
    int col() const { return currentIndex().column(); }
    // Makes (row, column) current and, for an editable column, opens its editor.
    void goTo(int row, int column);
    // The cell rectangle in the grid's coordinates.
    QRect cellRect(int row, int column) const;

    // The grid's text for the clipboard: every row whose product cell is not
    // blank (the title row first), its trimmed cells from column 1 on, each
    // followed by a tab.
    QString copyText() const;

    void setColumnWidths(const QList<int>& widths);

signals:
    void enterPressed(int row, int column);  // Enter in a cell (after its text was taken)
    void cellChosen(int row, int column);     // a cell became current (click or keys)
    void cellDoubleClicked(int row, int column);
    void pickPressed(int row, int column);    // F4 or Alt+Down: open the cell's picker

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    friend class BillGridDelegate;
    BillGridModel* m_model;
};
