#include "dialogs/search_filter_proxy_model.h"

#include <QStringView>

#include <algorithm>
#include <utility>
#include <vector>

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

// The runs of consecutive values in `values` (ascending), each as its first and last value.
template <typename Each> void forEachRun(const std::vector<int> &values, Each each)
{
    for (std::size_t start = 0; start < values.size();) {
        std::size_t end = start;
        while (end + 1 < values.size() && values[end + 1] == values[end] + 1)
            ++end;
        each(values[start], values[end]);
        start = end + 1;
    }
}

} // namespace

SearchFilterProxyModel::SearchFilterProxyModel(QObject *parent)
    : QAbstractProxyModel(parent)
    , m_expression(QString(), QRegularExpression::CaseInsensitiveOption)
    , m_asciiText(true)
{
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
    // the old one only the rows shown now can stay. (A text with a lone surrogate matches
    // nothing, and a part of one may be a whole character of the other.)
    const bool narrowing = !m_text.isEmpty() && text.contains(m_text) && isWholeUtf16(m_text) && isWholeUtf16(text);
    m_text = text;
    m_expression.setPattern(QRegularExpression::escape(text));
    m_asciiText = isAscii(text);
    if (!narrowing) {
        showRows(acceptedSourceRows());
        return;
    }
    std::vector<int> rows;
    for (int row : m_rows)
        if (filterAcceptsRow(row, QModelIndex()))
            rows.push_back(row);
    showRows(std::move(rows));
}

void SearchFilterProxyModel::setSourceModel(QAbstractItemModel *source)
{
    if (source == m_source)
        return;
    sourceChangesRows();
    beginResetModel();
    for (const QMetaObject::Connection &connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    QAbstractProxyModel::setSourceModel(source);
    m_source = source;
    if (source) {
        using Model = QAbstractItemModel;
        using Self = SearchFilterProxyModel;
        m_sourceConnections = {
            connect(source, &Model::dataChanged, this, &Self::sourceDataChanged),
            connect(source, &Model::headerDataChanged, this, &Self::sourceHeaderDataChanged),
            connect(source, &Model::rowsInserted, this, &Self::sourceRowsInserted),
            connect(source, &Model::rowsAboutToBeRemoved, this, &Self::sourceRowsAboutToBeRemoved),
            connect(source, &Model::rowsRemoved, this, &Self::sourceRowsRemoved),
            // A move, a sort, and any change of the columns (which are this model's too) are
            // taken as the whole source changing: a layout change of the rows shown, a reset.
            connect(source, &Model::rowsAboutToBeMoved, this, &Self::sourceLayoutAboutToBeChanged),
            connect(source, &Model::rowsMoved, this, &Self::sourceLayoutChanged),
            connect(source, &Model::layoutAboutToBeChanged, this, &Self::sourceLayoutAboutToBeChanged),
            connect(source, &Model::layoutChanged, this, &Self::sourceLayoutChanged),
            connect(source, &Model::modelAboutToBeReset, this, &Self::sourceAboutToBeReset),
            connect(source, &Model::modelReset, this, &Self::sourceReset),
            connect(source, &Model::columnsAboutToBeInserted, this, &Self::sourceAboutToBeReset),
            connect(source, &Model::columnsInserted, this, &Self::sourceReset),
            connect(source, &Model::columnsAboutToBeRemoved, this, &Self::sourceAboutToBeReset),
            connect(source, &Model::columnsRemoved, this, &Self::sourceReset),
            connect(source, &Model::columnsAboutToBeMoved, this, &Self::sourceAboutToBeReset),
            connect(source, &Model::columnsMoved, this, &Self::sourceReset),
            // The base class then stands an empty model in for the source.
            connect(source, &QObject::destroyed, this,
                    [this] {
                        sourceChangesRows();
                        beginResetModel();
                        m_source = nullptr;
                        m_columns = 0;
                        m_rows.clear();
                        indexRows();
                        endResetModel();
                    }),
        };
    }
    m_columns = source ? source->columnCount() : 0;
    m_rows = acceptedSourceRows();
    indexRows();
    endResetModel();
}

QModelIndex SearchFilterProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || std::size_t(row) >= m_rows.size() || column < 0 || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex SearchFilterProxyModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

QModelIndex SearchFilterProxyModel::sibling(int row, int column, const QModelIndex &index) const
{
    return index.isValid() ? this->index(row, column) : QModelIndex();
}

int SearchFilterProxyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SearchFilterProxyModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

bool SearchFilterProxyModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_rows.empty() && columnCount() > 0;
}

