#pragma once

#include <TollvaneWidgets/tollvane_dialogs_export.h>

#include <QAbstractProxyModel>
#include <QList>
#include <QMetaObject>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QRegularExpression>
#include <QString>

#include <vector>

// A filter proxy for a searchable list: it shows, in the source's order, the source's top-level
// rows whose name (column 0's display text) contains the search text case-insensitively, exactly
// as QSortFilterProxyModel::setFilterFixedString with Qt::CaseInsensitive matches. The rows shown
// are a sorted vector of source rows, so that an index costs what the source's own costs and a
// source row is found by a binary search. Each new text is one layout change, with a scan of the
// rows shown when the new text contains the old one and of every row otherwise, instead of the
// stock proxy's incremental update (which moves every run of rows that appears or disappears on
// its own, at a cost of runs x rows shown). Rows the source inserts or removes, and names it
// changes, are filtered as they come; any other change of its data is passed on as it is.
class TOLLVANE_DIALOGS_EXPORT SearchFilterProxyModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    explicit SearchFilterProxyModel(QObject *parent = nullptr);

    QString searchText() const;
    // Shows the rows that match `text` (all rows for an empty text), keeping the persistent
    // indexes (selection, current row) of the rows that stay.
    void setSearchText(const QString &text);

    void setSourceModel(QAbstractItemModel *source) override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

protected:
    // Whether the source's top-level row is shown: whether its name matches the search text.
    virtual bool filterAcceptsRow(int source_row, const QModelIndex &source_parent) const;

private:
    // The source's top-level rows that filterAcceptsRow accepts, ascending.
    std::vector<int> acceptedSourceRows() const;
    // Makes `rows` the rows shown, as one layout change that carries every persistent index of a
    // row that stays.
    void showRows(std::vector<int> rows);
    // Where the source row is (or would be) among the rows shown.
    std::vector<int>::const_iterator lowerBound(int source_row) const;
    // The row here of a source row, -1 for a row not shown.
    int proxyRowOf(int source_row) const;
    // Rebuilds m_proxyRows from m_rows: after every change of m_rows, before anyone can ask.
    void indexRows();

    // Counts a change of the source's rows or columns; ends this model's own layout change first.
    void sourceChangesRows();
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void sourceHeaderDataChanged(Qt::Orientation orientation, int first, int last);
    void sourceRowsInserted(const QModelIndex &parent, int first, int last);
    void sourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex &parent, int first, int last);
    void sourceLayoutAboutToBeChanged();
    void sourceLayoutChanged();
    void sourceAboutToBeReset();
    void sourceReset();

    // Emits dataChanged for the rows of proxyRows (ascending) in runs of consecutive rows.
    void emitDataChanged(const std::vector<int> &proxyRows, int firstColumn, int lastColumn, const QList<int> &roles);
    // Whether `index` is the source's index of its row and column at the top level, as it is now.
    bool isSourceTopLevel(const QModelIndex &index) const;

    bool matchesSearch(int source_row, const QModelIndex &source_parent) const;
    bool keyMatches(const QString &key) const;

    QString m_text;
    // What setFilterFixedString builds from the text: it decides every key that is not ASCII.
    QRegularExpression m_expression;
    bool m_asciiText;
    // The source (as sourceModel(), read without the cost of its bindable property) and its
    // column count, which changes only with a reset of this model.
    QAbstractItemModel *m_source = nullptr;
    int m_columns = 0;
    // The source rows shown, ascending, and for each source row its row here (or -1).
    std::vector<int> m_rows;
    std::vector<int> m_proxyRows;
    // While the source changes its layout: the source indexes of this model's persistent indexes.
    QModelIndexList m_layoutProxyIndexes;
    QList<QPersistentModelIndex> m_layoutSourceIndexes;
    QList<QMetaObject::Connection> m_sourceConnections;
    // Counts the changes of the source's rows and columns, so that a handler that emits a signal
    // finds out whether a slot on it changed them.
    unsigned m_sourceChanges = 0;
    // Set while this model's own layout change (a new text) is announced and not yet made.
    bool m_layoutChanging = false;
};
