// A script's changes to the tree, also from its slots while the dialog checks a group or fills
// the tree: the dialog stays consistent with what the script did last.

#include "tollvane_selection_testing.h"

using namespace selection_testing;

namespace {

// Runs `slot` once, on the next emission of `signal` from now on, as a script's slot connected
// after the dialog's own.
template <class Sender, class Signal> void once(Sender *sender, Signal signal, std::function<void()> slot)
{
    // The handle exists only once connect has returned, but the lambda handed to connect needs it.
    // The two share it through a pointer that the lambda holds by value, so it is still there
    // after this function returns.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(sender, signal, sender, [connection, slot] {
        // Disconnecting comes first, so that what the slot does cannot start it again: a slot on
        // rowsInserted that refills the tree inserts rows itself and would otherwise call itself
        // without end.
        QObject::disconnect(*connection);
        slot();
    });
}

// Runs `slot` once, on the first itemChanged from now on that hands the tree's `item`.
void onceFor(QTreeWidget *tree, QTreeWidgetItem *item, std::function<void()> slot)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(tree, &QTreeWidget::itemChanged, tree, [connection, item, slot](QTreeWidgetItem *changed) {
            // The pointer is only compared, not read, and a change of another row leaves the
            // connection in place to go on waiting.
            if (changed != item)
                return;
            // Done before the slot runs because the slot may change the same item, which emits
            // itemChanged for it again.
            QObject::disconnect(*connection);
            slot();
        });
}

// What a script (connected to the tree or its model, as PyQt6 finds them) and the user do to
// the tree of Zeta (b, a) and alpha (c, d).
using Act = void (*)(TollvaneSelection &, QTreeWidget *);

// The first change heard is that of Zeta itself, before b and a follow, so the check has no rows
// left to reach. The case checks alpha/c beforehand, so clearing must also bring the count behind
// OK back to zero.
void clearDuringAGroupCheck(TollvaneSelection &, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [tree] { tree->clear(); });
    toggle(itemAt(tree, "Zeta"));
}

// The new rows must stay unchecked: the check under way was meant for the libraries of a group
// that no longer exists, and n and m must not receive it.
void clearAndRefillDuringAGroupCheck(TollvaneSelection &dialog, QTreeWidget *tree)
{
    // The slot runs inside the toggle below, with the dialog still in the middle of handling the
    // click.
    once(tree, &QTreeWidget::itemChanged, [&dialog, tree] {
        tree->clear();
        dialog.setAvailableItems(offer({{"New", {"n", "m"}}}));
    });
    toggle(itemAt(tree, "Zeta"));
}

// Zeta is already checked when a disappears, and b has yet to follow. The check must still reach
// b, which leaves Zeta:C(b:C) with b as the only selected library.
void deleteALibraryDuringAGroupCheck(TollvaneSelection &, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [tree] { delete itemAt(tree, "Zeta/a"); });
    toggle(itemAt(tree, "Zeta"));
}

// The deleted row is the very one whose change is being handled. alpha must come through
// untouched, still partial with c checked.
void deleteTheGroupDuringItsCheck(TollvaneSelection &, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [tree] { delete itemAt(tree, "Zeta"); });
    toggle(itemAt(tree, "Zeta"));
}

// There is no clear here, so the fill adds New behind the two existing groups. Zeta's check must
// still reach b and a afterwards, and must not reach n.
void fillDuringAGroupCheck(TollvaneSelection &dialog, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [&dialog] { dialog.setAvailableItems(offer({{"New", {"n"}}})); });
    toggle(itemAt(tree, "Zeta"));
}

void uncheckALibraryTheGroupCheckSet(TollvaneSelection &, QTreeWidget *tree)
{
    // Looked up before the toggle, because onceFor recognises the row by its pointer.
    QTreeWidgetItem *b = itemAt(tree, "Zeta/b");
    // Waits for the change of b that the group's check causes, not for the earlier one of Zeta,
    // and then reverts it. The check still goes on to a, so Zeta ends partial, with one of its two
    // libraries checked.
    onceFor(tree, b, [b] { b->setCheckState(0, Qt::Unchecked); });
    toggle(itemAt(tree, "Zeta"));
}

