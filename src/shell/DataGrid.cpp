/*
 * A read-only grid over a SQL query. The model keeps the result, the view paints a placeholder
 * when it is empty, the footer draws per-column sums or captions, and DataGrid wires these into
 * one widget. The model holds every loaded row in one flat vector of QVariants, m_stride cells per
 * row. It reads rows in blocks of kFetchBlock as the view asks, or all at once for sorting, totals
 * and export; on PostgreSQL the first block comes with LIMIT and the rest later with OFFSET.
 * Sorting never moves stored rows: m_order maps shown rows to stored ones. Sums are computed
 * lazily, by one SQL statement while rows remain unread, otherwise by adding the loaded cells.
 */
#include "shell/DataGrid.h"

#include "data/Dialect.h"
#include "shell/CommonWidgets.h"
#include "session/Globals.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QFrame>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <numeric>
#include <stdexcept>

// The text DataGridView paints in the middle of an empty grid that has nothing left to fetch.
const QString DataGrid::EmptyText = QStringLiteral("暂无数据显示");

namespace {

// The query as the inner part of SELECT … FROM (<sql>) t.
QString innerSql(const QString& sql) {
    // Trailing semicolons and spaces are stripped so the query can sit inside FROM ( … ) t;
    // "select * from a ;;" becomes "select * from a".
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';'))) {
        s.chop(1);
        s = s.trimmed();
    }
    return s;
}

// How the outer statement of the totals names a field of the query, or
// nothing when it cannot. Fields are named as the query wrote them without
// quotes: a plain name stays as it is; any other (the Chinese titles of the
// reports) is quoted in the form an unquoted name takes on PostgreSQL (ASCII
// letters in lower case), which SQLite also matches, as it ignores case.
QString outerFieldName(const QString& name) {
    // "amount" is returned as it stands, while "金额Total" becomes "\"金额total\"". A name with
    // spaces, dots or other punctuation gives an empty string, and that makes computeTotals add up
    // the loaded rows instead of querying.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plain.match(name).hasMatch()) return name;
    static const QRegularExpression word(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));
    if (!word.match(name).hasMatch()) return {};
    QString folded = name;
    for (QChar& c : folded)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return QLatin1Char('"') + folded + QLatin1Char('"');
}

// Money, price and count formats come from session globals; any other kind gets no format, and
// Fixed4's own toString is used.
QString numberFormat(ColumnKind kind) {
    switch (kind) {
    case ColumnKind::Money: return gMoneyFormat;
    case ColumnKind::Price: return gPriceFormat;
    case ColumnKind::Count: return gCountFormat;
    default: return {};
    }
}

QString formatNumber(Fixed4 v, ColumnKind kind) {
    const QString fmt = numberFormat(kind);
    return fmt.isEmpty() ? v.toString() : v.format(fmt);
}

// A string is false when blank, "0" or "false" in any case, so "False" is false but "no" is true;
// other types use QVariant::toBool.
bool truthOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return !(s.isEmpty() || s == u"0" || s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
    }
    return v.toBool();
}

// Used only for automatic columns. Floating and decimal fields fall to Text, since no case here
// maps them to a numeric kind.
ColumnKind kindOfField(const QSqlField& field) {
    switch (field.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        return ColumnKind::Integer;
    case QMetaType::QDate:
        return ColumnKind::Date;
    case QMetaType::QDateTime:
        return ColumnKind::Moment;
    case QMetaType::Bool:
        return ColumnKind::Boolean;
    default:
        return ColumnKind::Text;
    }
}

