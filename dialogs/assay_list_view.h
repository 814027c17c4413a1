#pragma once

#include <QAbstractItemModel>
#include <QAccessible>
#include <QList>
#include <QListView>
#include <QModelIndex>

#include <utility>

// The display dialog's assay list: a stock QListView (it declares no meta-object of its own, so a
// script finds and names it as one) that can be told that the next change it hears of is one of
// check states only, on rows that had one, so that no row's size changes. Of its reaction to that
// change only the repaint is left: the stock list lays every row out again after any change of
// its items' data and, for a change of many rows, adds up the rectangle of every row changed,
// which through the search filter costs more than Select all's or Clear's whole change of the
// boxes. A screen reader, or an editor open in the list, gets the stock reaction. Its model's
// header data, which a list does not show, does not lay its rows out again.
class AssayListView : public QListView
{
public:
    using QListView::QListView;

    // Set by the dialog for its next change of check states only.
    bool sizesKept = false;

    // The stock view lays every row out again on any change of its model's header data, which a
    // list shows none of; the search filter announces one each time the list goes from no row to
    // some, so that each fill after a clear laid every row out twice.
    void setModel(QAbstractItemModel *model) override
    {
        QListView::setModel(model);
        if (model)
            disconnect(model, &QAbstractItemModel::headerDataChanged, this, nullptr);
    }

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) override
    {
        if (std::exchange(sizesKept, false) && viewMode() == ListMode && state() != EditingState &&
            !QAccessible::isActive()) {
            viewport()->update();
            return;
        }
        QListView::dataChanged(topLeft, bottomRight, roles);
    }
};