// The columns are the source's own; a row's header is its source row's.
QVariant SearchFilterProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QAbstractItemModel *source = m_source;
    if (!source)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return source->headerData(section, orientation, role);
    if (section < 0 || std::size_t(section) >= m_rows.size())
        return QVariant();
    return source->headerData(m_rows[std::size_t(section)], orientation, role);
}

QModelIndex SearchFilterProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    const QAbstractItemModel *source = m_source;
    if (!source || !proxyIndex.isValid() || proxyIndex.model() != this ||
        std::size_t(proxyIndex.row()) >= m_rows.size())
        return QModelIndex();
    return source->index(m_rows[std::size_t(proxyIndex.row())], proxyIndex.column());
}

QModelIndex SearchFilterProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || !m_source || sourceIndex.model() != m_source)
        return QModelIndex();
    const int row = proxyRowOf(sourceIndex.row());
    return row < 0 || sourceIndex.parent().isValid() ? QModelIndex() : index(row, sourceIndex.column());
}

bool SearchFilterProxyModel::filterAcceptsRow(int source_row, const QModelIndex &source_parent) const
{
    return matchesSearch(source_row, source_parent);
}

std::vector<int> SearchFilterProxyModel::acceptedSourceRows() const
{
    const QAbstractItemModel *source = m_source;
    const int count = source ? source->rowCount() : 0;
    std::vector<int> rows;
    if (m_text.isEmpty())
        rows.reserve(std::size_t(count));
    for (int row = 0; row < count; ++row)
        if (filterAcceptsRow(row, QModelIndex()))
            rows.push_back(row);
    return rows;
}

// As QSortFilterProxyModel's invalidate(): one layout change, with no hint, after which a
// persistent index of a row that stays points at that row and one of a row that went is invalid.
void SearchFilterProxyModel::showRows(std::vector<int> rows)
{
    const unsigned changes = m_sourceChanges;
    m_layoutChanging = true;
    Q_EMIT layoutAboutToBeChanged();
    // A slot on the signal changed the source's rows (refilled it): following that ended this
    // change first, and the rows shown are the source's new ones.
    if (m_sourceChanges != changes)
        return;
    const QModelIndexList before = persistentIndexList();
    std::vector<int> sourceRows;
    sourceRows.reserve(std::size_t(before.size()));
    for (const QModelIndex &index : before)
        sourceRows.push_back(m_rows[std::size_t(index.row())]);
    m_rows = std::move(rows);
    indexRows();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index(proxyRowOf(sourceRows[std::size_t(i)]), before[i].column()));
    changePersistentIndexList(before, after);
    m_layoutChanging = false;
    Q_EMIT layoutChanged();
}

// A change of the source's rows while this model's own layout change is announced (from a slot
// on layoutAboutToBeChanged) comes after that change, which ends with the rows unchanged: no
// observer sees one change begin inside another.
void SearchFilterProxyModel::sourceChangesRows()
{
    ++m_sourceChanges;
    if (m_layoutChanging) {
        m_layoutChanging = false;
        Q_EMIT layoutChanged();
    }
}

std::vector<int>::const_iterator SearchFilterProxyModel::lowerBound(int source_row) const
{
    return std::lower_bound(m_rows.cbegin(), m_rows.cend(), source_row);
}

int SearchFilterProxyModel::proxyRowOf(int source_row) const
{
    return source_row >= 0 && std::size_t(source_row) < m_proxyRows.size() ? m_proxyRows[std::size_t(source_row)] : -1;
}

void SearchFilterProxyModel::indexRows()
{
    m_proxyRows.assign(std::size_t(m_source ? m_source->rowCount() : 0), -1);
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        if (std::size_t(m_rows[row]) < m_proxyRows.size())
            m_proxyRows[std::size_t(m_rows[row])] = int(row);
}