// Numbers right-aligned, booleans centred, everything else left-aligned.
Qt::Alignment alignmentOf(ColumnKind kind) {
    if (isNumericKind(kind)) return Qt::AlignRight | Qt::AlignVCenter;
    if (kind == ColumnKind::Boolean) return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

// ---------------------------------------------------------------- model

DataGridModel::DataGridModel(QObject* parent) : QAbstractTableModel(parent) {}

DataGridModel::~DataGridModel() = default;

// The model is reset because the meaning and number of columns change. An empty list switches to
// automatic columns taken from the result. Footers and the sort order are dropped because they are
// keyed by column position.
void DataGridModel::setColumns(const QList<GridColumn>& columns) {
    beginResetModel();
    m_columns = columns;
    m_autoColumns = columns.isEmpty();
    m_footers.clear();
    m_totalsDirty = true;
    m_order.clear();
    if (m_autoColumns && m_open) {
        // Back to the fields of the open result, shown as text until the next open.
        for (int f = 0; f < m_fieldNames.size(); ++f)
            m_columns.append({m_fieldNames[f], m_fieldNames[f], ColumnKind::Text, 100, true});
    }
    mapColumns();
    endResetModel();
    emit footerChanged();
}

// m_columnField holds each column's field position in a row, or -1 when the result has no such
// field. data, sort and totals all read through it, so it is rebuilt whenever columns or fields
// change.
void DataGridModel::mapColumns() {
    m_columnField.assign(size_t(m_columns.size()), -1);
    for (int c = 0; c < m_columns.size(); ++c)
        m_columnField[size_t(c)] = fieldIndex(m_columns[c].field);
}

// Names are trimmed and upper-cased, so " name " finds the field NAME.
int DataGridModel::fieldIndex(const QString& name) const { return m_fieldByName.value(name.trimmed().toUpper(), -1); }

// Clears everything tied to the result, including the cached count (-1 means not yet counted).
// m_cells is shrunk so a large result's memory is released.
void DataGridModel::close() {
    beginResetModel();
    m_query.reset();
    m_open = false;
    m_hasPending = false;
    m_restOnServer = false;
    m_sql.clear();
    m_params.clear();
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_order.clear();
    m_rows = 0;
    m_totalRows = -1;
    m_totalsDirty = true;
    // Declared columns stay; auto columns and the field map go with the result.
    m_fieldNames.clear();
    m_fieldByName.clear();
    m_stride = 0;
    if (m_autoColumns) {
        m_columns.clear();
        m_footers.clear();
    }
    mapColumns();
    endResetModel();
    emit footerChanged();
}

// close() runs first, so an exception from exec leaves the model closed and empty; state is filled
// only after the query has succeeded. On PostgreSQL one row more than a block is asked for: that
// extra row shows whether more exist without counting them.
void DataGridModel::open(const Database& db, const QString& sql, const QVariantMap& params) {
    close();
    QSqlQuery query;
    // Errors leave the model closed and reach the caller.
    const bool paged = db.engine() == Engine::Postgres;
    if (!paged)
        query = db.exec(sql, params);  // forward-only; SQLite keeps the statement stepping
    else
        // The server sends a whole result at once: ask for the first block only,
        // and for the rest when the grid needs it.
        query = db.exec(QStringLiteral("SELECT * FROM (") + innerSql(sql) + QStringLiteral(") t LIMIT ") +
                                     QString::number(kFetchBlock + 1),
                             params);

    beginResetModel();
    m_db = db;
    m_sql = sql;
    m_params = params;
    m_query = std::make_unique<QSqlQuery>(std::move(query));
    // m_stride is the field count per row; cell(row, field) indexes m_cells by it.
    const QSqlRecord record = m_query->record();
    m_stride = size_t(record.count());
    for (int f = 0; f < record.count(); ++f) {
        m_fieldNames.append(record.fieldName(f));
        const QString key = record.fieldName(f).toUpper();
        if (!m_fieldByName.contains(key))  // the first of equal names wins, as in a dataset
            m_fieldByName.insert(key, f);
    }
    if (m_autoColumns) {
        m_columns.clear();
        m_footers.clear();
        for (int f = 0; f < record.count(); ++f)
            m_columns.append({record.fieldName(f), record.fieldName(f), kindOfField(record.field(f)), 100, true});
    }
    mapColumns();
    m_open = true;
    // m_hasPending means the query stands on a row not yet copied; advancing once here lets
    // takeRows copy from the current position every time.
    m_hasPending = m_query->next();
    m_rows += size_t(takeRows(kFetchBlock));
    // A pending row after the first block means the server has more. The statement is dropped, and
    // takeRows later reruns the query with OFFSET set to the loaded count, so after N rows it
    // reads FROM (…) t OFFSET N.
    if (paged && m_hasPending) {
        m_restOnServer = true;
        m_query.reset();
    }
    endResetModel();
    emit footerChanged();
}

// Copies up to limit rows into m_cells field by field and returns how many it copied; callers add
// that to m_rows themselves. A reopen for the rest of a PostgreSQL result is tried once, and if it
// fails loading simply ends.
int DataGridModel::takeRows(int limit) {
    int n = 0;
    if (m_restOnServer && !m_query) {
        m_restOnServer = false;
        try {
            m_query = std::make_unique<QSqlQuery>(m_db.exec(QStringLiteral("SELECT * FROM (") + innerSql(m_sql) +
                                                                        QStringLiteral(") t OFFSET ") + QString::number(m_rows),
                                                              m_params));
            m_hasPending = m_query->next();
        } catch (const DbError&) {
            m_hasPending = false;  // the rows shown so far stay
        }
    }
    if (!m_query) return 0;
    while (m_hasPending && n < limit) {
        for (size_t f = 0; f < m_stride; ++f) m_cells.push_back(m_query->value(int(f)));
        ++n;
        m_hasPending = m_query->next();
    }
    if (!m_hasPending)
        m_query.reset();  // every row is in: free the statement (and its read snapshot)
    return n;
}

// Only the root has rows; the view calls fetchMore while this is true, for example when scrolled
// near the end.
bool DataGridModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && m_hasPending; }

void DataGridModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid()) return;
    appendRows(kFetchBlock);
}

// Once a sort order exists, each new stored row is appended to m_order as itself, keeping the map
// at one entry per row.
void DataGridModel::appendRows(int limit) {
    if (!m_hasPending) return;
    const int first = int(m_rows);
    const int n = takeRows(limit);  // rowCount() still reports the old count
    if (n == 0) return;
    beginInsertRows({}, first, first + n - 1);
    if (!m_order.empty())
        for (int r = first; r < first + n; ++r) m_order.push_back(r);
    m_rows += size_t(n);
    endInsertRows();
}

// INT_MAX as the limit reads until the query is exhausted.
void DataGridModel::fetchAll() { appendRows(INT_MAX); }

// With every row loaded, the loaded count is the answer. Otherwise a COUNT(*) over the nested
// query runs once and is cached until the next close. If the count fails, all rows are fetched and
// counted instead; the result is clamped to INT_MAX.
int DataGridModel::totalRows() {
    if (allLoaded()) return int(m_rows);
    if (m_totalRows < 0) {
        try {
            m_totalRows = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + innerSql(m_sql) +
                                          QStringLiteral(") t"),
                                      m_params)
                              .toLongLong();
        } catch (const DbError&) {
            fetchAll();
            return int(m_rows);
        }
    }
    return int(qMin<qint64>(m_totalRows, INT_MAX));
}

// row is a shown row and is turned into a stored row through the sort order; an out-of-range row
// or field gives an invalid QVariant.
QVariant DataGridModel::rawValue(int row, int field) const {
    if (row < 0 || row >= int(m_rows) || field < 0 || size_t(field) >= m_stride) return {};
    return cell(storageRow(row), field);
}

// ---------------------------------------------------------------- display

QString DataGridModel::displayText(const QVariant& value, ColumnKind kind) {
    // A null or invalid value gives a null string, which data() turns into an empty QVariant.
    // Numeric kinds parse through Fixed4, and a value it cannot read is shown as its own text. A
    // Date column holding a longer string keeps only the first 10 characters when they parse in
    // gDateFormat.
    if (!value.isValid() || value.isNull()) return {};
    switch (kind) {
    case ColumnKind::Money:
    case ColumnKind::Price:
    case ColumnKind::Count: {
        const auto v = Fixed4::fromVariant(value);
        return v ? formatNumber(*v, kind) : value.toString();
    }
    case ColumnKind::Integer: {
        const auto v = Fixed4::fromVariant(value);
        return v ? v->toString() : value.toString();
    }
    case ColumnKind::Date:
        if (value.typeId() == QMetaType::QDate) return value.toDate().toString(gDateFormat);
        if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date().toString(gDateFormat);
        {
            const QString s = value.toString();
            // A moment stored where a date is shown: its date part.
            if (s.size() > 10 && QDate::fromString(s.left(10), gDateFormat).isValid()) return s.left(10);
            return s;
        }
    case ColumnKind::Moment:
        if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().toString(gDateTimeFormat);
        if (value.typeId() == QMetaType::QDate) return value.toDate().toString(gDateFormat);
        return value.toString();
    case ColumnKind::Boolean:
        return truthOf(value) ? QStringLiteral("是") : QStringLiteral("否");
    case ColumnKind::Text:
        if (value.typeId() == QMetaType::QDate) return value.toDate().toString(gDateFormat);
        if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().toString(gDateTimeFormat);
        return value.toString();
    }
    return value.toString();
}

int DataGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows); }

int DataGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

// DisplayRole gives formatted text, EditRole what a spreadsheet export writes, and RawValueRole
// the stored value. Colours come from the optional cellStyle callback, called with the shown row
// and column; a column without a field shows nothing.
QVariant DataGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows) || index.column() >= m_columns.size()) return {};
    const GridColumn& col = m_columns[index.column()];
    const int field = m_columnField[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole: {
        if (field < 0) return {};
        const QString text = displayText(cell(storageRow(index.row()), field), col.kind);
        return text.isNull() ? QVariant() : QVariant(text);
    }
    case Qt::EditRole: {
        // What a spreadsheet gets: numbers as numbers, the rest as shown.
        if (field < 0) return {};
        const QVariant& v = cell(storageRow(index.row()), field);
        if (!v.isValid() || v.isNull()) return {};
        if (isNumericKind(col.kind)) {
            if (const auto f = Fixed4::fromVariant(v)) {
                // A whole Integer value comes back as qlonglong, so a raw of 3 × kScale gives 3;
                // any other numeric value comes back as a double.
                if (col.kind == ColumnKind::Integer && f->raw() % Fixed4::kScale == 0)
                    return QVariant(qlonglong(f->raw() / Fixed4::kScale));
                return QVariant(f->toDouble());
            }
        }
        if (col.kind == ColumnKind::Text && v.typeId() == QMetaType::QString) return v;
        return displayText(v, col.kind);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignmentOf(col.kind));
    case RawValueRole:
        return field < 0 ? QVariant() : cell(storageRow(index.row()), field);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
        return cellStyle ? cellStyle(index.row(), index.column(), role) : QVariant();
    default:
        return {};
    }
}