// The nested click makes alpha follow its library while Zeta is still passing its own check down.
// Both must finish: Zeta with b and a checked, alpha partial with only d.
void checkALibraryOfAnotherGroupDuringAGroupCheck(TollvaneSelection &, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [tree] { toggle(itemAt(tree, "alpha/d")); });
    toggle(itemAt(tree, "Zeta"));
}

// A second group check starts before the first has reached its libraries. Neither may be dropped,
// so all four libraries end up checked.
void checkAnotherGroupDuringAGroupCheck(TollvaneSelection &, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [tree] { toggle(itemAt(tree, "alpha")); });
    toggle(itemAt(tree, "Zeta"));
}

// The nested toggle finds Zeta checked and unchecks it. The outer check must not go on afterwards
// with its outdated state, or b and a would end checked under an unchecked group.
void uncheckTheGroupDuringItsCheck(TollvaneSelection &, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [tree] { toggle(itemAt(tree, "Zeta")); });
    toggle(itemAt(tree, "Zeta"));
}

// The first change heard is that of the clicked library, and the tree is cleared on it. Nothing
// may then touch its former group, which would have become partial.
void clearWhileTheGroupShowsALibrarysCheck(TollvaneSelection &, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [tree] { tree->clear(); });
    toggle(itemAt(tree, "Zeta/a"));
}

// The signal arrives in the middle of setAvailableItems, after its first insertion. The rest of
// that fill must be dropped: the tree stays empty, without Other.
void clearFromRowsInsertedDuringAFill(TollvaneSelection &dialog, QTreeWidget *tree)
{
    once(tree->model(), &QAbstractItemModel::rowsInserted, [tree] { tree->clear(); });
    dialog.setAvailableItems(offer({{"New", {"n"}}, {"Other", {"o"}}}));
}

// The inner fill is the later request, so it wins: only Script remains, and the outer fill must
// not add its remaining groups behind it.
void refillFromRowsInsertedDuringAFill(TollvaneSelection &dialog, QTreeWidget *tree)
{
    once(tree->model(), &QAbstractItemModel::rowsInserted, [&dialog, tree] {
        tree->clear();
        dialog.setAvailableItems(offer({{"Script", {"s"}}}));
    });
    dialog.setAvailableItems(offer({{"New", {"n"}}, {"Other", {"o"}}}));
}

// A tooltip also emits itemChanged, although the check state stays as it was. Counting a a second
// time, or dropping it, would upset the count behind OK.
void tooltipOnLibraryA(TollvaneSelection &, QTreeWidget *tree)
{
    itemAt(tree, "Zeta/a")->setToolTip(0, QStringLiteral("tip"));
}

// The counterpart for an unchecked row: a change of another role must not be taken for a check, so
// OK stays disabled.
void foregroundOnLibraryB(TollvaneSelection &, QTreeWidget *tree)
{
    itemAt(tree, "Zeta/b")->setForeground(0, QBrush(Qt::red));
}

// The selection must give the text the row has now, so it lists "renamed" in place of d, while
// alpha stays checked.
void renameLibraryD(TollvaneSelection &, QTreeWidget *tree)
{
    itemAt(tree, "alpha/d")->setText(0, QStringLiteral("renamed"));
}

// Both groups report a change without a new check state. Zeta is partial at that point, and
// passing anything down would overwrite the mix of b checked and a unchecked.
void boldGroups(TollvaneSelection &, QTreeWidget *tree)
{
    QFont bold;
    bold.setBold(true);
    itemAt(tree, "Zeta")->setFont(0, bold);
    itemAt(tree, "alpha")->setFont(0, bold);
}

void tooltipOnGroupZeta(TollvaneSelection &, QTreeWidget *tree)
{
    itemAt(tree, "Zeta")->setToolTip(0, QStringLiteral("tip"));
}

