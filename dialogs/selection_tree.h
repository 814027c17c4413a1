#pragma once

#include <QAccessible>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>

// The selection dialog's tree: a stock QTreeWidget (it declares no meta-object of its own, so a
// script finds and names it as one) whose view can take many check boxes' changes as one.
// Invariant: inside a CheckBatch a change of only one row's check state is left to the batch's
// end, which repaints that row where it shows, or the whole viewport after several (a row's size
// never depends on its check state).
class SelectionTree : public QTreeWidget
{
public:
    explicit SelectionTree(QWidget *dialog)
        : QTreeWidget(dialog)
        , m_dialog(dialog)
    {
    }
    // Its model's last reset, as QWidget's destructor deletes it, reaches the dialog no more: the
    // dialog would read the tree while it is no longer one.
    ~SelectionTree() override
    {
        if (m_dialog)
            disconnect(model(), nullptr, m_dialog, nullptr);
    }
    SelectionTree(const SelectionTree &) = delete;
    SelectionTree &operator=(const SelectionTree &) = delete;

    // Open while the dialog checks a group's libraries or shows groups' states; nests.
    class CheckBatch
    {
    public:
        explicit CheckBatch(SelectionTree *tree)
            : m_tree(tree)
        {
            if (tree)
                ++tree->m_batches;
        }
        ~CheckBatch()
        {
            // A slot may have deleted the tree meanwhile.
            if (m_tree && --m_tree->m_batches == 0)
                m_tree->repaintHeldBack();
        }
        CheckBatch(const CheckBatch &) = delete;
        CheckBatch &operator=(const CheckBatch &) = delete;

    private:
        const QPointer<SelectionTree> m_tree;
    };

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) override
    {
        // Otherwise the view locates the row among all rows between it and the view, measuring
        // each. An editor on the row, or a screen reader, gets the stock reaction.
        if (m_batches > 0 && topLeft == bottomRight && roles.size() == 1 && roles.front() == Qt::CheckStateRole &&
            state() != EditingState && !isPersistentEditorOpen(topLeft) && !QAccessible::isActive()) {
            if (m_heldBack++ == 0)
                m_firstHeldBack = topLeft;
            return;
        }
        QTreeWidget::dataChanged(topLeft, bottomRight, roles);
    }

private:
    void repaintHeldBack();
    // Whether the row of `index` is on screen, from the rows at the viewport's top and bottom:
    // locating a row far from them would measure every row in between.
    bool rowShows(const QModelIndex &index) const;

    const QPointer<QWidget> m_dialog;
    int m_batches = 0;
    int m_heldBack = 0;
    QPersistentModelIndex m_firstHeldBack;
};
