#pragma once

#include <TollvaneWidgets/tollvane_dialogs_export.h>

#include "dialogs/name_index.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

// The search filter of a searchable list: a QSortFilterProxyModel that also shows only the
// source's rows whose name (column 0's display text) contains the search text, matched exactly as
// setFilterFixedString with Qt::CaseInsensitive matches. Each new search text is one layout change
// (invalidate) instead of the stock filter's incremental update, which moves every run of rows that
// appears or disappears on its own. The stock filter stays as it is: a row is shown when both
// accept it.
class TOLLVANE_DIALOGS_EXPORT SearchFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit SearchFilterProxyModel(QObject *parent = nullptr);

    QString searchText() const;
    // Shows the rows that match `text` (all rows for an empty text), keeping the persistent
    // indexes (selection, current row) of the rows that stay.
    void setSearchText(const QString &text);

    // The display texts of the top-level source rows that the source's next insertion brings, in
    // their order, gathered by a caller as it makes those rows' items of these very strings: the
    // search takes their names from here instead of reading each row back.
    using RowTexts = NameIndex::RowTexts;
    void setNextRowTexts(RowTexts texts);

    void setSourceModel(QAbstractItemModel *source) override;

    // Between these two, changes of the source's check states alone reach this model's observers
    // as one change of the rows from the first to the last changed, when the hold is released.
    void holdCheckStateChanges();
    void releaseCheckStateChanges();

    // Whether the top-level source row `sourceRow` is shown: mapFromSource's answer, at once when
    // every source row is.
    bool showsSourceRow(int sourceRow) const;

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex &source_parent) const override;

private:
    enum class Refilter { None, RemovalsOnly, All };

    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    // Before and after a change of the source's rows, columns or layout, or a reset.
    void sourceChanges();
    void sourceChanged();
    // Keep m_names in step with the source's rows (search_filter_proxy_model_names.cpp).
    void sourceRowsInserted(const QModelIndex &parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex &parent, int first, int last);
    void forgetNames();
    // Reads the names anew if they are not; false for a source without columns. `texts`, when
    // they are every row's, are the rows' texts.
    bool namesReady(RowTexts *texts = nullptr) const;
    // Whether `texts` are the texts of the source rows from `first` on, as far as their first and
    // last tell.
    bool areRowTexts(const RowTexts &texts, int first) const;
    bool keyMatches(QStringView key, bool asciiKey) const;
    // Whether a change of these columns and roles can change what the filters accept.
    bool mayChangeFilter(int firstColumn, int lastColumn, const QList<int> &roles) const;
    // Whether one of the source rows first to last is shown and no longer accepted, or the reverse.
    bool rowsChangeVisibility(int first, int last) const;
    // Filters the rows again (the source rows first to last as `step` says); false when a slot on
    // the rows inserted or removed changed the source meanwhile, after which this model was reset.
    bool refilterRows(int first, int last, Refilter step);
    bool isShown(int source_row) const;
    bool isSourceTopLevel(const QModelIndex &index) const;
    bool matchesSearch(int source_row, const QModelIndex &source_parent) const;
    // The first and the last row of this model that show one of the source rows first to last;
    // -1 for none.
    std::pair<int, int> shownRowsOf(int first, int last) const;

    QString m_text;
    // What setFilterFixedString builds from the text: it decides every name that is not ASCII.
    QRegularExpression m_expression;
    bool m_asciiText = true;
    // An ASCII search text in lower case; empty otherwise.
    QString m_lowerText;
    // The source, read without the cost of sourceModel()'s bindable property.
    QPointer<QAbstractItemModel> m_source;
    QList<QMetaObject::Connection> m_sourceConnections;
    // Column 0's display text of every top-level source row: kept in step with the rows inserted,
    // removed and renamed, and read anew after any other change of the source.
    mutable NameIndex m_names;
    QString textOfRow(int row) const;
    RowTexts readRows(int first, int last) const;
    RowTexts m_nextRowTexts;
    // Set while a search text that contains the one before is applied: only the names that may
    // match are tested.
    bool m_narrowing = false;
    // While refilterRows runs: the source rows it filters again and how.
    Refilter m_refilter = Refilter::None;
    int m_refilterFirst = 0;
    int m_refilterLast = -1;
    // Set while a new search text's layout change runs, and while it is announced and not ended.
    bool m_searching = false;
    bool m_searchLayoutOpen = false;
    // Set when the source changed while refilterRows ran; this model follows it with a reset.
    bool m_sourceChangedWhileRefiltering = false;
    // While check-state changes are held: the first and the last source row changed (-1: none).
    bool m_holdingCheckStates = false;
    int m_heldFirst = -1;
    int m_heldLast = -1;
};