// Without the marker the row keeps its check, and Zeta still counts it and stays partial, but
// selectedItems leaves it out. OK must therefore be disabled although a box is checked.
void takeTheMarkerFromLibraryA(TollvaneSelection &, QTreeWidget *tree)
{
    itemAt(tree, "Zeta/a")->setData(0, Qt::UserRole, QVariant());
}

// A script's own library: a plain item with the marker.
QTreeWidgetItem *scriptLibrary(const char *name, Qt::CheckState state)
{
    // Built outside any tree, so setting its state and marker emits nothing, and the dialog meets
    // both at once when the row is inserted. The caller must hand the item to a parent, which then
    // owns it.
    auto *item = new QTreeWidgetItem(QStringList(text(name)));
    item->setCheckState(0, state);
    item->setData(0, Qt::UserRole, QStringLiteral("Library"));
    return item;
}

// A row the dialog did not create must be counted like its own: checking p makes Zeta partial at 1
// of 3, the tooltip must not count it twice, and checking alpha afterwards must still reach c and
// d.
void addAndCheckAScriptsLibrary(TollvaneSelection &, QTreeWidget *tree)
{
    itemAt(tree, "Zeta")->addChild(scriptLibrary("p", Qt::Unchecked));
    toggle(itemAt(tree, "Zeta/p"));
    itemAt(tree, "Zeta/p")->setToolTip(0, QStringLiteral("tip"));
    toggle(itemAt(tree, "alpha"));
}

// The group's change that the checked library brings runs the slot: Qt's addChild writes to the
// library after the insertion, so the slot must not run before addChild has returned.
void addACheckedLibraryWhileASlotClearsTheTree(TollvaneSelection &, QTreeWidget *tree)
{
    once(tree, &QTreeWidget::itemChanged, [tree] { tree->clear(); });
    itemAt(tree, "Zeta")->addChild(scriptLibrary("p", Qt::Checked));
}

void addACheckedLibraryWhileASlotRefillsTheTree(TollvaneSelection &dialog, QTreeWidget *tree)
{
    // This slot runs after the function has returned, when the test processes events. It refers to
    // the dialog itself, which the test owns, and holds the tree pointer by value, so both are
    // still valid then.
    once(tree, &QTreeWidget::itemChanged, [&dialog, tree] {
        tree->clear();
        dialog.setAvailableItems(offer({{"New", {"n", "m"}}}));
    });
    itemAt(tree, "alpha")->addChild(scriptLibrary("p", Qt::Checked));
}

// The children join the group before it enters the tree, so no insertion of their own is
// announced. The dialog has to look below the inserted row to count q and to show Own as partial,
// though it arrives unchecked.
void addAScriptsGroupWithACheckedLibrary(TollvaneSelection &, QTreeWidget *tree)
{
    auto *group = new QTreeWidgetItem(QStringList(QStringLiteral("Own")));
    group->setCheckState(0, Qt::Unchecked);
    group->addChild(scriptLibrary("q", Qt::Checked));
    group->addChild(scriptLibrary("r", Qt::Unchecked));
    tree->addTopLevelItem(group);
}

// The checked row leaves without an uncheck. Its check must still be taken off the count, and Zeta
// must drop from partial to unchecked with only b left.
void deleteLibraryA(TollvaneSelection &, QTreeWidget *tree)
{
    delete itemAt(tree, "Zeta/a");
}

void takeGroupAlphaOutAndBack(TollvaneSelection &dialog, QTreeWidget *tree)
{
    // Index 1 is alpha, the second group. Taking it out hands ownership to this function until it
    // is inserted again.
    QTreeWidgetItem *alpha = tree->takeTopLevelItem(1);
    // Checked before any event is processed: the one checked library, c, has left with its group,
    // so OK has to be disabled at once.
    EXPECT_FALSE(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled());
    // Outside the tree this change emits no signal, so the dialog can learn of d only when the
    // group returns.
    alpha->child(1)->setCheckState(0, Qt::Checked);
    tree->insertTopLevelItem(0, alpha);
}