// A change that reaches the names (the display role of column 0) may show or hide the rows it
// changes: as the stock proxy, a row it brings in is reported as inserted only, one it takes out as
// removed only, and the rest, shown before and after, as changed. Any other change is passed on
// for the rows shown, without testing any row again.
void SearchFilterProxyModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                               const QList<int> &roles)
{
    // The source's own receiver comes first (QStandardItemModel's, which reports itemChanged), and
    // a slot on that may have cleared or refilled the source before the change reaches here: its
    // indexes may then point into items that are gone. Only an index that is the source's own
    // top-level index of its row and column now is read.
    if (!isSourceTopLevel(topLeft) || (bottomRight != topLeft && !isSourceTopLevel(bottomRight)))
        return;
    const unsigned changes = m_sourceChanges;
    const int first = topLeft.row();
    const int last = bottomRight.row();
    // One cell, the common case (a check box): its own index, if it is shown.
    const bool names = topLeft.column() == 0 && (roles.isEmpty() || roles.contains(Qt::DisplayRole));
    if (!names && first == last) {
        const QModelIndex shown = mapFromSource(topLeft);
        if (shown.isValid())
            Q_EMIT dataChanged(
                shown, shown.column() == bottomRight.column() ? shown : index(shown.row(), bottomRight.column()),
                roles);
        return;
    }
    std::vector<int> changed;
    if (!names) {
        for (auto at = lowerBound(first); at != m_rows.cend() && *at <= last; ++at)
            changed.push_back(int(at - m_rows.cbegin()));
        emitDataChanged(changed, topLeft.column(), bottomRight.column(), roles);
        return;
    }
    std::vector<int> stay;
    std::vector<int> come;
    std::vector<int> goProxyRows;
    for (int row = first; row <= last; ++row) {
        const int shown = proxyRowOf(row);
        const bool accepted = filterAcceptsRow(row, QModelIndex());
        if (shown >= 0 && accepted)
            stay.push_back(row);
        else if (shown >= 0)
            goProxyRows.push_back(shown);
        else if (accepted)
            come.push_back(row);
    }
    // The rows that go, from the last run up, so that each run's proxy rows stay as counted.
    std::vector<std::pair<int, int>> goRuns;
    forEachRun(goProxyRows, [&goRuns](int from, int to) { goRuns.emplace_back(from, to); });
    for (auto run = goRuns.crbegin(); run != goRuns.crend(); ++run) {
        beginRemoveRows(QModelIndex(), run->first, run->second);
        m_rows.erase(m_rows.cbegin() + run->first, m_rows.cbegin() + run->second + 1);
        indexRows();
        endRemoveRows();
        // A slot on the removal changed the source's rows: the rows shown are its new ones.
        if (m_sourceChanges != changes)
            return;
    }
    // The rows that come, in runs of those that land side by side: before the same shown row.
    for (std::size_t start = 0; start < come.size();) {
        const auto at = lowerBound(come[start]);
        std::size_t end = start + 1;
        while (end < come.size() && (at == m_rows.cend() || come[end] < *at))
            ++end;
        const int position = int(at - m_rows.cbegin());
        beginInsertRows(QModelIndex(), position, position + int(end - start) - 1);
        m_rows.insert(at, come.cbegin() + std::ptrdiff_t(start), come.cbegin() + std::ptrdiff_t(end));
        indexRows();
        endInsertRows();
        if (m_sourceChanges != changes)
            return;
        start = end;
    }
    for (int row : stay)
        changed.push_back(proxyRowOf(row));
    emitDataChanged(changed, topLeft.column(), bottomRight.column(), roles);
}

void SearchFilterProxyModel::emitDataChanged(const std::vector<int> &proxyRows, int firstColumn, int lastColumn,
                                             const QList<int> &roles)
{
    // Past a slot that changed the source's rows, the rows counted are no longer these.
    const unsigned changes = m_sourceChanges;
    forEachRun(proxyRows, [&](int from, int to) {
        if (m_sourceChanges == changes)
            Q_EMIT dataChanged(index(from, firstColumn), index(to, lastColumn), roles);
    });
}

bool SearchFilterProxyModel::isSourceTopLevel(const QModelIndex &index) const
{
    return index.isValid() && m_source && index == m_source->index(index.row(), index.column());
}

void SearchFilterProxyModel::sourceHeaderDataChanged(Qt::Orientation orientation, int first, int last)
{
    if (orientation == Qt::Horizontal) {
        Q_EMIT headerDataChanged(orientation, first, last);
        return;
    }
    const int from = int(lowerBound(first) - m_rows.cbegin());
    const int to = int(lowerBound(last + 1) - m_rows.cbegin()) - 1;
    if (from <= to)
        Q_EMIT headerDataChanged(orientation, from, to);
}

