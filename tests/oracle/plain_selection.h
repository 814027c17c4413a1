#pragma once

// The library selection dialog's behaviour written out plainly, as the reference its sessions are
// compared with: the tree as plain data (groups with their libraries, each with its text, check
// state, marker and expansion), every itemChanged the tree would emit modelled as an explicit
// call (the dialog's slot first, then a script's slot connected after it; the dialog passes a
// change of a row it made on once both have heard of it, a change of a script's own row inside
// its own slot), and the person's view of the tree (Qt's current item and its key navigation) as
// the view has it.
//
// The procedure is the dialog's as its design states it, slot by slot, with the dialog's two
// documented mends: a change of looks (a tooltip, a colour, a font, a new name) checks nothing and
// passes nothing on, and whatever a script adds, deletes or clears away (also from its slots while
// a group is checked or the tree filled) leaves OK and every group's state following the
// libraries, what the script did last standing.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace plain_selection {

// An item's place: its group's row and its row in the group (-1 for the group itself); no item
// when the group is -1.
struct Path
{
    int group = -1;
    int library = -1;

    bool isValid() const { return group >= 0; }
    bool isGroup() const { return group >= 0 && library < 0; }
    bool operator==(const Path &other) const { return group == other.group && library == other.library; }
    bool operator!=(const Path &other) const { return !(*this == other); }
};

inline const QString LibraryMarker = QStringLiteral("Library");

// One row of the tree, as QTreeWidgetItem holds it in column 0.
struct Item
{
    QString text;
    // None until a check state is first set: a check box shows only from then on.
    std::optional<Qt::CheckState> check;
    // The Qt::UserRole data: none, or the marker.
    bool marker = false;
    // QTreeView keeps any item it was asked to expand as expanded, a library (or an empty group)
    // too.
    bool expanded = false;
    // The roles a script changes only in looks, kept to tell a change from a repeat: Qt notifies
    // only a value that differs from the stored one.
    std::map<int, QVariant> looks;
    // A row the script made itself, not the dialog.
    bool scripts = false;
    // Which row this is, as its pointer tells a slot, whatever moves it.
    unsigned id = 0;
};

struct Group
{
    Item item;
    std::vector<Item> libraries;
};

// What a change of an item concerns: its check state, its marker, or its looks.
enum class Change { CheckState, Marker, Looks };

// The parts of the dialog a script may delete.
enum class Part { Tree, Compound, Batch, Buttons };

class PlainSelection
{
public:
    // `arrowsEnterChildren`: the style's SH_ItemView_ArrowKeysNavigateIntoChildren, which
    // decides whether Left goes to the parent and Right to the first child.
    explicit PlainSelection(bool arrowsEnterChildren)
        : m_arrowsEnterChildren(arrowsEnterChildren)
    {
        enableOKButton();
    }

    // The dialog's API.

    // Appends one group per key, in key order, each with its unchecked libraries carrying the
    // marker, expanded and unchecked. The dialog makes each group whole before it enters the tree,
    // so the fill notifies no itemChanged: each new item's first state is unchecked, which
    // changes neither a group's state nor OK.
    void setAvailableItems(const QVariantMap &available_items)
    {
        for (auto entry = available_items.constBegin(); entry != available_items.constEnd(); ++entry) {
            if (m_dialogDeleted || partDeleted(Part::Tree))
                return; // without a tree the call does nothing; after the dialog, nothing is seen
            Group group{Item{entry.key(), Qt::Unchecked, false, true, {}, false, ++m_lastId}, {}};
            const QVariantList libraries = entry.value().toList();
            for (const QVariant &library : libraries)
                group.libraries.push_back(Item{library.toString(), Qt::Unchecked, true, false, {}, false, ++m_lastId});
            m_groups.push_back(std::move(group));
            // The model's rowsInserted, as the whole group enters.
            if (m_rowsInsertedSlot)
                std::exchange(m_rowsInsertedSlot, nullptr)(*this);
        }
    }

    // The texts of the checked items with the marker, in tree order, duplicates kept.
    QStringList selectedItems() const
    {
        QStringList selected;
        for (const Group &group : m_groups) {
            if (counts(group.item))
                selected.append(group.item.text);
            for (const Item &library : group.libraries) {
                if (counts(library))
                    selected.append(library.text);
            }
        }
        return selected;
    }

