/*
 * Works out which rows of a tree view show, and keeps them as a list until something may have
 * changed it. isShown and onScreen judge a single row without that list. rows() and rowOf() first
 * have follow() notice a replaced model, then build the list if it was dropped or the root
 * differs. Signals of structural change and the view's timer events only drop it, so a burst of
 * changes costs one rebuild, at the next question.
 */
#include "dialogs/shown_rows.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QTreeView>
#include <QVarLengthArray>

#include <algorithm>
#include <utility>

namespace {

// The rows from the root down to `index`.
QVarLengthArray<int, 4> pathOf(QModelIndex index)
{
    QVarLengthArray<int, 4> path;
    for (; index.isValid(); index = index.parent())
        path.append(index.row());
    std::reverse(path.begin(), path.end());
    return path;
}

// Whether `a` comes before `b` in the tree's order (a parent before its children).
bool comesBefore(const QModelIndex &a, const QModelIndex &b)
{
    const QVarLengthArray<int, 4> first = pathOf(a);
    const QVarLengthArray<int, 4> second = pathOf(b);
    // A path that is the start of another sorts first, which puts a parent before its children:
    // {2} comes before {2, 0}, and that before {3}. Equal rows give false both ways.
    return std::lexicographical_compare(first.begin(), first.end(), second.begin(), second.end());
}

} // namespace

bool ShownRows::isShown(const QTreeView &tree, const QModelIndex &index)
{
    const QModelIndex root = tree.rootIndex();
    // Hiding and expanding go by row and column 0, so the walk starts from the row's first cell,
    // whichever column was asked about.
    for (QModelIndex at = index.sibling(index.row(), 0); at.isValid(); at = at.parent()) {
        const QModelIndex parent = at.parent();
        if (tree.isRowHidden(at.row(), parent))
            return false;
        if (parent == root)
            return true;
        if (!tree.isExpanded(parent))
            return false;
    }
    // Reached when the index is invalid, or when the walk passes the top of the model without
    // meeting the view's root: the row lies outside the part the tree shows.
    return false;
}

bool ShownRows::onScreen(const QTreeView &tree, const QModelIndex &index)
{
    if (!tree.isVisible())
        return false;
    // Most rows that change are far below the view: the bottom row tells them first.
    const QModelIndex bottom = tree.indexAt(QPoint(0, tree.viewport()->height() - 1));
    // An invalid bottom means the rows end above the viewport's lower edge, so nothing can be
    // ruled out from there.
    if (bottom.isValid() && comesBefore(bottom, index))
        return false;
    const QModelIndex top = tree.indexAt(QPoint(0, 0));
    // Lying between top and bottom in tree order is not enough: a child of a collapsed row does
    // too, so isShown decides last. Without a top row the tree shows nothing.
    return top.isValid() && !comesBefore(index, top) && isShown(tree, index);
}

ShownRows::ShownRows(QTreeView *tree, Hooks hooks)
    : m_tree(tree)
    , m_hooks(std::move(hooks))
{
    QObject::connect(tree, &QTreeView::expanded, this, &ShownRows::drop);
    QObject::connect(tree, &QTreeView::collapsed, this, &ShownRows::drop);
    // Hiding a row sends no signal: the view lays the rows out again from a timer, which this
    // drops them before. (A new root is seen at the next question; expandAll signals each row.)
    tree->installEventFilter(this);
    follow();
}

const std::vector<QModelIndex> &ShownRows::rows()
{
    follow();
    // No signal tells of a new root, so it is compared at each question.
    if (m_built && m_root == m_tree->rootIndex())
        return m_rows;
    drop();
    m_root = m_tree->rootIndex();
    const QAbstractItemModel *model = m_tree->model();
    std::vector<QModelIndex> pending;
    const auto pushChildren = [&](const QModelIndex &parent) {
        // Pushed last to first, since the stack gives back the latest. Of rows 0, 1 and 2, row 0
        // comes off first, and if it is expanded its children go on top of row 1 and are listed
        // before it. A hidden row is never pushed, which leaves out all below it.
        for (int row = model ? model->rowCount(parent) - 1 : -1; row >= 0; --row) {
            if (!m_tree->isRowHidden(row, parent))
                pending.push_back(model->index(row, 0, parent));
        }
    };
    pushChildren(m_root);
    while (!pending.empty()) {
        m_rows.push_back(pending.back());
        pending.pop_back();
        if (m_tree->isExpanded(m_rows.back()))
            pushChildren(m_rows.back());
    }
    m_rowOf.reserve(qsizetype(m_rows.size()));
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        m_rowOf.insert(m_rows[row], int(row));
    m_built = true;
    return m_rows;
}

int ShownRows::rowOf(const QModelIndex &first)
{
    // Builds the list if needed, as m_rowOf is filled only there. The keys are column-0 indexes,
    // so an index of another column gives -1.
    rows();
    return m_rowOf.value(first, -1);
}

void ShownRows::drop()
{
    m_built = false;
    m_rows.clear();
    m_rowOf.clear();
}

bool ShownRows::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Timer)
        drop();
    // False lets the view handle its timer event as usual; the filter only listens.
    return false;
}

void ShownRows::follow()
{
    QAbstractItemModel *model = m_tree->model();
    if (model == m_model)
        return;
    drop();
    // Ends only the connections to this object, leaving the old model's other listeners alone.
    if (m_model)
        QObject::disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (!model)
        return;
    // Dropping comes before the hook, so an owner that asks for rows from inside it gets a fresh
    // list.
    const auto dropAll = [this] {
        drop();
        m_hooks.rowsMayBeGone();
    };
    using Model = QAbstractItemModel;
    // Changed data leaves the list standing, since it alters no row's place.
    QObject::connect(model, &Model::dataChanged, this, m_hooks.dataChanged);
    // The list holds plain indexes, which a removal can leave dangling, so it is dropped before
    // the rows go. A question asked in between may build it again, hence the second drop once they
    // are gone.
    for (const auto signal : {&Model::rowsInserted, &Model::rowsAboutToBeRemoved, &Model::columnsAboutToBeRemoved})
        QObject::connect(model, signal, this, &ShownRows::drop);
    for (const auto signal : {&Model::rowsRemoved, &Model::columnsRemoved})
        QObject::connect(model, signal, this, dropAll);
    for (const auto signal : {&Model::rowsAboutToBeMoved, &Model::rowsMoved})
        QObject::connect(model, signal, this, &ShownRows::drop);
    QObject::connect(model, &Model::modelAboutToBeReset, this, &ShownRows::drop);
    QObject::connect(model, &Model::modelReset, this, dropAll);
    QObject::connect(model, &Model::layoutAboutToBeChanged, this, &ShownRows::drop);
    QObject::connect(model, &Model::layoutChanged, this, dropAll);
}
