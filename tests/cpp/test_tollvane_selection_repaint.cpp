// What the tree shows and tells after group checks and after keys far down a big group: the
// same pixels, scroll bars and notifications as the stock path.

#include "tollvane_selection_testing.h"

using namespace selection_testing;

namespace {

// What the screen holds of a tree's rows: its window's flushed pixels (not a fresh rendering, so
// that a row the tree failed to repaint shows as it was).
QImage shownRows(QTreeWidget *tree)
{
    QWidget *window = tree->window();
    const QPoint at = tree->viewport()->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), tree->viewport()->width(), tree->viewport()->height())
        .toImage();
}

// Each itemChanged of a tree as "path=state", in order.
class ChangeLog : public QObject
{
public:
    QStringList entries;
    explicit ChangeLog(QTreeWidget *tree)
    {
        connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
            const QTreeWidgetItem *parent = item->parent();
            const QString path =
                parent ? QStringLiteral("%1/%2")
                             .arg(parent->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(parent)))
                             .arg(parent->indexOfChild(item))
                       : QString::number(item->treeWidget()->indexOfTopLevelItem(item));
            entries.append(path + QLatin1Char('=') + QString::number(item->checkState(column)));
        });
    }
};

} // namespace

// The group check against the stock path (the plain walking version on a tree of the same size
// and settings, shown): random group and library clicks, scrolling, collapsing and expanding over
// groups of up to 60 libraries, some named on two lines, comparing after every step the states,
// every itemChanged in order, the scroll value and range, and the pixels on screen.
TEST_F(TollvaneSelectionTest, groupChecksLookAndNotifyAsTheStockPathDoesWithTwoLineNames)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        auto below = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
        QVariantMap map;
        for (int g = 0; g < 3 + below(3); ++g) {
            QVariantList libraries;
            for (int l = below(60); l >= 0; --l)
                libraries.append(below(5) == 0 ? QStringLiteral("Library %1\nsecond line").arg(l)
                                               : QStringLiteral("Library %1").arg(l));
            map.insert(QStringLiteral("Group %1").arg(g), libraries);
        }
        TollvaneSelection dialog;
        dialog.setAvailableItems(map);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget *tree = treeOf(dialog);
        PlainSelection plain;
        plain.fill(map);
        for (QTreeWidget *each : {tree, &plain.tree})
            each->setFocusPolicy(Qt::NoFocus);
        plain.showLike(*tree);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain.tree));
        ChangeLog ours(tree);
        ChangeLog stock(&plain.tree);
        plain.passOnAfterEverySlot();
        plain.passOnAfterEverySlot();
        for (int step = 0; step < 80; ++step) {
            const std::vector<QTreeWidgetItem *> items = itemsOf(tree);
            const std::vector<QTreeWidgetItem *> plainItems = itemsOf(&plain.tree);
            const std::size_t at = std::size_t(below(int(items.size())));
            const int action = below(10);
            if (action < 6) {
                // Mostly groups: their check is what is being compared.
                std::size_t target = at;
                if (action < 4)
                    while (items[target]->parent())
                        --target;
                toggle(items[target]);
                toggle(plainItems[target]);
            } else if (action < 9) {
                const int value = below(tree->verticalScrollBar()->maximum() + 1);
                tree->verticalScrollBar()->setValue(value);
                plain.tree.verticalScrollBar()->setValue(value);
            } else if (!items[at]->parent()) {
                items[at]->setExpanded(!items[at]->isExpanded());
                plainItems[at]->setExpanded(!plainItems[at]->isExpanded());
            }
            QCoreApplication::processEvents();
            SCOPED_TRACE(::testing::Message() << "seed " << seed << ", step " << step);
            ASSERT_EQ(snapshot(tree), snapshot(&plain.tree));
            ASSERT_EQ(ours.entries, stock.entries);
            ASSERT_EQ(tree->verticalScrollBar()->value(), plain.tree.verticalScrollBar()->value());
            ASSERT_EQ(tree->verticalScrollBar()->maximum(), plain.tree.verticalScrollBar()->maximum());
            ASSERT_TRUE(shownRows(tree) == shownRows(&plain.tree));
        }
    }
}

