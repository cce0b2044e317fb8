/*
 * Implements the bill grid as three pieces: a model of cell-text rows, a line-edit delegate and a
 * table view. An edit flows from the editor, which commits on every key, into setData; setData
 * stores the text and emits cellEdited only when the text changed. Enter and F4/Alt+Down are
 * caught by the delegate's filter while an editor is open and by the view's keyPressEvent
 * otherwise, so enterPressed and pickPressed can come from either path. Which columns are editable
 * is decided by the model's editable set; flags checks it, and so does the view's edit override.
 */
#include "bills/BillGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

// ------------------------------------------------------------------ model

void BillGridModel::reset(const QStringList& titles, int rowCount) {
    beginResetModel();
    m_titles = titles;
    m_rows.clear();
    for (int i = 0; i < rowCount; ++i) {
        // One cell per title, so column 0 exists to hold the line number.
        billentry::Row r(titles.size());
        r[0] = QString::number(i + 1);
        m_rows << r;
    }
    endResetModel();
}

QString BillGridModel::text(int row, int column) const {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size()) return {};
    return m_rows[row][column];
}

void BillGridModel::setText(int row, int column, const QString& text) {
    // Columns past the titles are ignored. Unlike setData, this emits no cellEdited, so program
    // writes do not look like operator edits.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_titles.size()) return;
    while (m_rows[row].size() <= column) m_rows[row] << QString();
    m_rows[row][column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

void BillGridModel::rowsChanged() {
    // With no rows there is no valid range to report.
    if (m_rows.isEmpty()) return;
    emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_titles.size()) - 1));
}

void BillGridModel::removeLine(int row) {
    if (row < 0 || row >= m_rows.size()) return;
    // The remaining rows keep their texts; column 0 is not renumbered here.
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void BillGridModel::clearLines() {
    // The row count stays the same; each row becomes blank cells carrying its position number.
    for (int i = 0; i < m_rows.size(); ++i) {
        billentry::Row r(m_titles.size());
        r[0] = QString::number(i + 1);
        m_rows[i] = r;
    }
    rowsChanged();
}

int BillGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int BillGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_titles.size()); }

QVariant BillGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::BackgroundRole:
        // Line rows 1, 3, 5 … (index 0, 2, 4 …) light grey, the others white.
        return index.row() % 2 == 0 ? QColor(245, 245, 245) : QColor(Qt::white);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::TextAlignmentRole:
        if (index.column() == 0) return int(Qt::AlignCenter);
        // Column 0 is centred, numeric columns align right and the others align left.
        return int((m_numeric.contains(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant BillGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return m_titles.value(section);
    return {};
}

Qt::ItemFlags BillGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only columns in the editable set get the editable flag; the view's edit override checks the
    // same set.
    if (m_editable.contains(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

bool BillGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const QString t = value.toString();
    // Unchanged text succeeds without a signal, so committing text already taken key by key, as
    // Enter does, triggers no extra recalculation.
    if (text(index.row(), index.column()) == t) return true;
    setText(index.row(), index.column(), t);
    // Emitted after the cell holds the new text, so a listener reads the edited value.
    emit cellEdited(index.row(), index.column());
    return true;
}

// ------------------------------------------------------------------ editor

namespace {

// Numeric cells take digits, ".", "-" and editing keys; other characters are dropped.
class NumericKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
        const QString t = static_cast<QKeyEvent*>(e)->text();
        if (t.isEmpty() || !t.at(0).isPrint()) return false;  // editing and moving keys
        for (const QChar c : t)
            if (!c.isDigit() && c != u'.' && c != u'-') return true;
        return false;
    }
};

}  // namespace

class BillGridDelegate : public QStyledItemDelegate {
public:
    explicit BillGridDelegate(BillGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        // The filter is parented to the editor, so it is deleted along with the editor.
        if (m_grid->grid()->isNumeric(index.column())) e->installEventFilter(new NumericKeys(e));
        // Every key reaches the model at once, so the window recalculates as the operator types.
        connect(e, &QLineEdit::textEdited, this, [this, e] { emit const_cast<BillGridDelegate*>(this)->commitData(e); });
        return e;
    }

    // The view installs the delegate as the editor's event filter, so these keys are seen while an
    // editor is open.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            const auto* k = static_cast<QKeyEvent*>(e);
            // F4 or Alt+Down asks for the current cell's picker, and the key is consumed.
            if (key == Qt::Key_F4 || (key == Qt::Key_Down && (k->modifiers() & Qt::AltModifier))) {
                const QModelIndex at = m_grid->currentIndex();
                emit m_grid->pickPressed(at.row(), at.column());
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* editor = qobject_cast<QWidget*>(o);
                // Commits first, so the model holds the typed text when enterPressed arrives;
                // returning true keeps the base filter from also handling Enter.
                emit commitData(editor);
                const QModelIndex at = m_grid->currentIndex();
                emit m_grid->enterPressed(at.row(), at.column());
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }

private:
    BillGrid* m_grid;
};

// ------------------------------------------------------------------ view

BillGrid::BillGrid(QWidget* parent) : QTableView(parent), m_model(new BillGridModel(this)) {
    setObjectName(QStringLiteral("strGrid"));
    setModel(m_model);
    setItemDelegate(new BillGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // CurrentChanged opens an editable cell's editor as soon as that cell becomes current.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(25);
    horizontalHeader()->setMinimumHeight(30);
    horizontalHeader()->setDefaultSectionSize(40);
    horizontalHeader()->setHighlightSections(false);
    setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(215,215,215); }"
                                 "QHeaderView::section { background-color: rgb(218,235,249); border: 1px solid rgb(215,215,215); "
                                 "padding-left: 6px; padding-top: 8px; padding-bottom: 8px; }"));
}

