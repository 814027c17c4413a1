// A new search text: the list's rows hidden and shown, the selection and the current assay kept.

#include "dialogs/tollvane_display_p.h"

#include "dialogs/search_filter_proxy_model.h"
#include "dialogs/tollvane_display_ui.h"

#include <QItemSelectionModel>
#include <QStandardItemModel>

#include <utility>

namespace {

// The row of the model that lists `name`: `hint` when it still does, else looked up by halves
// (setDisplayData enters the rows in name order), else one by one (a script reordered them).
QModelIndex indexOfAssay(const QStandardItemModel &model, const QString &name, int hint)
{
    if (hint >= 0 && hint < model.rowCount() && assayNameOf(model.index(hint, 0)) == name)
        return model.index(hint, 0);
    int low = 0;
    int high = model.rowCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (assayNameOf(model.index(middle, 0)) < name)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < model.rowCount() && assayNameOf(model.index(low, 0)) == name)
        return model.index(low, 0);
    for (int row = 0; row < model.rowCount(); ++row)
        if (assayNameOf(model.index(row, 0)) == name)
            return model.index(row, 0);
    return QModelIndex();
}

} // namespace

// Filtering only hides rows: the filter changes under m_searchChanging and without a current row
// (docs/display-dialog.md says why).
void TollvaneDisplayPrivate::searchTextChanged(const QString &text)
{
    const Call call(this);
    if (!call)
        return;
    QListView *list = ui->listView;
    QItemSelectionModel *selection = list->selectionModel();
    // Persistent, as a slot on the filter's changes may refill or clear the model meanwhile.
    const QPersistentModelIndex current = m_proxyModel->mapToSource(selection->currentIndex());
    // Typing leaves the rows the person is looking at where they are: the row at the top
    // stays at the top while the search shows it, also when rows above it go or come back.
    const QModelIndex shownTop = list->isVisible() ? list->indexAt(QPoint(0, 0)) : QModelIndex();
    const int shownTopRow = shownTop.row();
    const QPersistentModelIndex top = m_proxyModel->mapToSource(shownTop);
    // The current assay's row, while the search hides it and no row is selected.
    QPersistentModelIndex hiddenAssay;
    if (!selection->hasSelection() && !m_currentAssay.isEmpty()) {
        const QModelIndex row = indexOfAssay(*m_model, m_currentAssay, m_currentRow);
        if (row.isValid() && !m_proxyModel->mapFromSource(row).isValid())
            hiddenAssay = row;
    }
    const bool wasFiltering = std::exchange(m_searchChanging, true);
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    m_proxyModel->setSearchText(text);
    // A slot that refilled or cleared the model meanwhile has ended the change (endLoopsOverRows).
    if (!call || !m_searchChanging)
        return;
    const QPersistentModelIndex revealed =
        selection->hasSelection() ? QModelIndex() : m_proxyModel->mapFromSource(hiddenAssay);
    if (revealed.isValid()) {
        selection->select(revealed, QItemSelectionModel::Select);
        if (!call || !m_searchChanging)
            return;
    }
    // A new current row makes the view scroll to it.
    const bool autoScroll = list->hasAutoScroll();
    list->setAutoScroll(false);
    selection->setCurrentIndex(revealed.isValid() ? QModelIndex(revealed) : m_proxyModel->mapFromSource(current),
                               QItemSelectionModel::NoUpdate);
    list->setAutoScroll(autoScroll);
    const QModelIndex newTop = m_proxyModel->mapFromSource(top);
    if (newTop.isValid() && newTop.row() != shownTopRow)
        list->scrollTo(newTop, QAbstractItemView::PositionAtTop);
    // The row that comes back selected is in view, where the person left it.
    if (revealed.isValid())
        list->scrollTo(revealed);
    m_searchChanging = wasFiltering;
}
