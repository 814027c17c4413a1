#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>

// The selection dialog's tree: a stock QTreeWidget (it declares no meta-object of its own, so a
// script finds and names it as one) whose view can take many check boxes' changes as one, and
// never measures the rows between the view and a row far from it.
// Invariant: a change of only one row's check state tells a screen reader what the stock view tells
// it and repaints that row where it shows, nothing else (a row's size never depends on its check
// state); inside a CheckBatch the repaint is left to the batch's end, which repaints the row, or
// the whole viewport after several.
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
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) override;
    // How far the rows have moved up since a mouse button was pressed on the view, in pixels, while
    // one is held (0 otherwise): all that the view's mouse handling reads of it unless Shift can
    // extend a selection. Qt's own is the height of every row above the view, measuring each the
    // first time.
    int verticalOffset() const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void repaintHeldBack();

    const QPointer<QWidget> m_dialog;
    // The row at the top of the view when a mouse button was pressed on it, while one is held.
    QPersistentModelIndex m_topAtPress;
    int m_batches = 0;
    int m_heldBack = 0;
    QPersistentModelIndex m_firstHeldBack;
};
