// A person's clicks on the tree and the radio buttons: check propagation, OK following the
// selection, and the dialog against a plain walking version over random fills and clicks.

#include "tollvane_selection_testing.h"

using namespace selection_testing;

namespace {

// One row of the click table, applied to a freshly filled dialog. In the tree text, U, P and C
// stand for unchecked, partial and checked, with a group's children in parentheses: "Zeta:P(b:U
// a:C)" is a partial group whose second child is checked.
struct ClickCase : NamedCase<ClickCase>
{
    // Paths clicked from first to last; "Zeta" is a group and "Zeta/a" its child. A path given
    // twice is toggled twice, so {"Zeta", "Zeta"} ends unchecked.
    std::vector<const char *> clicks;
    const char *tree;
    // Expected in tree order, not in click order, with duplicates kept: clicking "alpha/c" and
    // then "Zeta" gives b, a, c.
    std::vector<const char *> selected;
};

using TollvaneSelectionClicks = TollvaneSelectionTestOver<ClickCase>;

} // namespace

// The OK button is compared with the dialog's own list after each click, and with the table's list
// at the end, so a wrong intermediate state shows even where the final one is right.
TEST_P(TollvaneSelectionClicks, clickSequenceLeavesExpectedStatesAndOkFollowsTheSelection)
{
    const ClickCase &c = GetParam();
    TollvaneSelection dialog;
    // The fill holds the awkward shapes together: "b" under two groups, a group without children,
    // and a group whose name equals the marker text its children carry. QVariantMap orders keys by
    // character code, which puts "alpha" after "Zeta".
    dialog.setAvailableItems(offer({{"Zeta", {"b", "a"}}, {"alpha", {"c", "b"}}, {"Empty", {}}, {"Library", {"L-1"}}}));
    QTreeWidget *tree = treeOf(dialog);
    for (const char *click : c.clicks) {
        toggle(itemAt(tree, click));
        // Checked inside the loop because OK can change midway. For Zeta/a, Zeta/b, Zeta/a, Zeta/b
        // the selection is a, then b a, then b, then empty, so OK must be on three times and then
        // off.
        EXPECT_EQ(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled(), !dialog.selectedItems().isEmpty())
            << "after " << click;
    }
    EXPECT_EQ(describe(tree), text(c.tree));
    EXPECT_EQ(dialog.selectedItems(), strings(c.selected));
    EXPECT_EQ(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled(), !c.selected.empty());
}