namespace {

// Keys pressed on the tree after filling it: its groups (each `libraries` long, every
// `twoLineEvery`-th name on two lines, none for 0) and the keys, in order.
struct JumpCase : NamedCase<JumpCase>
{
    int groups;
    int libraries;
    int twoLineEvery;
    std::vector<Qt::Key> keys;
};

using TollvaneSelectionJumps = TollvaneSelectionTestOver<JumpCase>;

} // namespace

// A library's check after the view has jumped away from its group changes the group's state in
// a row far from the view (or in view, for a short group): against the stock path, the states,
// every itemChanged in order, the scroll value and range, and the pixels on screen after each key.
TEST_P(TollvaneSelectionJumps, libraryKeysAfterAJumpLookAndNotifyAsTheStockPathDoes)
{
    const JumpCase &c = GetParam();
    QVariantMap map;
    for (int g = 0; g < c.groups; ++g) {
        QVariantList libraries;
        for (int l = 0; l < c.libraries; ++l)
            libraries.append(c.twoLineEvery > 0 && l % c.twoLineEvery == 0
                                 ? QStringLiteral("Library %1\nsecond line").arg(l)
                                 : QStringLiteral("Library %1").arg(l));
        map.insert(QStringLiteral("Group %1").arg(g), libraries);
    }
    TollvaneSelection dialog;
    dialog.setAvailableItems(map);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget *tree = treeOf(dialog);
    PlainSelection plain;
    plain.fill(map);
    plain.showLike(*tree);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain.tree));
    // Neither tree's window is active (the active one would show its current row), and the keys
    // reach each all the same, from the first row.
    QWidget active;
    active.show();
    active.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
    for (QTreeWidget *each : {tree, &plain.tree})
        each->setCurrentItem(each->topLevelItem(0));
    ChangeLog ours(tree);
    ChangeLog stock(&plain.tree);
    plain.passOnAfterEverySlot();
    for (std::size_t step = 0; step < c.keys.size(); ++step) {
        for (QTreeWidget *each : {tree, &plain.tree})
            QTest::keyClick(each, c.keys[step]);
        QCoreApplication::processEvents();
        SCOPED_TRACE(::testing::Message() << "key " << step);
        ASSERT_EQ(snapshot(tree), snapshot(&plain.tree));
        ASSERT_EQ(ours.entries, stock.entries);
        ASSERT_EQ(tree->verticalScrollBar()->value(), plain.tree.verticalScrollBar()->value());
        ASSERT_EQ(tree->verticalScrollBar()->maximum(), plain.tree.verticalScrollBar()->maximum());
        ASSERT_TRUE(shownRows(tree) == shownRows(&plain.tree));
    }
    EXPECT_FALSE(ours.entries.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TollvaneSelectionJumps,
                         ::testing::Values(JumpCase{"lastLibraryOfABigGroupTwiceAfterEnd",
                                                    1,
                                                    3000,
                                                    0,
                                                    {Qt::Key_End, Qt::Key_Space, Qt::Key_Space, Qt::Key_Space}},
                                           JumpCase{"lastLibrariesOfABigGroupWithTwoLineNamesAfterEnd",
                                                    1,
                                                    3000,
                                                    7,
                                                    {Qt::Key_End, Qt::Key_Space, Qt::Key_Up, Qt::Key_Space,
                                                     Qt::Key_Home, Qt::Key_Down, Qt::Key_Space}},
                                           JumpCase{"lastGroupsLibraryAfterEndBelowGroupsWithTwoLineNames",
                                                    3,
                                                    800,
                                                    5,
                                                    {Qt::Key_End, Qt::Key_Space, Qt::Key_PageUp, Qt::Key_Space,
                                                     Qt::Key_Home, Qt::Key_Space}},
                                           JumpCase{"librariesOfShortGroupsWithTheirGroupsInView",
                                                    4,
                                                    3,
                                                    2,
                                                    {Qt::Key_Down, Qt::Key_Space, Qt::Key_Down, Qt::Key_Space,
                                                     Qt::Key_End, Qt::Key_Space, Qt::Key_Up, Qt::Key_Space}}),
                         CaseName());
