#include "dialogs/check_counts.h"

#include <QTreeWidgetItem>

#include <vector>

namespace {

// The stored int, without checkState()'s conversion through the meta-type registry.
bool isChecked(const QTreeWidgetItem *item)
{
    return item->data(0, Qt::CheckStateRole).toInt() == Qt::Checked;
}

} // namespace

bool carriesLibraryMarker(const QTreeWidgetItem *item, int column)
{
    // A group carries no marker: no null string (the toString of nothing) reaches the comparison.
    const QVariant marker = item->data(column, Qt::UserRole);
    return marker.typeId() == QMetaType::QString && marker.toString() == LibraryMarker;
}

void CheckCounts::itemChanged(const QTreeWidgetItem *item)
{
    const bool checked = isChecked(item);
    count(item, checked, checked && carriesLibraryMarker(item));
}

void CheckCounts::count(const QTreeWidgetItem *item, bool checked, bool library)
{
    const auto counted = m_checked.constFind(item);
    const bool wasChecked = counted != m_checked.cend();
    const bool wasLibrary = wasChecked && *counted;
    if (checked == wasChecked && library == wasLibrary)
        return;
    m_checkedLibraries += int(library) - int(wasLibrary);
    if (checked != wasChecked)
        m_checkedChildren[item->parent()] += checked ? 1 : -1;
    if (checked)
        m_checked.insert(item, library);
    else
        m_checked.erase(counted);
}

void CheckCounts::entered(const QTreeWidgetItem *item)
{
    std::vector<const QTreeWidgetItem *> pending{item};
    while (!pending.empty()) {
        const QTreeWidgetItem *each = pending.back();
        pending.pop_back();
        itemChanged(each);
        for (int i = 0; i < each->childCount(); ++i)
            pending.push_back(each->child(i));
    }
}

void CheckCounts::leaving(const QTreeWidgetItem *item)
{
    // Only the row's own parent stays in the tree to keep a count.
    if (m_checked.contains(item))
        m_checkedChildren[item->parent()] -= 1;
    std::vector<const QTreeWidgetItem *> pending{item};
    while (!pending.empty()) {
        const QTreeWidgetItem *each = pending.back();
        pending.pop_back();
        if (const auto counted = m_checked.constFind(each); counted != m_checked.cend()) {
            m_checkedLibraries -= int(*counted);
            m_checked.erase(counted);
        }
        m_checkedChildren.remove(each);
        for (int i = 0; i < each->childCount(); ++i)
            pending.push_back(each->child(i));
    }
}

void CheckCounts::clear()
{
    m_checked.clear();
    m_checkedChildren.clear();
    m_checkedLibraries = 0;
}