// A group's own check does not count as a selection: clicking "Empty" turns it to C, yet the list
// stays empty and OK stays disabled. A click on a partial group completes it instead of clearing
// it.
INSTANTIATE_TEST_SUITE_P(Cases, TollvaneSelectionClicks,
                         ::testing::Values(ClickCase{"checkingAGroupChecksItsLibrariesListedInListOrder",
                                                     {"Zeta"},
                                                     "Empty:U Library:U(L-1:U) Zeta:C(b:C a:C) alpha:U(c:U b:U)",
                                                     {"b", "a"}},
                                           ClickCase{"uncheckingTheGroupUnchecksThemAll",
                                                     {"Zeta", "Zeta"},
                                                     "Empty:U Library:U(L-1:U) Zeta:U(b:U a:U) alpha:U(c:U b:U)",
                                                     {}},
                                           ClickCase{"oneOfTwoLibrariesShowsTheGroupPartial",
                                                     {"Zeta/a"},
                                                     "Empty:U Library:U(L-1:U) Zeta:P(b:U a:C) alpha:U(c:U b:U)",
                                                     {"a"}},
                                           ClickCase{"bothLibrariesShowTheGroupChecked",
                                                     {"Zeta/a", "Zeta/b"},
                                                     "Empty:U Library:U(L-1:U) Zeta:C(b:C a:C) alpha:U(c:U b:U)",
                                                     {"b", "a"}},
                                           ClickCase{"uncheckingBothShowsTheGroupUncheckedAndDisablesOk",
                                                     {"Zeta/a", "Zeta/b", "Zeta/a", "Zeta/b"},
                                                     "Empty:U Library:U(L-1:U) Zeta:U(b:U a:U) alpha:U(c:U b:U)",
                                                     {}},
                                           ClickCase{"partialGroupClickedBecomesCheckedWithAllItsLibraries",
                                                     {"Zeta/a", "Zeta"},
                                                     "Empty:U Library:U(L-1:U) Zeta:C(b:C a:C) alpha:U(c:U b:U)",
                                                     {"b", "a"}},
                                           ClickCase{"uncheckingALibraryOfACheckedGroupShowsItPartial",
                                                     {"Zeta", "Zeta/b"},
                                                     "Empty:U Library:U(L-1:U) Zeta:P(b:U a:C) alpha:U(c:U b:U)",
                                                     {"a"}},
                                           ClickCase{"sameLibraryUnderTwoGroupsIsListedTwice",
                                                     {"Zeta/b", "alpha/b"},
                                                     "Empty:U Library:U(L-1:U) Zeta:P(b:C a:U) alpha:P(c:U b:C)",
                                                     {"b", "b"}},
                                           ClickCase{"groupClickLeavesOtherGroupsAlone",
                                                     {"alpha/c", "Zeta"},
                                                     "Empty:U Library:U(L-1:U) Zeta:C(b:C a:C) alpha:P(c:C b:U)",
                                                     {"b", "a", "c"}},
                                           ClickCase{"emptyGroupClickChangesNothingElseAndKeepsOkDisabled",
                                                     {"Empty"},
                                                     "Empty:C Library:U(L-1:U) Zeta:U(b:U a:U) alpha:U(c:U b:U)",
                                                     {}},
                                           ClickCase{"emptyGroupClickKeepsOkEnabled",
                                                     {"alpha/c", "Empty"},
                                                     "Empty:C Library:U(L-1:U) Zeta:U(b:U a:U) alpha:P(c:C b:U)",
                                                     {"c"}},
                                           ClickCase{"groupNamedLikeTheMarkerIsNeverListed",
                                                     {"Library"},
                                                     "Empty:U Library:C(L-1:C) Zeta:U(b:U a:U) alpha:U(c:U b:U)",
                                                     {"L-1"}},
                                           ClickCase{"uncheckingTheLastCheckedLibraryDisablesOk",
                                                     {"alpha", "Zeta/a", "alpha"},
                                                     "Empty:U Library:U(L-1:U) Zeta:P(b:U a:C) alpha:U(c:U b:U)",
                                                     {"a"}}),
                         CaseName());

namespace {

// Builds the index from the item's row under its parent, recursing until a top-level item is
// reached. The item must belong to this tree, since a row of -1 yields an invalid index. The
// const_casts serve Qt's lookup signatures; nothing is modified.
QModelIndex indexOf(const QTreeWidget *tree, const QTreeWidgetItem *item)
{
    if (!item->parent())
        return tree->model()->index(tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item)), 0);
    return tree->model()->index(item->parent()->indexOfChild(const_cast<QTreeWidgetItem *>(item)), 0,
                                indexOf(tree, item->parent()));
}

// Where the style draws the item's check box in the tree's viewport.
QPoint checkBoxCentre(QTreeWidget *tree, QTreeWidgetItem *item)
{
    // initStyleOption is protected in QStyledItemDelegate; the using declaration makes it callable
    // here.
    struct Delegate : QStyledItemDelegate
    {
        using QStyledItemDelegate::initStyleOption;
    } delegate;
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    // Set after initFrom, which fills rect with the whole viewport's rectangle and would overwrite
    // the row's.
    option.rect = tree->visualItemRect(item);
    option.widget = tree;
    // Takes the check state from the model and marks the option as having a check indicator.
    // Without that mark the style reserves no place for the box, and the point below would be
    // wrong.
    delegate.initStyleOption(&option, indexOf(tree, item));
    // The result is in viewport coordinates, which is why the clicks are sent to the viewport and
    // not to the tree itself.
    return tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree).center();
}

} // namespace

