// What setAvailableItems puts into the tree: groups in key order, libraries in list order,
// unchecked and expanded, and a second fill appended.

#include "tollvane_selection_testing.h"

using namespace selection_testing;

TEST_F(TollvaneSelectionTest, fillingShowsGroupsInKeyOrderAndLibrariesInListOrderUncheckedAndExpanded)
{
    TollvaneSelection dialog;
    // Keys are given out of order so that the expected text proves the sorting, while "b" before
    // "a" proves that libraries are not sorted.
    QVariantMap map = offer({{"Zeta", {"b", "a"}}, {"alpha", {"c"}}, {"Empty", {}}});
    map.insert(QStringLiteral("Strings"), QStringList{QStringLiteral("s2"), QStringLiteral("s1")});
    // An invalid value still produces a group, just one without children.
    map.insert(QStringLiteral("Invalid"), QVariant());
    dialog.setAvailableItems(map);

    const QTreeWidget *tree = treeOf(dialog);
    EXPECT_EQ(describe(tree), QStringLiteral("Empty:U Invalid:U Strings:U(s2:U s1:U) Zeta:U(b:U a:U) alpha:U(c:U)"));
    for (QTreeWidgetItemIterator it(treeOf(dialog)); *it; ++it) {
        const QTreeWidgetItem *item = *it;
        const bool library = item->parent() != nullptr;
        // The marker sits on the children alone; a group's role data stays an invalid QVariant.
        const QVariant marker = library ? QVariant(QStringLiteral("Library")) : QVariant();
        EXPECT_EQ(item->data(0, Qt::UserRole), marker) << item->text(0).toStdString();
        // Default flags leave out Qt's auto-tristate, so a group's partial state has to come from
        // the dialog's own propagation.
        EXPECT_EQ(item->flags(), QTreeWidgetItem().flags()) << item->text(0).toStdString();
        if (!library) {
            EXPECT_TRUE(item->isExpanded()) << item->text(0).toStdString();
        }
    }
    EXPECT_TRUE(dialog.selectedItems().isEmpty());
    EXPECT_FALSE(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled());
}

TEST_F(TollvaneSelectionTest, everyRowShowsItsWholeNameAsTooltip)
{
    const char *stem = "Kinetic solubility in phosphate buffer after 24 h shaking, nephelometric read-out, ";
    TollvaneSelection dialog;
    dialog.setAvailableItems(offer(
        {{"ADME and physicochemical profiling panels of the second screening campaign", {"pH 5.0", "pH 7.4 (repeat)"}},
         {"\xce\xb1-Kinases", {"K\xe2\x82\x82"}}}));
    // A second fill, so rows appended later are covered too.
    dialog.setAvailableItems(QVariantMap{{QStringLiteral("Long"), QStringList{text(stem) + QStringLiteral("pH 6.5")}}});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget *tree = treeOf(dialog);
    QStringList shown, tips;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QModelIndex index = tree->indexFromItem(*it);
        // Scrolling comes first because visualRect depends on the scroll position, and the event
        // must land inside the viewport.
        tree->scrollTo(index);
        const QPoint pos = tree->visualRect(index).center();
        // Sending the help event directly avoids waiting for the hover delay. It needs the point
        // both in viewport and in screen coordinates.
        QHelpEvent help(QEvent::ToolTip, pos, tree->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(tree->viewport(), &help);
        shown.append((*it)->text(0));
        // The placeholder keeps both lists equally long, so a missing tooltip shows up at its own
        // row.
        tips.append(QToolTip::isVisible() ? QToolTip::text() : QStringLiteral("<no tooltip>"));
        QToolTip::hideText();
    }
    EXPECT_EQ(tips, shown);
    // Three rows for the first group, two for the second and two for "Long".
    EXPECT_EQ(shown.size(), 7);
    // hideText closes the tooltip with a short delay, hence the retrying check.
    QTRY_VERIFY(QApplication::topLevelWidgets() == QWidgetList{&dialog}); // the tooltip's window is gone
}

TEST_F(TollvaneSelectionTest, secondFillAppendsGroupsAndKeepsWhatWasChecked)
{
    TollvaneSelection dialog;
    const QVariantMap map = offer({{"Zeta", {"b", "a"}}, {"alpha", {"c"}}});
    dialog.setAvailableItems(map);
    toggle(itemAt(treeOf(dialog), "Zeta/a"));
    dialog.setAvailableItems(map);
    // The second fill repeats the same keys, and they are not merged: the first Zeta keeps its
    // partial state and the new groups start unchecked.
    EXPECT_EQ(describe(treeOf(dialog)), QStringLiteral("Zeta:P(b:U a:C) alpha:U(c:U) Zeta:U(b:U a:U) alpha:U(c:U)"));
    EXPECT_EQ(dialog.selectedItems(), QStringList{QStringLiteral("a")});
    EXPECT_TRUE(buttonOf(dialog, QDialogButtonBox::Ok)->isEnabled());
    // Addressed by row, since the name "alpha" now fits two groups. Row 3 is the later one, and
    // its c is listed after the a of row 0.
    toggle(treeOf(dialog)->topLevelItem(3));
    EXPECT_EQ(dialog.selectedItems(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
}
