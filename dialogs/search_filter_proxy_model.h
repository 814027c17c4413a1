#pragma once

#include "dialogs/tollvane_dialogs_export.h"

#include <QList>
#include <QMetaObject>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QString>

#include <vector>

// A filter proxy for a searchable list: it shows the rows whose key (filterKeyColumn's data under
// filterRole) contains the search text case-insensitively, exactly as setFilterFixedString with
// Qt::CaseInsensitive does, and applies each new text as one layout change instead of the
// incremental update of setFilterFixedString (which moves every run of rows that appears or
// disappears on its own, at a cost of runs x rows shown). Its own filter, if one is set, applies
// as well. A change of the source's data that cannot change what is shown or its order (a check
// box, say) is passed on as it is, without the stock proxy's work of testing the row again.
class TOLLVANE_DIALOGS_EXPORT SearchFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit SearchFilterProxyModel(QObject *parent = nullptr);

    QString searchText() const;
    // Shows the rows that match `text` (all rows for an empty text), keeping the persistent
    // indexes (selection, current row) of the rows that stay.
    void setSearchText(const QString &text);

    void setSourceModel(QAbstractItemModel *source) override;

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex &source_parent) const override;

private:
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

    // Whether the row matches the search text, as QString::contains with the fixed-string
    // expression decides.
    bool matchesSearch(int source_row, const QModelIndex &source_parent) const;
    bool keyMatches(const QString &key) const;

    QString m_text;
    // What setFilterFixedString builds from the text: it decides every key that is not ASCII.
    QRegularExpression m_expression;
    bool m_asciiText;
    // While setSearchText rebuilds the mapping: the answer for each top-level source row,
    // decided beforehand, and whether the stock filter (which the search adds to) is unset.
    bool m_rebuilding;
    bool m_ownFilterEmpty;
    std::vector<char> m_decided;
    QMetaObject::Connection m_dataChangedConnection;
};
