#include "dialogs/search_filter_proxy_model.h"

#include <QStringView>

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

} // namespace

SearchFilterProxyModel::SearchFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_expression(QString(), QRegularExpression::CaseInsensitiveOption)
    , m_asciiText(true)
    , m_rebuilding(false)
    , m_ownFilterEmpty(true)
{
    // Only the search text is matched here; the stock filter's own setting says the same.
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

QString SearchFilterProxyModel::searchText() const
{
    return m_text;
}

void SearchFilterProxyModel::setSearchText(const QString &text)
{
    if (text == m_text)
        return;
    // A key that contains the new text contains every part of it, so when the new text
    // contains the old one only the rows shown now can stay. (A text with a lone surrogate
    // matches nothing, and a part of one may be a whole character of the other.)
    const bool narrowing = !m_text.isEmpty() && text.contains(m_text) && isWholeUtf16(m_text) && isWholeUtf16(text);
    std::vector<int> candidates;
    if (narrowing) {
        candidates.reserve(std::size_t(rowCount()));
        for (int row = 0; row < rowCount(); ++row)
            candidates.push_back(mapToSource(index(row, 0)).row());
    }

    m_text = text;
    m_expression.setPattern(QRegularExpression::escape(text));
    m_asciiText = isAscii(text);

    QAbstractItemModel *source = sourceModel();
    const int rows = source ? source->rowCount() : 0;
    std::vector<char> decided(std::size_t(rows), text.isEmpty() ? 1 : 0);
    if (text.isEmpty()) {
        // Every row matches the empty text.
    } else if (narrowing) {
        for (int row : candidates)
            decided[std::size_t(row)] = matchesSearch(row, QModelIndex());
    } else {
        for (int row = 0; row < rows; ++row)
            decided[std::size_t(row)] = matchesSearch(row, QModelIndex());
    }

    // invalidate() is one layout change: the views and the selection model keep what stays by
    // its persistent index. The mapping it rebuilds takes the answers decided above; asking for
    // the row count builds it before they are dropped.
    m_decided = std::move(decided);
    m_ownFilterEmpty = filterRegularExpression().pattern().isEmpty();
    m_rebuilding = true;
    invalidate();
    (void)rowCount();
    m_rebuilding = false;
    m_decided.clear();
}

// The stock proxy answers each change of the source's data by testing the changed rows against the
// filter again (and sorting them again), whatever the roles that changed: for each box that Select
// all or Clear sets, a pass through its bookkeeping that costs about as much as the change itself.
// A change that leaves the filter's and the sort's roles alone cannot change which rows are shown
// or their order, so it is passed on as the proxy's own dataChanged for the rows shown; after any
// other change the whole source is filtered (and sorted) again, then the change is passed on
// (the list's names never change once it is filled). The stock handler is replaced only where
// it is found connected, so that a Qt that connects it otherwise keeps the stock behaviour.
void SearchFilterProxyModel::setSourceModel(QAbstractItemModel *source)
{
    disconnect(m_dataChangedConnection);
    QSortFilterProxyModel::setSourceModel(source);
    if (source && disconnect(source, SIGNAL(dataChanged(QModelIndex, QModelIndex, QList<int>)), this, nullptr))
        m_dataChangedConnection =
            connect(source, &QAbstractItemModel::dataChanged, this, &SearchFilterProxyModel::sourceDataChanged);
}

void SearchFilterProxyModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                               const QList<int> &roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    // As the stock proxy: a row that the change brings in is reported as inserted only, one that
    // it takes out as removed only.
    std::vector<char> shownBefore;
    if (dynamicSortFilter()) {
        const auto affects = [&roles](int role) { return roles.isEmpty() || roles.contains(role); };
        const bool refilter = affects(filterRole());
        const bool resort = sortColumn() >= 0 && affects(sortRole());
        if (refilter || resort) {
            for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                shownBefore.push_back(mapFromSource(topLeft.siblingAtRow(row)).isValid());
        }
        if (refilter)
            invalidateFilter();
        if (resort)
            invalidate();
    }
    // One cell, the common case (a check box): its own index, if it is shown.
    if (topLeft == bottomRight) {
        const QModelIndex shown = shownBefore.empty() || shownBefore.front() ? mapFromSource(topLeft) : QModelIndex();
        if (shown.isValid())
            Q_EMIT dataChanged(shown, shown, roles);
        return;
    }
    // The rows shown, in runs of consecutive proxy rows, each run one dataChanged over the
    // columns that changed (all the row's columns where one of them is not shown).
    const QModelIndex sourceParent = topLeft.parent();
    const QModelIndex parent = mapFromSource(sourceParent);
    if (sourceParent.isValid() && !parent.isValid())
        return;
    int firstColumn = -1;
    int lastColumn = -1;
    int runStart = -1;
    int runEnd = -1;
    auto emitRun = [&] {
        if (runStart >= 0)
            Q_EMIT dataChanged(index(runStart, firstColumn, parent), index(runEnd, lastColumn, parent), roles);
    };
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        if (!shownBefore.empty() && !shownBefore[std::size_t(row - topLeft.row())])
            continue;
        const QModelIndex left = mapFromSource(topLeft.siblingAtRow(row));
        if (!left.isValid())
            continue;
        if (firstColumn < 0 && topLeft.column() == bottomRight.column()) {
            firstColumn = lastColumn = left.column();
        } else if (firstColumn < 0) {
            const QModelIndex right = mapFromSource(bottomRight.siblingAtRow(row));
            firstColumn = right.isValid() ? left.column() : 0;
            lastColumn = right.isValid() ? right.column() : columnCount(parent) - 1;
        }
        if (runStart >= 0 && left.row() == runEnd + 1) {
            runEnd = left.row();
            continue;
        }
        emitRun();
        runStart = runEnd = left.row();
    }
    emitRun();
}

bool SearchFilterProxyModel::filterAcceptsRow(int source_row, const QModelIndex &source_parent) const
{
    if (m_rebuilding && !source_parent.isValid() && std::size_t(source_row) < m_decided.size())
        return m_decided[std::size_t(source_row)] &&
               (m_ownFilterEmpty || QSortFilterProxyModel::filterAcceptsRow(source_row, source_parent));
    return matchesSearch(source_row, source_parent) &&
           QSortFilterProxyModel::filterAcceptsRow(source_row, source_parent);
}

// As QSortFilterProxyModel::filterAcceptsRow reads the key: every column's for a key column
// of -1, none (so the row stays) for a column the row does not have.
bool SearchFilterProxyModel::matchesSearch(int source_row, const QModelIndex &source_parent) const
{
    if (m_text.isEmpty())
        return true;
    const QAbstractItemModel *source = sourceModel();
    const int columns = source->columnCount(source_parent);
    const int keyColumn = filterKeyColumn();
    if (keyColumn >= columns)
        return true;
    const int first = keyColumn < 0 ? 0 : keyColumn;
    const int last = keyColumn < 0 ? columns - 1 : keyColumn;
    for (int column = first; column <= last; ++column) {
        const QModelIndex key = source->index(source_row, column, source_parent);
        if (keyMatches(source->data(key, filterRole()).toString()))
            return true;
    }
    return false;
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
