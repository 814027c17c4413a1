#pragma once

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QAbstractItemModel;
class QTreeView;

// The rows a tree view shows, in view order, known from the first question after a change of which
// rows show until the next: each signal of such a change (the model's structure, an expand or a
// collapse, the view's layout passes, a new root or model) drops them. (Qt's own accessible tree
// reads its view's private list.)
// Invariant: while built, rows() holds each shown row's column-0 index in view order, rowOf its place.
class ShownRows : public QObject
{
public:
    // What the owner hears of the model the tree has now (a new one too): each change of its data,
    // and the end of a change that may have removed rows (a removal, a reset, a layout change).
    struct Hooks
    {
        std::function<void(const QModelIndex &, const QModelIndex &, const QList<int> &)> dataChanged;
        std::function<void()> rowsMayBeGone;
    };

    ShownRows(QTreeView *tree, Hooks hooks);

    // Whether `tree` shows the row of `index`: neither it nor a row above it is hidden, and every row
    // above it is expanded. Costs the depth of the row, where its place among the shown rows costs all.
    static bool isShown(const QTreeView &tree, const QModelIndex &index);
    // Whether the row of `index` shows and is on screen, from the rows at the viewport's top and
    // bottom: locating a row far from them would measure every row in between.
    static bool onScreen(const QTreeView &tree, const QModelIndex &index);

    const std::vector<QModelIndex> &rows();
    // The place among rows() of the row whose column-0 index is `first`; -1 for none.
    int rowOf(const QModelIndex &first);
    void drop();

protected:
    bool eventFilter(QObject *, QEvent *event) override;

private:
    // Listens to the tree's model, a new one too.
    void follow();

    QTreeView *const m_tree;
    const Hooks m_hooks;
    QPointer<QAbstractItemModel> m_model;
    bool m_built = false;
    QModelIndex m_root;
    std::vector<QModelIndex> m_rows;
    QHash<QModelIndex, int> m_rowOf;
};