    // Compound while it is checked; without it, Batch while that is checked; else Compound.
    QString aggregationMode() const
    {
        const bool compound =
            !partDeleted(Part::Compound) ? m_compoundChecked : !(!partDeleted(Part::Batch) && m_batchChecked);
        return compound ? QStringLiteral("compound") : QStringLiteral("batch");
    }
    bool okEnabled() const { return m_okEnabled; }
    bool isVisible() const { return m_visible; }
    const std::vector<Group> &groups() const { return m_groups; }
    Path currentItem() const { return m_current; }

    const Item *itemAt(const Path &path) const
    {
        if (path.group < 0 || path.group >= int(m_groups.size()))
            return nullptr;
        const Group &group = m_groups[std::size_t(path.group)];
        if (path.library < 0)
            return &group.item;
        return path.library < int(group.libraries.size()) ? &group.libraries[std::size_t(path.library)] : nullptr;
    }

    // A script's slot on the tree's itemChanged, connected after the dialog's own, in place of the
    // one before: given this rendering to act on and the row it is handed (none when that row,
    // the script's own, is gone: the slot is told so, as PyQt6 tells of a deleted item). A slot
    // armed once runs on the next notification only; else it stays.
    using ScriptSlot = std::function<void(PlainSelection &, const Path &handed)>;
    void armScriptSlot(ScriptSlot slot, bool once)
    {
        m_scriptSlot = std::move(slot);
        m_scriptSlotOnce = once;
    }
    void disarmScriptSlot()
    {
        m_scriptSlot = nullptr;
        m_rowsInsertedSlot = nullptr;
    }
    // A script's slot on the tree model's rowsInserted, run once, as the next group enters.
    void armRowsInsertedSlot(std::function<void(PlainSelection &)> slot) { m_rowsInsertedSlot = std::move(slot); }

    // The dialog deleted by a script: nothing of it is seen any more.
    void deleteDialog()
    {
        m_dialogDeleted = true;
        disarmScriptSlot();
    }
    // deleteLater: deleted once the event loop runs.
    void deleteDialogLater() { m_deletionPosted = true; }
    void runDeferredDeletion()
    {
        if (std::exchange(m_deletionPosted, false))
            deleteDialog();
    }
    bool dialogDeleted() const { return m_dialogDeleted; }

    // A part deleted from outside. The tree goes with its rows and a script's slots on it, leaving
    // OK as it was; without a radio button the other one tells the mode.
    void deletePart(Part part)
    {
        m_deletedParts[int(part)] = true;
        if (part == Part::Tree) {
            m_groups.clear();
            m_current = Path{};
            m_pressed = Path{};
            disarmScriptSlot();
        }
    }
    bool partDeleted(Part part) const { return m_deletedParts[int(part)]; }

