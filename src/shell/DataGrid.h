#pragma once
// DataGrid: the grid every list, picker and report window shows its rows in.
// A read-only table over one query with declared columns, a footer row of
// totals that follows the columns, title-click sorting, the empty-grid text,
// spreadsheet export and the layout that GetDBGridCol/SaveDBGridCol keep.
//
// Loading. setQuery() runs the query and shows the first block of rows; the
// rest is read block by block as the view scrolls toward the end (Qt's
// canFetchMore/fetchMore). On SQLite the statement stays open (forward-only)
// and is stepped on demand. On PostgreSQL a forward-only result would be lost
// as soon as any other statement ran on the shared connection, so the result
// is taken whole into the client (libpq keeps it as compact text) and turned
// into cells block by block. Anything that needs every row (sorting, moving
// to the last row, export) reads the rest first.
//
// Totals. Footer sums and rowCount() cover every row of the result, not just
// the rows read so far: while rows are still unread they come from one
// statement over the same query, SELECT COUNT(*), <exact sum>... FROM (<sql>) t,
// with the same bound values; once every row is in memory they are added up
// from the cells. Both paths round each value to four places first and add
// exactly, so they agree with the cells shown.
#include "data/Columns.h"
#include "data/Database.h"
#include "data/Fixed4.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlQuery>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QScrollBar;

// The rows of one query under a list of columns. Rows are kept as one
// QVariant per field of the query (every field, so a window can read fields
// it does not show), in the order read; sorting keeps a permutation.
class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFetchBlock = 256;
    // The value as the database gave it (Qt::UserRole + 1).
    static constexpr int RawValueRole = Qt::UserRole + 1;

    explicit DataGridModel(QObject* parent = nullptr);
    ~DataGridModel() override;

    // No columns: every field of the query becomes a column, titled by its name.
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    bool hasAutoColumns() const { return m_autoColumns; }

    // Runs the query and reads the first block. Throws DbError; the model is
    // then empty and closed.
    void open(const Database& db, const QString& sql, const QVariantMap& params);
    void close();
    bool isOpen() const { return m_open; }
    const QString& sql() const { return m_sql; }
    const QVariantMap& params() const { return m_params; }
    const Database& database() const { return m_db; }

    int loadedRows() const { return int(m_rows); }
    bool allLoaded() const { return !m_hasPending; }
    void fetchAll();
    // Rows of the whole result (may ask the database while rows are unread).
    int totalRows();

    // Field of the query by name (any letter case), or -1.
    int fieldIndex(const QString& name) const;
    QStringList fieldNames() const { return m_fieldNames; }
    // The stored value of a field on a shown row (after sorting).
    QVariant rawValue(int row, int field) const;

    // Footer of one column. A sum that cannot be worked out shows nothing.
    void setFooter(int column, FooterKind kind);
    FooterKind footer(int column) const;
    void setFooterText(int column, const QString& text);
    // The footer cell as shown: a fixed text, or the formatted sum (worked
    // out on first demand after the data or the footers changed).
    QString footerDisplay(int column);
    // True while a sum footer waits to be worked out. The footer row paints
    // the rows' grid first and works the sums out right after, so a large
    // result shows its first rows without waiting for a pass over all of it.
    bool totalsPending() const;
    void computeTotalsNow() {
        if (m_totalsDirty) computeTotals();
    }

    // Colours of cells and titles beyond the plain look: `role` is
    // Qt::ForegroundRole or Qt::BackgroundRole, `row` the shown row (-1 for
    // the column title). An invalid result keeps the default.
    std::function<QVariant(int row, int column, int role)> cellStyle;

    // The text a cell shows for `value` in a column of `kind`.
    static QString displayText(const QVariant& value, ColumnKind kind);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    void sort(int column, Qt::SortOrder order) override;

signals:
    void footerChanged();

