#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <unordered_map>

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
    int checkedChildren(const QTreeWidgetItem *parent) const
    {
        const auto found = m_checkedChildren.find(parent);
        return found == m_checkedChildren.end() ? 0 : found->second;
    }

private:
    // How an item was last counted.
    struct Counted
    {
        bool checked = false;
        bool library = false;
    };

    // The items counted checked, two bits each in a block of the memory they lie in: the libraries
    // of a group, made one after another, share blocks, so that checking them reads a few blocks in
    // order where a hash of every item would miss the caches at each one.
    class CountedItems
    {
    public:
        // Counts `item` so and returns how it was counted.
        Counted exchange(const QTreeWidgetItem *item, Counted counted);
        void clear();

    private:
        // 256 KiB of memory, 8,192 items' places: no two items share 32 bytes of it.
        static constexpr int AddressBits = 18;
        static constexpr int PlaceBits = 5;
        static constexpr int Places = 1 << (AddressBits - PlaceBits);
        // 64 places' bits, side by side.
        struct Bits
        {
            std::uint64_t checked = 0;
            std::uint64_t library = 0;
        };
        using Block = std::array<Bits, Places / 64>;

        // A block stays once made, until clear(): at most 1/128 of the memory its items lie in.
        // Its nodes stay where they are as others come.
        std::unordered_map<std::uintptr_t, Block> m_blocks;
        // The block the last item was in, which the next one is most often in too.
        std::uintptr_t m_lastKey = 0;
        Block *m_last = nullptr;
    };

    void count(const QTreeWidgetItem *item, bool checked, bool library);

    // The checked children of `parent`, made 0 if not counted yet.
    int &checkedChildrenOf(const QTreeWidgetItem *parent);

    CountedItems m_counted;
    // Its nodes stay where they are as others come.
    std::unordered_map<const QTreeWidgetItem *, int> m_checkedChildren;
    // The parent whose count changed last: a group's libraries change one after another.
    const QTreeWidgetItem *m_lastParent = nullptr;
    int *m_lastParentCount = nullptr;
    int m_checkedLibraries = 0;
};