void BillGrid::goTo(int row, int column) {
    const QModelIndex i = m_model->index(row, column);
    if (!i.isValid()) return;
    setFocus();
    // Moving to the already-current cell does not fire CurrentChanged, so its editor is opened
    // directly.
    if (currentIndex() == i && m_model->isEditable(column)) {
        QTableView::edit(i);
        return;
    }
    setCurrentIndex(i);
}

QRect BillGrid::cellRect(int row, int column) const {
    const QRect r = visualRect(m_model->index(row, column));
    // visualRect is in viewport coordinates; shifting by the viewport's position gives the view's
    // own coordinates.
    return r.translated(viewport()->pos());
}

QString BillGrid::copyText() const {
    QStringList lines;
    auto line = [&](const QStringList& cells) {
        QString out;
        // Column 0, the line number, is left out, and every cell, the last one included, ends with
        // a tab.
        for (int c = 1; c < cells.size(); ++c) out += cells[c].trimmed() + u'\t';
        return out;
    };
    lines << line(m_model->titles());
    for (const billentry::Row& r : m_model->rows())
        if (r.size() > 1 && !r[1].trimmed().isEmpty()) lines << line(r);
    return lines.join(QStringLiteral("\r\n"));
}

void BillGrid::setColumnWidths(const QList<int>& widths) {
    for (int c = 0; c < widths.size(); ++c) setColumnWidth(c, widths[c]);
}

void BillGrid::keyPressEvent(QKeyEvent* event) {
    // These are the same keys as in the delegate's filter, handled here when no editor has focus.
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        emit pickPressed(row(), col());
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed(row(), col());
        return;
    }
    QTableView::keyPressEvent(event);
}

void BillGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.isValid()) emit cellChosen(current.row(), current.column());
}

void BillGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex i = currentIndex();
    // Reports the current cell after the base handling, which may already have moved it to the
    // clicked cell.
    if (i.isValid()) emit cellDoubleClicked(i.row(), i.column());
}

bool BillGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Refuses every trigger, CurrentChanged included, on columns outside the editable set.
    if (!m_model->isEditable(index.column())) return false;
    return QTableView::edit(index, trigger, event);
}