// Mouse events pass through the tree's own hit testing and item delegate before the dialog sees a
// change, so this covers the path from a click to the propagated states.
TEST_F(TollvaneSelectionTest, realClicksOnCheckBoxesPropagateAndTogglePartialGroupToChecked)
{
    TollvaneSelection dialog;
    dialog.setAvailableItems(offer({{"Zeta", {"b", "a"}}, {"alpha", {"c"}}}));
    dialog.show();
    // The rows need their on-screen geometry before a check box can be located.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget *tree = treeOf(dialog);

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, checkBoxCentre(tree, itemAt(tree, "Zeta/a")));
    EXPECT_EQ(describe(tree), QStringLiteral("Zeta:P(b:U a:C) alpha:U(c:U)"));
    EXPECT_TRUE(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled());

    // The group is partial at this point. An item without the user-tristate flag goes to checked
    // from any state but checked, so this click adds b to a.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, checkBoxCentre(tree, itemAt(tree, "Zeta")));
    EXPECT_EQ(describe(tree), QStringLiteral("Zeta:C(b:C a:C) alpha:U(c:U)"));

    // A click on the row's text neither checks nor selects it.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(itemAt(tree, "alpha/c")).center());
    EXPECT_EQ(describe(tree), QStringLiteral("Zeta:C(b:C a:C) alpha:U(c:U)"));
    // These are the tree's highlighted rows, unrelated to the dialog's selectedItems(), which
    // lists checked libraries.
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    dialog.hide();
}

TEST_F(TollvaneSelectionTest, aggregationModeFollowsTheExclusiveRadioButtons)
{
    TollvaneSelection dialog;
    auto *rbCompound = dialog.findChild<QRadioButton *>(QStringLiteral("rbCompound"));
    auto *rbBatch = dialog.findChild<QRadioButton *>(QStringLiteral("rbBatch"));
    // Both buttons sit in the same group box, and sibling radio buttons are exclusive by default,
    // so checking one clears the other.
    rbBatch->click();
    EXPECT_FALSE(rbCompound->isChecked());
    EXPECT_EQ(dialog.aggregationMode(), QStringLiteral("batch"));
    rbBatch->click();
    EXPECT_TRUE(rbBatch->isChecked()) << "clicking the checked one never leaves neither checked";
    rbCompound->click();
    EXPECT_FALSE(rbBatch->isChecked());
    EXPECT_EQ(dialog.aggregationMode(), QStringLiteral("compound"));
}

// Runs the dialog and a simple reference side by side: both get the same fills and the same
// clicks, and must agree on states, selection and OK after each step.
TEST_F(TollvaneSelectionTest, randomFillsAndClicksBehaveLikeThePlainWalkingVersion)
{
    // "A" and "a" differ in case only, and "Library" equals the marker text. The lengths of the
    // two arrays are repeated as below(5) and below(4) and must change together with them.
    const char *groupNames[] = {"A", "B", "a", "Library", "Zeta"};
    const char *libraryNames[] = {"x", "y", "z", "Library"};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // One generator per seed makes a session repeatable on the same standard library; the
        // trace message gives the seed and step to look for.
        std::mt19937 random(seed);
        // Draws from 0 to n - 1, so n must be at least 1. The emptiness test below keeps
        // below(items.size()) from being called with 0.
        auto below = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
        TollvaneSelection dialog;
        PlainSelection plain;
        QTreeWidget *tree = treeOf(dialog);
        for (int step = 0; step < 60; ++step) {
            const std::vector<QTreeWidgetItem *> items = itemsOf(tree);
            // A session starts with a fill because the tree is empty. Later about one step in six
            // fills again, which appends to what is there. An empty map is possible and leaves an
            // empty tree empty.
            if (items.empty() || below(6) == 0) {
                QVariantMap map;
                for (int g = below(4); g > 0; --g) {
                    QVariantList libraries;
                    // Up to four names drawn with repetition, so a group may be empty or hold the
                    // same library twice.
                    for (int l = below(5); l > 0; --l)
                        libraries.append(text(libraryNames[below(4)]));
                    // A group name drawn again replaces the earlier entry: drawing "A" twice
                    // leaves one group with the second list.
                    map.insert(text(groupNames[below(5)]), libraries);
                }
                dialog.setAvailableItems(map);
                plain.fill(map);
            } else {
                // The same position is toggled in both trees. That addresses matching items
                // because the previous step asserted equal snapshots.
                const std::size_t at = std::size_t(below(int(items.size())));
                toggle(items[at]);
                toggle(itemsOf(&plain.tree)[at]);
            }
            SCOPED_TRACE(::testing::Message() << "seed " << seed << ", step " << step);
            // Fatal on purpose: once the trees differ, a shared position would no longer mean the
            // same item.
            ASSERT_EQ(snapshot(tree), snapshot(&plain.tree));
            ASSERT_EQ(dialog.selectedItems(), plain.selected());
            ASSERT_EQ(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled(), plain.okEnabled);
        }
    }
}