// After the user's clicks `before`, `act`; then the tree and the selection as they must be.
struct ScriptCase : NamedCase<ScriptCase>
{
    std::vector<const char *> before;
    Act act;
    // The tree in the form describe gives: each row with its state as C, P or U and a group's
    // libraries in brackets, as in "Zeta:P(b:U a:C)". Empty for a tree without rows.
    const char *tree;
    // Names in tree order, not in the order in which they were checked.
    std::vector<const char *> selected;
};

using TollvaneSelectionScript = TollvaneSelectionTestOver<ScriptCase>;

// Every group with children shows what they are, and OK is enabled exactly while a library is
// selected.
void expectConsistent(const TollvaneSelection &dialog, const char *when)
{
    // Works out the expected states from the rows alone, so it holds after any script, whatever
    // rows that script left behind.
    const QTreeWidget *tree = treeOf(dialog);
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        const QTreeWidgetItem *group = tree->topLevelItem(g);
        // Without this, a group with no children would count 0 checked of 0 and be expected to be
        // checked.
        if (group->childCount() == 0)
            continue;
        int checked = 0;
        for (int l = 0; l < group->childCount(); ++l)
            checked += group->child(l)->checkState(0) == Qt::Checked ? 1 : 0;
        // With b unchecked and a checked, 1 of 2 gives partial; 2 of 2 gives checked and 0 of 2
        // unchecked. Rows without the marker count here too.
        const Qt::CheckState state = checked == group->childCount() ? Qt::Checked
                                     : checked == 0                 ? Qt::Unchecked
                                                                    : Qt::PartiallyChecked;
        EXPECT_EQ(group->checkState(0), state) << group->text(0).toStdString() << ' ' << when;
    }
    // Compared with the selection, not with the checked boxes, as a checked row without the marker
    // is not selected.
    EXPECT_EQ(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled(), !dialog.selectedItems().isEmpty()) << when;
}

} // namespace

TEST_P(TollvaneSelectionScript, dialogStaysConsistentWithWhatTheScriptDidLast)
{
    const ScriptCase &c = GetParam();
    TollvaneSelection dialog;
    dialog.setAvailableItems(offer({{"Zeta", {"b", "a"}}, {"alpha", {"c", "d"}}}));
    QTreeWidget *tree = treeOf(dialog);
    for (const char *click : c.before)
        toggle(itemAt(tree, click));
    // Slots armed by the act may still be waiting when it returns; those that depend on inserted
    // rows run during processEvents below.
    c.act(dialog, tree);
    // The groups follow rows a script inserts once the event loop runs.
    QCoreApplication::processEvents();
    EXPECT_EQ(describe(tree), text(c.tree));
    EXPECT_EQ(dialog.selectedItems(), strings(c.selected));
    expectConsistent(dialog, "after the script");
    // The counts behind OK and the groups' states still follow every click from here.
    const std::size_t count = itemsOf(tree).size();
    for (std::size_t i = 0; i < count; ++i) {
        // Looked up again for each click instead of keeping pointers. An empty tree gives a count
        // of 0 and no clicks.
        toggle(itemsOf(tree)[i]);
        expectConsistent(dialog, "after a click");
    }
}