// cellStyle is called with row -1 for header colours; the vertical header numbers rows from 1.
QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole) return m_columns[section].caption;
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
        if (role == Qt::InitialSortOrderRole) return int(Qt::AscendingOrder);
        if ((role == Qt::ForegroundRole || role == Qt::BackgroundRole) && cellStyle) return cellStyle(-1, section, role);
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return {};
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---------------------------------------------------------------- sorting

void DataGridModel::sort(int column, Qt::SortOrder order) {
    // The sort reorders m_order, the stored rows in shown order, and remaps persistent indexes so
    // the selection and current row follow their records. All rows are fetched first.
    if (!m_open || column < 0 || column >= m_columns.size()) return;
    const int field = m_columnField[size_t(column)];
    if (field < 0) return;
    fetchAll();  // the sort covers the whole result, not the rows read so far
    const ColumnKind kind = m_columns[column].kind;
    const size_t n = m_rows;

    // One key per stored row; an empty cell sorts before every value.
    std::vector<char> isNull(n, 0);
    // Numeric and Boolean columns compare Fixed4 raw integers (true 1, false 0), Text columns
    // compare collator keys, and dates and moments compare their display text. Empty or unreadable
    // cells are flagged; they sort first ascending and last descending.
    std::vector<std::int64_t> numbers;
    std::vector<QCollatorSortKey> words;
    std::vector<QString> texts;
    const bool numeric = isNumericKind(kind) || kind == ColumnKind::Boolean;
    const bool collated = kind == ColumnKind::Text;
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));  // pinyin order; codes ignore letter case
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    if (numeric) numbers.resize(n);
    if (!numeric && !collated) texts.resize(n);
    if (collated) words.reserve(n);
    for (size_t s = 0; s < n; ++s) {
        const QVariant& v = cell(int(s), field);
        const bool empty = !v.isValid() || v.isNull();
        if (numeric) {
            if (empty) {
                isNull[s] = 1;
            } else if (kind == ColumnKind::Boolean) {
                numbers[s] = truthOf(v) ? 1 : 0;
            } else if (const auto f = Fixed4::fromVariant(v)) {
                numbers[s] = f->raw();
            } else {
                isNull[s] = 1;  // not a number: with the empty cells
            }
        } else if (collated) {
            isNull[s] = empty;
            words.push_back(collator.sortKey(empty ? QString() : displayText(v, kind)));
        } else {
            isNull[s] = empty;
            if (!empty) texts[s] = displayText(v, kind);  // dates and moments sort as their text
        }
    }
    auto ascending = [&](int a, int b) {
        // True only when a is flagged and b is not; two flagged cells compare equal, so
        // stable_sort keeps their query order.
        if (isNull[size_t(a)] || isNull[size_t(b)]) return isNull[size_t(a)] > isNull[size_t(b)];
        if (numeric) return numbers[size_t(a)] < numbers[size_t(b)];
        if (collated) return words[size_t(a)].compare(words[size_t(b)]) < 0;
        return texts[size_t(a)] < texts[size_t(b)];
    };

    std::vector<int> newOrder(n);
    std::iota(newOrder.begin(), newOrder.end(), 0);  // ties keep the order of the query
    if (order == Qt::AscendingOrder)
        std::stable_sort(newOrder.begin(), newOrder.end(), ascending);
    else
        std::stable_sort(newOrder.begin(), newOrder.end(), [&](int a, int b) { return ascending(b, a); });

    // Each persistent index's shown row is turned into a stored row under the old order, then into
    // its new shown row through shownAt, the inverse of newOrder. If stored row 7 was shown at row
    // 2 and newOrder puts 7 first, the index moves to row 0.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> storedOf;
    storedOf.reserve(size_t(before.size()));
    for (const QModelIndex& i : before) storedOf.push_back(storageRow(i.row()));
    std::vector<int> shownAt(n);
    for (size_t r = 0; r < n; ++r) shownAt[size_t(newOrder[r])] = int(r);
    m_order = std::move(newOrder);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index(shownAt[size_t(storedOf[size_t(i)])], before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---------------------------------------------------------------- footer

void DataGridModel::setFooter(int column, FooterKind kind) {
    // Setting the kind a column already has does nothing and emits nothing; any change marks the
    // totals dirty.
    if (column < 0 || column >= m_columns.size()) return;
    Footer& f = m_footers[column];
    if (f.kind == kind) return;
    f.kind = kind;
    m_totalsDirty = true;
    emit footerChanged();
}

FooterKind DataGridModel::footer(int column) const {
    const auto it = m_footers.constFind(column);
    return it == m_footers.cend() ? FooterKind::None : it->kind;
}

void DataGridModel::setFooterText(int column, const QString& text) {
    if (column < 0 || column >= m_columns.size()) return;
    m_footers[column].text = text;
    emit footerChanged();
}

// Non-sum footers show their caption. A sum is computed on first request and formatted in the
// column kind's format. The lookup is repeated because computeTotals writes into m_footers, and
// that can invalidate the first iterator.
QString DataGridModel::footerDisplay(int column) {
    const auto it = m_footers.constFind(column);
    if (it == m_footers.cend()) return {};
    if (it->kind != FooterKind::Sum) return it->text;
    if (m_totalsDirty) computeTotals();
    const auto again = m_footers.constFind(column);
    if (again == m_footers.cend() || !again->sum) return {};
    return formatNumber(*again->sum, m_columns[column].kind);
}

// Lets the footer's paint skip sums that would need a query or a full fetch, and compute them
// right after painting.
bool DataGridModel::totalsPending() const {
    if (!m_open || !m_totalsDirty) return false;
    for (const Footer& f : m_footers)
        if (f.kind == FooterKind::Sum) return true;
    return false;
}

// Every stored sum is reset, and only Sum footers on numeric columns mapped to a field are
// computed. While rows remain unread and every such field has an outer name, one statement gets
// the count and all sums, and the count also refreshes m_totalRows. Otherwise, or when that
// statement fails or returns no row, all rows are read and summed here.
void DataGridModel::computeTotals() {
    m_totalsDirty = false;
    QList<int> columns;
    for (auto it = m_footers.begin(); it != m_footers.end(); ++it) {
        it->sum.reset();
        const int c = it.key();
        if (it->kind == FooterKind::Sum && c < m_columns.size() && isNumericKind(m_columns[c].kind) &&
            m_columnField[size_t(c)] >= 0)
            columns.append(c);
    }
    if (!m_open || columns.isEmpty()) return;

    bool sqlPossible = !allLoaded();
    for (int c : columns) sqlPossible = sqlPossible && !outerFieldName(m_columns[c].field).isEmpty();
    if (sqlPossible) {
        // One statement over the same query: the row count and every sum.
        const Dialect dialect(m_db.engine());
        QString sql = QStringLiteral("SELECT COUNT(*)");
        // Columns amount and qty give SELECT COUNT(*), the engine's sum of t.amount, the engine's
        // sum of t.qty FROM (…) t.
        for (int c : columns) sql += QStringLiteral(", ") + dialect.sum(QStringLiteral("t.") + outerFieldName(m_columns[c].field));
        sql += QStringLiteral(" FROM (") + innerSql(m_sql) + QStringLiteral(") t");
        try {
            QSqlQuery q = m_db.exec(sql, m_params);
            if (q.next()) {
                m_totalRows = q.value(0).toLongLong();
                for (int i = 0; i < columns.size(); ++i)
                    m_footers[columns[i]].sum = Fixed4::fromVariant(q.value(i + 1));
                return;
            }
        } catch (const DbError&) {
            // the query does not nest (or a column is computed differently): add up the rows
        }
    }
    fetchAll();
    sumLoaded(columns);
}

// Each column starts at zero and adds the loaded cells in stored order, so an empty result sums to
// zero. A cell Fixed4 cannot read, or an overflow thrown by +=, leaves that column with no sum.
void DataGridModel::sumLoaded(const QList<int>& columns) {
    for (int c : columns) {
        const int field = m_columnField[size_t(c)];
        std::optional<Fixed4> total = Fixed4();
        try {
            for (size_t s = 0; s < m_rows && total; ++s) {
                const auto v = Fixed4::fromVariant(cell(int(s), field));
                if (v)
                    *total += *v;
                else
                    total.reset();  // a cell that is not a number: no total rather than a wrong one
            }
        } catch (const std::overflow_error&) {
            total.reset();
        }
        m_footers[c].sum = total;
    }
}

// ---------------------------------------------------------------- view and footer widgets

class DataGridView : public QTableView {
public:
    using QTableView::QTableView;

protected:
    // Drawn after the normal paint, and only when there are no rows and nothing more to fetch, so
    // a result still loading shows no placeholder.
    void paintEvent(QPaintEvent* event) override {
        QTableView::paintEvent(event);
        QAbstractItemModel* m = model();
        if (m && m->rowCount() == 0 && !m->canFetchMore({})) {
            QPainter p(viewport());
            p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
            p.drawText(viewport()->rect(), Qt::AlignCenter, DataGrid::EmptyText);
        }
    }
};

// The footer row: one cell under each visible column, following the
// header's section positions, so it stays aligned while columns are moved,
// resized or scrolled.
class DataGridFooter : public QWidget {
public:
    // Fixed vertical policy: the footer keeps its hinted height while the view takes the rest.
    DataGridFooter(DataGrid* grid, QWidget* parent) : QWidget(parent), m_grid(grid) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // Font height plus 8, at least 25 pixels.
    QSize sizeHint() const override { return {100, qMax(25, fontMetrics().height() + 8)}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // origin is the viewport's left edge in footer coordinates, so header section positions apply
    // directly. band clips drawing to the viewport's width, so scrolled-away cells do not paint
    // over the frame.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor back(0xF3, 0xF3, 0xF3);
        const QColor line(0xC8, 0xC8, 0xC8);
        p.fillRect(rect(), back);
        p.setPen(line);
        p.drawLine(0, 0, width(), 0);

        QTableView* view = m_grid->view();
        QHeaderView* header = view->horizontalHeader();
        QWidget* viewport = view->viewport();
        const int origin = viewport->mapTo(parentWidget(), QPoint()).x() - x();
        const QRect band(origin, 1, viewport->width(), height() - 1);
        p.setClipRect(band);
        // Sums still to be worked out are left blank in this paint and
        // filled in right after it (see totalsPending).
        const bool pending = m_grid->model()->totalsPending();
        // m_scheduled keeps a single deferred computation queued however many paints come first.
        // The zero-delay timer runs it after this paint returns, and update() then repaints with
        // the sums.
        if (pending && !m_scheduled) {
            m_scheduled = true;
            QTimer::singleShot(0, this, [this] {
                m_scheduled = false;
                try {
                    m_grid->model()->computeTotalsNow();
                } catch (const DbError&) {
                    // a sum that cannot be worked out shows nothing
                }
                update();
            });
        }
        // Walks sections by logical index but places each one at its viewport position, so moved
        // columns are drawn where they appear. Sums are right-aligned like numbers, captions
        // left-aligned, and both are elided to fit the cell.
        for (int logical = 0; logical < header->count(); ++logical) {
            if (header->isSectionHidden(logical)) continue;
            const QRect cell(origin + header->sectionViewportPosition(logical), 1, header->sectionSize(logical),
                             height() - 1);
            if (!cell.intersects(band)) continue;
            p.setPen(line);
            p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            const bool sum = m_grid->columnFooter(logical) == FooterKind::Sum;
            if (sum && pending) continue;
            const QString text = m_grid->footerText(logical);
            if (text.isEmpty()) continue;
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(cell.adjusted(4, 0, -4, 0),
                       (sum ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                       fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 8));
        }
    }

private:
    DataGrid* m_grid;
    bool m_scheduled = false;
};

// ---------------------------------------------------------------- DataGrid

DataGrid::DataGrid(QWidget* parent) : QWidget(parent) {
    // The model belongs to this widget as its QObject child. The frame stacks the view, the footer
    // and a separate horizontal scroll bar, which puts the footer between the rows and the bar.
    m_model = new DataGridModel(this);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    m_view = new DataGridView(frame);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // ours sits below the footer
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);

    QHeaderView* header = m_view->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(true);
    // Section -1: no column shows a sort indicator at start.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setStretchLastSection(false);
    header->setDefaultSectionSize(100);

    m_footer = new DataGridFooter(this, frame);
    m_footer->hide();
    m_hbar = new QScrollBar(Qt::Horizontal, frame);
    m_hbar->hide();

    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(frame->frameWidth(), frame->frameWidth(), frame->frameWidth(), frame->frameWidth());
    inner->setSpacing(0);
    inner->addWidget(m_view, 1);
    inner->addWidget(m_footer);
    inner->addWidget(m_hbar);

    // The view's own horizontal bar is off; this one mirrors it.
    QScrollBar* own = m_view->horizontalScrollBar();
    // The visible bar copies the hidden bar's range and steps and shows only when there is
    // something to scroll. Values are linked both ways; setValue emits nothing for an unchanged
    // value, which ends the loop.
    connect(own, &QScrollBar::rangeChanged, this, [this, own](int min, int max) {
        m_hbar->setRange(min, max);
        m_hbar->setPageStep(own->pageStep());
        m_hbar->setSingleStep(own->singleStep());
        m_hbar->setVisible(max > min);
    });
    connect(own, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    connect(m_hbar, &QScrollBar::valueChanged, own, &QScrollBar::setValue);

    auto repaintFooter = [this] { m_footer->update(); };
    connect(own, &QScrollBar::valueChanged, m_footer, repaintFooter);
    connect(header, &QHeaderView::sectionMoved, m_footer, repaintFooter);
    connect(header, &QHeaderView::geometriesChanged, m_footer, repaintFooter);
    connect(header, &QHeaderView::sectionCountChanged, m_footer, repaintFooter);
    // Keeps each column's last positive width, so the width survives hiding, when the section
    // reports 0.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (size > 0 && logical >= 0 && size_t(logical) < m_widths.size()) m_widths[size_t(logical)] = size;
        m_footer->update();
    });
    connect(m_model, &DataGridModel::footerChanged, m_footer, repaintFooter);
    // Header clicks, sortByColumn and every setSortIndicator(-1) arrive here; with -1 the model's
    // sort returns without changes.
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this](int logical, Qt::SortOrder order) { m_model->sort(logical, order); });

    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit rowDoubleClicked(index.row());
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
    // A right-click first makes the clicked row current, so the menu acts on it; the signal is
    // emitted before the optional menu pops up.
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = m_view->indexAt(pos);
        if (index.isValid()) m_view->setCurrentIndex(index);
        const QPoint global = m_view->viewport()->mapToGlobal(pos);
        emit contextMenuRequested(global);
        if (m_menu) m_menu->popup(global);
    });

    setFontSize(gFontSize);
}

