#include "dialogs/search_filter_proxy_model.h"

#include <QStringView>

#include <algorithm>
#include <utility>

namespace {

bool isAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// No lone surrogate: a text QRegularExpression can compile, and whose parts start and end on
// whole characters.
bool isWholeUtf16(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return false;
    }
    return true;
}

// Stops `receiver` hearing of the changes of `source`'s items (and keeps its notice of the
// source's destruction).
void disconnectItemSignals(QAbstractItemModel *source, QObject *receiver)
{
    using Model = QAbstractItemModel;
    const auto off = [&](auto signal) { QObject::disconnect(source, signal, receiver, nullptr); };
    off(&Model::dataChanged);
    off(&Model::headerDataChanged);
    off(&Model::layoutAboutToBeChanged);
    off(&Model::layoutChanged);
    off(&Model::modelAboutToBeReset);
    off(&Model::modelReset);
    off(&Model::rowsAboutToBeInserted);
    off(&Model::rowsInserted);
    off(&Model::rowsAboutToBeRemoved);
    off(&Model::rowsRemoved);
    off(&Model::rowsAboutToBeMoved);
    off(&Model::rowsMoved);
    off(&Model::columnsAboutToBeInserted);
    off(&Model::columnsInserted);
    off(&Model::columnsAboutToBeRemoved);
    off(&Model::columnsRemoved);
    off(&Model::columnsAboutToBeMoved);
    off(&Model::columnsMoved);
}

} // namespace

SearchFilterProxyModel::SearchFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_expression(QString(), QRegularExpression::CaseInsensitiveOption)
{
    // The first to hear that a layout change ends: the search's is over.
    connect(this, &QAbstractItemModel::layoutChanged, this, [this] {
        m_searching = false;
        m_searchLayoutOpen = false;
    });
}

QString SearchFilterProxyModel::searchText() const
{
    return m_text;
}

void SearchFilterProxyModel::setSearchText(const QString &text)
{
    if (text == m_text)
        return;
    // A name that contains the new text contains every part of it, so when the new text contains
    // the old one only the names that matched it can match. (A text with a lone surrogate matches
    // nothing, and a part of one may be a whole character of the other.)
    m_narrowing = !m_text.isEmpty() && text.contains(m_text) && isWholeUtf16(m_text) && isWholeUtf16(text);
    m_text = text;
    m_expression.setPattern(QRegularExpression::escape(text));
    m_asciiText = isAscii(text);
    m_lowerText = m_asciiText ? text.toLower() : QString();
    m_searching = true;
    m_searchLayoutOpen = true;
    invalidate();
    // Every row is tested now, not when an observer first asks, so that each name's mayMatch
    // is that of this text when the next one comes.
    rowCount();
    m_narrowing = false;
    m_searching = false;
    m_searchLayoutOpen = false;
}

// The stock proxy's handling of dataChanged and of changes made from its own slots is replaced
// (docs/display-dialog.md says why).
void SearchFilterProxyModel::setSourceModel(QAbstractItemModel *source)
{
    if (source == m_source)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    m_source = source;
    forgetNames();
    using Model = QAbstractItemModel;
    using Self = SearchFilterProxyModel;
    // Connected before the stock proxy's own connections, so that they are heard first.
    if (source) {
        m_sourceConnections = {
            connect(source, &Model::modelAboutToBeReset, this, &Self::sourceChanges),
            connect(source, &Model::layoutAboutToBeChanged, this, &Self::sourceChanges),
            connect(source, &Model::rowsAboutToBeInserted, this, &Self::sourceChanges),
            connect(source, &Model::rowsAboutToBeRemoved, this, &Self::sourceChanges),
            connect(source, &Model::rowsAboutToBeMoved, this, &Self::sourceChanges),
            connect(source, &Model::columnsAboutToBeInserted, this, &Self::sourceChanges),
            connect(source, &Model::columnsAboutToBeRemoved, this, &Self::sourceChanges),
            connect(source, &Model::columnsAboutToBeMoved, this, &Self::sourceChanges),
            connect(source, &Model::rowsInserted, this, &Self::sourceRowsInserted),
            connect(source, &Model::rowsRemoved, this, &Self::sourceRowsRemoved),
            connect(source, &Model::modelReset, this, &Self::forgetNames),
            connect(source, &Model::layoutChanged, this, &Self::forgetNames),
            connect(source, &Model::rowsMoved, this, &Self::forgetNames),
            connect(source, &Model::columnsInserted, this, &Self::forgetNames),
            connect(source, &Model::columnsRemoved, this, &Self::forgetNames),
            connect(source, &Model::columnsMoved, this, &Self::forgetNames),
        };
    }
    QSortFilterProxyModel::setSourceModel(source);
    if (source) {
        disconnect(source, &Model::dataChanged, this, nullptr);
        m_sourceConnections.append(connect(source, &Model::dataChanged, this, &Self::sourceDataChanged));
        // Connected after the stock proxy's own connections, so that they are heard last.
        for (const auto signal :
             {&Model::rowsInserted, &Model::rowsRemoved, &Model::columnsInserted, &Model::columnsRemoved})
            m_sourceConnections.append(connect(source, signal, this, &Self::sourceChanged));
        for (const auto signal : {&Model::rowsMoved, &Model::columnsMoved})
            m_sourceConnections.append(connect(source, signal, this, &Self::sourceChanged));
        m_sourceConnections.append(connect(source, &Model::modelReset, this, &Self::sourceChanged));
        m_sourceConnections.append(connect(source, &Model::layoutChanged, this, &Self::sourceChanged));
    }
}

