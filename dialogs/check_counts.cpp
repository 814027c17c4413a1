/*
 * Keeps the counts of checked items by differences: each notification exchanges an item's last
 * record for its new one, and the counts move by what changed, so a repeated notification changes
 * nothing. entered() and leaving() do this for whole subtrees. Records go by an item's address, so
 * a row must pass through leaving() or clear() before its memory holds another item.
 */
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
    // The type test makes the cast valid; a value of any other type is no marker.
    return marker.typeId() == QMetaType::QString && *static_cast<const QString *>(marker.constData()) == LibraryMarker;
}

void CheckCounts::itemChanged(const QTreeWidgetItem *item)
{
    const bool checked = isChecked(item);
    // A library is recorded only while checked, so unchecking one lowers both its parent's count
    // and the library count by 1.
    count(item, checked, checked && carriesLibraryMarker(item));
}

void CheckCounts::count(const QTreeWidgetItem *item, bool checked, bool library)
{
    const Counted was = m_counted.exchange(item, {checked, library});
    m_checkedLibraries += int(library) - int(was.library);
    if (checked != was.checked)
        checkedChildrenOf(item->parent()) += checked ? 1 : -1;
}

int &CheckCounts::checkedChildrenOf(const QTreeWidgetItem *parent)
{
    // The pointer is tested too, because a top-level item's null parent equals the initial
    // m_lastParent.
    if (!m_lastParentCount || parent != m_lastParent) {
        m_lastParent = parent;
        m_lastParentCount = &m_checkedChildren[parent];
    }
    return *m_lastParentCount;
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

// Has to run while the row is still attached, since item->parent() finds the count to lower.
void CheckCounts::leaving(const QTreeWidgetItem *item)
{
    std::vector<const QTreeWidgetItem *> pending{item};
    while (!pending.empty()) {
        const QTreeWidgetItem *each = pending.back();
        pending.pop_back();
        // Takes back what was recorded, not what the item now says; an item never counted
        // subtracts nothing.
        const Counted was = m_counted.exchange(each, {});
        m_checkedLibraries -= int(was.library);
        // Only the row's own parent stays in the tree to keep a count.
        if (each == item && was.checked)
            checkedChildrenOf(item->parent()) -= 1;
        // The cached pointer leads into the erased node, so it goes too.
        if (m_checkedChildren.erase(each) > 0 && each == m_lastParent)
            m_lastParentCount = nullptr;
        for (int i = 0; i < each->childCount(); ++i)
            pending.push_back(each->child(i));
    }
}

void CheckCounts::clear()
{
    m_counted.clear();
    m_checkedChildren.clear();
    m_lastParentCount = nullptr;
    m_checkedLibraries = 0;
}

CheckCounts::Counted CheckCounts::CountedItems::exchange(const QTreeWidgetItem *item, Counted counted)
{
    static_assert(sizeof(QTreeWidgetItem) >= 1 << PlaceBits, "two items would share a place");
    const auto address = reinterpret_cast<std::uintptr_t>(item);
    const std::uintptr_t key = address >> AddressBits;
    if (!m_last || key != m_lastKey) {
        // An unchecked item in an unknown block needs no record; returning early leaves m_last and
        // m_lastKey a matching pair.
        const auto found = m_blocks.find(key);
        if (found != m_blocks.end())
            m_last = &found->second;
        else if (counted.checked)
            m_last = &m_blocks[key];
        else
            return {}; // nothing of its block counted
        m_lastKey = key;
    }
    // For address 0x408C0 the key is 1 and the place 70, which is bit 6 of the block's second
    // Bits.
    const auto place = (address >> PlaceBits) % Places;
    const std::uint64_t bit = std::uint64_t(1) << (place % 64);
    Bits &bits = (*m_last)[place / 64];
    const Counted was{(bits.checked & bit) != 0, (bits.library & bit) != 0};
    bits.checked = counted.checked ? bits.checked | bit : bits.checked & ~bit;
    bits.library = counted.library ? bits.library | bit : bits.library & ~bit;
    return was;
}

void CheckCounts::CountedItems::clear()
{
    m_blocks.clear();
    // It pointed into the blocks just freed; null forces a lookup whatever m_lastKey still holds.
    m_last = nullptr;
}