private:
    int storageRow(int row) const { return m_order.empty() ? row : m_order[size_t(row)]; }
    const QVariant& cell(int storage, int field) const { return m_cells[size_t(storage) * m_stride + size_t(field)]; }
    int takeRows(int limit);     // reads up to `limit` rows into the cells, not yet counted
    void appendRows(int limit);  // takeRows, announced to the views
    void mapColumns();
    void computeTotals();
    void sumLoaded(const QList<int>& columns);

    QList<GridColumn> m_columns;
    bool m_autoColumns = true;
    std::vector<int> m_columnField;  // column → field of the query, -1 when missing

    Database m_db;
    QString m_sql;
    QVariantMap m_params;
    bool m_open = false;
    std::unique_ptr<QSqlQuery> m_query;
    bool m_hasPending = false;  // the query stands on a row not yet taken
    bool m_restOnServer = false;  // PostgreSQL: rows after the first block not fetched yet

    QStringList m_fieldNames;
    QHash<QString, int> m_fieldByName;  // upper-cased name → field
    size_t m_stride = 0;
    size_t m_rows = 0;
    std::vector<QVariant> m_cells;
    std::vector<int> m_order;  // shown row → stored row; empty while unsorted

    struct Footer {
        FooterKind kind = FooterKind::None;
        QString text;
        std::optional<Fixed4> sum;
    };
    QHash<int, Footer> m_footers;
    bool m_totalsDirty = true;
    qint64 m_totalRows = -1;  // known count of the whole result, -1 unknown
};

class DataGridView;
class DataGridFooter;

class DataGrid : public QWidget {
    Q_OBJECT
public:
    static const QString EmptyText;  // "暂无数据显示"

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Columns. Widths and visibility start as declared.
    void setColumns(const QList<GridColumn>& columns);
    int columnCount() const;
    // Column `logical` (declaration order) with its current width and visibility.
    GridColumn column(int logical) const;
    QList<GridColumn> columns() const;
    int columnIndex(const QString& field) const;  // by field name, any case; -1 when none
    void setColumnVisible(int logical, bool visible);
    bool isColumnVisible(int logical) const;
    void setColumnWidth(int logical, int width);
    int columnWidth(int logical) const;  // also of a hidden column
    // Logical columns in on-screen order; moveColumn puts one at a screen position.
    QList<int> visualOrder() const;
    void moveColumn(int logical, int visualPosition);

    // Data. setQuery throws DbError (the grid is then empty); the first row
    // becomes the current one. refresh() runs the same query again;
    // closeQuery() empties the grid.
    void setQuery(const Database& db, const QString& sql, const QVariantMap& params = {});
    void refresh();
    void closeQuery();
    bool isOpen() const;

    int rowCount();  // every row of the result
    int loadedRowCount() const;
    bool isEmpty() const;
    void fetchAll();

    int currentRow() const;  // -1 when none
    void setCurrentRow(int row);
    // Fields of the current (or a given) row by name, any field of the query.
    QVariant value(const QString& field) const;
    QVariant value(int row, const QString& field) const;
    QVariantMap currentRecord() const;

    // Footer row.
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    void setColumnFooter(int logical, FooterKind kind);
    FooterKind columnFooter(int logical) const;
    void setColumnFooterText(int logical, const QString& text);
    QString footerText(int logical) const;

    void sortByColumn(int logical, Qt::SortOrder order);

    void setFontSize(int pointSize);
    int fontSize() const;

    // Shown on a right click (after the row under the mouse is selected).
    void setContextMenu(QMenu* menu);

    // Writes the visible columns in screen order and every row to an .xlsx file.
    bool exportToExcel(const QString& sheetName, const QString& fileName);

    QTableView* view() const;
    DataGridModel* model() const { return m_model; }

signals:
    void rowDoubleClicked(int row);
    void currentRowChanged(int row);
    void contextMenuRequested(const QPoint& globalPos);

private:
    void applyDeclaredLayout();

    DataGridModel* m_model;
    DataGridView* m_view;
    DataGridFooter* m_footer;
    QScrollBar* m_hbar;
    QMenu* m_menu = nullptr;
    std::vector<int> m_widths;  // remembered widths (a hidden section reports 0)
};