bool SearchFilterProxyModel::filterAcceptsRow(int source_row, const QModelIndex &source_parent) const
{
    // Removals only: a row of the range that is hidden stays so until the second step.
    if (m_refilter == Refilter::RemovalsOnly && source_row >= m_refilterFirst && source_row <= m_refilterLast &&
        !source_parent.isValid() && !isShown(source_row))
        return false;
    return matchesSearch(source_row, source_parent) &&
           QSortFilterProxyModel::filterAcceptsRow(source_row, source_parent);
}

// A change of the source from a slot on this model's own change: no observer sees one change
// begin inside another (docs/display-dialog.md).
void SearchFilterProxyModel::sourceChanges()
{
    // Held check states reach the observers before the rows they name change.
    if (m_holdingCheckStates) {
        releaseCheckStateChanges();
        m_holdingCheckStates = true;
    }
    if (m_searching && m_searchLayoutOpen) {
        m_searchLayoutOpen = false;
        Q_EMIT layoutChanged();
        // (The handler above has ended the search: it goes on once the change is made.)
        m_searching = true;
    }
    if (m_refilter == Refilter::None || m_sourceChangedWhileRefiltering || !m_source)
        return;
    m_sourceChangedWhileRefiltering = true;
    disconnectItemSignals(m_source, this);
}

void SearchFilterProxyModel::sourceChanged()
{
    if (m_searching && !m_searchLayoutOpen) {
        m_searchLayoutOpen = true;
        Q_EMIT layoutAboutToBeChanged();
    }
}

// As the stock proxy reports a change: the rows that go as removed, then the rows shown before and
// after as one change from the first to the last of them, then the rows that come as inserted. Only
// a change that can reach a filter's key tests rows against the filters.
void SearchFilterProxyModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                               const QList<int> &roles)
{
    if (m_refilter != Refilter::None) {
        sourceChanges();
        return;
    }
    if (!isSourceTopLevel(topLeft) || (bottomRight != topLeft && !isSourceTopLevel(bottomRight)))
        return;
    const int first = topLeft.row();
    const int last = bottomRight.row();
    // Held: a check state of column 0 alone, which no filter reads (mayChangeFilter for this case).
    if (m_holdingCheckStates && topLeft.column() == 0 && bottomRight.column() == 0 && roles.size() == 1 &&
        roles.front() == Qt::CheckStateRole && (filterRole() != Qt::CheckStateRole || (filterKeyColumn() > 0))) {
        m_heldFirst = m_heldFirst < 0 ? first : std::min(m_heldFirst, first);
        m_heldLast = std::max(m_heldLast, last);
        return;
    }
    if (m_names.isValid() && topLeft.column() == 0 && (roles.isEmpty() || roles.contains(Qt::DisplayRole))) {
        for (int row = first; row <= last && row < m_names.size(); ++row)
            m_names.rename(row, textOfRow(row));
    }
    const bool refilter = dynamicSortFilter() && mayChangeFilter(topLeft.column(), bottomRight.column(), roles);
    if (refilter && sortColumn() >= 0) {
        // Sorted (by a caller; the list itself never is): filtered and sorted again as a whole.
        invalidate();
    } else if (refilter && rowsChangeVisibility(first, last)) {
        if (!refilterRows(first, last, Refilter::RemovalsOnly))
            return;
    }
    const auto [firstShown, lastShown] = shownRowsOf(first, last);
    if (firstShown >= 0)
        Q_EMIT dataChanged(index(firstShown, topLeft.column()), index(lastShown, bottomRight.column()), roles);
    if (refilter && sortColumn() < 0 && m_source && rowsChangeVisibility(first, last))
        refilterRows(first, last, Refilter::All);
}

void SearchFilterProxyModel::holdCheckStateChanges()
{
    m_holdingCheckStates = true;
}

void SearchFilterProxyModel::releaseCheckStateChanges()
{
    m_holdingCheckStates = false;
    const int first = std::exchange(m_heldFirst, -1);
    const int last = std::exchange(m_heldLast, -1);
    if (first < 0 || !m_source || last >= m_source->rowCount())
        return;
    const auto [firstShown, lastShown] = shownRowsOf(first, last);
    if (firstShown >= 0)
        Q_EMIT dataChanged(index(firstShown, 0), index(lastShown, 0), {Qt::CheckStateRole});
}