// Each row reads: name, clicks made beforehand, the act, the tree afterwards, the selection
// afterwards. Where a case checks alpha/c first, a check exists outside Zeta, which shows whether
// clearing or deleting rows takes exactly the right libraries off the count.
INSTANTIATE_TEST_SUITE_P(
    Cases, TollvaneSelectionScript,
    ::testing::Values(
        ScriptCase{"clearFromASlotDuringAGroupCheck", {"alpha/c"}, clearDuringAGroupCheck, "", {}},
        ScriptCase{"clearAndRefillFromASlotDuringAGroupCheck",
                   {"alpha/c"},
                   clearAndRefillDuringAGroupCheck,
                   "New:U(n:U m:U)",
                   {}},
        ScriptCase{"deleteALibraryFromASlotDuringAGroupCheck",
                   {},
                   deleteALibraryDuringAGroupCheck,
                   "Zeta:C(b:C) alpha:U(c:U d:U)",
                   {"b"}},
        ScriptCase{"deleteTheCheckedGroupFromASlotDuringItsCheck",
                   {"alpha/c"},
                   deleteTheGroupDuringItsCheck,
                   "alpha:P(c:C d:U)",
                   {"c"}},
        ScriptCase{"setAvailableItemsFromASlotDuringAGroupCheck",
                   {},
                   fillDuringAGroupCheck,
                   "Zeta:C(b:C a:C) alpha:U(c:U d:U) New:U(n:U)",
                   {"b", "a"}},
        ScriptCase{"slotUncheckingALibraryTheGroupCheckSetHasTheLastWord",
                   {},
                   uncheckALibraryTheGroupCheckSet,
                   "Zeta:P(b:U a:C) alpha:U(c:U d:U)",
                   {"a"}},
        ScriptCase{"slotCheckingALibraryOfAnotherGroupShowsThatGroupPartial",
                   {},
                   checkALibraryOfAnotherGroupDuringAGroupCheck,
                   "Zeta:C(b:C a:C) alpha:P(c:U d:C)",
                   {"b", "a", "d"}},
        ScriptCase{"slotCheckingAnotherGroupChecksItsLibrariesAfterwards",
                   {},
                   checkAnotherGroupDuringAGroupCheck,
                   "Zeta:C(b:C a:C) alpha:C(c:C d:C)",
                   {"b", "a", "c", "d"}},
        ScriptCase{"slotUncheckingTheGroupBeingCheckedHasTheLastWord",
                   {},
                   uncheckTheGroupDuringItsCheck,
                   "Zeta:U(b:U a:U) alpha:U(c:U d:U)",
                   {}},
        ScriptCase{"clearFromASlotWhileTheGroupShowsALibrarysCheck",
                   {"alpha/c"},
                   clearWhileTheGroupShowsALibrarysCheck,
                   "",
                   {}},
        ScriptCase{
            "clearFromARowsInsertedSlotDuringSetAvailableItems", {"alpha/c"}, clearFromRowsInsertedDuringAFill, "", {}},
        ScriptCase{"refillFromARowsInsertedSlotDuringSetAvailableItems",
                   {},
                   refillFromRowsInsertedDuringAFill,
                   "Script:U(s:U)",
                   {}},
        ScriptCase{"tooltipOnACheckedLibraryKeepsOkEnabled",
                   {"Zeta/a"},
                   tooltipOnLibraryA,
                   "Zeta:P(b:U a:C) alpha:U(c:U d:U)",
                   {"a"}},
        ScriptCase{"foregroundOnAnUncheckedLibraryKeepsOkDisabled",
                   {},
                   foregroundOnLibraryB,
                   "Zeta:U(b:U a:U) alpha:U(c:U d:U)",
                   {}},
        ScriptCase{"textOfACheckedLibraryChangesOnlyItsName",
                   {"alpha/c", "alpha/d"},
                   renameLibraryD,
                   "Zeta:U(b:U a:U) alpha:C(c:C renamed:C)",
                   {"c", "renamed"}},
        ScriptCase{"fontOnGroupsPassesNothingOn", {"Zeta/b"}, boldGroups, "Zeta:P(b:C a:U) alpha:U(c:U d:U)", {"b"}},
        ScriptCase{"tooltipOnAPartiallyCheckedGroupPassesNothingOn",
                   {"Zeta/a"},
                   tooltipOnGroupZeta,
                   "Zeta:P(b:U a:C) alpha:U(c:U d:U)",
                   {"a"}},
        ScriptCase{"markerTakenFromACheckedLibraryLeavesItUnlisted",
                   {"Zeta/a"},
                   takeTheMarkerFromLibraryA,
                   "Zeta:P(b:U a:C) alpha:U(c:U d:U)",
                   {}},
        ScriptCase{"scriptsOwnLibraryInAGroupIsCountedAndPassedOn",
                   {},
                   addAndCheckAScriptsLibrary,
                   "Zeta:P(b:U a:U p:C) alpha:C(c:C d:C)",
                   {"p", "c", "d"}},
        ScriptCase{"scriptsCheckedLibraryAddedWhileASlotClearsTheTree",
                   {"alpha/c"},
                   addACheckedLibraryWhileASlotClearsTheTree,
                   "",
                   {}},
        ScriptCase{"scriptsCheckedLibraryAddedWhileASlotRefillsTheTree",
                   {},
                   addACheckedLibraryWhileASlotRefillsTheTree,
                   "New:U(n:U m:U)",
                   {}},
        ScriptCase{"scriptsOwnGroupEnteredWithACheckedLibraryShowsItsState",
                   {},
                   addAScriptsGroupWithACheckedLibrary,
                   "Zeta:U(b:U a:U) alpha:U(c:U d:U) Own:P(q:C r:U)",
                   {"q"}},
        ScriptCase{
            "deletingTheLastCheckedLibraryDisablesOk", {"Zeta/a"}, deleteLibraryA, "Zeta:U(b:U) alpha:U(c:U d:U)", {}},
        ScriptCase{"groupTakenOutAndBackKeepsItsCheckedLibraries",
                   {"alpha/c"},
                   takeGroupAlphaOutAndBack,
                   "alpha:C(c:C d:C) Zeta:U(b:U a:U)",
                   {"c", "d"}}),
    CaseName());