// The children die in QWidget's destructor, after this class's members; the
// header still reports its sections then. The lambdas connected above use
// those members, so their connections go first.
DataGrid::~DataGrid() {
    const QList<QObject*> children = findChildren<QObject*>();
    for (QObject* sender : children) {
        QObject::disconnect(sender, nullptr, this, nullptr);
        QObject::disconnect(sender, nullptr, m_footer, nullptr);
    }
}

QTableView* DataGrid::view() const { return m_view; }

void DataGrid::setColumns(const QList<GridColumn>& columns) {
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_model->setColumns(columns);
    applyDeclaredLayout();
}

// Puts every column back at its declared visual position and width, at least 1. A section is
// unhidden before resizing so the width takes hold, then hidden again if the column is not
// visible.
void DataGrid::applyDeclaredLayout() {
    QHeaderView* header = m_view->horizontalHeader();
    const QList<GridColumn>& cols = m_model->columns();
    m_widths.assign(size_t(cols.size()), 100);
    for (int c = 0; c < cols.size(); ++c) {
        header->moveSection(header->visualIndex(c), c);
        m_widths[size_t(c)] = qMax(1, cols[c].width);
        header->setSectionHidden(c, false);
        header->resizeSection(c, m_widths[size_t(c)]);
        header->setSectionHidden(c, !cols[c].visible);
    }
    m_footer->update();
}

