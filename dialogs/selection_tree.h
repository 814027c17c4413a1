#pragma once

#include <QAccessible>
#include <QList>
#include <QTreeWidget>

// The selection dialog's tree: a stock QTreeWidget (it declares no meta-object of its own, so a
// script finds and names it as one) whose view can be told to skip its own reaction to one row's
// check-state change while the dialog checks a group's libraries. The model still tells every
// observer of every change (itemChanged included); the view only leaves out locating and
// repainting that row, which the dialog's one repaint of the whole tree after the group covers,
// and a check state never changes a row's height. A screen reader, or an editor open on the row,
// gets the stock reaction.
class SelectionTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

    // The row whose check-state change the view leaves to the dialog's repaint, or null.
    const QTreeWidgetItem *quietRow = nullptr;

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) override
    {
        if (quietRow && topLeft == bottomRight && roles.size() == 1 && roles.front() == Qt::CheckStateRole &&
            itemFromIndex(topLeft) == quietRow && state() != EditingState && !isPersistentEditorOpen(topLeft) &&
            !QAccessible::isActive())
            return;
        QTreeWidget::dataChanged(topLeft, bottomRight, roles);
    }
};
