#pragma once

#include <QAbstractItemModel>
#include <QListView>

// The display dialog's assay list: a stock QListView (it declares no meta-object of its own, so a
// script finds and names it as one) that does not lay its rows out again for a change of its
// model's header data, which a list shows none of: the search filter announces one each time the
// list goes from no row to some, and each fill after a clear laid every row out twice.
class AssayListView : public QListView
{
public:
    using QListView::QListView;

    void setModel(QAbstractItemModel *model) override
    {
        QListView::setModel(model);
        if (model)
            disconnect(model, &QAbstractItemModel::headerDataChanged, this, nullptr);
    }
};
