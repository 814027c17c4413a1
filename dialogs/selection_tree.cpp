#include "dialogs/selection_tree.h"

#include <QMouseEvent>

#include <utility>
#include <vector>

namespace {

// The rows from the root down to `index`.
std::vector<int> pathOf(QModelIndex index)
{
    std::vector<int> path;
    for (; index.isValid(); index = index.parent())
        path.insert(path.begin(), index.row());
    return path;
}

// Whether `a` comes before `b` in the tree's order (a parent before its children).
bool comesBefore(const QModelIndex &a, const QModelIndex &b)
{
    return pathOf(a) < pathOf(b);
}

} // namespace

void SelectionTree::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // Otherwise the view locates the row among all rows between it and the view, measuring each.
    // An editor on the row, or a screen reader, gets the stock reaction.
    if (topLeft == bottomRight && roles.size() == 1 && roles.front() == Qt::CheckStateRole && state() != EditingState &&
        !isPersistentEditorOpen(topLeft) && !QAccessible::isActive()) {
        if (m_batches > 0) {
            if (m_heldBack++ == 0)
                m_firstHeldBack = topLeft;
            return;
        }
        if (!rowShows(topLeft))
            return;
    }
    QTreeWidget::dataChanged(topLeft, bottomRight, roles);
}

int SelectionTree::verticalOffset() const
{
    // Where Shift extends a range (a selection mode a script gives the tree), Qt reads the offset
    // across presses and keys too, from before the view scrolled.
    const SelectionMode mode = selectionMode();
    if (mode == ExtendedSelection || mode == ContiguousSelection)
        return QTreeWidget::verticalOffset();
    return m_topAtPress.isValid() ? -visualRect(m_topAtPress).top() : 0;
}

void SelectionTree::mousePressEvent(QMouseEvent *event)
{
    // From the first button down; a release that went elsewhere (a modal dialog opened by a slot)
    // leaves nothing behind.
    if (event->buttons() == event->button() || !m_topAtPress.isValid())
        m_topAtPress = indexAt(QPoint(0, 0));
    QTreeWidget::mousePressEvent(event);
}

void SelectionTree::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->buttons() == Qt::NoButton)
        m_topAtPress = QPersistentModelIndex();
}

void SelectionTree::repaintHeldBack()
{
    const int heldBack = std::exchange(m_heldBack, 0);
    const QPersistentModelIndex first = std::exchange(m_firstHeldBack, QPersistentModelIndex());
    if (heldBack == 1 && first.isValid()) {
        if (rowShows(first))
            viewport()->update(visualRect(first));
    } else if (heldBack > 0) {
        viewport()->update();
    }
}

bool SelectionTree::rowShows(const QModelIndex &index) const
{
    if (!isVisible())
        return false;
    const QModelIndex top = indexAt(QPoint(0, 0));
    const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
    if (!top.isValid() || comesBefore(index, top) || (bottom.isValid() && comesBefore(bottom, index)))
        return false;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
        if (!isExpanded(parent))
            return false;
    }
    return true;
}
