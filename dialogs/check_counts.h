#pragma once

#include <QHash>
#include <QString>

class QTreeWidgetItem;

// Library items carry this under Qt::UserRole in column 0; group items carry nothing there.
inline const QString LibraryMarker = QStringLiteral("Library");

bool carriesLibraryMarker(const QTreeWidgetItem *item, int column = 0);

// The checked items of the selection dialog's tree, kept from its notifications so that a click
// decides OK and its group's state without walking the tree.
// Invariant: after each notification, both counts equal what a walk of the tree counts.
class CheckCounts
{
public:
    // A notified change of `item` (any role: a check state, the marker, or only its looks).
    void itemChanged(const QTreeWidgetItem *item);
    // A row entering or leaving the tree, with every item under it.
    void entered(const QTreeWidgetItem *item);
    void leaving(const QTreeWidgetItem *item);
    void clear();

    // Checked items carrying the marker, at any depth.
    int checkedLibraries() const { return m_checkedLibraries; }
    // Checked children of `parent`.
    int checkedChildren(const QTreeWidgetItem *parent) const { return m_checkedChildren.value(parent); }

private:
    void count(const QTreeWidgetItem *item, bool checked, bool library);

    // Each checked item, with whether it carries the marker.
    QHash<const QTreeWidgetItem *, bool> m_checked;
    QHash<const QTreeWidgetItem *, int> m_checkedChildren;
    int m_checkedLibraries = 0;
};