int DataGrid::columnCount() const { return int(m_model->columns().size()); }

// The declared column with its current width and visibility; an index out of range gives a default
// GridColumn.
GridColumn DataGrid::column(int logical) const {
    if (logical < 0 || logical >= columnCount()) return {};
    GridColumn c = m_model->columns()[logical];
    c.width = columnWidth(logical);
    c.visible = isColumnVisible(logical);
    return c;
}

QList<GridColumn> DataGrid::columns() const {
    QList<GridColumn> out;
    for (int c = 0; c < columnCount(); ++c) out.append(column(c));
    return out;
}

int DataGrid::columnIndex(const QString& field) const {
    const QList<GridColumn>& cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].field.compare(field.trimmed(), Qt::CaseInsensitive) == 0) return c;
    return -1;
}

void DataGrid::setColumnVisible(int logical, bool visible) {
    if (logical < 0 || logical >= columnCount()) return;
    m_view->setColumnHidden(logical, !visible);
    m_footer->update();
}

bool DataGrid::isColumnVisible(int logical) const {
    return logical >= 0 && logical < columnCount() && !m_view->isColumnHidden(logical);
}

// Zero or negative widths and unknown columns are ignored.
void DataGrid::setColumnWidth(int logical, int width) {
    if (logical < 0 || logical >= columnCount() || width <= 0) return;
    m_widths[size_t(logical)] = width;
    m_view->horizontalHeader()->resizeSection(logical, width);  // a hidden column keeps it for later
}

