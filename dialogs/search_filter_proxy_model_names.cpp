#include "dialogs/search_filter_proxy_model.h"

#include <utility>

// The search filter's index of the source's names (m_names), kept in step with the source's rows.

void SearchFilterProxyModel::setNextRowTexts(RowTexts texts)
{
    m_nextRowTexts = std::move(texts);
}

QString SearchFilterProxyModel::textOfRow(int row) const
{
    return m_source->index(row, 0).data(Qt::DisplayRole).toString();
}

bool SearchFilterProxyModel::areRowTexts(const RowTexts &texts, int first) const
{
    return texts.size() > 0 && first + texts.size() <= m_source->rowCount() && textOfRow(first) == texts.first() &&
           textOfRow(first + int(texts.size()) - 1) == texts.last();
}

void SearchFilterProxyModel::sourceRowsInserted(const QModelIndex &parent, int first, int last)
{
    RowTexts texts = std::exchange(m_nextRowTexts, {});
    if (parent.isValid())
        return;
    // Rows entering a list whose names are not held (a model filled after a reset): every name is
    // read now, as the rows arrive, rather than on the first search, which would wait for it.
    if (!m_names.isValid()) {
        namesReady(first == 0 && texts.size() == last + 1 ? &texts : nullptr);
        return;
    }
    if (first < 0 || first > m_names.size()) {
        forgetNames();
        return;
    }
    if (texts.size() != last - first + 1 || !areRowTexts(texts, first))
        texts = readRows(first, last);
    m_names.insert(first, std::move(texts));
}

void SearchFilterProxyModel::sourceRowsRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid() || !m_names.isValid())
        return;
    if (first < 0 || last < first || last >= m_names.size()) {
        forgetNames();
        return;
    }
    m_names.remove(first, last);
}

void SearchFilterProxyModel::forgetNames()
{
    m_names.clear();
}

SearchFilterProxyModel::RowTexts SearchFilterProxyModel::readRows(int first, int last) const
{
    RowTexts texts;
    texts.reserve(last - first + 1);
    for (int row = first; row <= last; ++row)
        texts.append(textOfRow(row));
    return texts;
}

bool SearchFilterProxyModel::namesReady(RowTexts *texts) const
{
    if (m_names.isValid())
        return true;
    const QAbstractItemModel *source = m_source.data();
    if (!source || source->columnCount() <= 0)
        return false;
    const int rows = source->rowCount();
    if (texts && texts->size() == rows && areRowTexts(*texts, 0))
        m_names.fill(std::move(*texts));
    else
        m_names.fill(readRows(0, rows - 1));
    return true;
}