namespace {

// A script's slot that stays connected to the tree's itemChanged and reads each item it is handed
// (as a PyQt6 script reads what it is given), noting "row: state, group state"; handed a row of
// the kind it waits for, it clears the tree (and refills it, when asked to).
class PersistentSlot
{
public:
    // A group is a row without a parent, a library one with a parent. Never only records.
    enum Trigger { Never, OnAGroup, OnALibrary };

    // The lambda uses this object, but the connection lasts as long as the dialog. The object must
    // therefore stay in place, neither copied nor moved, for as long as rows can change.
    PersistentSlot(TollvaneSelection &dialog, Trigger trigger, bool refill)
        : m_tree(treeOf(dialog))
    {
        QObject::connect(m_tree, &QTreeWidget::itemChanged, &dialog,
                         [this, &dialog, trigger, refill](QTreeWidgetItem *item, int column) {
                             QTreeWidgetItem *group = item->parent();
                             const QString row =
                                 group ? group->text(0) + QLatin1Char('/') + item->text(column) : item->text(column);
                             // Noted before any clearing, since clear deletes both the item and
                             // its group. The group's state is read at this moment: "Zeta/a: C,
                             // group U" shows that the group has not followed yet.
                             heard.append(row + QStringLiteral(": ") + stateLetter(item) +
                                          (group ? QStringLiteral(", group ") + stateLetter(group) : QString()));
                             if ((trigger == OnAGroup && !group) || (trigger == OnALibrary && group)) {
                                 // From here on item and group are dangling pointers, so nothing
                                 // below may read them.
                                 m_tree->clear();
                                 // The expected lists end with the change that triggered the
                                 // clearing, so neither the clear nor this refill may report a
                                 // changed row.
                                 if (refill)
                                     dialog.setAvailableItems(offer({{"New", {"n"}}}));
                             }
                         });
    }

    QStringList heard;

private:
    QTreeWidget *const m_tree;
};

struct PersistentSlotCase : NamedCase<PersistentSlotCase>
{
    // Clicked before the slot is connected, so these changes do not appear in heard.
    std::vector<const char *> before;
    PersistentSlot::Trigger trigger;
    bool refill;
    const char *click;
    std::vector<const char *> heard;
    const char *tree;
};

using TollvaneSelectionPersistentSlot = TollvaneSelectionTestOver<PersistentSlotCase>;

} // namespace