// The rows after the inserted ones move down by their number; those of the inserted that match
// land side by side, where the first of them sorts among the rows shown.
void SearchFilterProxyModel::sourceRowsInserted(const QModelIndex &parent, int first, int last)
{
    sourceChangesRows();
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    const auto at = m_rows.begin() + (lowerBound(first) - m_rows.cbegin());
    for (auto row = at; row != m_rows.end(); ++row)
        *row += count;
    indexRows();
    std::vector<int> accepted;
    for (int row = first; row <= last; ++row)
        if (filterAcceptsRow(row, QModelIndex()))
            accepted.push_back(row);
    if (accepted.empty())
        return;
    const int position = int(at - m_rows.begin());
    beginInsertRows(QModelIndex(), position, position + int(accepted.size()) - 1);
    m_rows.insert(m_rows.cbegin() + position, accepted.cbegin(), accepted.cend());
    indexRows();
    endInsertRows();
}

// The shown rows among the removed ones are removed here, while the source still has them; the
// rows after them move up once the source has removed them.
void SearchFilterProxyModel::sourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    sourceChangesRows();
    if (parent.isValid())
        return;
    const int from = int(lowerBound(first) - m_rows.cbegin());
    const int to = int(lowerBound(last + 1) - m_rows.cbegin());
    if (from == to)
        return;
    beginRemoveRows(QModelIndex(), from, to - 1);
    m_rows.erase(m_rows.cbegin() + from, m_rows.cbegin() + to);
    indexRows();
    endRemoveRows();
}

void SearchFilterProxyModel::sourceRowsRemoved(const QModelIndex &parent, int first, int last)
{
    sourceChangesRows();
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    for (auto row = m_rows.begin() + (lowerBound(first) - m_rows.cbegin()); row != m_rows.end(); ++row)
        *row -= count;
    indexRows();
}

void SearchFilterProxyModel::sourceLayoutAboutToBeChanged()
{
    sourceChangesRows();
    Q_EMIT layoutAboutToBeChanged();
    m_layoutProxyIndexes = persistentIndexList();
    m_layoutSourceIndexes.clear();
    for (const QModelIndex &index : std::as_const(m_layoutProxyIndexes))
        m_layoutSourceIndexes.append(QPersistentModelIndex(mapToSource(index)));
}

void SearchFilterProxyModel::sourceLayoutChanged()
{
    m_rows = acceptedSourceRows();
    indexRows();
    QModelIndexList after;
    after.reserve(m_layoutSourceIndexes.size());
    for (const QPersistentModelIndex &index : std::as_const(m_layoutSourceIndexes))
        after.append(mapFromSource(index));
    changePersistentIndexList(m_layoutProxyIndexes, after);
    m_layoutProxyIndexes.clear();
    m_layoutSourceIndexes.clear();
    Q_EMIT layoutChanged();
}

void SearchFilterProxyModel::sourceAboutToBeReset()
{
    sourceChangesRows();
    beginResetModel();
}

void SearchFilterProxyModel::sourceReset()
{
    m_columns = m_source ? m_source->columnCount() : 0;
    m_rows = acceptedSourceRows();
    indexRows();
    endResetModel();
}

// As QSortFilterProxyModel::filterAcceptsRow reads the key at key column 0: none (so the row
// stays) for a row with no column.
bool SearchFilterProxyModel::matchesSearch(int source_row, const QModelIndex &source_parent) const
{
    if (m_text.isEmpty())
        return true;
    const QAbstractItemModel *source = m_source;
    if (source->columnCount(source_parent) <= 0)
        return true;
    return keyMatches(source->index(source_row, 0, source_parent).data(Qt::DisplayRole).toString());
}

// Between an ASCII text and an ASCII key the expression's caseless match is ASCII case folding,
// which QString::contains does without an expression's overhead; any other pair goes to the
// expression itself, so that every odd character is matched as the stock filter matches it.
bool SearchFilterProxyModel::keyMatches(const QString &key) const
{
    if (m_asciiText && isAscii(key))
        return key.contains(m_text, Qt::CaseInsensitive);
    return key.contains(m_expression);
}
