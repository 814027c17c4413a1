#include "dialogs/selection_tree.h"

#include "dialogs/shown_rows.h"

#include <QAccessible>
#include <QMouseEvent>

#include <utility>

namespace {

// What the stock reaction tells a screen reader of a change of `index`: its accessible table hears
// it first (modelChange), then the reader.
void tellScreenReader(SelectionTree *tree, const QModelIndex &index)
{
    QAccessibleTableModelChangeEvent event(tree, QAccessibleTableModelChangeEvent::DataChanged);
    event.setFirstRow(index.row());
    event.setFirstColumn(index.column());
    event.setLastRow(index.row());
    event.setLastColumn(index.column());
    QAccessible::updateAccessibility(&event);
}

} // namespace

void SelectionTree::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // Otherwise the view locates the row among all rows between it and the view, measuring each.
    // An editor on the row gets the stock reaction, which gives it the new value.
    if (topLeft == bottomRight && roles.size() == 1 && roles.front() == Qt::CheckStateRole && state() != EditingState &&
        !isPersistentEditorOpen(topLeft)) {
        // As the stock view does: Qt 6.4's updateAccessibility looks up the tree's interface before
        // it asks whether a reader listens, 4 ms of a group check of 100,000 with none.
        if (QAccessible::isActive())
            tellScreenReader(this, topLeft);
        if (m_batches > 0) {
            if (m_heldBack++ == 0)
                m_firstHeldBack = topLeft;
        } else if (ShownRows::onScreen(*this, topLeft)) {
            viewport()->update(visualRect(topLeft));
        }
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
        if (ShownRows::onScreen(*this, first))
            viewport()->update(visualRect(first));
    } else if (heldBack > 0) {
        viewport()->update();
    }
}