// Unsorted, this model's rows are the shown source rows in their order: the first and the last
// of them are found by halves. Sorted, every source row is looked up.
std::pair<int, int> SearchFilterProxyModel::shownRowsOf(int first, int last) const
{
    if (sortColumn() >= 0) {
        int firstShown = -1;
        int lastShown = -1;
        for (int row = first; row <= last; ++row) {
            const int shown = mapFromSource(m_source->index(row, 0)).row();
            if (shown < 0)
                continue;
            firstShown = firstShown < 0 ? shown : std::min(firstShown, shown);
            lastShown = std::max(lastShown, shown);
        }
        return {firstShown, lastShown};
    }
    if (first == last) {
        const int shown = mapFromSource(m_source->index(first, 0)).row();
        return {shown, shown};
    }
    // The first row of this model whose source row is at least `sourceRow`.
    const auto lowerBound = [this](int sourceRow) {
        int low = 0;
        int high = rowCount();
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (mapToSource(index(middle, 0)).row() < sourceRow)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    };
    const int firstShown = lowerBound(first);
    const int lastShown = lowerBound(last + 1) - 1;
    if (firstShown > lastShown)
        return {-1, -1};
    return {firstShown, lastShown};
}

// The search reads column 0's display text, the stock filter its key column's filter role.
bool SearchFilterProxyModel::mayChangeFilter(int firstColumn, int lastColumn, const QList<int> &roles) const
{
    const auto has = [&roles](int role) { return roles.isEmpty() || roles.contains(role); };
    const int key = filterKeyColumn();
    return (firstColumn == 0 && has(Qt::DisplayRole)) ||
           (has(filterRole()) && (key < 0 || (firstColumn <= key && key <= lastColumn)));
}

bool SearchFilterProxyModel::rowsChangeVisibility(int first, int last) const
{
    const int rows = m_source ? m_source->rowCount() : 0;
    for (int row = first; row <= last && row < rows; ++row)
        if (isShown(row) != filterAcceptsRow(row, QModelIndex()))
            return true;
    return false;
}

// The stock proxy filters every row again and reports each run of rows that goes or comes as its
// own handler of the change would. From Qt 6.10 it is told before the filter changes, so that it
// compares with the rows the filter showed until then.
bool SearchFilterProxyModel::refilterRows(int first, int last, Refilter step)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    beginFilterChange();
#endif
    m_refilter = step;
    m_refilterFirst = first;
    m_refilterLast = last;
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    endFilterChange(QSortFilterProxyModel::Direction::Rows);
#else
    invalidateRowsFilter();
#endif
    m_refilter = Refilter::None;
    if (!m_sourceChangedWhileRefiltering)
        return true;
    m_sourceChangedWhileRefiltering = false;
    QAbstractItemModel *source = m_source;
    setSourceModel(nullptr);
    setSourceModel(source);
    return false;
}

bool SearchFilterProxyModel::showsSourceRow(int sourceRow) const
{
    if (!m_source || sourceRow < 0 || sourceRow >= m_source->rowCount())
        return false;
    // A filter's top-level rows are distinct source rows: as many as the source has are all of them.
    return rowCount() == m_source->rowCount() || isShown(sourceRow);
}

bool SearchFilterProxyModel::isShown(int source_row) const
{
    return mapFromSource(m_source->index(source_row, 0)).isValid();
}

bool SearchFilterProxyModel::isSourceTopLevel(const QModelIndex &index) const
{
    return index.isValid() && m_source && index == m_source->index(index.row(), index.column());
}

// As QSortFilterProxyModel::filterAcceptsRow reads the key at key column 0: none (so the row
// stays) for a row with no column.
bool SearchFilterProxyModel::matchesSearch(int source_row, const QModelIndex &source_parent) const
{
    if (m_text.isEmpty())
        return true;
    if (!source_parent.isValid() && source_row >= 0 && namesReady() && source_row < m_names.size()) {
        NameIndex::Name &name = m_names.name(source_row);
        if (m_narrowing && !name.mayMatch)
            return false;
        name.mayMatch = keyMatches(m_names.textOf(name), name.ascii);
        return name.mayMatch;
    }
    const QAbstractItemModel *source = m_source.data();
    if (!source || source->columnCount(source_parent) <= 0)
        return true;
    const QString key = source->index(source_row, 0, source_parent).data(Qt::DisplayRole).toString();
    const bool ascii = isAscii(key);
    return keyMatches(ascii ? key.toLower() : key, ascii);
}

// Between an ASCII text and an ASCII key (in lower case) the caseless match is a plain search of
// the lower-cased text; any other pair goes to the stock filter's expression.
bool SearchFilterProxyModel::keyMatches(QStringView key, bool asciiKey) const
{
    if (m_asciiText && asciiKey)
        return key.contains(m_lowerText);
    return QString::fromRawData(key.data(), key.size()).contains(m_expression);
}