int DataGrid::columnWidth(int logical) const {
    if (logical < 0 || size_t(logical) >= m_widths.size()) return 0;
    return m_widths[size_t(logical)];
}

QList<int> DataGrid::visualOrder() const {
    QList<int> out;
    const QHeaderView* header = m_view->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) out.append(header->logicalIndex(v));
    return out;
}

void DataGrid::moveColumn(int logical, int visualPosition) {
    QHeaderView* header = m_view->horizontalHeader();
    if (logical < 0 || logical >= header->count()) return;
    header->moveSection(header->visualIndex(logical), qBound(0, visualPosition, header->count() - 1));
}

void DataGrid::setQuery(const Database& db, const QString& sql, const QVariantMap& params) {
    // A new result starts unsorted.
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    const bool autoColumns = m_model->hasAutoColumns();
    const int before = columnCount();
    try {
        m_model->open(db, sql, params);
    } catch (...) {
        // The failed open cleared the automatic columns, so the layout is re-applied to the now
        // empty set before rethrowing.
        if (autoColumns) applyDeclaredLayout();
        throw;
    }
    // Declared columns keep the operator's moves and widths across reopens; the layout is reset
    // only for automatic columns or a changed column count.
    if (autoColumns || size_t(columnCount()) != m_widths.size() || before != columnCount()) applyDeclaredLayout();
    m_footer->update();
    if (m_model->loadedRows() > 0) setCurrentRow(0);  // as a freshly opened dataset stands on its first record
}