    // What changes check states: a person's click on a check box, Space, or a script setting it
    // through the model. Qt's two-state toggle: checked becomes unchecked, anything else checked.
    void toggle(const Path &path)
    {
        const Item *item = itemAt(path);
        if (item)
            setCheckState(path, item->check == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }

    // A script's changes.

    // A tooltip, a colour or a font: notifies when the value differs from the stored one.
    void setLooks(const Path &path, int role, const QVariant &value)
    {
        Item *item = mutableItem(path);
        if (!item)
            return;
        const auto stored = item->looks.find(role);
        if (stored != item->looks.end() && stored->second == value)
            return;
        item->looks[role] = value;
        itemChanged(path, Change::Looks);
    }

    void setText(const Path &path, const QString &text)
    {
        Item *item = mutableItem(path);
        if (!item || item->text == text)
            return;
        item->text = text;
        itemChanged(path, Change::Looks);
    }

    // A library of the script's own, made complete before it enters the group as its last child:
    // entering notifies no itemChanged.
    void addLibrary(int group, const QString &text, Qt::CheckState state)
    {
        if (group < 0 || group >= int(m_groups.size()))
            return;
        m_groups[std::size_t(group)].libraries.push_back(Item{text, state, true, false, {}, true, ++m_lastId});
        afterScriptsRowsChanged();
    }

    void deleteItem(const Path &path)
    {
        if (!itemAt(path))
            return;
        ++m_removals;
        moveCurrentOffRemovedRow(path);
        followRemoval(m_pressed, path);
        if (path.isGroup())
            m_groups.erase(m_groups.begin() + path.group);
        else
            m_groups[std::size_t(path.group)].libraries.erase(m_groups[std::size_t(path.group)].libraries.begin() +
                                                              path.library);
        afterScriptsRowsChanged();
    }

    // QTreeWidget::clear: a model reset, after which no item is current.
    void clear()
    {
        ++m_removals;
        m_groups.clear();
        m_current = Path{};
        m_currentSetByView = false;
        m_pressed = Path{};
        afterScriptsRowsChanged();
    }

    // A person's actions on the shown dialog.

    // A click on a radio button: it is checked and the other one unchecked; left alone (the other
    // one deleted), it toggles, as Qt's auto-exclusive button does with no sibling.
    void chooseBatch(bool batch)
    {
        if (partDeleted(batch ? Part::Batch : Part::Compound))
            return;
        bool &clicked = batch ? m_batchChecked : m_compoundChecked;
        bool &other = batch ? m_compoundChecked : m_batchChecked;
        if (partDeleted(batch ? Part::Compound : Part::Batch)) {
            clicked = !clicked;
            return;
        }
        clicked = true;
        other = false;
    }
    void accept()
    {
        if (m_okEnabled)
            m_visible = false;
    }
    void reject() { m_visible = false; }
    void hide() { m_visible = false; }
    void show()
    {
        if (m_visible)
            return;
        m_visible = true;
        // A current item that a removal moved while the tree was hidden is scrolled to when it
        // shows, and scrolling to a row expands its collapsed group.
        if (std::exchange(m_scrollToCurrentOnShow, false) && m_current.isValid() && !m_current.isGroup())
            m_groups[std::size_t(m_current.group)].item.expanded = true;
    }

    // A click on a row's check box: the view notes the row it was pressed on, and the release
    // toggles the box; the press does not move the current item.
    void clickCheckBox(const Path &path)
    {
        if (!itemAt(path))
            return;
        m_pressed = path;
        toggle(path);
    }

    // A press on a row's text makes it current. A person's double click is a lone double-click
    // event (what QTest sends): on the row last pressed it expands or collapses a row with
    // children, on any other row the view takes it for a press.
    void clickRow(const Path &path, bool doubleClick)
    {
        if (!itemAt(path))
            return;
        if (doubleClick && m_pressed == path) {
            if (path.isGroup() && !m_groups[std::size_t(path.group)].libraries.empty())
                m_groups[std::size_t(path.group)].item.expanded = !m_groups[std::size_t(path.group)].item.expanded;
            return;
        }
        m_pressed = path;
        m_current = path;
    }

    // QAbstractItemView's focus-in (for any reason but a mouse press): without a current item,
    // the first row it shows becomes current.
    void treeTakesFocus()
    {
        if (!m_currentSetByView && !m_current.isValid() && !m_groups.empty())
            m_current = Path{0, -1};
    }

    // The view's keyboard search made `path` current (none: it found nothing). Once the view has
    // set a current item itself, until the tree is cleared, a focus-in no longer picks one.
    void searchedTo(const Path &path)
    {
        moveCurrentTo(path);
        if (m_current.isValid())
            m_currentSetByView = true;
    }

    // The current item the view chose where its geometry or its keyboard search decides (PageDown
    // by the rows that fit, Space without a current item by the names typed).
    void moveCurrentTo(const Path &path) { m_current = itemAt(path) ? path : Path{}; }

    enum class Key { Up, Down, Left, Right, Home, End, Space, Plus, Minus };

    // A key in the tree, as QTreeView moves its cursor and expands: over the rows the tree shows
    // (a group's libraries only while it is expanded). `scrolledToLeft`: whether the tree's
    // horizontal scroll bar is at its minimum, without which Left does not collapse.
    void pressKey(Key key, bool scrolledToLeft)
    {
        switch (key) {
        case Key::Space:
            if (m_current.isValid())
                toggle(m_current);
            return;
        case Key::Plus:
            if (Item *item = mutableItem(m_current))
                item->expanded = true;
            return;
        case Key::Minus:
            if (Item *item = mutableItem(m_current))
                item->expanded = false;
            return;
        default:
            break;
        }
        const std::vector<Path> rows = shownRows();
        if (rows.empty())
            return;
        if (!m_current.isValid()) {
            // Without a current item every move starts at the first row.
            m_current = rows.front();
            return;
        }
        // A current item the tree does not show (under a collapsed group) moves as the first row.
        int shown = 0;
        for (int row = 0; row < int(rows.size()); ++row) {
            if (rows[std::size_t(row)] == m_current)
                shown = row;
        }
        const int last = int(rows.size()) - 1;
        switch (key) {
        case Key::Up:
            m_current = rows[std::size_t(std::max(shown - 1, 0))];
            break;
        case Key::Down:
            m_current = rows[std::size_t(std::min(shown + 1, last))];
            break;
        case Key::Home:
            m_current = rows.front();
            break;
        case Key::End:
            m_current = rows.back();
            break;
        case Key::Left: {
            Item *row = mutableItem(rows[std::size_t(shown)]);
            if (row->expanded && scrolledToLeft)
                row->expanded = false;
            else if (m_arrowsEnterChildren && !m_current.isGroup())
                m_current = Path{m_current.group, -1};
            break;
        }
        case Key::Right: {
            const Path rowPath = rows[std::size_t(shown)];
            Item *row = mutableItem(rowPath);
            if (!row->expanded && rowPath.isGroup() && !m_groups[std::size_t(rowPath.group)].libraries.empty()) {
                row->expanded = true;
            } else if (m_arrowsEnterChildren && shown < last) {
                const Path below = rows[std::size_t(shown + 1)];
                if (m_current.isGroup() && below.group == m_current.group && !below.isGroup())
                    m_current = below;
            }
            break;
        }
        default:
            break;
        }
    }

private:
    static bool counts(const Item &item) { return item.check == Qt::Checked && item.marker; }

    Item *mutableItem(const Path &path) { return const_cast<Item *>(itemAt(path)); }

    std::vector<Path> shownRows() const
    {
        std::vector<Path> rows;
        for (int g = 0; g < int(m_groups.size()); ++g) {
            rows.push_back(Path{g, -1});
            if (m_groups[std::size_t(g)].item.expanded) {
                for (int l = 0; l < int(m_groups[std::size_t(g)].libraries.size()); ++l)
                    rows.push_back(Path{g, l});
            }
        }
        return rows;
    }

    // QTreeWidgetItem::setCheckState: a state equal to the stored one notifies nothing.
    void setCheckState(const Path &path, Qt::CheckState state)
    {
        Item *item = mutableItem(path);
        if (!item || item->check == state)
            return;
        item->check = state;
        itemChanged(path, Change::CheckState);
    }

    void setMarker(const Path &path)
    {
        Item *item = mutableItem(path);
        if (!item || item->marker)
            return;
        item->marker = true;
        itemChanged(path, Change::Marker);
    }

    // The tree's itemChanged: the dialog's slot, then a script's armed one. A change of a row the
    // dialog made is passed on once both have heard of it (the dialog is busy from its slot on);
    // a script's own row's change is passed on in the dialog's slot.
    void itemChanged(const Path &path, Change change)
    {
        const unsigned id = itemAt(path)->id;
        if (itemAt(path)->scripts || m_updating) {
            listSelectionChanged(path, change);
            scriptsSlot(id);
            return;
        }
        m_updating = true;
        scriptsSlot(id);
        passOn(pathOf(id), change);
        m_updating = false;
    }

    void scriptsSlot(unsigned id)
    {
        if (!m_scriptSlot)
            return;
        const ScriptSlot slot = m_scriptSlot;
        if (m_scriptSlotOnce)
            m_scriptSlot = nullptr;
        slot(*this, pathOf(id));
    }

    // Where the row `id` is now; none once it has left the tree.
    Path pathOf(unsigned id) const
    {
        for (int g = 0; g < int(m_groups.size()); ++g) {
            const Group &group = m_groups[std::size_t(g)];
            if (group.item.id == id)
                return Path{g, -1};
            for (int l = 0; l < int(group.libraries.size()); ++l) {
                if (group.libraries[std::size_t(l)].id == id)
                    return Path{g, l};
            }
        }
        return Path{};
    }

    void listSelectionChanged(const Path &path, Change change)
    {
        if (m_updating)
            return;
        m_updating = true;
        passOn(path, change);
        m_updating = false;
    }

    // The dialog's reaction to a change of the row at `path` (none: a slot deleted it).
    void passOn(const Path &path, Change change)
    {
        const unsigned removals = m_removals;
        const Item *item = itemAt(path);
        // A change of looks passes nothing on: the group's state already shows its libraries.
        if (item && change != Change::Looks) {
            if (!item->marker) {
                // Not a library: its state goes to each of its children (a library, being the
                // last of the tree's items without children, has none).
                if (path.isGroup()) {
                    const Qt::CheckState state = item->check.value_or(Qt::Unchecked);
                    const std::size_t children = m_groups[std::size_t(path.group)].libraries.size();
                    for (std::size_t l = 0; l < children && m_removals == removals; ++l)
                        setCheckState(Path{path.group, int(l)}, state);
                }
            } else if (!path.isGroup()) {
                setCheckState(Path{path.group, -1}, stateOfLibraries(path.group));
            }
        }
        if (m_removals != removals)
            m_groupStatesStale = true;
        showGroupStatesAgain();
        enableOKButton();
    }

    // Checked when every child is, unchecked when none is, partly checked otherwise.
    Qt::CheckState stateOfLibraries(int group) const
    {
        bool all = true;
        bool none = true;
        for (const Item &library : m_groups[std::size_t(group)].libraries) {
            if (library.check == Qt::Checked)
                none = false;
            else
                all = false;
        }
        return all ? Qt::Checked : none ? Qt::Unchecked : Qt::PartiallyChecked;
    }

    void enableOKButton() { m_okEnabled = !selectedItems().isEmpty(); }

    // A script added, deleted or cleared away rows: every group shows its libraries again and OK
    // follows them; inside the dialog's own slot, once that slot has done its part.
    void afterScriptsRowsChanged()
    {
        m_groupStatesStale = true;
        if (m_updating)
            return;
        m_updating = true;
        showGroupStatesAgain();
        enableOKButton();
        m_updating = false;
    }

    // Shows every group's state from its libraries (a group left without any is at most
    // checked), again from the first group whenever a script's slot removed rows meanwhile.
    void showGroupStatesAgain()
    {
        while (std::exchange(m_groupStatesStale, false)) {
            const unsigned removals = m_removals;
            for (int g = 0; g < int(m_groups.size()) && m_removals == removals; ++g) {
                const Group &group = m_groups[std::size_t(g)];
                if (!group.libraries.empty())
                    setCheckState(Path{g, -1}, stateOfLibraries(g));
                else if (group.item.check == Qt::PartiallyChecked)
                    setCheckState(Path{g, -1}, Qt::Unchecked);
            }
            if (m_removals != removals)
                m_groupStatesStale = true;
        }
    }

    // A persistent index's answer to a removed row: gone with it (or with its group), else moved
    // up with the rows after it.
    static void followRemoval(Path &index, const Path &removed)
    {
        if (!index.isValid() || index.group < removed.group)
            return;
        if (removed.isGroup()) {
            if (index.group == removed.group)
                index = Path{};
            else
                --index.group;
        } else if (index.group == removed.group && !index.isGroup() && index.library >= removed.library) {
            if (index.library == removed.library)
                index = Path{};
            else
                --index.library;
        }
    }

    // QItemSelectionModel's answer to a removed row: a current item in the row moves to the row
    // above it, else to the row below, else to none; one under a removed group is gone.
    void moveCurrentOffRemovedRow(const Path &removed)
    {
        if (!m_current.isValid())
            return;
        const Path before = m_current;
        if (removed.isGroup()) {
            if (m_current.group > removed.group) {
                --m_current.group;
                return;
            }
            if (m_current.group < removed.group)
                return;
            if (!m_current.isGroup()) {
                m_current = Path{};
                return;
            }
            if (removed.group > 0)
                m_current = Path{removed.group - 1, -1};
            else if (m_groups.size() > 1)
                m_current = Path{0, -1}; // the group below, once the removed one is gone
            else
                m_current = Path{};
        } else {
            if (m_current.group != removed.group || m_current.isGroup() || m_current.library < removed.library)
                return;
            if (m_current.library > removed.library) {
                --m_current.library;
                return;
            }
            const int libraries = int(m_groups[std::size_t(removed.group)].libraries.size());
            if (removed.library > 0)
                m_current.library = removed.library - 1;
            else if (libraries > 1)
                m_current.library = 0;
            else
                m_current = Path{};
        }
        // Moved while the tree is hidden, the view scrolls to it when it shows again.
        if (m_current != before && m_current.isValid() && !m_visible)
            m_scrollToCurrentOnShow = true;
    }

    const bool m_arrowsEnterChildren;
    std::vector<Group> m_groups;
    bool m_updating = false;
    bool m_okEnabled = false;
    bool m_compoundChecked = true;
    bool m_batchChecked = false;
    bool m_visible = false;
    // Rows a script removed so far: a loop of the dialog's that sees it move stops.
    unsigned m_removals = 0;
    // A script changed rows while the dialog's slot ran: every group's state is shown again at
    // its end.
    bool m_groupStatesStale = false;
    Path m_current;
    // Whether the view has set a current item itself (QAbstractItemView::setCurrentIndex).
    bool m_currentSetByView = false;
    // The row of the view's last mouse press, as its persistent index follows it.
    Path m_pressed;
    bool m_scrollToCurrentOnShow = false;
    ScriptSlot m_scriptSlot;
    bool m_scriptSlotOnce = false;
    std::function<void(PlainSelection &)> m_rowsInsertedSlot;
    bool m_dialogDeleted = false;
    bool m_deletionPosted = false;
    bool m_deletedParts[4] = {false, false, false, false};
    unsigned m_lastId = 0;
};

} // namespace plain_selection