// A change of one of the dialog's rows reaches every slot before the dialog passes it on: a slot
// hears a library before its group follows, and a group before its libraries do. So a slot that
// clears the tree on a change the dialog makes is never handed afterwards an item it deleted (the
// dialog's passing on ran inside the library's notification before, and the library's slots were
// then handed the cleared library: a use after free).
TEST_P(TollvaneSelectionPersistentSlot, slotHearsEachChangeBeforeTheDialogPassesItOn)
{
    const PersistentSlotCase &c = GetParam();
    TollvaneSelection dialog;
    dialog.setAvailableItems(offer({{"Zeta", {"b", "a"}}, {"alpha", {"c", "d"}}}));
    QTreeWidget *tree = treeOf(dialog);
    for (const char *click : c.before)
        toggle(itemAt(tree, click));
    // Created after the dialog, so it connects behind the dialog's own slots and is destroyed
    // before the dialog.
    PersistentSlot slot(dialog, c.trigger, c.refill);
    toggle(itemAt(tree, c.click));
    // An exact comparison, so an extra, missing or reordered notification fails. No events are
    // processed first: the dialog must have passed everything on by the time the click returns.
    EXPECT_EQ(slot.heard, strings(c.heard));
    EXPECT_EQ(describe(tree), text(c.tree));
    expectConsistent(dialog, "after the click");
    // The slot stays connected: the dialog goes on passing changes on.
    for (std::size_t i = 0; i < itemsOf(tree).size(); ++i) {
        // A click may have replaced every row, so both the loop's bound and the item are read
        // anew. In the refilling case the tree always has two rows, New and n, and the loop ends
        // after two clicks.
        toggle(itemsOf(tree)[i]);
        expectConsistent(dialog, "after a further click");
    }
}

// With alpha/c checked, clicking alpha/d is heard with its group still at P, and only then does
// alpha become C. Clicking Zeta with a already checked reports Zeta and b but not a, whose state
// does not change. Where the slot clears the tree on b, a is not heard either, because it no
// longer exists.
INSTANTIATE_TEST_SUITE_P(Cases, TollvaneSelectionPersistentSlot,
                         ::testing::Values(PersistentSlotCase{"libraryIsHeardBeforeItsGroupFollows",
                                                              {},
                                                              PersistentSlot::Never,
                                                              false,
                                                              "Zeta/a",
                                                              {"Zeta/a: C, group U", "Zeta: P"},
                                                              "Zeta:P(b:U a:C) alpha:U(c:U d:U)"},
                                           PersistentSlotCase{"groupIsHeardBeforeItsLibrariesFollow",
                                                              {"Zeta/a"},
                                                              PersistentSlot::Never,
                                                              false,
                                                              "Zeta",
                                                              {"Zeta: C", "Zeta/b: C, group C"},
                                                              "Zeta:C(b:C a:C) alpha:U(c:U d:U)"},
                                           PersistentSlotCase{"lastLibraryCheckedIsHeardBeforeItsGroupIsChecked",
                                                              {"alpha/c"},
                                                              PersistentSlot::Never,
                                                              false,
                                                              "alpha/d",
                                                              {"alpha/d: C, group P", "alpha: C"},
                                                              "Zeta:U(b:U a:U) alpha:C(c:C d:C)"},
                                           PersistentSlotCase{"slotClearingOnTheGroupsChangeAfterALibraryClick",
                                                              {},
                                                              PersistentSlot::OnAGroup,
                                                              false,
                                                              "Zeta/a",
                                                              {"Zeta/a: C, group U", "Zeta: P"},
                                                              ""},
                                           PersistentSlotCase{"slotRefillingOnTheGroupsChangeAfterALibraryClick",
                                                              {"alpha/c"},
                                                              PersistentSlot::OnAGroup,
                                                              true,
                                                              "alpha/d",
                                                              {"alpha/d: C, group P", "alpha: C"},
                                                              "New:U(n:U)"},
                                           PersistentSlotCase{"slotClearingOnALibrarysChangeAfterAGroupClick",
                                                              {},
                                                              PersistentSlot::OnALibrary,
                                                              false,
                                                              "Zeta",
                                                              {"Zeta: C", "Zeta/b: C, group C"},
                                                              ""},
                                           PersistentSlotCase{"slotClearingOnTheClickedLibraryItself",
                                                              {},
                                                              PersistentSlot::OnALibrary,
                                                              false,
                                                              "alpha/c",
                                                              {"alpha/c: C, group U"},
                                                              ""}),
                         CaseName());