// The query text is copied first because reopening clears the model's stored query before running
// it.
void DataGrid::refresh() {
    if (!m_model->isOpen()) return;
    const QString sql = m_model->sql();
    setQuery(m_model->database(), sql, m_model->params());
}

void DataGrid::closeQuery() {
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_model->close();
    if (m_model->hasAutoColumns()) applyDeclaredLayout();
}

bool DataGrid::isOpen() const { return m_model->isOpen(); }

// This may run a COUNT query or fetch every row; loadedRowCount only reports what is already in.
int DataGrid::rowCount() { return m_model->totalRows(); }

int DataGrid::loadedRowCount() const { return m_model->loadedRows(); }

// Empty only when nothing is loaded and nothing is left to fetch.
bool DataGrid::isEmpty() const { return m_model->loadedRows() == 0 && m_model->allLoaded(); }

void DataGrid::fetchAll() { m_model->fetchAll(); }

int DataGrid::currentRow() const {
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Reads blocks until the row is loaded or the result ends, and a row past the end becomes the last
// row. The first visible column in screen order becomes current, so the current cell is never
// hidden.
void DataGrid::setCurrentRow(int row) {
    if (row < 0) return;
    while (row >= m_model->loadedRows() && m_model->canFetchMore({})) m_model->fetchMore({});
    row = qMin(row, m_model->loadedRows() - 1);
    if (row < 0) return;
    int column = 0;
    for (int l : visualOrder())
        if (!m_view->isColumnHidden(l)) {
            column = l;
            break;
        }
    const QModelIndex index = m_model->index(row, column);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

QVariant DataGrid::value(const QString& field) const { return value(currentRow(), field); }

// Returns the stored value with the field name matched without regard to case; an unknown field,
// or row -1 when nothing is current, gives an invalid QVariant.
QVariant DataGrid::value(int row, const QString& field) const {
    return m_model->rawValue(row, m_model->fieldIndex(field));
}

// Walking from the last field to the first lets the earliest of equal names be inserted last and
// overwrite the others.
QVariantMap DataGrid::currentRecord() const {
    QVariantMap out;
    const int row = currentRow();
    if (row < 0) return out;
    const QStringList names = m_model->fieldNames();
    for (int f = names.size() - 1; f >= 0; --f)  // the first of equal names wins
        out.insert(names[f], m_model->rawValue(row, f));
    return out;
}

void DataGrid::setFooterVisible(bool visible) { m_footer->setVisible(visible); }

bool DataGrid::isFooterVisible() const { return !m_footer->isHidden(); }

void DataGrid::setColumnFooter(int logical, FooterKind kind) { m_model->setFooter(logical, kind); }

FooterKind DataGrid::columnFooter(int logical) const { return m_model->footer(logical); }

void DataGrid::setColumnFooterText(int logical, const QString& text) { m_model->setFooterText(logical, text); }

QString DataGrid::footerText(int logical) const { return m_model->footerDisplay(logical); }

// Nothing is re-sorted when the indicator already shows this column and order.
void DataGrid::sortByColumn(int logical, Qt::SortOrder order) {
    QHeaderView* header = m_view->horizontalHeader();
    if (header->sortIndicatorSection() == logical && header->sortIndicatorOrder() == order) return;
    header->setSortIndicator(logical, order);  // the header's signal sorts the model
}

// Rows are the font height plus 6, at least 25, and the header is the font height plus 4, at least
// 20; a font 17 high gives 25-pixel rows and a 21-pixel header.
void DataGrid::setFontSize(int pointSize) {
    if (pointSize <= 0) return;
    QFont f = font();
    f.setPointSize(pointSize);
    setFont(f);
    const QFontMetrics fm(f);
    m_view->verticalHeader()->setDefaultSectionSize(qMax(25, fm.height() + 6));
    m_view->horizontalHeader()->setMinimumHeight(qMax(20, fm.height() + 4));
    m_footer->updateGeometry();
}

int DataGrid::fontSize() const { return font().pointSize(); }

void DataGrid::setContextMenu(QMenu* menu) { m_menu = menu; }

// The view's model supplies EditRole values, so numeric columns go to the sheet as numbers.
bool DataGrid::exportToExcel(const QString& sheetName, const QString& fileName) {
    return ExportGridToExcel(m_view, sheetName, fileName);
}
